#pragma once
// Does ahead of time, while the station is idle on its first page, what only the first entry of a device page in a
// run would pay for on top of every later entry: the page around the cards and a room card of each kind made and
// painted once off screen (the panels' code, pictures and fonts' glyphs, the style sheets of the boxes, pictures
// painted through a rounded clip), the refresh banner and the pictures of the control row. Nothing of it is kept
// but what the toolkit caches for the rest of the run. One step a pass of the event loop, and each step only once
// no page has been entered for a while, so that no step comes between staff and a page they open.

#include <QObject>
#include <QTimer>

#include <memory>

class FrameDispatcher;
class QWidget;
class QtMaterialGroupBox;
class RoomSessions;

class DevicePagePrimer : public QObject
{
    Q_OBJECT

public:
    // Primes once per run, from a while after page's first paint on; the primer belongs to page. The samples'
    // sessions are made for dispatcher, the station's frame dispatcher, which outlives page.
    static void primeAfterFirstPaint(QWidget *page, FrameDispatcher &dispatcher);

    // Whether a primer has done all its steps in this run.
    static bool primed();

    // How long the station must have been without a page entered before a step runs.
    static constexpr int settleMilliseconds = 100;

    ~DevicePagePrimer() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DevicePagePrimer(QWidget *page, FrameDispatcher &dispatcher);
    void step();
    void finish();
    // Makes a card of mode over the first room's devices of that kind, in a box styled as the page's.
    void makeSampleCard(int mode);
    // Paints the sample card off screen and lets it go.
    void paintSampleCard();

    FrameDispatcher &dispatcher;
    QTimer settle;
    int stage = 0;
    int firstRoomId = 0;
    std::unique_ptr<RoomSessions> sampleSessions;
    std::unique_ptr<QtMaterialGroupBox> sampleBox;
};
