#pragma once
// The program's page table: every page class of the station, registered by page id with the page factory.

#include <functional>

class FrameDispatcher;
class GuestMessageModel;
class ProjectReadWatch;
class QWidget;

// Registers each built page with PageFactory; the room cards and the guest-request code are given messages, the model
// of the messages staff see, the pages that read the project are given readWatch, the station's watch of the project's
// reads, and the pages that make device sessions are given frames, the station's frame dispatcher; all three outlive
// them. The network page's project switch runs beforeLeavingProject right before it leaves the current project. Called
// once before the main window exists; tests that need the real pages call it too.
void registerStationPages(GuestMessageModel *messages, ProjectReadWatch &readWatch, FrameDispatcher &frames,
                          const std::function<void()> &beforeLeavingProject = {});

// The maker of the guest-message strip that the main window places below the pages, showing messages (none: no
// strip), which outlives it.
std::function<QWidget *()> messageBarMaker(GuestMessageModel *messages);
