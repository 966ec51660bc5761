// The whole station looked at as staff see it, on a hotel-size project whose names are as long as the fields take
// them: every page of the page table (and each tab of a page that has tabs), every dialog and message box staff can
// open, and with them every kind of device panel, on a screen of 1366 x 768 and one of 1920 x 1080 pixels at 100 dpi.
// In each window no two shown widgets that show text or take input overlap, none lies outside its window or is cut
// by the widget it stands in, and no text is cut: a label or button shows its whole text (a text the station ends
// with an ellipsis is whole by then), a wrapped label all its lines, a drop-down list its current choice.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/devicerecords.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "model/guestmessagemodel.h"
#include "model/projectswitch.h"
#include "pages/messages/alarmdlg.h"
#include "pages/messages/messagedlg.h"
#include "pages/messages/messageform.h"
#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/iconstyledlg.h"
#include "pages/roomconfig/roomadddlg.h"
#include "pages/roomconfig/roomtemplateadddlg.h"
#include "pages/settings/projectadddlg.h"
#include "pages/settings/projectdownloaddlg.h"
#include "pages/settings/projectuploaddlg.h"
#include "panels/colorselectdlg.h"
#include "panels/lightitem.h"
#include "panels/modespeeditem.h"
#include "panels/refreshingctrl.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/mydialog.h"
#include "shell/networkstyledlg.h"
#include "shell/orvmessagebox.h"
#include "shell/projectselectdlg.h"
#include "shell/unlockdlg.h"
#include "tests/app/stationpages.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// The two screens, in physical pixels at 100 dpi; the station, scaling by 100/96 as main() has it do, lays its
// window out in its own pixels.
struct ScreenSize
{
    const char *name;
    QSize physical;
};
const ScreenSize screens[] = {{"1366x768", {1366, 768}}, {"1920x1080", {1920, 1080}}};

QSize stationPixels(const QSize &physical)
{
    return {qRound(physical.width() * 96 / 100.0), qRound(physical.height() * 96 / 100.0)};
}

// The longest names the fields take: a room's full name "region-floor-room" fills the 255 bytes the device log keeps
// of it, a device's remark the 127 bytes of its record, a remark staff type the 255 bytes of the message log, a
// project name 200 characters (a file name holds 255 bytes, and the project's files add their endings to it).
QString longText(const QString &start, int length)
{
    QString text = start;
    while (text.size() < length)
        text += QStringLiteral(" Westminster Grand Wing");
    return text.left(length).trimmed().leftJustified(length, QLatin1Char('W'));
}
const QString regionName = longText("Region", 84);
const QString floorName = longText("Floor", 84);
const QString roomName = longText("Suite", 85);
const QString deviceRemark = longText("Reading lamp", 127);
const QString messageName = longText("Emergency", 255);
const QString remarkTyped = longText("Guest asked", 255);
const QString projectName = longText("Project", 200);

// What a widget is, for a message: its class, its name and the start of its text.
QString describe(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    else if (auto *edit = qobject_cast<const QLineEdit *>(w))
        text = edit->text();
    else if (auto *box = qobject_cast<const QComboBox *>(w))
        text = box->currentText();
    QString name = QString(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += " " + w->objectName();
    if (!text.isEmpty())
        name += QString(" \"%1\"").arg(text.size() > 24 ? text.left(24) + "..." : text);
    return name;
}

QString rectText(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool inherits(const QWidget *w, const char *className)
{
    return w->inherits(className);
}

// A widget drawn over the others by design and only for a moment (toasts, ripples), or a part of another checked
// widget (a combo box's line edit, a spin box's), or a scroll bar at the edge of its area.
bool isPartOrOverlay(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        if (inherits(p, "QtMaterialOverlayWidget") || inherits(p, "QtMaterialSnackbar") ||
            qobject_cast<const QScrollBar *>(p))
            return true;
        if (p != w && (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)))
            return true;
    }
    return false;
}

bool showsTextOrTakesInput(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || inherits(w, "QTextEdit") || inherits(w, "QPlainTextEdit") ||
           inherits(w, "DynamicWidget");
}

// Where a combo box draws its current text: its field, less the pixel the style keeps clear on either side.
int textRoom(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width() - 2;
}

