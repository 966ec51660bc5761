/*
 * Shows the project's message definitions as a grid of tiles, with an add tile at the end, and
 * rebuilds the grid each time the page is entered while visible. Editing a tile or pressing the
 * add tile opens the message information page with a message id as its parameter; for the add tile
 * that id comes from nextMessageId. Deleting removes the definition through MessageStore, rebuilds
 * the grid and then tells the station hub to drop the message's occurrences.
 */
#include "pages/messages/pagesettingmessagemanager.h"

#include "core/globals.h"
#include "core/messagestore.h"
#include "core/recordid.h"
#include "devicelink/stationhub.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

PageSettingMessageManager::PageSettingMessageManager(const QString &id, const QString &name, QWidget *parent)
    : MyDialog(id, name, parent)
{
    setObjectName("PageSettingMessageManager");
    groupBox = addTileCanvas(this);
    m_grid = new TileGrid(groupBox, 192, 192, this);
    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

void PageSettingMessageManager::slotsPageEnter()
{
    if (isVisible())
        loadMessages();
}

void PageSettingMessageManager::loadMessages()
{
    // Every path after begin ends in finish, the failed read included, so the grid is never left
    // half built.
    m_grid->begin(gScreenWidth);
    const StoreRead<QVector<MessageDefinition>> definitions = MessageStore::definitions();
    if (!definitions.ok()) {
        // An empty grid would say the project has none; the add tile stays away as well, as whatever it added
        // could not be listed.
        m_grid->finish();
        StationHub::toastReadFailed(tr("Read failed!"));
        return;
    }
    for (const MessageDefinition &definition : *definitions) {
        ManagerItem *tile =
            m_grid->addItemTile(MessageTile, definition.messageId, definition.remark, definition.iconName, true);
        connect(tile, &ManagerItem::signalsEdit, this, &PageSettingMessageManager::slotsEdit);
        connect(tile, &ManagerItem::signalsDelete, this, &PageSettingMessageManager::slotsDelete);
    }
    connect(m_grid->addAddTile(), &ManagerItem::signalsEdit, this, &PageSettingMessageManager::slotsEdit);
    m_grid->finish();
}

// Tile types other than the add tile and a message tile are ignored, and a failed read of the next
// id opens nothing.
void PageSettingMessageManager::slotsEdit(int type, int id)
{
    QString messageId;
    if (type == AddTile) {
        const StoreRead<int> next = nextMessageId();
        if (!next.ok()) {
            StationHub::toastReadFailed(tr("Read failed!"));
            return;
        }
        messageId = QString::number(*next);
    } else if (type == MessageTile) {
        messageId = QString::number(id);
    } else {
        return;
    }
    StationHub::navigate(trPageId(PageId::MessageInformation), trPageId(PageId::MessageInformation), messageId,
                         QString());
}

void PageSettingMessageManager::slotsDelete(int type, int id)
{
    if (type != MessageTile)
        return;
    // A delete is acted on only for an id that a message tile of the grid shows now, so a signal
    // from a tile that is no longer listed changes nothing.
    bool shown = false;
    for (QWidget *widget : m_grid->tiles()) {
        auto *tile = qobject_cast<ManagerItem *>(widget);
        if (tile && tile->type() == MessageTile && tile->id() == id)
            shown = true;
    }
    if (!shown)
        return;

    // The definition and its occurrences go together or not at all.
    QString error;
    if (!MessageStore::deleteDefinition(id, error)) {
        StationHub::toast(tr("The message could not be saved!"));
        return;
    }
    loadMessages();
    StationHub::removeMessages(id, 3);
}
