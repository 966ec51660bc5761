#pragma once
// The alarm dialog: every alarm logged joins its queue; staff page through the queued alarms, give each a status
// and a remark, and deal with all of them at once. Not modal, so alarms keep arriving while it is open.
//
// The queue is a filter of the guest-message model: the alarms queued, whose rows stay current (a call stored
// later, an entry dealt with elsewhere, a name read again), in the order they were queued; the dialog keeps their
// keys and what staff typed: the status and remark of the record on show and of the ones they paged away from. An
// alarm the model drops (its entry deleted) keeps its place in the queue, empty, and the Ok says that it no longer
// exists; at a project switch the strip takes the alarms of the project left out of the queue (keepRowsStillShown).

#include "devicelink/messagerecords.h"
#include "model/guestmessagefilter.h"
#include "shell/mydialog.h"

#include <QHash>
#include <QList>
#include <QVector>

class MessageForm;
class QtMaterialLabel;

class AlarmDlg : public MyDialog
{
    Q_OBJECT

public:
    // The dialog of model's alarms; the model outlives the dialog.
    AlarmDlg(GuestMessageModel *model, QWidget *parent);
    ~AlarmDlg() override;

    // Queues the model's row of key. The first of an empty queue is put on show; a later one only moves the
    // position text, so that what staff are typing for the record on show stays.
    void appendKey(quint64 key);
    // Fills the form from the record on show.
    void showRecord();
    // Reads the form into the record on show; false when the status chosen could not be looked up (the record
    // keeps its own).
    bool collectRecord();
    // Empties the queue; nothing is on show afterwards.
    void clearRecords();
    // Takes the alarms the model no longer has out of the queue, as another project's opening leaves only the
    // calls not saved yet; the one on show stays on show, with what staff typed, if it is still queued. False when
    // the queue is empty afterwards.
    bool keepRowsStillShown();

    // The queued records as they would be dealt with: the model's, or what staff typed for them.
    QList<messageRecord> queuedRecords() const;
    // The queue's part of the model.
    const GuestMessageFilter &queue() const { return queued; }
    int currentPosition() const { return currentIndex; }
    const messageRecord &recordOnShow() const { return currentRecord; }
    MessageForm *form() const { return messageForm; }

public slots:
    void pushButtonPrev_clicked();
    void pushButtonNext_clicked();
    // Deals with every queued record in queue order. Records written or gone leave the queue; records whose
    // update failed stay in it and the dialog stays open to say so.
    void pushButtonOk_clicked();

protected:
    // The close icon drops the queue and writes nothing.
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What staff typed for a record: the status chosen, the remark and when they left it.
    struct Typed
    {
        qint32 status = 0;
        QString remark;
        QString dealTime;
    };

    void writeBack();
    void step(int delta);
    void showPosition();
    // The record of a queued key as dealt with: the model's, with what staff typed for it; an empty one (id 0, no
    // message) when the model no longer has it.
    messageRecord recordOf(quint64 key) const;
    // The model's rows of the queue changed (a call stored, a name read again): the record on show takes its id
    // and names; what staff typed stays.
    void rowsChanged(int first, int last);

    // Whether key is queued; and the keys queued become list's.
    bool isQueued(quint64 key) const;
    void setQueued(const QList<quint64> &list);

    GuestMessageModel *model;
    // The keys queued, in queue order; the filter holds those the model still has.
    QList<quint64> keys;
    // The same keys, ascending, for the filter to ask of every row: 4 bytes an alarm, where a set took ten times
    // that, for a queue that may keep every alarm of a long run.
    QVector<quint32> queuedKeys;
    GuestMessageFilter queued;
    QHash<quint64, Typed> typed;
    int currentIndex = -1;
    messageRecord currentRecord;
    MessageForm *messageForm = nullptr;
    QtMaterialLabel *position = nullptr;
};
