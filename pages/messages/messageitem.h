#pragma once
// One message-log entry as a row of the message strip and of the message log page: when and where the request
// came from, what it asks for, its type and status, coloured by what staff still have to do. Pressing it opens
// the message dialog for the entry; in the log page's delete mode it marks the row instead.
//
// The strip and the log page list their rows in a view that makes no widget per row: its delegate paints each row
// with the look this class gives (lookOf). As a widget of its own, a row of the guest-message model draws that row
// with the names the model keeps; a row made for a record keeps it and reads its own names, keeping the last known
// while the project cannot be read and reading them again once it can.

#include "devicelink/messagerecords.h"
#include "model/guestmessagemodel.h"
#include "pages/messages/logrow.h"

#include <QPointer>

class ProjectReadWatch;

class MessageItem : public LogRow
{
    Q_OBJECT

public:
    // A row of the message log page; readWatch is the station's watch of the project's reads, told when the row's
    // names could not be read.
    MessageItem(messageRecord record, ProjectReadWatch &readWatch, QWidget *parent);
    // A row of the message strip: the model's row of key. It reads through the model's read watch.
    MessageItem(const GuestMessageModel *model, quint64 key, QWidget *parent);

    messageRecord messageInfo() const { return record; }
    void setMessageInfo(messageRecord record);
    // The model's key of a strip row; 0 for a log page row.
    quint64 modelKey() const { return key; }
    // A strip row takes its model row's record and names again.
    void refresh();

    // What a row of record paints (with names, at width x height), for a row drawn without a widget of its own:
    // its text colour, its text columns and its picture.
    static QColor textColorOf(const messageRecord &record, bool identified);
    static QList<TextCell> textCellsOf(const messageRecord &record, const GuestMessageNames &names, bool saved,
                                       int width, int height);
    static Look lookOf(const messageRecord &record, const GuestMessageNames &names, bool saved, bool identified,
                       const QSize &size);

    // What the row paints, in the order it paints it.
    QColor textColor() const override;
    // The message picture; empty when the entry's message definition is gone.
    QString picturePath() const;
    // The six text columns at the row's current width; none when the message definition is gone.
    QList<TextCell> textCells() const override;

public slots:
    // A dialog dealt with an entry: the row of that entry takes the record.
    void slotsUpdateMessage(messageRecord _messageRecord);
    void slotsPressed() override;

protected:
    void paintBeforeTexts(QPainter &painter) override;

private:
    // Reads the names the row shows for the current record; painting only draws what this kept.
    void readTexts();
    void takeNames(const GuestMessageNames &names);
    void readTextsAgain();
    // The names the row shows, as the message dialog takes them.
    GuestMessageNames shownNames() const;

    QPointer<const GuestMessageModel> model;
    ProjectReadWatch &watch;
    quint64 key = 0;
    bool saved = true;
    // Its panel and message are known; a call shown from its frame alone is neither a service nor an alarm yet.
    bool identified = true;
    messageRecord record;
    // False when the record's message definition is gone: the row then shows no picture and no text.
    bool hasDefinition = false;
    QString picture;
    QString roomName;
    int roomOwnNameAt = 0;
    QString panelName;
    QString messageName;
    QString typeName;
    QString statusName;
    // The names shown could not all be read; namesFor is the entry (message, panel, room) they were read for.
    bool namesFailed = false;
    QPair<QPair<int, int>, int> namesFor{{-1, -1}, -1};
};