int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split('\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What of the widget's text is cut; empty when it all shows.
QString cutText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()) || label->textFormat() == Qt::RichText)
            return QString();
        const QRect room =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed > label->height() ? QString("wraps to %1 px in %2").arg(needed).arg(label->height())
                                            : QString();
        }
        const QFontMetrics metrics = label->fontMetrics();
        const int width = widestLine(metrics, label->text());
        const auto *material = qobject_cast<const QtMaterialLabel *>(label);
        const bool elides = material && material->elideMode() != Qt::ElideNone && !label->text().contains('\n');
        if (width > room.width() + 1 && !elides)
            return QString("needs %1 px of width, has %2").arg(width).arg(room.width());
        const int lines = label->text().count('\n') + 1;
        const int height = metrics.height() + (lines - 1) * metrics.lineSpacing();
        if (height > room.height() + 2)
            return QString("needs %1 px of height, has %2").arg(height).arg(room.height());
        return QString();
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return QString();
        const int width = widestLine(button->fontMetrics(), button->text());
        if (width > button->width())
            return QString("needs %1 px of width, has %2").arg(width).arg(button->width());
        if (inherits(w, "QtMaterialTab") && !button->icon().isNull() && button->iconSize().width() > button->width())
            return QString("icon of %1 px in %2").arg(button->iconSize().width()).arg(button->width());
        return QString();
    }
    if (auto *box = qobject_cast<const QComboBox *>(w)) {
        // The station's own boxes end a choice too long for them with an ellipsis.
        if (box->isEditable() || box->currentText().isEmpty() || box->inherits("QtMaterialComboBox"))
            return QString();
        const int width = box->fontMetrics().horizontalAdvance(box->currentText());
        return width > textRoom(box) ? QString("needs %1 px of width, has %2").arg(width).arg(textRoom(box))
                                     : QString();
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        if (edit->height() + 2 < edit->fontMetrics().height())
            return QString("a line of %1 px in %2").arg(edit->fontMetrics().height()).arg(edit->height());
    }
    return QString();
}

// What a look at one window found, and how many widgets it looked at.
struct Look
{
    int widgets = 0;
    QStringList faults;
};

// The part of w that shows, in window's pixels: what a scroll area's view leaves of it. A part that reaches out of
// the widget it stands in (other than a scroll area's content) or out of the window is a fault.
QRect shownPart(const QWidget *w, const QWidget *window, QStringList &faults)
{
    QRect part(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const QRect area(p->mapTo(window, QPoint(0, 0)), p->size());
        const auto *scroll = p->parentWidget() ? qobject_cast<const QAbstractScrollArea *>(p->parentWidget()) : nullptr;
        const bool view = scroll && scroll->viewport() == p;
        if (!view && !area.contains(part) && !area.intersected(part).isEmpty())
            faults << QString("%1 at %2 reaches out of %3 at %4")
                          .arg(describe(w), rectText(part), describe(p), rectText(area));
        part &= area;
        if (part.isEmpty())
            return part;
    }
    const QRect whole = window->rect();
    if (!whole.contains(part))
        faults << QString("%1 at %2 lies outside its window of %3").arg(describe(w), rectText(part), rectText(whole));
    return part & whole;
}

Look lookAt(QWidget *window)
{
    Look look;
    QList<QPair<QWidget *, QRect>> shown;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisibleTo(window) || w->isWindow() || isPartOrOverlay(w, window) || !showsTextOrTakesInput(w))
            continue;
        const QRect part = shownPart(w, window, look.faults);
        if (part.isEmpty())
            continue;
        ++look.widgets;
        const QString cut = cutText(w);
        if (!cut.isEmpty())
            look.faults << QString("%1 at %2: text cut, %3").arg(describe(w), rectText(part), cut);
        shown.append({w, part});
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget *a = shown.at(i).first;
            QWidget *b = shown.at(j).first;
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect both = shown.at(i).second & shown.at(j).second;
            if (!both.isEmpty())
                look.faults << QString("%1 at %2 overlaps %3 at %4")
                                   .arg(describe(a), rectText(shown.at(i).second), describe(b),
                                        rectText(shown.at(j).second));
        }
    }
    return look;
}

messageRecord logRecord(int id)
{
    QSqlQuery q = gDatabase.querySql("select * from tbl_message_log where id=?", {id});
    if (q.next())
        return MessageStore::recordFromRow(q);
    messageRecord none;
    std::memset(&none, 0, sizeof none);
    return none;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

} // namespace

class TestLookSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pages_data();
    void pages();
    void dialogs_data();
    void dialogs();
    void everyPanelKindWasSeen();

private:
    void buildProject();
    void showStation(const QSize &size);
    void check(QWidget *window, const QString &what);

    QTemporaryDir home;
    stationpages::FixtureIds ids;
    QScopedPointer<GuestCalls> calls;
    QScopedPointer<MainWindow> window;
    QSize windowSize;
    int alarmId = 0;
    QStringList looked;
    // The kinds of device panel the pages showed, by class (lights by their type too).
    QSet<QString> panels;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestLookSweep::initTestCase()
{
    REQUIRE_PRIVATE_NETWORK();
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()), 100);
    testenv::useFreshHome(home);
    initStationResources();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    // The project open has the longest name a project takes; "Home" stays beside it in the list.
    QVERIFY(QDir(home.path()).mkpath("database/" + projectName));
    QVERIFY(addProject(projectName));
    QVERIFY(setCurrentProjectName(projectName));
    gDatabase.close();
    QVERIFY(QFile::copy(ProjectSwitch::databasePath("Home"), ProjectSwitch::databasePath(projectName)));
    gDatabase.setDatabaseName(ProjectSwitch::databasePath(projectName));
    ids.projectName = projectName;
    QElapsedTimer built;
    built.start();
    buildProject();
    qInfo("a project of %d rooms built in %lld ms", projectfixture::rowCount("tbl_room"), built.elapsed());

    calls.reset(new GuestCalls(&testmessages::model()));
    // The refresh banners pull down in steps of 1 ms rather than 100.
    PagePaces paces;
    paces.bannerStepMs = 1;
    registerStationPages(
        testpages::table(), &testmessages::model(), testmessages::readWatch(), testframes::dispatcher(),
        testdisk::disk(), [this] { calls->finishProject(QStringLiteral("the project is left")); }, paces);
    // A box a page would ask is answered as staff would close it; the sweep looks at the boxes on their own.
    modal.answer<ORVMessageBox>([](ORVMessageBox &) { return int(QDialog::Rejected); });
    modal.answer<UnlockDlg>([](UnlockDlg &) { return int(QDialog::Rejected); });
}

void TestLookSweep::cleanupTestCase()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gBroadcastSocket.shutDown();
    calls.reset();
    modal.forget<ORVMessageBox>();
    modal.forget<UnlockDlg>();
    qInfo("looked at: %s", qPrintable(looked.join(", ")));
    gDatabase.close();
}

