/*
 * Fills the page factory with one creator per page id. Each creator takes an id and a name and
 * returns a new page with no parent. Creators for pages that need shared station objects capture
 * them: the frame dispatcher, read watch and disk by reference, and the message model pointer and
 * timer periods by copy. The factory calls a creator only later, when the window asks for that
 * page, so every object captured by reference must still be alive then. messageBarMaker defers the
 * strip in the same way, until the window calls it.
 */
#include "app/pagetable.h"

#include "model/projectreadwatch.h"
#include "pages/messages/messagebar.h"
#include "pages/rooms/devicepageprimer.h"
#include "pages/rooms/homemanageritem.h"
#include "pages/rooms/roomcardgrid.h"
#include "shell/mainwindow.h"
#include "shell/pagefactory.h"
#include "shell/pageids.h"

// Page headers, one per page class registered below.
#include "pages/messages/pagelog.h"
#include "pages/messages/pagemessage.h"
#include "pages/messages/pagesettingmessagemanager.h"
#include "pages/messages/pagesettingmessagemanagermessageinformation.h"
#include "pages/moods/pagesettingroommanagermoodsdiycommand.h"
#include "pages/moods/pagesettingroommanagermoodsinformation.h"
#include "pages/roomconfig/climateinformation.h"
#include "pages/roomconfig/pagesettingroommanager.h"
#include "pages/roomconfig/pagesettingroommanageredit.h"
#include "pages/roomconfig/pagesettingroommanagerlightinginformation.h"
#include "pages/roomconfig/pagesettingroommanagerpanelinformation.h"
#include "pages/roomconfig/pagesettingroomtemplate.h"
#include "pages/roomconfig/pagesettingroomtemplateedit.h"
#include "pages/roomconfig/pagesettingroomtemplatelightinginformation.h"
#include "pages/roomconfig/pagesettingroomtemplatepanelinformation.h"
#include "pages/rooms/pagedeviceoperateac.h"
#include "pages/rooms/pagedeviceoperatefloorheat.h"
#include "pages/rooms/pagedeviceoperatelighting.h"
#include "pages/rooms/pagedeviceoperatemoods.h"
#include "pages/rooms/pagehome.h"
#include "pages/rooms/pageroomoperate.h"
#include "pages/rooms/pagerooms.h"
#include "pages/settings/pagesetting.h"
#include "pages/settings/pagesettingabout.h"
#include "pages/settings/pagesettingchangedeviceaddress.h"
#include "pages/settings/pagesettingnetwork.h"
#include "pages/settings/pagesettingproject.h"
#include "pages/settings/pagesettingprojectinformation.h"
#include "pages/view3d/page3dview.h"
#include "pages/view3d/pageroomoperate3dview.h"
#include "pages/view3d/pagesetting3dviewmanager.h"
#include "pages/view3d/pagesetting3dviewmanageredit.h"

namespace {

// The creator of a page whose device sessions hear their devices through frames, constructed as
// Page(id, name, frames, no parent, paces...): the paces are those of the page's own timers.
template <typename Page, typename... Paces> PageFactory::Creator withFrames(FrameDispatcher &frames, Paces... paces)
{
    // frames is captured by reference, so the dispatcher must outlive every later call. The paces
    // are copied into the creator and expanded after the null parent. For example,
    // withFrames<PageRoomOperate3DView>(frames, paces.bannerStepMs, paces.markers) yields new
    // PageRoomOperate3DView(id, name, frames, nullptr, bannerStepMs, markers).
    return [&frames, paces...](const QString &id, const QString &name) -> MyDialog * {
        return new Page(id, name, frames, nullptr, paces...);
    };
}

} // namespace

std::function<QWidget *()> messageBarMaker(GuestMessageModel *messages, ToneOutput &tones)
{
    // With a null model the maker returns nullptr and the window gets no strip. tones is held by
    // reference and used each time the maker runs.
    return [messages, &tones]() -> QWidget * { return messages ? new MessageBar(messages, tones, nullptr) : nullptr; };
}

