#include "pages/messages/messagebar.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "pages/messages/messageitem.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QColor stripColor(61, 83, 102);

} // namespace

MessageBar::MessageBar(GuestMessageModel *source, QWidget *parent)
    : QWidget(parent), model(source),
      calls(source, GuestMessageFilter::announcedCalls(), nullptr, GuestMessageFilter::announcementOrder())
{
    rowsBox = new QtMaterialGroupBox(QString(), nullptr);
    rowsBox->setStyleSheet("QGroupBox{border:none;}");
    // The container grows by a row with each call; what it already shows stays as it is, so growing repaints only
    // the new part, which is below the view in a long strip, and not the rows in view once per pass.
    rowsBox->setAttribute(Qt::WA_StaticContents);
    canvas = new QtMaterialCanvas(nullptr);
    canvas->setWidget(rowsBox);
    canvas->setWidgetResizable(true);
    auto *layout = new QVBoxLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(canvas);
    setLayout(layout);
    setFixedHeight(200);
    rowsBox->installEventFilter(this);
    canvas->viewport()->installEventFilter(this);
    connect(canvas->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showRowsInView(); });

    connect(&calls, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { addRows(first, last); });
    connect(&calls, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) { refreshRows(first.row(), last.row()); });
    connect(&calls, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        QList<int> positions;
        for (int i = first; i <= last; ++i)
            positions << i;
        removeRows(positions);
    });
    connect(&calls, &QAbstractItemModel::modelReset, this, &MessageBar::takeModelRows);
    connect(&calls, &QAbstractItemModel::layoutChanged, this, &MessageBar::takeModelRows);
    connect(&calls, &GuestMessageFilter::announced, this, &MessageBar::announced);
    StationHub::onProjectChanged(this, [this](const QString &projectName) { slotsProjectStateChanged(projectName); });
    // A strip made after calls were announced lists them too.
    takeModelRows();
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

MessageItem *MessageBar::rowWidget(int position) const
{
    return itemAt(position);
}

int MessageBar::rowWidgetCount() const
{
    return items.size();
}