void TestLookSweep::buildProject()
{
    // A hotel: 3000 rooms of four dimmers, switches, a wall panel, an air conditioner and a floor heating, whose
    // first region and floor carry the longest names.
    projectfixture::Hotel hotel;
    hotel.rooms = 3000;
    hotel.lightsPerRoom = 2;
    hotel.climate = true;
    QVERIFY(projectfixture::addHotel(hotel));
    QVERIFY(gDatabase.execSql("update tbl_region set region_name=? where region_id=1", {regionName}));
    QVERIFY(gDatabase.execSql("update tbl_floor set floor_name=? where floor_id=1", {floorName}));

    // The room the pages open: every kind of device and panel, every name as long as it can be.
    const projectfixture::Place place = projectfixture::addPlace(regionName, floorName, roomName);
    QVERIFY(place.roomId > 0);
    ids.roomId = place.roomId;
    ids.roomName = regionName + "-" + floorName + "-" + roomName;
    const QList<int> types = {LightOnOff, LightDimmer, LightRgb, LightHsbRgb, LightScene, LightDaliDt8};
    int lightId = 1;
    for (const int type : types) {
        projectfixture::LightRow light;
        light.lightId = lightId;
        light.type = type;
        light.remark = deviceRemark;
        light.device = 10 + lightId;
        light.rgb = type == LightRgb ? 1 : 0;
        light.brightness = type == LightHsbRgb ? QVariant((50 << 16) | (30 << 8) | 20) : QVariant(60);
        QVERIFY(projectfixture::addLight(ids.roomId, light));
        for (int channel = 2; type == LightRgb && channel <= 4; ++channel) {
            light.rgb = channel;
            light.channel = channel;
            QVERIFY(projectfixture::addLight(ids.roomId, light));
        }
        ++lightId;
    }
    for (const int number : {0, 1}) {
        projectfixture::AirConditionerRow ac;
        ac.number = number;
        ac.type = number; // a two-way unit and an infra-red one
        ac.remark = deviceRemark;
        ac.device = 30 + number;
        QVERIFY(projectfixture::addAirConditioner(ids.roomId, ac));
    }
    for (const int number : {2, 3}) {
        projectfixture::AirConditionerRow heating;
        heating.number = number;
        heating.remark = deviceRemark;
        heating.device = 30 + number;
        QVERIFY(projectfixture::addAirConditioner(ids.roomId, heating));
    }
    QVERIFY(projectfixture::insertRow("tbl_panel", {{"panel_id", 9001},
                                                    {"panel_remark", deviceRemark},
                                                    {"subnet_id", 1},
                                                    {"device_id", 40},
                                                    {"room_id", ids.roomId}}));
    ids.panelId = 9001;
    QVERIFY(projectfixture::addMood(ids.roomId, ids.moodId, deviceRemark));
    QVERIFY(projectfixture::addOccupation(ids.roomId, 0, 1, 50, 1));
    QVERIFY(projectfixture::addMaster(ids.roomId, 1, 50, 2));

    QVERIFY(projectfixture::insertRow("tbl_room_template", {{"room_template_id", ids.templateId},
                                                            {"room_template_name", roomName},
                                                            {"room_template_icon_name", "room_01"}}));
    QVERIFY(projectfixture::insertRow("tbl_template_light", {{"template_light_id", ids.templateLightId},
                                                             {"light_type", 1},
                                                             {"light_remark", deviceRemark},
                                                             {"icon_name", "light_01_on"},
                                                             {"room_template_id", ids.templateId}}));
    QVERIFY(projectfixture::insertRow("tbl_template_panel", {{"template_panel_id", ids.templatePanelId},
                                                             {"panel_remark", deviceRemark},
                                                             {"room_template_id", ids.templateId}}));
    QVERIFY(projectfixture::insertRow("tbl_message", {{"message_id", ids.messageId},
                                                      {"message_type", 1},
                                                      {"message_remark", messageName},
                                                      {"icon_name", "message_01"},
                                                      {"universal_switch_no", 200}}));
    // An alarm of the room waiting to be dealt with, on the home page's strip and in the alarm dialog.
    QVERIFY(guestfixture::addLogRow(ids.messageId, 1, 0, ids.panelId, ids.roomId, "2026-12-10 12:00:00"));
    alarmId = projectfixture::value("select max(id) as id from tbl_message_log", {}, "id").toInt();
    QVERIFY(alarmId > 0);
}

void TestLookSweep::showStation(const QSize &size)
{
    if (window && windowSize == size)
        return;
    // The pages lay their grids out for the screen's width when they are built: each screen gets a station of its
    // own.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gScreenWidth = size.width();
    window.reset(
        new MainWindow(testpages::table(), *calls, messageBarMaker(&testmessages::model(), testtones::station())));
    window->showNormal();
    window->setGeometry(QRect(QPoint(0, 0), size));
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QTRY_COMPARE(window->size(), size);
    windowSize = size;
}

