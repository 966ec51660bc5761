/*
 * Queues alarm messages by key, shows one at a time in a MessageForm, lets staff step between them
 * and deals with all of them on Ok. keys holds the queue order; queuedKeys is a sorted 32-bit copy
 * that the filter queued consults through isQueued; typed keeps each message's edited status,
 * remark and deal time by key. currentRecord is the message on show; its edits are collected and
 * written into typed before the dialog moves on, so recordOf can rebuild any queued message from
 * its model row plus its edits. A change to the shown row arrives through queued's dataChanged and
 * reloads the record without losing what staff typed.
 */
#include "pages/messages/alarmdlg.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/messagedealing.h"
#include "pages/messages/messageform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <cstring>
#include <limits>

AlarmDlg::AlarmDlg(GuestMessageModel *source, QWidget *parent)
    : MyDialog(parent), model(source),
      queued(source, [this](const GuestMessage &message) { return isQueued(message.key); })
{
    // The record is cleared so that an empty dialog starts from blanks.
    std::memset(&currentRecord, 0, sizeof currentRecord);
    messageForm = new MessageForm("AlarmDlg", 48, this);

    position = new QtMaterialLabel(QStringLiteral("0/0"), nullptr, Qt::WindowFlags());
    position->setObjectName("labelMessagePos");
    // Below the form's own rows, which the note of a call not saved yet pushes one further down.
    const int row = messageForm->firstFreeRow();
    messageForm->grid()->addWidget(new QtMaterialLabel(tr("Message Pos:"), nullptr, Qt::WindowFlags()), row, 0);
    messageForm->grid()->addWidget(position, row, 1);
    messageForm->grid()->setRowStretch(row + 1, 1);

    auto *buttons = new QHBoxLayout;
    const QList<QPair<QString, void (AlarmDlg::*)()>> actions = {{tr("Prev"), &AlarmDlg::pushButtonPrev_clicked},
                                                                 {tr("Ok"), &AlarmDlg::pushButtonOk_clicked},
                                                                 {tr("Next"), &AlarmDlg::pushButtonNext_clicked}};
    // In the same order as actions, so each button gets its name and slot from the same index.
    const char *names[] = {"pushButtonPrev", "pushButtonOk", "pushButtonNext"};
    for (int i = 0; i < actions.size(); ++i) {
        auto *button = new QtMaterialFlatButton(actions.at(i).first, 7, nullptr);
        button->setObjectName(names[i]);
        connect(button, &QtMaterialFlatButton::clicked, this, actions.at(i).second);
        buttons->addWidget(button);
    }
    messageForm->installIn(this, "AlarmDlg", tr("Alarm Message"), buttons);

    // Any change to the filtered rows comes here; rowsChanged ignores ranges that do not hold the
    // message on show.
    connect(&queued, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) { rowsChanged(first.row(), last.row()); });
}

AlarmDlg::~AlarmDlg() = default;

bool AlarmDlg::isQueued(quint64 key) const
{
    // The model's keys stay below 2^32: a larger one was never queued.
    return key <= std::numeric_limits<quint32>::max() &&
           std::binary_search(queuedKeys.cbegin(), queuedKeys.cend(), quint32(key));
}

void AlarmDlg::setQueued(const QList<quint64> &list)
{
    queuedKeys.clear();
    queuedKeys.reserve(list.size());
    for (const quint64 key : list)
        queuedKeys.append(quint32(key));
    // Sorted because isQueued looks keys up by binary search.
    std::sort(queuedKeys.begin(), queuedKeys.end());
}

void AlarmDlg::appendKey(quint64 key)
{
    const int row = model ? model->rowOfKey(key) : -1;
    // Keys the model does not hold, and keys already queued, are ignored, so a repeated alarm is
    // never queued twice.
    if (row < 0 || isQueued(key))
        return;
    keys.append(key);
    // Inserted at its sorted place so the binary search stays valid; recheck then lets the filter
    // take in the model's row.
    queuedKeys.insert(std::lower_bound(queuedKeys.begin(), queuedKeys.end(), quint32(key)), quint32(key));
    queued.recheck(row);
    // The first alarm becomes the one on show; later ones only change the count, from "1/1" to
    // "1/2".
    if (currentIndex < 0) {
        currentIndex = 0;
        currentRecord = recordOf(keys.first());
        showRecord();
    } else {
        showPosition();
    }
}

