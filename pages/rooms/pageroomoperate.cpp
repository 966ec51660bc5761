/*
 * Builds the page that operates one room: four tab pages share one grid cell above a tab strip,
 * and only one of them is shown at a time. An entry with resetTabs above 0 asks each device kind
 * whether the room has one, adds a tab and loads the page for each kind present, and toasts once
 * when any of those reads failed. A tab change stops every refresh, then shows and refreshes the
 * page whose name matches the tab's text. A failed read counts as no tab.
 */
#include "pages/rooms/pageroomoperate.h"

#include "core/climatestore.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/moodstore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "model/framedispatcher.h"
#include "pages/rooms/pageroomoperateac.h"
#include "pages/rooms/pageroomoperatefloorheat.h"
#include "pages/rooms/pageroomoperatelighting.h"
#include "pages/rooms/pageroomoperatemoods.h"

#include <QGridLayout>

#include <functional>

namespace {

// A device kind of the room: its tab and the statement that tells whether the room has one.
struct Kind
{
    QString text;
    QString icon;
    MyWidget *page;
    std::function<void(int roomId)> load;
    // Whether the room has a device of the kind, and so the tab.
    std::function<StoreRead<bool>(int roomId)> has;
};

} // namespace

PageRoomOperate::PageRoomOperate(const QString &id, const QString &name, FrameDispatcher &dispatcher, QWidget *parent,
                                 int bannerStepMs)
    : MyDialog(id, name, parent)
{
    tabStrip = new QtMaterialTabs(this);
    tabStrip->setObjectName("tabs");
    pageLighting = new PageRoomOperateLighting(dispatcher, nullptr, bannerStepMs);
    pageLighting->setObjectName("pageLighting");
    pageAC = new PageRoomOperateAC(dispatcher, nullptr, bannerStepMs);
    pageAC->setObjectName("pageAC");
    pageFloorHeat = new PageRoomOperateFloorHeat(dispatcher, nullptr, bannerStepMs);
    pageFloorHeat->setObjectName("pageFloorHeat");
    pageMoods = new PageRoomOperateMoods(dispatcher.pace(), nullptr);
    pageMoods->setObjectName("pageMoods");

    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSpacing(20);
    // The four pages are stacked in cell (0, 0) and start hidden, so nothing shows until a tab
    // picks one.
    for (MyWidget *page : {static_cast<MyWidget *>(pageLighting), static_cast<MyWidget *>(pageAC),
                           static_cast<MyWidget *>(pageFloorHeat), static_cast<MyWidget *>(pageMoods)}) {
        layout->addWidget(page, 0, 0);
        page->hide();
    }
    // Only row 0 stretches, so the pages take the free height and the tab strip keeps its own
    // height at the bottom.
    layout->setRowStretch(0, 1);
    layout->addWidget(tabStrip, 1, 0);

    connect(tabStrip, &QtMaterialTabs::currentChanged, this, &PageRoomOperate::currentChanged);
    // The hub calls this with the page entry's two text parameters.
    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &prm2) { slotsPageEnter(prm1, prm2); });
}

void PageRoomOperate::slotsPageEnter(QString roomId, QString resetTabs)
{
    // Every page registered with the hub hears the entry, so only the one now shown acts.
    if (!isVisible())
        return;
    m_roomId = roomId.toInt();

    // resetTabs "0", or text that is not a number, keeps the tabs and their loaded panels as they
    // were.
    if (resetTabs.toInt() > 0) {
        tabStrip->clearTabs();
        const QList<Kind> kinds = {
            {tr("Lighting"), tr(":/myImages/png/edit_room/icon-room-lighting.png"), pageLighting,
             [this](int room) { pageLighting->loadRoom(room); },
             [](int room) { return DeviceStore::roomHasAddressedLights(room); }},
            {tr("AC"), tr(":/myImages/png/edit_room/icon-room-ac.png"), pageAC,
             [this](int room) { pageAC->loadRoom(room); },
             [](int room) { return ClimateStore::hasDevices(room, ClimateKind::AirConditioners); }},
            {tr("Floor Heat"), tr(":/myImages/png/edit_room/icon-room-floorheat.png"), pageFloorHeat,
             [this](int room) { pageFloorHeat->loadRoom(room); },
             [](int room) { return ClimateStore::hasDevices(room, ClimateKind::FloorHeatings); }},
            {tr("Moods"), tr(":/myImages/png/edit_room/icon-room-moods.png"), pageMoods,
             [this](int room) { pageMoods->loadRoom(room); }, [](int room) { return MoodStore::roomHasAny(room); }},
        };
        bool readFailed = false;
        for (const Kind &kind : kinds) {
            const StoreRead<bool> has = kind.has(m_roomId);
            readFailed = readFailed || !has.ok();
            // A kind whose read failed is handled like one the room lacks: its page is hidden and
            // it gets no tab. For example, with lights present, the AC read failing, no floor
            // heating and some moods, the tabs are Lighting and Moods, and one toast follows.
            if (!has.ok() || !*has) {
                kind.page->hide();
                continue;
            }
            tabStrip->addTab(kind.icon, kind.text);
            // Each present kind is loaded here, once per rebuild, so a later tab change only has
            // to refresh it.
            kind.load(m_roomId);
        }
        if (tabStrip->count() > 0)
            tabStrip->setCurrentTab(0);
        // A tab left out for want of a read is not a room without that kind of device.
        if (readFailed)
            StationHub::toastReadFailed(tr("Read failed!"));
    }

    // With no tab, the strip is hidden. On an entry that keeps the tabs, this only matches the
    // count already there.
    tabStrip->setVisible(tabStrip->count() > 0);
}

void PageRoomOperate::currentChanged(int index)
{
    // Stopped first, so the refresh of the tab being left does not keep running behind the new
    // one.
    StationHub::stopRefresh(false);
    const QString text = tabStrip->tabText(index);
    const QList<QPair<QString, MyWidget *>> pages = {{tr("Lighting"), pageLighting},
                                                     {tr("AC"), pageAC},
                                                     {tr("Floor Heat"), pageFloorHeat},
                                                     {tr("Moods"), pageMoods}};
    // Matching is by the translated tab text, so these names must stay the same as those in
    // slotsPageEnter. An unknown text hides all four pages.
    for (const auto &entry : pages) {
        if (entry.first == text) {
            entry.second->show();
            entry.second->refresh();
        } else {
            entry.second->hide();
        }
    }
}
