#pragma once
// The message strip below the home page: the guest-message model's calls of this run (every guest request
// announced during this run, through a filter of the model), refreshed and removed as the model's rows are; each
// announcement of a call known for what it is sounds its tone, and each new alarm is queued in the alarm dialog,
// which pops up. A call shown from its frame alone (its panel and message could not be looked up yet) sounds
// nothing until it is stored and known: then it is announced as new. The dialog is made with the first alarm (or
// the first ask for it): a station that sees no alarm never builds its form.
//
// The rows are a list view of the filter (MessageRowsView): a busy run adds tens of thousands of calls, and only the
// rows in view are painted. Pressing a row opens its message dialog.

#include "devicelink/messagerecords.h"
#include "model/guestmessagefilter.h"
#include "pages/messages/alarmdlg.h"
#include "pages/messages/logrow.h"
#include "pages/messages/messagetone.h"

#include <QWidget>

#include <memory>

class MessageRowsView;
class ToneOutput;

class MessageBar : public QWidget
{
    Q_OBJECT

public:
    // The strip of model's calls, sounding their tones through tones; both outlive the strip.
    MessageBar(GuestMessageModel *model, ToneOutput &tones, QWidget *parent);
    ~MessageBar() override;

    // The rows, top to bottom: how many, and the entry each shows.
    int rowCount() const { return calls.rowCount(); }
    // The strip's part of the model.
    const GuestMessageFilter &rows() const { return calls; }
    messageRecord rowRecord(int position) const;
    // What the row at position paints: its colour, picture and text columns.
    LogRow::Look rowLook(int position) const;
    // The view of the rows.
    MessageRowsView *rowsView() const { return view; }
    // The alarm dialog, made now if no alarm has made it yet.
    AlarmDlg &alarmDialog();

public slots:
    // Another project's stored entries are no business of this one's alarm queue; its rows go with the model's.
    // The calls not saved yet stay in the strip and the queue until they are stored in their own project.
    void slotsProjectStateChanged(QString projectName);
    // The row at position was pressed (and released over it): its message dialog opens.
    void slotsRowPressed(int position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A row was announced: its tone, and a new alarm for the dialog.
    void announced(int row, bool isNew);
    void popUpAlarmDialog();

    GuestMessageModel *model;
    GuestMessageFilter calls;
    std::unique_ptr<AlarmDlg> alarmDlg;
    MessageTone tone;
    MessageRowsView *view = nullptr;
    bool raiseRequested = false;
};
