#include "pages/messages/pagemessage.h"

#include "core/devicestore.h"
#include "core/messagestore.h"
#include "core/roomname.h"
#include "core/roomstore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messageitem.h"
#include "pages/messages/workbookexport.h"

#include <QHash>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

constexpr int allTypes = 255;
constexpr int allStatuses = 255;
constexpr int allRooms = 0;

const LogListPage::Texts pageTexts = {"PageMessage", QT_TRANSLATE_NOOP("PageMessage", "No messages"),
                                      QT_TRANSLATE_NOOP("PageMessage", "%d msgs will be deleted."), "message"};

QtMaterialComboBox *filterBox(const QString &name)
{
    auto *box = new QtMaterialComboBox(nullptr);
    box->setObjectName(name);
    box->setEditable(false);
    return box;
}

// Widens a filter box so that its field shows each of its texts whole. The box's own size hint falls short: it
// measures the texts' ink, which is narrower than what drawing them takes, and only once, at the first show, so a
// room named or added since would be cut (a fractional scale, as at 100 dpi, cuts even "All Status"). A text wider
// than mostWidth is cut rather than pushing the dates off the page. widths keeps what each text measured: a hotel's
// thousands of room names are laid out once, not at every visit.
void fitToTexts(QComboBox *box, QHash<QString, int> &widths)
{
    constexpr int mostWidth = 600;
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        auto known = widths.constFind(text);
        if (known == widths.constEnd())
            known = widths.insert(text, metrics.horizontalAdvance(text));
        widest = qMax(widest, *known);
    }
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // The style draws the text a pixel inside the field on either side; one character's room more absorbs what a
    // fractional scale adds to the drawn width.
    const int around = option.rect.width() - field.width();
    box->setMinimumWidth(qMin(mostWidth, widest + around + 2 + metrics.averageCharWidth()));
}

} // namespace

PageMessage::PageMessage(const QString &id, const QString &name, QWidget *parent)
    : LogListPage(id, name, pageTexts, parent)
{
    setObjectName("PageMessage");

    comboBoxType = filterBox("comboBoxType");
    comboBoxType->addItem(tr("All Types"), allTypes);
    comboBoxStatus = filterBox("comboBoxStatus");
    comboBoxStatus->addItem(tr("All Status"), allStatuses);
    // Names that could not be read leave only the "all" choices until they can be.
    fillNameFilters();

    comboBoxRoom = filterBox("comboBoxRoom");
    fillRoomFilter();

    buildPage({{tr("Type:"), comboBoxType}, {tr("Status:"), comboBoxStatus}, {tr("Room:"), comboBoxRoom}});

    for (QtMaterialComboBox *box : {comboBoxType, comboBoxStatus, comboBoxRoom})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PageMessage::comboBoxChange);
    connect(&ProjectReadWatch::station(), &ProjectReadWatch::readable, this, &PageMessage::readAgain);
}

bool PageMessage::fillNameFilters()
{
    const StoreRead<QStringList> typeNames = MessageStore::typeNames();
    const StoreRead<QStringList> statusNames = MessageStore::statusNames();
    namesRead = typeNames.ok() && statusNames.ok();
    if (!namesRead) {
        ProjectReadWatch::station().readFailed();
        return false;
    }
    // The codes go by position, whatever the tables hold; the choice made stays chosen.
    const QList<int> typeCodes = {0, 1};
    const int type = comboBoxType->currentIndex();
    while (comboBoxType->count() > 1)
        comboBoxType->removeItem(comboBoxType->count() - 1);
    for (int i = 0; i < typeNames->size() && i < typeCodes.size(); ++i)
        comboBoxType->addItem(typeNames->at(i), typeCodes.at(i));
    comboBoxType->setCurrentIndex(qBound(0, type, comboBoxType->count() - 1));

    const int status = comboBoxStatus->currentIndex();
    while (comboBoxStatus->count() > 1)
        comboBoxStatus->removeItem(comboBoxStatus->count() - 1);
    for (int i = 0; i < statusNames->size() && i < 5; ++i)
        comboBoxStatus->addItem(statusNames->at(i), i);
    comboBoxStatus->setCurrentIndex(qBound(0, status, comboBoxStatus->count() - 1));
    fitToTexts(comboBoxType, textWidths);
    fitToTexts(comboBoxStatus, textWidths);
    return true;
}

bool PageMessage::fillRoomFilter()
{
    // Read whole before the box changes: the rooms listed last stay on offer when the names cannot be read.
    const StoreRead<QVector<RoomRow>> rooms = RoomStore::inOrder();
    const RoomLabels labels;
    roomsRead = rooms.ok() && labels.ok();
    if (!roomsRead) {
        StationHub::toast(tr("Read failed!"));
        ProjectReadWatch::station().readFailed();
        if (comboBoxRoom->count() == 0)
            comboBoxRoom->addItem(tr("All Rooms"), allRooms);
        return false;
    }
    comboBoxRoom->clear();
    comboBoxRoom->addItem(tr("All Rooms"), allRooms);
    for (const RoomRow &room : *rooms)
        comboBoxRoom->addItem(labels.label(room.regionId, room.floorId, room.name), room.roomId);
    fitToTexts(comboBoxRoom, textWidths);
    return true;
}

QList<MessageItem *> PageMessage::rows() const
{
    return LogPageFrame::liveRows(built);
}