void TestLookSweep::check(QWidget *shownWindow, const QString &what)
{
    settle();
    // A refresh banner is looked at once it has pulled down (or gone), not in one of its steps.
    const auto stepping = [shownWindow] {
        const QList<RefreshingCtrl *> banners = shownWindow->findChildren<RefreshingCtrl *>();
        return std::any_of(banners.cbegin(), banners.cend(),
                           [](RefreshingCtrl *banner) { return banner->isVisible() && banner->isStepping(); });
    };
    QTRY_VERIFY(!stepping());
    settle();
    // The window keeps to the screen: a page that wants more room than the screen has would push it past the edge.
    if (shownWindow == window.data() && window->size() != windowSize) {
        // The widgets that ask for more room than the screen has, innermost first.
        QStringList wide;
        const QList<QWidget *> all = window->findChildren<QWidget *>();
        for (QWidget *w : all) {
            if (!w->isVisibleTo(window.data()) || w->isWindow())
                continue;
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            if (least.width() > windowSize.width() || least.height() > windowSize.height())
                wide.prepend(QString("%1 needs %2x%3").arg(describe(w)).arg(least.width()).arg(least.height()));
        }
        QFAIL(qPrintable(QString("%1: the window grew to %2x%3; %4")
                             .arg(what)
                             .arg(window->width())
                             .arg(window->height())
                             .arg(wide.mid(0, 4).join("; "))));
    }
    const Look look = lookAt(shownWindow);
    looked << what;
    for (QWidget *w : shownWindow->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(shownWindow))
            continue;
        if (auto *light = qobject_cast<LightItem *>(w))
            panels << QString("LightItem type %1").arg(light->deviceInfo().light_type);
        else if (w->inherits("DevicePanel") || w->inherits("MoodItem") || w->inherits("OccupationMasterItem") ||
                 w->inherits("RoomItem"))
            panels << QString(w->metaObject()->className());
    }
    qInfo("%s: %d widgets", qPrintable(what), look.widgets);
    // For a reader of the sweep: each window as it was looked at, into the folder named, when one is.
    const QString pictures = qEnvironmentVariable("LOOK_SWEEP_PICTURES");
    if (!pictures.isEmpty()) {
        QString file = what;
        file.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        shownWindow->grab().save(QDir(pictures).filePath(file + ".png"));
    }
    QVERIFY2(look.widgets > 0, qPrintable(what + ": nothing shown"));
    QVERIFY2(look.faults.isEmpty(), qPrintable(what + ":\n  " + look.faults.join("\n  ")));
}

void TestLookSweep::pages_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prm1");
    QTest::addColumn<QString>("prm2");
    stationpages::FixtureIds fixture;
    fixture.roomId = 3001;
    fixture.roomName = regionName + "-" + floorName + "-" + roomName;
    fixture.panelId = 9001;
    fixture.projectName = projectName;
    for (const ScreenSize &screen : screens) {
        for (const stationpages::PageRequest &page : stationpages::table(fixture))
            QTest::newRow(qPrintable(QString("%1 %2").arg(screen.name, page.id)))
                << stationPixels(screen.physical) << page.id << page.name << page.prm1 << page.prm2;
    }
}

