/*
 * Builds the operate page: the lighting view above a tab strip in one grid, with the view's row
 * taking the spare height. Each time the page is entered, the room is reloaded and the tabs are
 * rebuilt. currentChanged shows the lighting view and refreshes it whenever its tab becomes
 * current.
 */
#include "pages/view3d/pageroomoperate3dview.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "pages/view3d/pageroomoperate3dviewlighting.h"

#include <QGridLayout>

PageRoomOperate3DView::PageRoomOperate3DView(const QString &id, const QString &name, FrameDispatcher &dispatcher,
                                             QWidget *parent, int bannerStepMs, const MarkerPace &markers)
    : MyDialog(id, name, parent)
{
    tabs = new QtMaterialTabs(nullptr);
    tabs->setObjectName("tabs");
    if (objectName().isEmpty())
        setObjectName("PageRoomOperate3DView");
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    connect(tabs, &QtMaterialTabs::currentChanged, this, &PageRoomOperate3DView::currentChanged);
    lightingPage = new PageRoomOperate3DViewLighting(dispatcher, nullptr, bannerStepMs, markers);
    lightingPage->hide();

    auto *grid = new QGridLayout;
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->setSpacing(20);
    grid->addWidget(lightingPage, 0, 0);
    grid->addWidget(tabs, 1, 0);
    grid->setRowStretch(0, 1);
    setLayout(grid);

    // The page-enter hook passes the room id as its first parameter; the second is ignored.
    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &) { slotsPageEnter(prm1); });
}

void PageRoomOperate3DView::slotsPageEnter(QString roomId)
{
    // Entries while the page is hidden are ignored, so the room id and the tabs keep their last
    // values.
    if (!isVisible())
        return;
    m_roomId = roomId.toInt();
    tabs->clearTabs();
    const StoreRead<bool> hasLights = DeviceStore::roomHasAddressedLights(m_roomId);
    if (!hasLights.ok())
        StationHub::toastReadFailed(tr("Read failed!"));
    if (hasLights.ok() && *hasLights) {
        tabs->addTab(tr(":/myImages/png/edit_room/icon-room-lighting.png"), tr("Lighting"));
        lightingPage->loadRoom(m_roomId);
    } else {
        lightingPage->hide();
    }
    // Making the first tab current always reports the change, which shows the tab and refreshes it.
    if (tabs->count() > 0)
        tabs->setCurrentTab(0);
    // A room without addressed lights hides the strip as well as the lighting view.
    tabs->setVisible(tabs->count() > 0);
}

void PageRoomOperate3DView::currentChanged(int index)
{
    // stopRefresh(false) is called first, before the chosen tab starts its own refresh.
    StationHub::stopRefresh(false);
    // The tab is matched by its translated text, so this label must equal the one given to addTab.
    const bool lighting = tabs->tabText(index) == tr("Lighting");
    lightingPage->setVisible(lighting);
    if (lighting)
        lightingPage->refresh();
}
