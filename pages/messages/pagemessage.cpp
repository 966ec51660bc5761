#include "pages/messages/pagemessage.h"

#include "core/devicestore.h"
#include "core/messagestore.h"
#include "core/roomname.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messagedlg.h"
#include "pages/messages/messagerowdelegate.h"
#include "pages/messages/messagerowsview.h"
#include "pages/messages/workbookexport.h"
#include "shell/lazygrid.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

#include <optional>

namespace {

constexpr int allTypes = 255;
constexpr int allStatuses = 255;
constexpr int allRooms = 0;

// Rooms the filter reads as the page is entered, before the rows are shown: about a millisecond's work. A hotel's
// thousands are read right after, so that the rows do not wait for them.
constexpr int roomsReadAtEntry = 500;
const QEvent::Type roomFillEvent = QEvent::Type(QEvent::registerEventType());
// How often the view is told of the rows listed meanwhile.
constexpr qint64 showListedEveryMs = 250;

const LogListPage::Texts pageTexts = {"PageMessage", QT_TRANSLATE_NOOP("PageMessage", "No messages"),
                                      QT_TRANSLATE_NOOP("PageMessage", "%d msgs will be deleted."), "message"};

QtMaterialComboBox *filterBox(const QString &name, QWidget *page)
{
    auto *box = new QtMaterialComboBox(page);
    box->setObjectName(name);
    box->setEditable(false);
    // Its width is fitted to its texts below, each measured once: the box's own hint would measure a hotel's
    // thousands of room names again at its first show.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Every entry is one line of the same font: the list sizes its entries by the first instead of laying out
    // each of a hotel's thousands of room names whenever the box is polished or its entries change.
    if (auto *list = qobject_cast<QListView *>(box->view()))
        list->setUniformItemSizes(true);
    return box;
}

// What drawing text in font takes, reckoned from its characters' advances and the font's spacing, without shaping
// it: a hotel's thousands of room names would each be shaped to be measured. Kerning and ligatures only narrow Latin
// and CJK texts, so for those the reckoning is at or a rounding below the measure; other scripts are shaped into
// other widths and are not reckoned.
std::optional<qreal> reckonedWidth(const QString &text, const QFont &font, QHash<QChar, qreal> &advances)
{
    qreal width = 0;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        const bool simple = code < 0x0300 || (code >= 0x3000 && code < 0xA000) || (code >= 0xFF00 && code < 0xFFF0);
        if (!simple)
            return std::nullopt;
        auto known = advances.constFind(c);
        if (known == advances.constEnd()) {
            qreal advance = QFontMetricsF(font).horizontalAdvance(c);
            advance = font.letterSpacingType() == QFont::PercentageSpacing ? advance * font.letterSpacing() / 100
                                                                           : advance + font.letterSpacing();
            if (c == QLatin1Char(' '))
                advance += font.wordSpacing();
            known = advances.insert(c, advance);
        }
        width += *known;
    }
    return width;
}

// Widens a filter box so that its field shows each of its texts whole. The box's own size hint falls short: it
// measures the texts' ink, which is narrower than what drawing them takes, and only once, at the first show, so a
// room named or added since would be cut (a fractional scale, as at 100 dpi, cuts even "All Status"). A text wider
// than mostWidth is cut rather than pushing the dates off the page. widths keeps what each text measured, so a text
// is laid out once, not at every visit. A hotel's thousands of room names are reckoned instead (reckonedWidth): the
// measure of a text is its reckoning rounded, so the widest reckoning rounded up, and a pixel more, bounds them all.
void fitToTexts(QComboBox *box, QHash<QString, int> &widths)
{
    constexpr int mostWidth = 600;
    const QFontMetrics metrics = box->fontMetrics();
    QHash<QChar, qreal> advances;
    int widest = 0;
    qreal mostReckoned = -1;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        auto known = widths.constFind(text);
        if (known == widths.constEnd()) {
            if (const std::optional<qreal> width = reckonedWidth(text, box->font(), advances)) {
                mostReckoned = qMax(mostReckoned, *width);
                continue;
            }
            known = widths.insert(text, metrics.horizontalAdvance(text));
        }
        widest = qMax(widest, *known);
    }
    if (mostReckoned >= 0)
        widest = qMax(widest, qCeil(mostReckoned) + 1);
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

