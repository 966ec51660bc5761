#pragma once
// The program's page table: every page class of the station, registered by page id in a page factory.

#include "pages/messages/logpace.h"
#include "pages/view3d/markerview3d.h"
#include "panels/refreshingctrl.h"
#include "shell/manageritem.h"

#include <functional>

class Disk;
class FrameDispatcher;
class GuestMessageModel;
class PageFactory;
class ProjectReadWatch;
class QWidget;
class ToneOutput;

// The periods of the pages' own timers: the station's, unless a test makes them shorter or longer.
struct PagePaces
{
    // The room cards turn to their next message.
    int cardRotationMs = ManagerItem::RotationInterval;
    // The refresh banners of the device pages and tabs grow and hide in steps.
    int bannerStepMs = RefreshingCtrl::StepInterval;
    // The room 3D view starts reading its lights apart and checks whether all are done.
    MarkerPace markers;
    // The device log and message log pages list, delete and export in slices.
    LogPace logs;
};

// Registers each built page in pages; the room cards and the guest-request code are given messages, the model
// of the messages staff see, the pages that read the project are given readWatch, the station's watch of the project's
// reads, the pages that make device sessions are given frames, the station's frame dispatcher, and the project page
// is given disk, where downloaded projects are received; all four outlive them. The network page's project switch runs
// beforeLeavingProject right before it leaves the current project. The pages' timers run at paces. Called once before
// the main window that is handed pages exists; tests that need the real pages call it too.
void registerStationPages(PageFactory &pages, GuestMessageModel *messages, ProjectReadWatch &readWatch,
                          FrameDispatcher &frames, Disk &disk, const std::function<void()> &beforeLeavingProject = {},
                          const PagePaces &paces = {});

// The maker of the guest-message strip that the main window places below the pages, showing messages (none: no
// strip) and sounding their tones through tones, both of which outlive it.
std::function<QWidget *()> messageBarMaker(GuestMessageModel *messages, ToneOutput &tones);
