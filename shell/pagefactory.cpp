/*
 * Maps page ids to the functions that build their pages. Every lookup translates each table entry
 * with trPageId and compares it with the requested id, the first match winning. The untranslated
 * entry text then keys two creator tables: the registered one, and a replacement one that create
 * consults first. registerPage and setCreator both go through putCreator, so both accept only
 * table ids and both treat an empty creator as a removal.
 */
#include "shell/pagefactory.h"

#include "shell/mydialog.h"
#include "shell/pageids.h"

namespace {

// The order is the order in which requests are matched.
const char *const pageTable[] = {
    PageId::Home,
    PageId::Message,
    PageId::Log,
    PageId::Setting,
    PageId::Rooms,
    PageId::View3D,
    PageId::OperateRoom,
    PageId::OperateRoom3DView,
    PageId::ProjectSetting,
    PageId::ProjectInformation,
    PageId::RoomTemplate,
    PageId::EditTemplate,
    PageId::TemplateLightInformation,
    PageId::TemplatePanelInformation,
    PageId::RoomsManager,
    PageId::EditRoom,
    PageId::MessageManager,
    PageId::MessageInformation,
    PageId::ChangeDeviceAddress,
    PageId::NetworkSetting,
    PageId::View3DManager,
    PageId::View3DSetting,
    PageId::About,
    PageId::LightInformation,
    PageId::ACInformation,
    PageId::FloorHeatInformation,
    PageId::MoodsInformation,
    PageId::DiyCommand,
    PageId::PanelInformation,
    PageId::Lighting,
    PageId::AC,
    PageId::FloorHeat,
    PageId::Moods,
};

// The table entry of a translated id, or nullptr.
const char *findEntry(const QString &id)
{
    // A linear scan that translates every entry on each call; should two entries translate to the
    // same text, the earlier one always wins.
    for (const char *entry : pageTable) {
        if (trPageId(entry) == id)
            return entry;
    }
    return nullptr;
}

bool putCreator(QHash<QString, PageFactory::Creator> &creators, const QString &id, const PageFactory::Creator &creator)
{
    const char *entry = findEntry(id);
    if (!entry)
        return false;
    // Keys stay untranslated so that missingPageIds can compare them with the raw table entries.
    const QString key = QString::fromLatin1(entry);
    if (creator)
        creators.insert(key, creator);
    else
        creators.remove(key);
    return true;
}

} // namespace

QStringList PageFactory::pageIds()
{
    QStringList ids;
    for (const char *entry : pageTable)
        ids << QString::fromLatin1(entry);
    return ids;
}

QStringList PageFactory::missingPageIds() const
{
    QStringList ids;
    for (const char *entry : pageTable) {
        if (!registered.contains(QString::fromLatin1(entry)))
            ids << QString::fromLatin1(entry);
    }
    return ids;
}

QString PageFactory::tableId(const QString &id)
{
    const char *entry = findEntry(id);
    return entry ? trPageId(entry) : QString();
}

MyDialog *PageFactory::create(const QString &id, const QString &name) const
{
    const char *entry = findEntry(id);
    if (!entry)
        return nullptr;
    const QString key = QString::fromLatin1(entry);
    // A replacement wins when one is set; otherwise the registered creator is used, or an empty
    // Creator when neither table has the key.
    const Creator creator = replaced.value(key, registered.value(key));
    if (!creator)
        return nullptr;
    // The page receives the translated id, the same form that callers pass in.
    return creator(trPageId(entry), name);
}

bool PageFactory::registerPage(const QString &id, const Creator &creator)
{
    return putCreator(registered, id, creator);
}

bool PageFactory::setCreator(const QString &id, const Creator &creator)
{
    return putCreator(replaced, id, creator);
}

void PageFactory::resetCreators()
{
    // Only the replacements are dropped; registered pages stay in place.
    replaced.clear();
}