// The room filter's entries, set whole: a hotel's thousands of rooms go into the box at once, not item by item.
class PageMessage::RoomEntries : public QAbstractListModel
{
public:
    struct Entry
    {
        QString text;
        int code = 0;
        bool operator==(const Entry &other) const { return code == other.code && text == other.text; }
    };

    using QAbstractListModel::QAbstractListModel;

    const QVector<Entry> &entries() const { return list; }
    void setEntries(QVector<Entry> entries)
    {
        beginResetModel();
        list = std::move(entries);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : list.size(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= list.size())
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return list.at(index.row()).text;
        if (role == Qt::UserRole)
            return list.at(index.row()).code;
        return QVariant();
    }

private:
    QVector<Entry> list;
};

PageMessage::PageMessage(const QString &id, const QString &name, ProjectReadWatch &readWatch, QWidget *parent,
                         const LogPace &logPace)
    : LogListPage(id, name, pageTexts, logPace, parent), watch(readWatch), model(readWatch, logPace.listingSlice)
{
    setObjectName("PageMessage");

    comboBoxType = filterBox("comboBoxType", this);
    comboBoxType->addItem(tr("All Types"), allTypes);
    comboBoxStatus = filterBox("comboBoxStatus", this);
    comboBoxStatus->addItem(tr("All Status"), allStatuses);
    // Names that could not be read leave only the "all" choices until they can be.
    fillNameFilters();

    comboBoxRoom = filterBox("comboBoxRoom", this);
    roomEntries = new RoomEntries(comboBoxRoom);
    comboBoxRoom->setModel(roomEntries);
    // The rooms are read as the page is entered: a hotel's thousands of entries would otherwise be restyled with
    // the box each time the page's widgets move to their parents.
    roomEntries->setEntries({{tr("All Rooms"), allRooms}});
    fitToTexts(comboBoxRoom, textWidths);

    view = new MessageRowsView(this);
    view->setObjectName("canvasRows");
    view->setItemDelegate(new MessageRowDelegate(view));
    view->setModel(&model);
    connect(view, &MessageRowsView::rowPressed, this, &PageMessage::slotsRowPressed);
    connect(this, &LogListPage::signalsLogsVisible, view, &MessageRowsView::setCheckBoxesShown);
    connect(this, &LogListPage::signalsLogsChecked, this, [this](bool checked) { model.markAll(checked); });
    buildPage({{tr("Type:"), comboBoxType}, {tr("Status:"), comboBoxStatus}, {tr("Room:"), comboBoxRoom}}, view);

    for (QtMaterialComboBox *box : {comboBoxType, comboBoxStatus, comboBoxRoom})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PageMessage::comboBoxChange);
    connect(&watch, &ProjectReadWatch::readable, this, &PageMessage::readAgain);
    connect(&listingTurn, &QTimer::timeout, this, &PageMessage::listMore);
    // A row dealt with elsewhere while it was out of view shows its new state when it comes back.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage, this,
            [this](messageRecord record) { model.updateRecord(record); });
}

