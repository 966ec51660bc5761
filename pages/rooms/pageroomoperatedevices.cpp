/*
 * Puts together the tab layout shared by the device kinds: the banner on top, the control row, and
 * a scrolling grid of panels. loadRoom resets the All switch and lays out the subclass's panels.
 * refresh starts the banner, the strip and each panel in turn, and finishTimer polls until all of
 * them report done.
 */
#include "pages/rooms/pageroomoperatedevices.h"

#include "core/globals.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/devicerecordloaders.h"
#include "panels/devicepanel.h"
#include "panels/occupationmasteritem.h"
#include "panels/refreshingctrl.h"
#include "shell/tilegrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QPixmap>

namespace {
constexpr int panelWidth = 500;
constexpr int panelHeight = 320;
constexpr int startStagger = 100;   // ms between the first reads of two panels
constexpr int finishInterval = 100; // ms between two checks for the end of a refresh
} // namespace

PageRoomOperateDevices::PageRoomOperateDevices(const QString &refreshTip, FrameDispatcher &frameDispatcher,
                                               int bannerStepMs, QWidget *parent)
    : MyWidget(parent), m_dispatcher(frameDispatcher)
{
    // Hidden from the start; the banner is only shown while a refresh runs.
    refreshingCtrl = new RefreshingCtrl(this, bannerStepMs);
    refreshingCtrl->setObjectName("refreshingCtrl");
    refreshingCtrl->hide();

    auto *labelAllOff = new QtMaterialLabel(tr("All Off"), this);
    labelAllOff->setObjectName("labelAllOff");
    labelAll = new QtMaterialLabel(this);
    labelAll->setObjectName("labelAll");
    labelAll->setFixedSize(64, 36);
    labelAll->setScaledContents(true);
    // The All picture has no click signal of its own; eventFilter catches its presses.
    labelAll->installEventFilter(this);
    auto *labelAllOn = new QtMaterialLabel(tr("All On"), this);
    labelAllOn->setObjectName("labelAllOn");
    occupationMaster = new OccupationMasterItem(36, 36, m_dispatcher, this);
    occupationMaster->setObjectName("occupationMaster");
    labelRefresh = new QtMaterialLabel(this);
    labelRefresh->setObjectName("labelRefresh");
    labelRefresh->setFixedSize(36, 36);
    labelRefresh->setScaledContents(true);
    labelRefresh->setPixmap(picturePixmap(":/myImages/png/shuaxin.png"));
    labelRefresh->setToolTip(refreshTip);
    // m_allState is still 0, so the picture starts as the off checkbox.
    showAllState();

    auto *allRow = new QGridLayout;
    allRow->setSizeConstraint(QLayout::SetNoConstraint);
    allRow->setSpacing(20);
    allRow->addWidget(labelAllOff, 0, 0);
    allRow->addWidget(labelAll, 0, 1);
    allRow->addWidget(labelAllOn, 0, 2);
    allRow->addWidget(occupationMaster, 0, 3);
    // The empty column 4 takes the spare width, which keeps the switches packed to the left.
    allRow->setColumnStretch(4, 1);

    auto *controlRow = new QGridLayout;
    controlRow->setSizeConstraint(QLayout::SetNoConstraint);
    controlRow->setSpacing(20);
    controlRow->addLayout(allRow, 0, 0);
    controlRow->addWidget(labelRefresh, 0, 1, Qt::AlignRight);

    groupBoxPanels = new QtMaterialGroupBox(QString(), this);
    groupBoxPanels->setObjectName("groupBoxPanels");
    groupBoxPanels->setStyleSheet("QGroupBox{border:none;}");
    auto *canvas = new QtMaterialCanvas(this);
    canvas->setWidget(groupBoxPanels);
    canvas->setWidgetResizable(true);
    // The panels are laid out in groupBoxPanels as 500×320 tiles. The canvas around it scrolls
    // when they overflow.
    grid = new TileGrid(groupBoxPanels, panelWidth, panelHeight, this);

    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(refreshingCtrl, 0, 0);
    layout->addLayout(controlRow, 1, 0);
    layout->addWidget(canvas, 2, 0);
    layout->setRowStretch(2, 1);

    connect(labelRefresh, &QtMaterialLabel::signalsPressed, this, &PageRoomOperateDevices::labelRefresh_pressed);
    connect(&finishTimer, &QTimer::timeout, this, &PageRoomOperateDevices::finishRefresh);
}

void PageRoomOperateDevices::loadRoom(int roomId)
{
    // A new room always starts with All off, and nothing is broadcast for it.
    m_allState = 0;
    showAllState();
    m_roomId = roomId;
    occupationMaster->setDevices(loadOccupationMasterRecord(roomId));

    // begin drops the previous room's tiles and sets the columns from the screen width; finish
    // lays out what was added.
    grid->begin(gScreenWidth);
    for (DevicePanel *panel : createPanels(roomId))
        grid->addTile(panel);
    grid->finish();
}

QList<DevicePanel *> PageRoomOperateDevices::panels() const
{
    QList<DevicePanel *> list;
    for (QWidget *tile : grid->tiles())
        list << static_cast<DevicePanel *>(tile);
    return list;
}

void PageRoomOperateDevices::refresh()
{
    // Stopped first, so a press during a running refresh restarts the watch instead of stacking a
    // second one.
    finishTimer.stop();
    refreshingCtrl->startRefresh(lastUpdateKey(m_roomId));
    occupationMaster->restartRefresh();
    int delay = 0;
    for (DevicePanel *panel : panels()) {
        // The reads are staggered. With three panels, they start at 0, 100 and 200 ms.
        panel->startRefreshDelayed(delay);
        delay += startStagger;
    }
    finishTimer.start(finishInterval);
}

void PageRoomOperateDevices::finishRefresh()
{
    // A hidden tab stops being watched, and its banner is not ended with success.
    if (!isVisible()) {
        finishTimer.stop();
        return;
    }
    for (DevicePanel *panel : panels()) {
        // A single unfinished panel ends this check; the next timeout tries again.
        if (!panel->isRefreshFinished())
            return;
    }
    if (!occupationMaster->isRefreshFinished())
        return;
    finishTimer.stop();
    refreshingCtrl->stopRefresh(true);
}

void PageRoomOperateDevices::labelRefresh_pressed()
{
    refresh();
}

bool PageRoomOperateDevices::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == labelAll && event->type() == QEvent::MouseButtonPress) {
        // Toggles between off and on: 0 (or anything below it) becomes onState(), and any other
        // value becomes 0. For lights that means 0 → 100 → 0.
        m_allState = m_allState <= 0 ? onState() : 0;
        showAllState();
        broadcastAll(m_allState);
    }
    // Passed on, so the press still reaches the label and the base filter.
    return MyWidget::eventFilter(watched, event);
}

void PageRoomOperateDevices::showAllState()
{
    labelAll->setPixmap(picturePixmap(m_allState != 0 ? ":/myImages/png/icon_checkbox_on.png"
                                                      : ":/myImages/png/icon_checkbox_off.png"));
}