int MessageBar::gridRowAt(int position) const
{
    return rowList.at(position).gridRow;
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

namespace {

const int rowHeight = 40;
const int rowSpacing = 20;

} // namespace

void MessageBar::addRows(int first, int last)
{
    // The model only appends; the new rows go below the last one.
    for (int position = first; position <= last; ++position)
        rowList.insert(position, {quint32(calls.keyAt(position)), nextGridRow++});
    // A row below the view (as the rows of a burst are, once the strip is full) gets no widget until it is
    // scrolled to.
    const QPair<int, int> inView = positionsInView();
    for (int position = qMax(first, inView.first); position <= qMin(last, inView.second); ++position) {
        makeRowWidget(position);
        shownFirst = shownLast < shownFirst ? position : qMin(shownFirst, position);
        shownLast = qMax(shownLast, position);
    }
    requestLayout();
}

void MessageBar::refreshRows(int first, int last)
{
    // Only the rows with widgets show anything; the others read the model when they come into view.
    for (int i = qMax(first, qMax(0, shownFirst)); i <= qMin(last, qMin(shownLast, rowList.size() - 1)); ++i) {
        if (MessageItem *item = itemAt(i))
            item->refresh();
    }
}

void MessageBar::takeModelRows()
{
    // The rows the model still holds keep their cells and widgets; the others' widgets go.
    QHash<quint32, int> before;
    for (int i = 0; i < rowList.size(); ++i)
        before.insert(rowList.at(i).key, i);
    QVector<Row> kept;
    kept.reserve(calls.rowCount());
    QSet<quint32> stays;
    for (int i = 0; i < calls.rowCount(); ++i) {
        const quint32 key = quint32(calls.keyAt(i));
        const int old = before.value(key, -1);
        if (old >= 0) {
            kept.append(rowList.at(old));
            if (MessageItem *item = items.value(key, nullptr)) {
                stays.insert(key);
                item->refresh();
            }
        } else {
            kept.append({key, nextGridRow++});
        }
    }
    const QList<quint32> shown = items.keys();
    for (const quint32 key : shown) {
        if (!stays.contains(key))
            dropRowWidget(key);
    }
    rowList.swap(kept);
    showRowsInView(true);
    requestLayout();
}

QRect MessageBar::rowRect(int position) const
{
    // As a grid of one column with spacing 20 in the style's margins would put it, the rows at the top. The area
    // is asked of the style once until the container changes, not again for each row of a burst.
    if (!rowAreaKnown) {
        QStyle *style = rowsBox->style();
        rowArea = rowsBox->contentsRect().adjusted(style->pixelMetric(QStyle::PM_LayoutLeftMargin),
                                                   style->pixelMetric(QStyle::PM_LayoutTopMargin),
                                                   -style->pixelMetric(QStyle::PM_LayoutRightMargin), 0);
        rowAreaKnown = true;
    }
    return QRect(rowArea.x(), rowArea.y() + position * (rowHeight + rowSpacing), rowArea.width(), rowHeight);
}

void MessageBar::placeRow(int position)
{
    itemAt(position)->setGeometry(rowRect(position));
    placedWidth = rowsBox->width();
    ++placements;
}

void MessageBar::makeRowWidget(int position)
{
    const quint32 key = rowList.at(position).key;
    auto *item = new MessageItem(model, key, rowsBox);
    items.insert(key, item);
    placeRow(position);
    item->show();
}

void MessageBar::dropRowWidget(quint32 key)
{
    MessageItem *item = items.take(key);
    if (!item)
        return;
    // Deleted later: the row may be the one whose press is still being handled.
    item->hide();
    item->deleteLater();
}

QPair<int, int> MessageBar::positionsInView() const
{
    const int h = canvas->viewport()->height();
    const int top = canvas->verticalScrollBar()->value();
    const QRect first = rowRect(0);
    const int step = rowHeight + rowSpacing;
    // The rows that reach into [top - h, top + 2h].
    const int from = qMax(0, (top - h - first.y() - rowHeight + step) / step);
    const int to = qMin(rowList.size() - 1, (top + 2 * h - first.y()) >= 0 ? (top + 2 * h - first.y()) / step : -1);
    return {from, to};
}

void MessageBar::showRowsInView(bool afterRemoval)
{
    const int last = rowList.size() - 1;
    const QPair<int, int> inView = positionsInView();
    if (afterRemoval) {
        // The rows with widgets may be anywhere now: each is looked for where its row went.
        const QList<quint32> shown = items.keys();
        for (const quint32 key : shown) {
            const int at = calls.rowOfKey(key);
            if (at < inView.first || at > inView.second)
                dropRowWidget(key);
        }
    } else {
        for (int i = qMax(0, shownFirst); i <= qMin(shownLast, last); ++i) {
            if ((i < inView.first || i > inView.second) && items.contains(rowList.at(i).key))
                dropRowWidget(rowList.at(i).key);
        }
    }
    for (int i = inView.first; i <= inView.second; ++i) {
        MessageItem *item = itemAt(i);
        if (!item)
            makeRowWidget(i);
        else if (item->geometry() != rowRect(i))
            placeRow(i);
    }
    shownFirst = inView.first;
    shownLast = inView.second;
}

void MessageBar::requestLayout()
{
    if (layoutRequested)
        return;
    layoutRequested = true;
    QMetaObject::invokeMethod(
        this, [this] { applyLayout(); }, Qt::QueuedConnection);
}

void MessageBar::applyLayout()
{
    layoutRequested = false;
    ++passes;
    QStyle *style = rowsBox->style();
    const QMargins frame = rowsBox->contentsMargins();
    const int margins = frame.top() + frame.bottom() + style->pixelMetric(QStyle::PM_LayoutTopMargin) +
                        style->pixelMetric(QStyle::PM_LayoutBottomMargin);
    const int n = rowList.size();
    rowsBox->setMinimumHeight(n == 0 ? 0 : margins + n * rowHeight + (n - 1) * rowSpacing);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rowsBox) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
        case QEvent::FontChange:
        case QEvent::LayoutDirectionChange:
            rowAreaKnown = false;
            break;
        default:
            break;
        }
    }
    // The rows follow the container's width; a container only growing taller leaves them where they are.
    if (watched == rowsBox && event->type() == QEvent::Resize && rowsBox->width() != placedWidth) {
        placedWidth = rowsBox->width();
        showRowsInView();
    }
    if (watched == canvas->viewport() && event->type() == QEvent::Resize)
        showRowsInView();
    return QWidget::eventFilter(watched, event);
}

void MessageBar::removeRows(const QList<int> &positions)
{
    if (positions.isEmpty())
        return;
    // The kept rows are copied over once, not shifted up once per removed row: a message definition deleted
    // may take thousands of rows with it.
    QVector<Row> kept;
    kept.reserve(rowList.size() - positions.size());
    for (int i = 0, next = 0; i < rowList.size(); ++i) {
        if (next < positions.size() && positions.at(next) == i) {
            ++next;
            dropRowWidget(rowList.at(i).key);
            continue;
        }
        kept.append(rowList.at(i));
    }
    rowList.swap(kept);
    // The rows below a removed one move up: those in view now get widgets, placed where they now are.
    showRowsInView(true);
    requestLayout();
}

void MessageBar::slotsProjectStateChanged(QString)
{
    // The model drops the stored rows of the project left as it hears the same news, and keeps the calls not saved
    // yet; once none is left, the next row starts at the top again.
    if (rowList.isEmpty())
        nextGridRow = 0;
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
