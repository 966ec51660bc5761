#include "pages/rooms/devicepageprimer.h"

#include "core/globals.h"
#include "core/idlememory.h"
#include "core/roomstore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "model/devicerecordloaders.h"
#include "model/roomsessions.h"
#include "pages/rooms/pagedeviceoperatelighting.h"
#include "panels/refreshingctrl.h"
#include "panels/roomitem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QScreen>

namespace {

bool started = false;
bool finished = false;

// The style sheet of the boxes the pages and their cards are made in.
const char *const boxStyle = "QGroupBox{border:none;}";

// The width of a page's cards: the screen's.
int cardWidth()
{
    if (gScreenWidth > 0)
        return gScreenWidth;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : RoomItem::panelWidth;
}

// Lays out widget and paints the part of it at its top left corner into an image of the window's format, then
// lets the image go. What is primed is the code and the caches that painting runs through, not the pixels: a part
// as wide as two panels paints every kind of thing a card or a page shows, at a fraction of the memory and time.
void paintOffScreen(QWidget *widget)
{
    widget->ensurePolished();
    if (QLayout *layout = widget->layout())
        layout->activate();
    const QRect part(0, 0, qMin(widget->width(), 2 * RoomItem::panelWidth + 100),
                     qMin(widget->height(), RoomItem::cardHeight));
    QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(part));
}

} // namespace

void DevicePagePrimer::primeAfterFirstPaint(QWidget *page, FrameDispatcher &dispatcher)
{
    if (started || !page)
        return;
    started = true;
    new DevicePagePrimer(page, dispatcher);
}

bool DevicePagePrimer::primed()
{
    return finished;
}

DevicePagePrimer::DevicePagePrimer(QWidget *page, FrameDispatcher &frameDispatcher)
    : QObject(page), dispatcher(frameDispatcher)
{
    settle.setSingleShot(true);
    settle.setInterval(settleMilliseconds);
    connect(&settle, &QTimer::timeout, this, &DevicePagePrimer::step);
    // A page entered puts the next step off again.
    StationHub::onPageEnter(this, [this](const QString &, const QString &) {
        if (stage > 0)
            settle.start();
    });
    page->installEventFilter(this);
}

DevicePagePrimer::~DevicePagePrimer()
{
    // The sample card draws the sessions: it goes first.
    sampleBox.reset();
    // What the samples held, and what the start held before them, is free now: the heap pages it leaves go back to
    // the system instead of staying with the station while it idles.
    if (finished)
        returnFreedHeap();
}

bool DevicePagePrimer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && stage == 0) {
        watched->removeEventFilter(this);
        stage = 1;
        settle.start();
    }
    return false;
}

void DevicePagePrimer::finish()
{
    finished = true;
    deleteLater();
}

void DevicePagePrimer::step()
{
    switch (stage++) {
    case 1: {
        // The cards show the first room of the project: its picture and its devices are those of a page's first
        // view.
        const StoreRead<QVector<int>> ids = RoomStore::idsInOrder();
        if (!ids.ok() || ids->isEmpty()) {
            // No project, or no room and so no card: nothing to prime.
            finish();
            return;
        }
        firstRoomId = ids->first();
        for (const QString &path : PageDeviceOperate::controlPictures())
            picturePixmap(path);
        break;
    }
    case 2: {
        // The page around the cards, in a box styled as the window's page host, at the size of the screen.
        QtMaterialGroupBox host(QString(), nullptr);
        host.setStyleSheet(boxStyle);
        auto *page = new PageDeviceOperateLighting(QString(), QString(), dispatcher, &host);
        const QScreen *screen = QGuiApplication::primaryScreen();
        page->resize(screen ? screen->availableSize() : QSize(cardWidth(), RoomItem::cardHeight));
        paintOffScreen(page);
        delete page;
        break;
    }
    case 3: {
        RefreshingCtrl banner(nullptr);
        banner.resize(cardWidth(), banner.height());
        paintOffScreen(&banner);
        break;
    }
    case 4:
        makeSampleCard(RoomItemLights);
        break;
    case 6:
        makeSampleCard(RoomItemAirConditioners);
        break;
    case 8:
        makeSampleCard(RoomItemFloorHeatings);
        break;
    case 10:
        makeSampleCard(RoomItemMoods);
        break;
    case 5:
    case 7:
    case 9:
    case 11:
        paintSampleCard();
        break;
    default:
        finish();
        return;
    }
    settle.start();
}

void DevicePagePrimer::makeSampleCard(int mode)
{
    const QVector<RoomDeviceRecords> records = loadRoomsDeviceRecords({firstRoomId}, mode);
    if (records.isEmpty())
        return;
    sampleSessions = std::make_unique<RoomSessions>(records.first(), mode, dispatcher);
    // The sample hears nothing and sends nothing: it is never shown and never refreshed.
    sampleSessions->setListeningRule([] { return false; });
    sampleBox = std::make_unique<QtMaterialGroupBox>(QString(), nullptr);
    sampleBox->setStyleSheet(boxStyle);
    auto *card = new RoomItem(*sampleSessions, sampleBox.get());
    card->resize(cardWidth(), RoomItem::cardHeight);
}

void DevicePagePrimer::paintSampleCard()
{
    if (!sampleBox)
        return;
    if (auto *card = sampleBox->findChild<RoomItem *>(QString(), Qt::FindDirectChildrenOnly))
        paintOffScreen(card);
    sampleBox.reset();
    sampleSessions.reset();
}
