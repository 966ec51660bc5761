#include "pages/messages/messagebar.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messagedlg.h"
#include "pages/messages/messagerowdelegate.h"
#include "pages/messages/messagerowsview.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor stripColor(61, 83, 102);

} // namespace

MessageBar::MessageBar(GuestMessageModel *source, ToneOutput &tones, QWidget *parent)
    : QWidget(parent), model(source),
      calls(source, GuestMessageFilter::announcedCalls(), nullptr, GuestMessageFilter::announcementOrder()), tone(tones)
{
    // The main window shows the hub's texts while it is shown: a tone that cannot play tells it then.
    tone.setShownIn(this);
    view = new MessageRowsView(this);
    view->setObjectName("listViewRows");
    view->setItemDelegate(new MessageRowDelegate(view));
    view->setModel(&calls);
    connect(view, &MessageRowsView::rowPressed, this, &MessageBar::slotsRowPressed);
    auto *layout = new QVBoxLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(view);
    setLayout(layout);
    setFixedHeight(200);

    connect(&calls, &GuestMessageFilter::announced, this, &MessageBar::announced);
    StationHub::onProjectChanged(this, [this](const QString &projectName) { slotsProjectStateChanged(projectName); });
}

MessageBar::~MessageBar() = default;

AlarmDlg &MessageBar::alarmDialog()
{
    if (!alarmDlg) {
        alarmDlg = std::make_unique<AlarmDlg>(model, nullptr);
        // A top-level window of its own: left open, it would keep the station running after its main window
        // closed.
        alarmDlg->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *alarmDlg;
}

messageRecord MessageBar::rowRecord(int position) const
{
    return calls.message(position).record();
}

LogRow::Look MessageBar::rowLook(int position) const
{
    return view->rowLook(position);
}

void MessageBar::slotsRowPressed(int position)
{
    if (position < 0 || position >= calls.rowCount())
        return;
    const QModelIndex index = calls.index(position);
    MessageDlg dialog(model->readWatch(), nullptr);
    dialog.record = calls.message(position).record();
    dialog.setKnownNames(index.data(GuestMessageModel::NamesRole).value<GuestMessageNames>());
    dialog.showRecord();
    // What the dialog deals with reaches the model, and so the row, through the hub.
    dialog.exec();
}

void MessageBar::announced(int row, bool isNew)
{
    const GuestMessage &message = calls.message(row);
    // A call not known for what it is yet is neither a service nor an alarm: its tone waits until it is known.
    if (!message.identified())
        return;
    if (isNew && message.isAlarm()) {
        alarmDialog().appendKey(message.key);
        popUpAlarmDialog();
    }
    tone.play(message.messageType);
}

void MessageBar::popUpAlarmDialog()
{
    // A hidden dialog pops up with its first alarm; one already open comes to the front once per pass of the
    // event loop, however many alarms the pass brought: raising a window is costly and a burst brings thousands.
    AlarmDlg &dialog = alarmDialog();
    if (!dialog.isVisible()) {
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
        return;
    }
    if (raiseRequested)
        return;
    raiseRequested = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            raiseRequested = false;
            if (!alarmDlg || !alarmDlg->isVisible())
                return;
            alarmDlg->raise();
            // Asking for the focus it already has would cost a round trip to the display server on every pass.
            if (!alarmDlg->isActiveWindow())
                alarmDlg->activateWindow();
        },
        Qt::QueuedConnection);
}

void MessageBar::slotsProjectStateChanged(QString)
{
    // The model drops the stored rows of the project left as it hears the same news, and keeps the calls not saved
    // yet.
    if (alarmDlg && !alarmDlg->keepRowsStillShown())
        alarmDlg->hide();
}

void MessageBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    painter.setClipPath(clip);
    painter.setPen(stripColor);
    painter.setBrush(stripColor);
    painter.drawRect(rect());
    painter.end();
    QWidget::paintEvent(event);
}
