/*
 * Turns one message-log entry into a row in one of two ways: a strip row copies its record and
 * names from a guest-message model row found by key, while a log-page row keeps its own record and
 * reads its own names. Names are read into fields once, so painting only draws what was kept. When
 * the project cannot be read, readTexts asks the read watch to signal and readTextsAgain reads
 * again. The static textColorOf, textCellsOf and lookOf serve the delegate that paints without a
 * widget, and the widget's own overrides call them, so both draw a row alike.
 */
#include "pages/messages/messageitem.h"

#include "core/messagestore.h"
#include "core/roomname.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/picturefile.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messagedlg.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <cstring>

namespace {

const QColor dealtColor(255, 165, 0);
const QColor alarmColor(227, 81, 81);
const QColor serviceColor(171, 210, 101);
// A call not known for what it is yet: neither a service's green nor an alarm's red.
const QColor unknownColor(200, 200, 200);
const QColor rowColor(61, 83, 102);

} // namespace

MessageItem::MessageItem(messageRecord initial, ProjectReadWatch &readWatch, QWidget *parent)
    : LogRow(parent), watch(readWatch)
{
    setMessageInfo(initial);
    // Every log row hears each dealt record; slotsUpdateMessage keeps only the one whose id
    // matches its own.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage, this, &MessageItem::slotsUpdateMessage);
}

MessageItem::MessageItem(const GuestMessageModel *source, quint64 modelKey, QWidget *parent)
    : LogRow(parent), model(source), watch(source->readWatch()), key(modelKey)
{
    // The strip tells its rows when the model's row changes.
    std::memset(&record, 0, sizeof record);
    refresh();
}

void MessageItem::setMessageInfo(messageRecord value)
{
    // A strip row ignores value and takes the model's copy instead.
    if (key != 0) {
        // A strip row shows what the model holds, which has heard the same news.
        refresh();
        return;
    }
    record = value;
    terminateRecordTexts(record);
    readTexts();
    update();
}

void MessageItem::refresh()
{
    // With the model gone or the key no longer in it, the row keeps whatever it showed last.
    if (key == 0 || !model)
        return;
    const int row = model->rowOfKey(key);
    if (row < 0)
        return;
    const GuestMessage &message = model->at(row);
    record = message.record();
    saved = message.saved;
    identified = message.identified();
    const GuestMessageNames names = model->names(row);
    takeNames(names);
    namesFailed = names.readFailed;
    namesFor = {{record.message_id, record.panel_id}, record.room_id};
    update();
}

void MessageItem::readTexts()
{
    bool failed = false;
    GuestMessageNames read = GuestMessageModel::readNames(record, true, failed);
    const QPair<QPair<int, int>, int> entry{{record.message_id, record.panel_id}, record.room_id};
    if (failed) {
        // Another program holds the project: the names last read for the same entry stay until it can be read.
        connect(&watch, &ProjectReadWatch::readable, this, &MessageItem::readTextsAgain, Qt::UniqueConnection);
        watch.readFailed();
        // Only for the entry already shown: a partial read keeps the old room name, and a read
        // with no definition keeps every old name and returns. A different entry takes what was
        // read, even if it is empty.
        if (entry == namesFor && hasDefinition) {
            if (read.hasDefinition && read.roomName.isEmpty()) {
                read.roomName = roomName;
                read.roomOwnNameAt = roomOwnNameAt;
            } else if (!read.hasDefinition) {
                namesFailed = true;
                return;
            }
        }
    }
    takeNames(read);
    namesFailed = failed;
    namesFor = entry;
}

void MessageItem::readTextsAgain()
{
    // Disconnected first, so one readable signal causes one retry; a strip row returns because the
    // model rereads for it.
    disconnect(&watch, &ProjectReadWatch::readable, this, &MessageItem::readTextsAgain);
    if (key != 0)
        return;
    readTexts();
    update();
}

GuestMessageNames MessageItem::shownNames() const
{
    GuestMessageNames names;
    names.hasDefinition = hasDefinition;
    names.picture = picture;
    names.roomName = roomName;
    names.roomOwnNameAt = roomOwnNameAt;
    names.panelName = panelName;
    names.messageName = messageName;
    names.typeName = typeName;
    names.statusName = statusName;
    names.readFailed = namesFailed;
    return names;
}

