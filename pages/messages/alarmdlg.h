#pragma once
// The alarm dialog: every alarm logged joins its queue; staff page through the queued alarms, give each a status
// and a remark, and deal with all of them at once. Not modal, so alarms keep arriving while it is open.
//
// The queue holds keys of the guest-message model, whose rows stay current (a call stored later, an entry dealt
// with elsewhere); the dialog keeps only what staff typed: the record on show, and the ones they paged away from.

#include "devicelink/messagerecords.h"
#include "shell/mydialog.h"

#include <QHash>
#include <QList>

class MessageForm;
class QtMaterialLabel;

class AlarmDlg : public MyDialog
{
    Q_OBJECT

public:
    explicit AlarmDlg(QWidget *parent);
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

    // The queued records as they would be dealt with: the model's, or what staff typed for them.
    QList<messageRecord> queuedRecords() const;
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
    void writeBack();
    void step(int delta);
    void showPosition();
    // The record of key as dealt with: what staff typed for it, else the model's row; false when both are gone.
    bool recordOf(quint64 key, messageRecord &out) const;
    // The model is about to drop rows: the queued ones among them keep their last record here, so that their Ok
    // says they are gone, as the queue is the dialog's own business. After a reset, the rows still there are
    // read from the model again.
    void keepLeavingRows(int first, int last);
    void forgetRowsStillHeld();
    // Calls stored since they were queued take their rows' ids, so that Ok can deal with them; what staff typed
    // stays.
    void takeStoredIds();

    QList<quint64> keys;
    // What staff typed for the records they paged away from.
    QHash<quint64, messageRecord> typed;
    // The last record of queued rows the model no longer holds.
    QHash<quint64, messageRecord> leftRows;
    int currentIndex = -1;
    messageRecord currentRecord;
    MessageForm *messageForm = nullptr;
    QtMaterialLabel *position = nullptr;
};
