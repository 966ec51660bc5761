/*
 * Builds the lighting tab of the room operation page and runs its refresh. loadRoom must come
 * first, because the room id it keeps names the banner's key and feeds both views. refresh()
 * starts the banner, restarts the reads of the occupancy strip and the light view, and starts a
 * repeating timer at the light view's check interval. On each tick, finishRefresh stops the banner
 * only once both views say their reads are finished; it stops polling without touching the banner
 * when the page is hidden.
 */
#include "pages/view3d/pageroomoperate3dviewlighting.h"

#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/devicerecordloaders.h"
#include "pages/view3d/light3dviewitem.h"
#include "panels/occupationmasteritem.h"
#include "panels/refreshingctrl.h"

#include <QGridLayout>
#include <QPixmap>

PageRoomOperate3DViewLighting::PageRoomOperate3DViewLighting(FrameDispatcher &dispatcher, QWidget *parent,
                                                             int bannerStepMs, const MarkerPace &markers)
    : MyWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName("PageRoomOperate3DViewLighting");
    // The child widgets are made without a parent; setLayout at the end reparents them to this
    // page.
    occupationMasterItem = new OccupationMasterItem(36, 36, dispatcher, nullptr);
    refreshingCtrl = new RefreshingCtrl(nullptr, bannerStepMs);
    refreshingCtrl->hide();
    labelRefresh = new QtMaterialLabel(QString(), nullptr);
    labelRefresh->setObjectName("labelRefresh");
    labelRefresh->setFixedSize(36, 36);
    labelRefresh->setScaledContents(true);
    labelRefresh->setPixmap(picturePixmap(tr(":/myImages/png/shuaxin.png")));
    labelRefresh->setToolTip(tr("Refresh All Ligths Information"));
    connect(labelRefresh, &QtMaterialLabel::signalsPressed, this, &PageRoomOperate3DViewLighting::labelRefresh_pressed);
    m_lightView = new Light3DViewItem(dispatcher, nullptr, markers);

    auto *strip = new QGridLayout;
    strip->setSizeConstraint(QLayout::SetNoConstraint);
    strip->setSpacing(20);
    strip->addWidget(occupationMasterItem, 0, 0);
    strip->addWidget(labelRefresh, 0, 1, Qt::AlignRight);
    strip->setRowStretch(1, 1);
    auto *page = new QGridLayout;
    page->setSizeConstraint(QLayout::SetNoConstraint);
    page->addWidget(refreshingCtrl, 0, 0);
    page->addLayout(strip, 1, 0);
    page->addWidget(m_lightView, 2, 0);
    page->setRowStretch(2, 1);
    setLayout(page);

    // The timer is connected once here, and refresh() only restarts it, so repeated refreshes
    // never stack up extra connections.
    connect(&refreshTimer, &QTimer::timeout, this, &PageRoomOperate3DViewLighting::finishRefresh);
}

void PageRoomOperate3DViewLighting::loadRoom(int roomId)
{
    m_roomId = roomId;
    occupationMasterItem->setDevices(loadOccupationMasterRecord(roomId));
    m_lightView->loadRoom(roomId);
}

void PageRoomOperate3DViewLighting::refresh()
{
    // Stopping first makes a refresh that is already running start over, with a full interval
    // before its next check.
    refreshTimer.stop();
    // The room operation page's lighting tab keeps its last refresh under the same key.
    refreshingCtrl->startRefresh(QString::asprintf("%d_lighting", m_roomId));
    occupationMasterItem->restartRefresh();
    m_lightView->refresh();
    // QTimer repeats by default, so finishRefresh keeps polling until both reads finish or the
    // page is hidden.
    refreshTimer.start(m_lightView->checkInterval());
}

void PageRoomOperate3DViewLighting::finishRefresh()
{
    // A hidden page stops polling and leaves the banner in whatever state it is in.
    if (!isVisible()) {
        refreshTimer.stop();
        return;
    }
    // Both sides must be done: if the lights have finished but the strip has not, the timer keeps
    // ticking and checks again next interval.
    if (m_lightView->isRefreshFinished() && occupationMasterItem->isRefreshFinished()) {
        refreshTimer.stop();
        refreshingCtrl->stopRefresh(true);
    }
}

void PageRoomOperate3DViewLighting::labelRefresh_pressed()
{
    refresh();
}