messageRecord AlarmDlg::recordOf(quint64 key) const
{
    const int row = queued.rowOfKey(key);
    messageRecord record;
    if (row >= 0) {
        record = queued.message(row).record();
    } else {
        std::memset(&record, 0, sizeof record);
        return record;
    }
    // Edits kept in typed replace the model's status, remark and deal time.
    const auto edited = typed.constFind(key);
    if (edited != typed.cend()) {
        record.message_status = edited->status;
        copyRecordText(record.message_log_remark, edited->remark);
        copyRecordText(record.deal_time, edited->dealTime);
    }
    return record;
}

QList<messageRecord> AlarmDlg::queuedRecords() const
{
    QList<messageRecord> list;
    // The message on show comes from currentRecord, whose latest edits may not have been written
    // back yet.
    for (int i = 0; i < keys.size(); ++i)
        list.append(i == currentIndex ? currentRecord : recordOf(keys.at(i)));
    return list;
}

void AlarmDlg::rowsChanged(int first, int last)
{
    if (currentIndex < 0 || currentIndex >= keys.size())
        return;
    const int row = queued.rowOfKey(keys.at(currentIndex));
    if (row < first || row > last)
        return;
    // What staff typed stays; the rest is the model's row (its id once stored, names read again). A status that
    // could not be looked up stays the one the record had.
    (void)collectRecord();
    // Collected first so the latest typing is in currentRecord before the model's row replaces it.
    const messageRecord typedNow = currentRecord;
    currentRecord = queued.message(row).record();
    currentRecord.message_status = typedNow.message_status;
    std::memcpy(currentRecord.message_log_remark, typedNow.message_log_remark, sizeof typedNow.message_log_remark);
    std::memcpy(currentRecord.deal_time, typedNow.deal_time, sizeof typedNow.deal_time);
    showRecord();
}

void AlarmDlg::showRecord()
{
    const int row = currentIndex >= 0 && currentIndex < keys.size() ? queued.rowOfKey(keys.at(currentIndex)) : -1;
    if (row >= 0) {
        const GuestMessageNames names = model->names(queued.sourceRow(row));
        messageForm->show(currentRecord, &names);
    } else {
        // Gone from the model: nothing of it is known any more.
        const GuestMessageNames none;
        messageForm->show(currentRecord, &none);
    }
    showPosition();
}

void AlarmDlg::showPosition()
{
    // Counted from 1; with nothing on show currentIndex is -1, which gives "0/n".
    position->setText(QString::asprintf("%d/%d", currentIndex + 1, int(keys.size())));
}

bool AlarmDlg::collectRecord()
{
    return messageForm->collect(currentRecord);
}

void AlarmDlg::clearRecords()
{
    keys.clear();
    queuedKeys.clear();
    typed.clear();
    queued.refilter();
    currentIndex = -1;
}

bool AlarmDlg::keepRowsStillShown()
{
    const quint64 onShow = currentIndex >= 0 && currentIndex < keys.size() ? keys.at(currentIndex) : 0;
    // Edits to the message on show are kept in typed before the queue is trimmed.
    if (onShow != 0 && queued.rowOfKey(onShow) >= 0) {
        (void)collectRecord();
        writeBack();
    }
    QList<quint64> staying;
    for (const quint64 key : qAsConst(keys)) {
        if (queued.rowOfKey(key) >= 0)
            staying.append(key);
        else
            typed.remove(key);
    }
    if (staying.isEmpty()) {
        clearRecords();
        // False tells the caller that nothing is left to show.
        return false;
    }
    keys = staying;
    setQueued(staying);
    // indexOf gives -1 when the message on show has gone, so the first one shows: with A, B and C
    // queued and B shown, losing B shows A at 1/2.
    currentIndex = qMax(0, int(staying.indexOf(onShow)));
    currentRecord = recordOf(keys.at(currentIndex));
    showRecord();
    return true;
}