void TestLookSweep::pages()
{
    QFETCH(QSize, screen);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, prm1);
    QFETCH(QString, prm2);
    QCOMPARE(ids.roomId, 3001);
    showStation(screen);
    emit gBroadcastSocket.signalsPageIdChanged(id, name, prm1, prm2);
    MyDialog *page = window->page(id);
    QVERIFY(page && page->isVisible());
    const QString where = QString("page %1 at %2x%3").arg(id).arg(screen.width()).arg(screen.height());
    check(window.data(), where);
    // Each tab of the page as staff choose it.
    for (QtMaterialTabs *tabs : page->findChildren<QtMaterialTabs *>()) {
        if (!tabs->isVisibleTo(window.data()))
            continue;
        for (int i = 1; i < tabs->count(); ++i) {
            tabs->setCurrentTab(i);
            check(window.data(), QString("%1, tab %2").arg(where, tabs->tabText(i)));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestLookSweep::dialogs_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("dialog");
    const QStringList names = {"Alarm Message",
                               "Edit Message",
                               "Add Room",
                               "Add Template",
                               "Picture picker",
                               "Picture style",
                               "Mode picker",
                               "Fan speed picker",
                               "RGB colour",
                               "HSB colour",
                               "DALI colour",
                               "Unlock",
                               "Network style",
                               "Project select",
                               "Add project",
                               "Project upload",
                               "Project download",
                               "Message box, Ok",
                               "Message box, Cancel Ok",
                               "Message box, check box"};
    for (const ScreenSize &screen : screens) {
        for (const QString &name : names)
            QTest::newRow(qPrintable(QString("%1 %2").arg(screen.name, name)))
                << stationPixels(screen.physical) << name;
    }
}

void TestLookSweep::dialogs()
{
    QFETCH(QSize, screen);
    QFETCH(QString, dialog);
    gScreenWidth = screen.width();

    lightRecord light;
    std::memset(&light, 0, sizeof light);
    light.light_id = 3;
    light.room_id = ids.roomId;
    qstrncpy(light.light_remark, deviceRemark.toUtf8().constData(), sizeof light.light_remark);

    std::unique_ptr<MyDialog> shown;
    if (dialog == "Alarm Message") {
        auto *alarms = new AlarmDlg(&testmessages::model(), nullptr);
        shown.reset(alarms);
        messageRecord record = logRecord(alarmId);
        alarms->appendKey(testmessages::model().at(testmessages::model().announceStored(record)).key);
        alarms->form()->remarkField()->setText(remarkTyped);
    } else if (dialog == "Edit Message") {
        auto *message = new MessageDlg(testmessages::readWatch(), nullptr);
        shown.reset(message);
        message->record = logRecord(alarmId);
        message->showRecord();
    } else if (dialog == "Add Room") {
        shown.reset(new RoomAddDlg(nullptr));
    } else if (dialog == "Add Template") {
        shown.reset(new RoomTemplateAddDlg(nullptr));
    } else if (dialog == "Picture picker") {
        auto *picker = new IconSelectDlg(nullptr);
        shown.reset(picker);
        picker->iconType = IconSelectRoom;
        picker->initIcons();
    } else if (dialog == "Picture style") {
        shown.reset(new IconStyleDlg(nullptr));
    } else if (dialog == "Mode picker" || dialog == "Fan speed picker") {
        auto *picker = new ModeSpeedSelectDlg(nullptr);
        shown.reset(picker);
        picker->kind = dialog == "Mode picker" ? 0 : 1;
        picker->initItems();
    } else if (dialog.endsWith("colour")) {
        light.light_type = dialog.startsWith("RGB") ? LightRgb : dialog.startsWith("HSB") ? LightHsbRgb : LightDaliDt8;
        shown.reset(new ColorSelectDlg(light, nullptr));
    } else if (dialog == "Unlock") {
        shown.reset(new UnlockDlg(nullptr));
    } else if (dialog == "Network style") {
        auto *styles = new NetworkStyleDlg(nullptr);
        shown.reset(styles);
        styles->initItems();
    } else if (dialog == "Project select") {
        auto *projects = new ProjectSelectDlg(nullptr);
        shown.reset(projects);
        projects->initProjects();
    } else if (dialog == "Add project") {
        shown.reset(new ProjectAddDlg(testdisk::disk(), nullptr));
    } else if (dialog == "Project upload") {
        auto *upload = new ProjectUploadDlg(nullptr);
        shown.reset(upload);
        upload->projectList = QStringList{projectName, "Home"};
        upload->showUploadCode();
    } else if (dialog == "Project download") {
        shown.reset(new ProjectDownloadDlg(testdisk::disk(), nullptr));
    } else if (dialog == "Message box, Ok") {
        shown.reset(new ORVMessageBox(QObject::tr("The software has been opened!"), 300, 160, false, 0, nullptr));
    } else if (dialog == "Message box, Cancel Ok") {
        shown.reset(new ORVMessageBox(QString("Are you sure to delete the room named %1?").arg(roomName), 500, 160,
                                      false, 2, nullptr));
    } else if (dialog == "Message box, check box") {
        shown.reset(new ORVMessageBox(QObject::tr("This save will also synchronize the modification of information "
                                                  "in the device"),
                                      500, 160, true, 2, nullptr));
    }
    QVERIFY2(shown, qPrintable(dialog));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    settle();
    // The whole dialog on the screen.
    QVERIFY2(shown->width() <= screen.width() && shown->height() <= screen.height(),
             qPrintable(QString("%1 of %2x%3").arg(dialog).arg(shown->width()).arg(shown->height())));
    check(shown.get(), QString("dialog %1 at %2x%3").arg(dialog).arg(screen.width()).arg(screen.height()));
    shown->hide();
}

void TestLookSweep::everyPanelKindWasSeen()
{
    QStringList seen = panels.values();
    seen.sort();
    qInfo("panels: %s", qPrintable(seen.join(", ")));
    QStringList kinds = {"ACItem", "FloorHeatItem", "MoodItem", "OccupationMasterItem", "RoomItem"};
    for (const int type : {LightOnOff, LightDimmer, LightRgb, LightHsbRgb, LightScene, LightDaliDt8})
        kinds << QString("LightItem type %1").arg(type);
    for (const QString &kind : qAsConst(kinds))
        QVERIFY2(panels.contains(kind), qPrintable(kind + " was never shown"));
}

// As main() starts the station: scaled by the screen's dpi, unrounded.
int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    TestLookSweep test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_looksweep.moc"