void registerStationPages(PageFactory &pages, GuestMessageModel *messages, ProjectReadWatch &readWatch,
                          FrameDispatcher &frames, Disk &disk, const std::function<void()> &beforeLeavingProject,
                          const PagePaces &paces)
{
    // paces may be the default temporary, which ends with this call, so the creators below copy
    // the values they need instead of capturing paces. Home and Rooms capture this int, and Log
    // and Message copy paces.logs through an init-capture.
    const int cardRotationMs = paces.cardRotationMs;
    // One line per page: pages.registerPage(PageId::Id, PageFactory::creatorOf<PageClass>()).
    // The app tests fail when an id of the table has no line here.
    pages.registerPage(PageId::ChangeDeviceAddress, PageFactory::creatorOf<PageSettingChangeDeviceAddress>());
    // beforeLeavingProject is copied into the creator because the parameter is only a reference
    // and may be an empty temporary. An empty function is passed through to the network page
    // unchanged.
    pages.registerPage(PageId::NetworkSetting,
                       [beforeLeavingProject](const QString &id, const QString &name) -> MyDialog * {
                           return new PageSettingNetwork(id, name, nullptr, beforeLeavingProject);
                       });
    pages.registerPage(PageId::About, PageFactory::creatorOf<PageSettingAbout>());
    // The project page is handed the same Disk object on each creation, so that object must
    // outlive the factory's use of this creator.
    pages.registerPage(PageId::ProjectSetting, [&disk](const QString &id, const QString &name) -> MyDialog * {
        return new PageSettingProject(id, name, disk, nullptr);
    });
    pages.registerPage(PageId::ProjectInformation, PageFactory::creatorOf<PageSettingProjectInformation>());
    pages.registerPage(PageId::Setting, PageFactory::creatorOf<PageSetting>());
    pages.registerPage(PageId::RoomsManager, PageFactory::creatorOf<PageSettingRoomManager>());
    pages.registerPage(PageId::EditRoom, PageFactory::creatorOf<PageSettingRoomManagerEdit>());
    pages.registerPage(PageId::LightInformation, PageFactory::creatorOf<PageSettingRoomManagerLightingInformation>());
    pages.registerPage(PageId::ACInformation, PageFactory::creatorOf<PageSettingRoomManagerACInformation>());
    pages.registerPage(PageId::FloorHeatInformation,
                       PageFactory::creatorOf<PageSettingRoomManagerFloorHeatInformation>());
    pages.registerPage(PageId::PanelInformation, PageFactory::creatorOf<PageSettingRoomManagerPanelInformation>());
    pages.registerPage(PageId::RoomTemplate, PageFactory::creatorOf<PageSettingRoomTemplate>());
    pages.registerPage(PageId::EditTemplate, PageFactory::creatorOf<PageSettingRoomTemplateEdit>());
    pages.registerPage(PageId::TemplateLightInformation,
                       PageFactory::creatorOf<PageSettingRoomTemplateLightingInformation>());
    pages.registerPage(PageId::TemplatePanelInformation,
                       PageFactory::creatorOf<PageSettingRoomTemplatePanelInformation>());
    pages.registerPage(PageId::View3D, PageFactory::creatorOf<Page3DView>());
    pages.registerPage(PageId::OperateRoom3DView,
                       withFrames<PageRoomOperate3DView>(frames, paces.bannerStepMs, paces.markers));
    pages.registerPage(PageId::View3DManager, PageFactory::creatorOf<PageSetting3DViewManager>());
    pages.registerPage(PageId::View3DSetting, PageFactory::creatorOf<PageSetting3DViewManagerEdit>());
    // Unlike the 3D operate page, the room operate page takes only the banner step after its
    // parent.
    pages.registerPage(PageId::OperateRoom, withFrames<PageRoomOperate>(frames, paces.bannerStepMs));

    // The pages with room cards show the messages of the model.
    const auto home = [messages, &readWatch, &frames, cardRotationMs](const QString &id,
                                                                      const QString &name) -> MyDialog * {
        auto *page = new PageHome(id, name, readWatch, nullptr);
        // The cards rotate through the shared model's messages at cardRotationMs, the station's
        // interval unless a test sets another.
        page->strip()->roomCards()->setMessageModel(messages, cardRotationMs);
        // What the first entry of a device page would pay for alone is done while Home is idle.
        DevicePagePrimer::primeAfterFirstPaint(page, frames);
        return page;
    };
    // Rooms is built like Home, with its card grid reached directly rather than through the strip,
    // and with no device page primer.
    const auto rooms = [messages, &readWatch, cardRotationMs](const QString &id, const QString &name) -> MyDialog * {
        auto *page = new PageRooms(id, name, readWatch, nullptr);
        page->roomCards()->setMessageModel(messages, cardRotationMs);
        return page;
    };
    // Home and Rooms are registered after both lambdas exist, as named creators rather than inline
    // ones.
    pages.registerPage(PageId::Home, home);
    pages.registerPage(PageId::Rooms, rooms);
    pages.registerPage(PageId::Lighting, withFrames<PageDeviceOperateLighting>(frames, paces.bannerStepMs));
    pages.registerPage(PageId::AC, withFrames<PageDeviceOperateAC>(frames, paces.bannerStepMs));
    pages.registerPage(PageId::FloorHeat, withFrames<PageDeviceOperateFloorHeat>(frames, paces.bannerStepMs));
    // Moods gets no pace arguments, so it is constructed as (id, name, frames, nullptr) only.
    pages.registerPage(PageId::Moods, withFrames<PageDeviceOperateMoods>(frames));
    // logPace is a copy made when this creator is built, so later changes to the caller's paces do
    // not reach the page.
    pages.registerPage(PageId::Log, [logPace = paces.logs](const QString &id, const QString &name) -> MyDialog * {
        return new PageLog(id, name, nullptr, logPace);
    });
    // Message takes the read watch as well as the log pace, so it can learn when a held project
    // becomes readable again.
    pages.registerPage(PageId::Message,
                       [&readWatch, logPace = paces.logs](const QString &id, const QString &name) -> MyDialog * {
                           return new PageMessage(id, name, readWatch, nullptr, logPace);
                       });
    // The remaining pages use creatorOf, taking only an id and a name and none of the shared
    // station objects.
    pages.registerPage(PageId::MessageManager, PageFactory::creatorOf<PageSettingMessageManager>());
    pages.registerPage(PageId::MessageInformation,
                       PageFactory::creatorOf<PageSettingMessageManagerMessageInformation>());
    pages.registerPage(PageId::MoodsInformation, PageFactory::creatorOf<PageSettingRoomManagerMoodsInformation>());
    pages.registerPage(PageId::DiyCommand, PageFactory::creatorOf<PageSettingRoomManagerMoodsDiyCommand>());
}
