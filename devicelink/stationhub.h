#pragma once
// The signal hub as the widgets need it: show a toast, ask for a page, tell the shown panels what to do, and hear
// when a page is entered or left or the project changes. A page that needs nothing else of the bus includes this
// header instead of the transport's. Each face emits or connects the hub's own signal, with the same arguments.

#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;
struct messageRecord;

namespace StationHub {

// A status text to show as a toast in the main window (signalsInformation). Within a ToastEpisode the same text
// is sent once.
void toast(const QString &text);

// One piece of work whose parts may each meet the same trouble, such as entering a page whose name, lists and tabs
// each find the project locked: while one lives, a text already toasted is not toasted again, so staff are told
// once ("Read failed!"), not once per part. Episodes may nest; the outermost one ends it.
class ToastEpisode
{
public:
    ToastEpisode();
    ~ToastEpisode();
    ToastEpisode(const ToastEpisode &) = delete;
    ToastEpisode &operator=(const ToastEpisode &) = delete;
};

// Tells staff that the project could not be read (text: "Read failed!" in the caller's words), once for each time
// the project cannot be read: pages entered one after another while another program holds the project each find
// it locked, and the first says so for all of them. The notice holds from the first failure until the project can
// be read again: a cheap read finds so when the next page is entered, or the station says so (projectReadable: the
// watch of failed reads found it readable, or another project was opened).
void toastReadFailed(const QString &text);
// The project was read again after a failure, or another project was opened: the next failure is told again.
void projectReadable();
// True while a read failure has been told and the project has not been found readable since.
bool readFailureTold();

// Asks for the page id (trPageId(PageId::...)) to be shown with this name and these parameters
// (signalsPageIdChanged).
void navigate(const QString &id, const QString &name, const QString &prm1 = QString(), const QString &prm2 = QString());
// Every running device refresh and its indicator stops (signalsStopRefresh).
void stopRefresh(bool delay);
// Every shown light switches to this brightness, 100 all on and 0 all off (signalsLightStatus).
void switchAllLights(int brightness);
// Every shown air conditioner or floor heating switches on (1) or off (0) (signalsACStatus).
void switchAllClimate(int status);
// Messages were removed; type says whether value is a log id (0), room (1), panel (2) or message id (3)
// (signalsRemoveMessage).
void removeMessages(int value, int type);
// A message was dealt with (signalsUpdateMessage).
void messageDealt(const messageRecord &record);

// The listeners below run as long as context lives, in the order they were connected among the hub's others.
// The page just shown is entered with these parameters (signalsPageEnter).
QMetaObject::Connection onPageEnter(QObject *context, std::function<void(const QString &, const QString &)> listener);
// The page id is being hidden (signalsPageLeave).
QMetaObject::Connection onPageLeave(QObject *context, std::function<void(const QString &)> listener);
// The current project changed (signalsProjectStateChanged).
QMetaObject::Connection onProjectChanged(QObject *context, std::function<void(const QString &)> listener);

} // namespace StationHub