bool PageMessage::fillNameFilters()
{
    const StoreRead<QStringList> typeNames = MessageStore::typeNames();
    const StoreRead<QStringList> statusNames = MessageStore::statusNames();
    namesRead = typeNames.ok() && statusNames.ok();
    if (!namesRead) {
        watch.readFailed();
        // The choices the boxes keep meanwhile are shown whole as well.
        fitToTexts(comboBoxType, textWidths);
        fitToTexts(comboBoxStatus, textWidths);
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

bool PageMessage::roomsReadAt(const std::optional<MessageStore::RoomFilterStamp> &stamp) const
{
    return roomsRead && stamp && roomsStamp && *stamp == *roomsStamp;
}

bool PageMessage::fillRoomFilter()
{
    // Every entry of the page asks; the rooms are read again only when a room, region or floor may have changed.
    const std::optional<MessageStore::RoomFilterStamp> stamp = MessageStore::roomFilterStamp();
    if (roomsReadAt(stamp))
        return true;
    // Read whole before the box changes: the rooms listed last stay on offer when the names cannot be read.
    const StoreRead<QVector<MessageStore::RoomFilterRoom>> rooms = MessageStore::roomFilterRooms();
    const RoomLabels labels;
    roomsRead = rooms.ok() && labels.ok();
    if (!roomsRead) {
        roomsStamp.reset();
        StationHub::toastReadFailed(tr("Read failed!"));
        watch.readFailed();
        if (comboBoxRoom->count() == 0)
            roomEntries->setEntries({{tr("All Rooms"), allRooms}});
        fitToTexts(comboBoxRoom, textWidths);
        return false;
    }
    roomsStamp = stamp;
    QVector<RoomEntries::Entry> entries;
    entries.reserve(rooms->size() + 1);
    entries.append({tr("All Rooms"), allRooms});
    // The region and floor of a floor's rooms are joined once.
    QHash<qint64, QString> prefixes;
    for (const MessageStore::RoomFilterRoom &room : *rooms) {
        const qint64 floor = (qint64(room.regionId) << 32) | quint32(room.floorId);
        auto prefix = prefixes.constFind(floor);
        if (prefix == prefixes.constEnd())
            prefix = prefixes.insert(floor, labels.label(room.regionId, room.floorId, QString()));
        entries.append({*prefix + room.name, room.roomId});
    }
    if (entries == roomEntries->entries())
        return true;
    roomEntries->setEntries(std::move(entries));
    fitToTexts(comboBoxRoom, textWidths);
    return true;
}

int PageMessage::listedCount() const
{
    return model.list().count();
}

bool PageMessage::moveListByKey(int key)
{
    return moveLongListByKey(view->verticalScrollBar(), key);
}

void PageMessage::resetFilters()
{
    comboBoxType->setCurrentIndex(0);
    comboBoxStatus->setCurrentIndex(0);
    if (!namesRead)
        fillNameFilters();
    // Rooms may have been added, renamed or removed, or another project opened, since the last visit.
    if (!roomsReadAt(MessageStore::roomFilterStamp())) {
        const StoreRead<int> rooms = MessageStore::roomCount();
        if (rooms.ok() && *rooms > roomsReadAtEntry)
            fillRoomFilterSoon();
        else
            fillRoomFilter();
    }
    comboBoxRoom->setCurrentIndex(0);
}

void PageMessage::fillRoomFilterSoon()
{
    if (roomFillWaiting)
        return;
    roomFillWaiting = true;
    // Below the low priority the window's paint is asked with: handled after it, in the same turn of the loop.
    QCoreApplication::postEvent(this, new QEvent(roomFillEvent), Qt::LowEventPriority - 1);
}

bool PageMessage::event(QEvent *event)
{
    if (event->type() != roomFillEvent)
        return LogListPage::event(event);
    roomFillWaiting = false;
    if (!listRead) {
        // The project could not be read for the list just now, which staff have been told: the rooms are read with
        // the list once it can be.
        roomsRead = false;
        return true;
    }
    const bool wasLoading = loading;
    loading = true;
    const bool roomKept = refillRoomFilter();
    loading = wasLoading;
    // The room listed is gone.
    if (!roomKept)
        reload();
    return true;
}

bool PageMessage::refillRoomFilter()
{
    const int room = comboBoxRoom->currentData().toInt();
    if (fillRoomFilter())
        comboBoxRoom->setCurrentIndex(qMax(0, comboBoxRoom->findData(room)));
    return comboBoxRoom->currentData().toInt() == room;
}

void PageMessage::readAgain()
{
    // The filters keep what staff chose; only the names they were missing are filled in.
    const bool wasLoading = loading;
    loading = true;
    if (!namesRead)
        fillNameFilters();
    if (!roomsRead)
        refillRoomFilter();
    loading = wasLoading;
    // A hidden page lists again when it is entered.
    if (!listRead && isVisible())
        reload();
    else
        model.readAgain();
    if (listRead && !model.list().isListed())
        listMoreSoon();
}

void PageMessage::listMoreSoon()
{
    if (!listingTurn.isActive())
        listingTurn.start();
}

void PageMessage::listMore()
{
    if (!listRead || model.list().isListed())
        return;
    if (!model.listMore(pace.messageLogListingMs)) {
        // The rows listed so far stay; the listing goes on once the project can be read.
        model.showListed();
        StationHub::toastReadFailed(tr("Read failed!"));
        watch.readFailed();
        return;
    }
    // The view lays its rows out anew each time it is told of more: a few times a second, not at every turn.
    if (model.list().isListed() || !sinceShown.isValid() || sinceShown.elapsed() >= showListedEveryMs) {
        model.showListed();
        sinceShown.start();
    }
    if (!model.list().isListed()) {
        listMoreSoon();
        return;
    }
    if (model.list().leftOut() > 0)
        StationHub::toast(
            tr("%1 messages of the log cannot be listed: their ids are out of range.").arg(model.list().leftOut()));
}

bool PageMessage::completeList()
{
    if (model.list().isListed())
        return true;
    if (!model.finish()) {
        StationHub::toastReadFailed(tr("Read failed!"));
        watch.readFailed();
        return false;
    }
    if (model.list().leftOut() > 0)
        StationHub::toast(
            tr("%1 messages of the log cannot be listed: their ids are out of range.").arg(model.list().leftOut()));
    return true;
}

void PageMessage::comboBoxChange(int index)
{
    QObject *box = sender();
    if ((box == comboBoxType || box == comboBoxStatus || box == comboBoxRoom) && index >= 0 && !loading)
        reload();
}

void PageMessage::reload()
{
    // The delete lists again when it is done.
    if (deleting())
        return;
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

    // The first rows now, the rest listed after them; read a window at a time as the rows come into view.
    const QList<int> codes = {type, status, room};
    // The rows of the old list go, and with them delete mode's check boxes.
    view->setCheckBoxesShown(false);
    // The model keeps the list that was when the new one cannot be read.
    const bool hadRows = model.list().count() > 0;
    listRead = model.begin(filter);
    // One slice more at once: a list of a few thousand rows is listed whole before it is shown, a longer one goes on
    // after its first rows are painted. A slice that cannot be read now is read with the rest.
    if (listRead) {
        model.listMore(0);
        model.showListed();
        sinceShown.start();
    }
    if (!listRead) {
        // An empty list would say the log has no such entries. The rows of the same filters stay, as they were
        // read; rows of other filters would answer a question not asked, and give way to "Read failed!".
        StationHub::toastReadFailed(tr("Read failed!"));
        watch.readFailed();
        if (codes != shownFilter || !hadRows) {
            model.clear();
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
    shownFilter = codes;
    view->scrollToTop();
    // The names of the rows in view are read now, as the list is: a row opened while another program holds the
    // project then shows them.
    for (const int row : view->rowsInView())
        model.names(row);
    if (model.list().isListed()) {
        if (model.list().leftOut() > 0)
            StationHub::toast(
                tr("%1 messages of the log cannot be listed: their ids are out of range.").arg(model.list().leftOut()));
    } else {
        listMoreSoon();
    }
}

void PageMessage::slotsRowPressed(int row)
{
    if (view->checkBoxesShown()) {
        model.setMarked(row, !model.isMarked(row));
        return;
    }
    const std::optional<messageRecord> record = model.record(row);
    if (!record)
        return;
    MessageDlg dialog(watch, nullptr);
    dialog.record = *record;
    dialog.setKnownNames(model.names(row));
    dialog.showRecord();
    // The page may list anew while the dialog runs: the dialog's record goes to the row of its id, wherever it is.
    QPointer<PageMessage> self(this);
    if (dialog.exec() == QDialog::Accepted && self)
        model.updateRecord(dialog.record);
}

void PageMessage::markAll(bool marked)
{
    model.markAll(marked);
}

int PageMessage::markedCount() const
{
    return model.markedCount();
}

bool PageMessage::isListEmpty() const
{
    return model.list().count() == 0;
}

bool PageMessage::deleteMarked()
{
    // Every marked entry of the list, also those never in view, a slice at a time in list order. A slice goes
    // whole or not at all; the window answers between two, and the strip and the room tiles let go of the entries
    // of a slice once it is gone for good.
    bool deleted = true;
    bool first = true;
    // The ids are the listed project's: another project opened meanwhile ends the delete.
    bool switched = false;
    const QMetaObject::Connection switching =
        StationHub::onProjectChanged(this, [&switched](const QString &) { switched = true; });
    const int sliceRows = pace.messageDeleteSlice;
    const bool walked = model.list().forMarked(sliceRows, [&deleted, &first, &switched](const QVector<int> &ids) {
        if (!first)
            QCoreApplication::processEvents();
        first = false;
        if (switched) {
            deleted = false;
            return false;
        }
        QString error;
        if (!MessageStore::deleteLogEntries(QList<int>(ids.cbegin(), ids.cend()), error)) {
            deleted = false;
            return false;
        }
        for (int id : ids)
            StationHub::removeMessages(id, 0);
        return true;
    });
    disconnect(switching);
    return walked && deleted;
}

QStringList PageMessage::exportHeaders() const
{
    return {"Receiving Time", "Room Name",      "Panel Name",     "Message Name",
            "Message Type",   "Message Status", "Message Remark", "Deal Time"};
}

bool PageMessage::writeExport(WorkbookExport &out)
{
    // The rows as they were listed, by their ids, read fresh a batch at a time. Names shared by many entries are
    // looked up once per export.
    out.setTotal(model.list().count());
    QHash<int, QString> rooms;
    QHash<int, QString> panels;
    QHash<int, QString> messageNames;
    QHash<int, QString> typeNames;
    QHash<int, QString> statusNames;
    bool readAll = true;
    constexpr int exportBatch = 100;
    int gone = 0;
    const bool walked = model.list().forEachRow(
        exportBatch,
        [&](const QVector<messageRecord> &records) {
            QVector<QStringList> batch;
            for (const messageRecord &record : records) {
                // Times and the remark are read whole: the record cuts them. A read that fails ends the export, as
                // a write that fails does: its rows would be blank.
                const StoreRead<std::optional<MessageLogTexts>> readTexts = MessageStore::readLogTexts(record.id);
                if (!readTexts.ok()) {
                    readAll = false;
                    return false;
                }
                if (!panels.contains(record.panel_id)) {
                    const StoreRead<QString> panel = DeviceStore::readPanelRemark(record.panel_id);
                    if (!panel.ok()) {
                        readAll = false;
                        return false;
                    }
                    panels.insert(record.panel_id, *panel);
                }
                if (!messageNames.contains(record.message_id)) {
                    const StoreRead<std::optional<MessageDefinition>> definition =
                        MessageStore::readDefinition(record.message_id);
                    if (!definition.ok()) {
                        readAll = false;
                        return false;
                    }
                    messageNames.insert(record.message_id, definition->has_value() ? (*definition)->remark : QString());
                }
                if (!typeNames.contains(record.message_type)) {
                    const StoreRead<QString> name = MessageStore::typeName(record.message_type);
                    if (!name.ok()) {
                        readAll = false;
                        return false;
                    }
                    typeNames.insert(record.message_type, *name);
                }
                if (!statusNames.contains(record.message_status)) {
                    const StoreRead<QString> name = MessageStore::statusName(record.message_status);
                    if (!name.ok()) {
                        readAll = false;
                        return false;
                    }
                    statusNames.insert(record.message_status, *name);
                }
                if (!rooms.contains(record.room_id))
                    rooms.insert(record.room_id, roomFullName(record.room_id));
                const MessageLogTexts logTexts = readTexts->value_or(MessageLogTexts());
                batch.append(QStringList{logTexts.recvTime, rooms.value(record.room_id), panels.value(record.panel_id),
                                         messageNames.value(record.message_id), typeNames.value(record.message_type),
                                         statusNames.value(record.message_status), logTexts.remark, logTexts.dealTime});
            }
            if (!out.addRows(std::move(batch))) {
                readAll = false;
                return false;
            }
            return true;
        },
        &gone);
    // A row deleted since it was listed cannot be written: the workbook would not hold the list.
    return walked && readAll && gone == 0;
}