void MessageItem::takeNames(const GuestMessageNames &names)
{
    hasDefinition = names.hasDefinition;
    picture = names.picture;
    roomName = names.roomName;
    roomOwnNameAt = names.roomOwnNameAt;
    panelName = names.panelName;
    messageName = names.messageName;
    typeName = names.typeName;
    statusName = names.statusName;
}

void MessageItem::slotsUpdateMessage(messageRecord _messageRecord)
{
    if (_messageRecord.id == record.id)
        setMessageInfo(_messageRecord);
}

void MessageItem::slotsPressed()
{
    if (toggleMark())
        return;
    MessageDlg dialog(watch, nullptr);
    dialog.record = record;
    // The dialog starts from the names this row shows, so it has them even while the project
    // cannot be read.
    dialog.setKnownNames(shownNames());
    dialog.showRecord();
    // The row may be removed while the dialog runs (its entry deleted elsewhere).
    QPointer<MessageItem> self(this);
    const int result = dialog.exec();
    if (self && result == QDialog::Accepted)
        setMessageInfo(dialog.record);
}

QColor MessageItem::textColor() const
{
    return textColorOf(record, identified);
}

QColor MessageItem::textColorOf(const messageRecord &record, bool identified)
{
    // Status wins over type. For example, status 2 with type 1 is orange; status 0 not identified
    // is grey; status 0, identified, type 1 is red; anything else is green.
    if (record.message_status != 0)
        return dealtColor;
    if (!identified)
        return unknownColor;
    if (record.message_type == 1)
        return alarmColor;
    return serviceColor;
}

QString MessageItem::picturePath() const
{
    return picture;
}

QList<LogRow::TextCell> MessageItem::textCells() const
{
    return textCellsOf(record, shownNames(), saved, width(), height());
}

QList<LogRow::TextCell> MessageItem::textCellsOf(const messageRecord &record, const GuestMessageNames &names,
                                                 bool saved, int w, int h)
{
    // Without a definition, only a call not saved that carries remark text shows time, remark and
    // the not-saved note; any other row gets no cells and paints no text.
    if (!names.hasDefinition) {
        // A call not saved whose panel and message could not be looked up shows what its frame said.
        if ((record.id == 0 || !saved) && record.message_log_remark[0] != '\0')
            return {{QRect(80, 0, 250, h), QString::fromUtf8(record.recv_time)},
                    {QRect(660, 0, w - 1080, h), QString::fromUtf8(record.message_log_remark)},
                    {QRect(w - 161, 0, 150, h), tr("not saved")}};
        return {};
    }
    // The message column takes w - 1080 pixels, 200 at width 1280, and the status column starts
    // 161 pixels from the right edge, at x = 1119.
    return {{QRect(80, 0, 250, h), QString::fromUtf8(record.recv_time)},
            // Rooms of one region and floor differ in the room's own name: the region and floor give way first.
            {QRect(340, 0, 150, h), names.roomName, Qt::AlignCenter, Qt::ElideRight, names.roomOwnNameAt},
            {QRect(500, 0, 150, h), names.panelName},
            {QRect(660, 0, w - 1080, h), names.messageName},
            {QRect(w - 421, 0, 250, h), names.typeName},
            {QRect(w - 161, 0, 150, h), record.id == 0 || !saved ? tr("not saved") : names.statusName}};
}

LogRow::Look MessageItem::lookOf(const messageRecord &record, const GuestMessageNames &names, bool saved,
                                 bool identified, const QSize &size)
{
    Look look;
    look.background = rowColor;
    look.textColor = textColorOf(record, identified);
    if (names.hasDefinition) {
        look.picture = names.picture;
        // A 24-pixel square centred in height: a 40-pixel row puts it at y = 8.
        look.pictureRect = QRect(50, (size.height() - 24) / 2, 24, 24);
    }
    look.cells = textCellsOf(record, names, saved, size.width(), size.height());
    return look;
}

void MessageItem::paintBeforeTexts(QPainter &painter)
{
    // The same rectangle as lookOf, so a widget row and a delegate-painted row place the picture
    // alike.
    if (hasDefinition)
        painter.drawPixmap(QRect(50, (height() - 24) / 2, 24, 24), picturePixmap(picture));
}
