#include "pages/messages/alarmdlg.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/guestmessagemodel.h"
#include "model/messagedealing.h"
#include "pages/messages/messageform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include <climits>
#include <cstring>

AlarmDlg::AlarmDlg(QWidget *parent) : MyDialog(parent)
{
    std::memset(&currentRecord, 0, sizeof currentRecord);
    messageForm = new MessageForm("AlarmDlg", 48, this);

    position = new QtMaterialLabel(QStringLiteral("0/0"), nullptr, Qt::WindowFlags());
    position->setObjectName("labelMessagePos");
    messageForm->grid()->addWidget(new QtMaterialLabel(tr("Message Pos:"), nullptr, Qt::WindowFlags()), 7, 0);
    messageForm->grid()->addWidget(position, 7, 1);
    messageForm->grid()->setRowStretch(8, 1);

    auto *buttons = new QHBoxLayout;
    const QList<QPair<QString, void (AlarmDlg::*)()>> actions = {{tr("Prev"), &AlarmDlg::pushButtonPrev_clicked},
                                                                 {tr("Ok"), &AlarmDlg::pushButtonOk_clicked},
                                                                 {tr("Next"), &AlarmDlg::pushButtonNext_clicked}};
    const char *names[] = {"pushButtonPrev", "pushButtonOk", "pushButtonNext"};
    for (int i = 0; i < actions.size(); ++i) {
        auto *button = new QtMaterialFlatButton(actions.at(i).first, 7, nullptr);
        button->setObjectName(names[i]);
        connect(button, &QtMaterialFlatButton::clicked, this, actions.at(i).second);
        buttons->addWidget(button);
    }
    messageForm->installIn(this, "AlarmDlg", tr("Alarm Message"), buttons);

    GuestMessageModel &model = GuestMessageModel::instance();
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { keepLeavingRows(first, last); });
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keepLeavingRows(0, INT_MAX); });
    connect(&model, &QAbstractItemModel::modelReset, this, &AlarmDlg::forgetRowsStillHeld);
    connect(&model, &QAbstractItemModel::dataChanged, this, &AlarmDlg::takeStoredIds);
}

AlarmDlg::~AlarmDlg() = default;

void AlarmDlg::appendKey(quint64 key)
{
    messageRecord record;
    if (!recordOf(key, record))
        return;
    keys.append(key);
    if (currentIndex < 0) {
        currentIndex = 0;
        currentRecord = record;
        showRecord();
    } else {
        showPosition();
    }
}

bool AlarmDlg::recordOf(quint64 key, messageRecord &out) const
{
    const auto edited = typed.constFind(key);
    if (edited != typed.cend()) {
        out = edited.value();
        return true;
    }
    const GuestMessageModel &model = GuestMessageModel::instance();
    const int row = model.rowOfKey(key);
    if (row >= 0) {
        out = model.at(row).record;
        return true;
    }
    const auto left = leftRows.constFind(key);
    if (left == leftRows.cend())
        return false;
    out = left.value();
    return true;
}

QList<messageRecord> AlarmDlg::queuedRecords() const
{
    QList<messageRecord> list;
    for (const quint64 key : keys) {
        messageRecord record;
        if (recordOf(key, record))
            list.append(record);
    }
    return list;
}

void AlarmDlg::keepLeavingRows(int first, int last)
{
    const GuestMessageModel &model = GuestMessageModel::instance();
    for (const quint64 key : qAsConst(keys)) {
        const int row = model.rowOfKey(key);
        if (row >= first && row <= last)
            leftRows.insert(key, model.at(row).record);
    }
}

void AlarmDlg::forgetRowsStillHeld()
{
    const GuestMessageModel &model = GuestMessageModel::instance();
    for (auto left = leftRows.begin(); left != leftRows.end();) {
        if (model.rowOfKey(left.key()) >= 0)
            left = leftRows.erase(left);
        else
            ++left;
    }
}

void AlarmDlg::takeStoredIds()
{
    const GuestMessageModel &model = GuestMessageModel::instance();
    const auto storedId = [&model](quint64 key) {
        const int row = model.rowOfKey(key);
        return row >= 0 && model.at(row).saved ? model.at(row).record.id : 0;
    };
    for (auto edited = typed.begin(); edited != typed.end(); ++edited) {
        if (edited.value().id == 0)
            edited.value().id = storedId(edited.key());
    }
    if (currentIndex < 0 || currentIndex >= keys.size() || currentRecord.id != 0)
        return;
    const int id = storedId(keys.at(currentIndex));
    if (id == 0)
        return;
    // A status that could not be looked up stays the record's own until the Ok asks again.
    (void)collectRecord();
    currentRecord.id = id;
    showRecord();
}

void AlarmDlg::showRecord()
{
    messageForm->show(currentRecord);
    showPosition();
}

void AlarmDlg::showPosition()
{
    position->setText(QString::asprintf("%d/%d", currentIndex + 1, int(keys.size())));
}

bool AlarmDlg::collectRecord()
{
    return messageForm->collect(currentRecord);
}

void AlarmDlg::clearRecords()
{
    keys.clear();
    typed.clear();
    leftRows.clear();
    currentIndex = -1;
}

void AlarmDlg::writeBack()
{
    if (currentIndex >= 0 && currentIndex < keys.size())
        typed.insert(keys.at(currentIndex), currentRecord);
}

void AlarmDlg::step(int delta)
{
    const int target = currentIndex + delta;
    if (target < 0 || target >= keys.size()) {
        emit signalsInformation(tr("End!"));
        return;
    }
    (void)collectRecord();
    writeBack();
    currentIndex = target;
    recordOf(keys.at(currentIndex), currentRecord);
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
    if (!keys.isEmpty())
        writeBack();
    if (!collected && !keys.isEmpty()) {
        // Without the code of the status chosen nothing is dealt: a guessed one would be written over the row.
        emit signalsInformation(tr("The message could not be saved!"));
        return;
    }

    QList<quint64> notSaved;
    bool gone = false;
    bool unsaved = false;
    for (const quint64 key : qAsConst(keys)) {
        messageRecord record;
        if (!recordOf(key, record)) {
            gone = true;
            continue;
        }
        switch (MessageDealing::deal(record)) {
        case MessageDealing::Outcome::Dealt:
            break;
        case MessageDealing::Outcome::Gone:
            gone = true;
            break;
        case MessageDealing::Outcome::NotSaved:
            notSaved.append(key);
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
    for (auto edited = typed.begin(); edited != typed.end();) {
        if (keys.contains(edited.key()))
            ++edited;
        else
            edited = typed.erase(edited);
    }
    currentIndex = 0;
    recordOf(keys.first(), currentRecord);
    showRecord();
    emit signalsInformation(notSavedText);
    if (gone)
        emit signalsInformation(goneText);
}

void AlarmDlg::closeEvent(QCloseEvent *event)
{
    clearRecords();
    MyDialog::closeEvent(event);
}

void AlarmDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