void PageMessage::resetFilters()
{
    comboBoxType->setCurrentIndex(0);
    comboBoxStatus->setCurrentIndex(0);
    if (!namesRead)
        fillNameFilters();
    // Rooms may have been added, renamed or removed, or another project opened, since the last visit.
    fillRoomFilter();
    comboBoxRoom->setCurrentIndex(0);
}

void PageMessage::readAgain()
{
    // The filters keep what staff chose; only the names they were missing are filled in.
    const bool wasLoading = loading;
    loading = true;
    if (!namesRead)
        fillNameFilters();
    if (!roomsRead) {
        const int room = comboBoxRoom->currentData().toInt();
        if (fillRoomFilter())
            comboBoxRoom->setCurrentIndex(qMax(0, comboBoxRoom->findData(room)));
    }
    loading = wasLoading;
    // A hidden page lists again when it is entered.
    if (!listRead && isVisible())
        reload();
}

void PageMessage::comboBoxChange(int index)
{
    QObject *box = sender();
    if ((box == comboBoxType || box == comboBoxStatus || box == comboBoxRoom) && index >= 0 && !loading)
        reload();
}

void PageMessage::reload()
{
    frame.showDeleteButtons(false);

    const int type = comboBoxType->currentData().toInt();
    const int status = comboBoxStatus->currentData().toInt();
    const int room = comboBoxRoom->currentData().toInt();
    MessageLogFilter filter;
    filter.type = type == allTypes ? -1 : type;
    filter.status = status == allStatuses ? -1 : status;
    filter.roomId = room == allRooms ? -1 : room;
    const QVariantList range = storedRange();
    filter.from = range.at(0).toString();
    filter.to = range.at(1).toString();

    const StoreRead<QVector<messageRecord>> entries = MessageStore::logEntries(filter);
    const QList<int> codes = {type, status, room};
    listRead = entries.ok();
    if (!listRead) {
        // An empty list would say the log has no such entries. The rows of the same filters stay, as they were
        // read; rows of other filters would answer a question not asked, and give way to "Read failed!".
        StationHub::toast(tr("Read failed!"));
        ProjectReadWatch::station().readFailed();
        if (codes != shownFilter || rows().isEmpty()) {
            frame.clearRows(built);
            shownFilter.clear();
            frame.showReadFailed(true);
        } else {
            // The rows kept leave delete mode with the page, as new rows would.
            emit signalsLogsChecked(false);
            emit signalsLogsVisible(false);
        }
        return;
    }
    frame.showReadFailed(false);
    frame.clearRows(built);
    shownFilter = codes;
    for (const messageRecord &record : *entries) {
        auto *row = new MessageItem(record, nullptr);
        connect(this, &PageMessage::signalsLogsChecked, row, &MessageItem::slotsLogsChecked);
        connect(this, &PageMessage::signalsLogsVisible, row, &MessageItem::slotsLogsVisible);
        frame.appendRow(row);
        built << row;
    }
}

QList<int> PageMessage::markedIds() const
{
    QList<int> marked;
    for (MessageItem *row : rows()) {
        if (row->isChecked())
            marked << row->messageInfo().id;
    }
    return marked;
}

int PageMessage::markedCount() const
{
    return markedIds().size();
}

bool PageMessage::isListEmpty() const
{
    return rows().isEmpty();
}

bool PageMessage::deleteMarked()
{
    const QList<int> marked = markedIds();
    QString error;
    if (!MessageStore::deleteLogEntries(marked, error))
        return false;
    // The strip and the room tiles let go of the entries only once they are gone for good.
    for (int id : marked)
        StationHub::removeMessages(id, 0);
    return true;
}

QStringList PageMessage::exportHeaders() const
{
    return {"Receiving Time", "Room Name",      "Panel Name",     "Message Name",
            "Message Type",   "Message Status", "Message Remark", "Deal Time"};
}

bool PageMessage::writeExport(WorkbookExport &out)
{
    // The rows shown now, as records: the window answers while the export runs, and a reload meanwhile replaces
    // the row widgets.
    QVector<messageRecord> records;
    for (MessageItem *row : rows())
        records.append(row->messageInfo());
    out.setTotal(records.size());
    constexpr int exportBatch = 100;
    for (int at = 0; at < records.size(); at += exportBatch) {
        QVector<QStringList> batch;
        for (int i = at; i < qMin(records.size(), at + exportBatch); ++i) {
            const messageRecord &record = records.at(i);
            // Times and the remark are read again: the entry may have been dealt with since the list was built.
            // A read that fails ends the export, as a write that fails does: its rows would be blank.
            const StoreRead<std::optional<MessageLogTexts>> readTexts = MessageStore::readLogTexts(record.id);
            const StoreRead<QString> panel = DeviceStore::readPanelRemark(record.panel_id);
            const StoreRead<std::optional<MessageDefinition>> definition =
                MessageStore::readDefinition(record.message_id);
            const StoreRead<QString> typeName = MessageStore::typeName(record.message_type);
            const StoreRead<QString> statusName = MessageStore::statusName(record.message_status);
            if (!readTexts.ok() || !panel.ok() || !definition.ok() || !typeName.ok() || !statusName.ok())
                return false;
            const MessageLogTexts logTexts = readTexts->value_or(MessageLogTexts());
            const QString messageName = definition->has_value() ? (*definition)->remark : QString();
            batch.append(QStringList{logTexts.recvTime, roomFullName(record.room_id), *panel, messageName, *typeName,
                                     *statusName, logTexts.remark, logTexts.dealTime});
        }
        if (!out.addRows(std::move(batch)))
            return false;
    }
    return true;
}