void AlarmDlg::writeBack()
{
    // Only messages still in the model have their edits kept.
    if (currentIndex >= 0 && currentIndex < keys.size() && queued.rowOfKey(keys.at(currentIndex)) >= 0)
        typed.insert(keys.at(currentIndex),
                     {currentRecord.message_status, QString::fromUtf8(currentRecord.message_log_remark),
                      QString::fromUtf8(currentRecord.deal_time)});
}

void AlarmDlg::step(int delta)
{
    const int target = currentIndex + delta;
    // At either end the position stays where it is: at 1/3, Prev only shows "End!".
    if (target < 0 || target >= keys.size()) {
        emit signalsInformation(tr("End!"));
        return;
    }
    (void)collectRecord();
    writeBack();
    currentIndex = target;
    currentRecord = recordOf(keys.at(currentIndex));
    showRecord();
}

void AlarmDlg::pushButtonPrev_clicked()
{
    step(-1);
}

void AlarmDlg::pushButtonNext_clicked()
{
    step(1);
}

void AlarmDlg::pushButtonOk_clicked()
{
    const bool collected = collectRecord();
    // Edits are written back before the check, so a refused Ok keeps what staff typed.
    if (!keys.isEmpty())
        writeBack();
    if (!collected && !keys.isEmpty()) {
        // Without the code of the status chosen nothing is dealt: a guessed one would be written over the row.
        emit signalsInformation(tr("The message could not be saved!"));
        return;
    }

    // The records as staff leave them, taken before any is dealt with (each dealing changes the model's rows).
    QList<QPair<quint64, messageRecord>> dealt;
    bool gone = false;
    // Messages already gone from the model are counted but not dealt with.
    for (const quint64 key : qAsConst(keys)) {
        if (queued.rowOfKey(key) < 0)
            gone = true;
        else
            dealt.append({key, recordOf(key)});
    }
    QList<quint64> notSaved;
    bool unsaved = false;
    for (auto &entry : dealt) {
        switch (MessageDealing::deal(entry.second)) {
        case MessageDealing::Outcome::Dealt:
            break;
        case MessageDealing::Outcome::Gone:
            gone = true;
            break;
        case MessageDealing::Outcome::NotSaved:
            notSaved.append(entry.first);
            break;
        case MessageDealing::Outcome::Unsaved:
            // An alarm that never reached the log has no row a later Ok could write: it leaves the queue, and
            // its strip row keeps saying that it was not saved.
            unsaved = true;
            break;
        }
    }
    const QString goneText = tr("The message no longer exists!");
    const QString notSavedText = tr("The message could not be saved!");

    // Nothing failed to save: the queue is cleared and the dialog closes, whatever was gone or
    // never reached the log.
    if (notSaved.isEmpty()) {
        clearRecords();
        accept();
        // The dialog's own toast goes with it; the station's toast stays in sight.
        if (unsaved)
            StationHub::toast(notSavedText);
        if (gone)
            StationHub::toast(goneText);
        return;
    }
    // What staff typed stays with the alarms still queued.
    keys = notSaved;
    setQueued(notSaved);
    for (auto edited = typed.begin(); edited != typed.end();) {
        if (isQueued(edited.key()))
            ++edited;
        else
            edited = typed.erase(edited);
    }
    queued.refilter();
    currentIndex = 0;
    currentRecord = recordOf(keys.first());
    showRecord();
    emit signalsInformation(notSavedText);
    if (gone)
        emit signalsInformation(goneText);
}

void AlarmDlg::closeEvent(QCloseEvent *event)
{
    // Closing drops the whole queue and its edits, so the next alarm starts a fresh queue.
    clearRecords();
    MyDialog::closeEvent(event);
}

void AlarmDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
