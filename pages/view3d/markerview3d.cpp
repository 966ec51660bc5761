/*
 * Runs what every marker view shares: loading the picture and positions, the refresh pass, marker
 * presses and painting. refresh starts each device's read, spaced staggerMs apart, and then starts
 * refreshTimer. finishRefresh, on that timer, repaints only when a tick finds every read ended.
 * Presses open, centre and close panels through the subclass's entry hooks. paintEvent draws the
 * picture and then each marker in entry order.
 */
#include "pages/view3d/markerview3d.h"

#include "core/placementstore.h"
#include "devicelink/stationhub.h"
#include "pages/view3d/roompicture.h"
#include "panels/devicepanel.h"

#include <QMouseEvent>
#include <QPainter>

MarkerView3D::MarkerView3D(FrameDispatcher &frameDispatcher, const MarkerPace &pace, QWidget *parent)
    : QWidget(parent), m_dispatcher(frameDispatcher), m_pace(pace)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(0x26, 0x34, 0x40)));
    setPalette(pal);
    // The view filters its own events so that presses on the picture reach eventFilter.
    installEventFilter(this);
    connect(&refreshTimer, &QTimer::timeout, this, &MarkerView3D::finishRefresh);
}

void MarkerView3D::loadPictureName(int roomId)
{
    // A picture name that cannot be read leaves the one shown; the connection has said why.
    const StoreRead<std::optional<QString>> picture = PlacementStore::readRoomPicture(roomId);
    if (picture.ok() && picture->has_value())
        m_iconName = **picture;
}

QPoint MarkerView3D::loadPosition(PositionLoader load, int key, int roomId)
{
    QPoint position;
    QString error;
    // Only the first error of a load is kept, so reportLoadFailure shows one message however many
    // devices fail; an empty error text becomes "unknown error".
    if (!load(key, roomId, newMarkerPlaces(width()), position, error) && m_loadError.isEmpty())
        m_loadError = error.isEmpty() ? tr("unknown error") : error;
    return position;
}

void MarkerView3D::reportLoadFailure()
{
    if (m_loadError.isEmpty())
        return;
    StationHub::toastReadFailed(tr("The 3D positions of this room could not be read or stored: %1").arg(m_loadError));
    m_loadError.clear();
}

void MarkerView3D::refresh()
{
    refreshFinished = false;
    refreshTimer.stop();
    for (int i = 0; i < entryCount(); ++i)
        startRead(i, i * m_pace.staggerMs);
    refreshTimer.start(m_pace.checkMs);
}

void MarkerView3D::finishRefresh()
{
    // A hidden view abandons the pass and leaves refreshFinished false, so the markers are not
    // repainted while nothing is shown.
    if (!isVisible()) {
        refreshTimer.stop();
        return;
    }
    for (int i = 0; i < entryCount(); ++i) {
        // Entries before the first unfinished one have been copied back, but no repaint happens
        // until a tick finds them all finished; later ticks copy them again.
        if (!isReadFinished(i)) {
            refreshFinished = false;
            return;
        }
        copyBack(i);
    }
    refreshTimer.stop();
    update();
    refreshFinished = true;
}

bool MarkerView3D::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        const QPoint pressed = static_cast<QMouseEvent *>(event)->pos();
        bool copied = false;
        for (int i = 0; i < entryCount(); ++i) {
            DevicePanel *panel = panelAt(i);
            // The marker of a device just operated shows its new state once its panel closes.
            if (panel && panel->isVisible()) {
                copyBack(i);
                copied = true;
            }
            const QPoint corner = positionAt(i);
            // Each marker whose square holds the press gets its panel opened or re-centred, and
            // every other open panel is closed, so only panels of markers under the press stay
            // open.
            if (QRect(corner.x(), corner.y(), markerSize, markerSize).contains(pressed)) {
                if (!panel)
                    panel = openPanel(i);
                // Centred over the view: for example, a 300 px wide panel on an 800 px wide view
                // sits at x 250.
                panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
                panel->show();
            } else if (panel) {
                closePanel(i);
            }
        }
        if (copied)
            update();
    }
    return QWidget::eventFilter(watched, event);
}

void MarkerView3D::paintCircle(QPainter &painter, const QPoint &corner, bool on)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QColor(0x1f, 0x29, 0x33) : QColor(0x3d, 0x53, 0x66));
    painter.drawEllipse(QRect(corner.x(), corner.y(), markerSize, markerSize));
}

void MarkerView3D::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn first so the markers land on top of it.
    paintRoomPicture(painter, size(), m_iconName);
    for (int i = 0; i < entryCount(); ++i)
        paintMarker(painter, i);
    painter.end();
    QWidget::paintEvent(event);
}
