// A drop-down list as an X server shows it. The list is a window of its own that the server keeps the pixels under
// (a save-under window); on a server without a compositor, reading the screen back through the server
// (XGetImage on the root window, what most screenshot tools do) returns black for such a window however it was
// painted. What the screen holds is read here from the server's own frame buffer instead: a virtual X server of the
// test's own (Xvfb) writes it to a file, and the list must be there as it paints itself, in an opaque window and in
// a see-through frameless dialog like the alarm dialog.

#include "materialwidgets/qtmaterialcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtEndian>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A virtual X server of the test's own, on a display it picks, writing its screen to a file in folder.
class VirtualServer
{
public:
    bool start(const QString &folder)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        server = fork();
        if (server == 0) {
            close(ready[0]);
            const QByteArray fd = QByteArray::number(ready[1]);
            const QByteArray dir = QFile::encodeName(folder);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1366x768x24", "-fbdir",
                   dir.constData(), "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (server < 0) {
            close(ready[0]);
            return false;
        }
        // The server writes its display's number once it takes clients; it closes the pipe if it cannot start.
        QByteArray number;
        char c;
        ssize_t got;
        while ((got = read(ready[0], &c, 1)) == 1 && c != '\n')
            number.append(c);
        close(ready[0]);
        if (number.isEmpty())
            return false;
        display = ':' + number;
        screenFile = folder + "/Xvfb_screen0";
        return true;
    }
    ~VirtualServer()
    {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    QByteArray display;
    QString screenFile;

private:
    pid_t server = -1;
};

// The screen as the server holds it: the frame buffer file is a window dump (big-endian header, then the colour
// table, then the pixels) that the server keeps up to date.
QImage screenPixels(const QString &file)
{
    QFile dump(file);
    if (!dump.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = dump.readAll();
    constexpr int headerWords = 25;
    if (data.size() < headerWords * 4)
        return {};
    const auto word = [&data](int i) { return qFromBigEndian<quint32>(data.constData() + i * 4); };
    const quint32 headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7), bitsPerPixel = word(11),
                  bytesPerLine = word(12), colours = word(19);
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || bytesPerLine < width * 4 ||
        start + qint64(bytesPerLine) * height > data.size())
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        const char *line = data.constData() + start + qint64(y) * bytesPerLine;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x)
            out[x] = 0xff000000 | (byteOrder == 0 ? qFromLittleEndian<quint32>(line + x * 4)
                                                  : qFromBigEndian<quint32>(line + x * 4));
    }
    return image;
}

// How many of the pixels of painted are on screen at where, to one step of each colour.
double shareShown(const QImage &painted, const QImage &screen, const QPoint &where)
{
    int same = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const QPoint at = where + QPoint(x, y);
            if (!screen.rect().contains(at))
                continue;
            const QRgb a = painted.pixel(x, y);
            const QRgb b = screen.pixel(at);
            if (qAbs(qRed(a) - qRed(b)) <= 1 && qAbs(qGreen(a) - qGreen(b)) <= 1 && qAbs(qBlue(a) - qBlue(b)) <= 1)
                ++same;
        }
    return double(same) / (painted.width() * painted.height());
}

QString serverFolder;

} // namespace

class TestDropDownOnX : public QObject
{
    Q_OBJECT

private slots:
    void listShowsOnScreenAsItPaints_data();
    void listShowsOnScreenAsItPaints();
};

void TestDropDownOnX::listShowsOnScreenAsItPaints_data()
{
    QTest::addColumn<bool>("seeThroughDialog");
    QTest::newRow("opaque window") << false;
    QTest::newRow("see-through frameless dialog") << true;
}

void TestDropDownOnX::listShowsOnScreenAsItPaints()
{
    QFETCH(bool, seeThroughDialog);
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QWidget window;
    if (seeThroughDialog) {
        window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
    }
    auto *combo = new QtMaterialComboBox(&window);
    combo->setEditable(false);
    combo->addItems({"suspend", "user cancel", "processing", "processed", "secured"});
    combo->setGeometry(40, 40, 400, 30);
    // Clear of the screen's middle, where the server draws its pointer.
    window.setGeometry(0, 0, 480, 320);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QWidget *list = combo->view()->window();
    QVERIFY(list != &window);
    QVERIFY(list->windowHandle());
    QVERIFY(QTest::qWaitForWindowExposed(list->windowHandle()));

    const QImage painted = list->grab().toImage();
    QVERIFY(!painted.isNull());
    double shown = 0;
    const bool matched = QTest::qWaitFor(
        [&] {
            shown = shareShown(painted, screenPixels(serverFolder + "/Xvfb_screen0"), list->geometry().topLeft());
            return shown > 0.98;
        },
        10000);
    QVERIFY2(matched, qPrintable(QString("%1% of the list's pixels on screen").arg(shown * 100, 0, 'f', 1)));
    combo->hidePopup();
}

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder for the X server's screen\n");
        return 1;
    }
    VirtualServer server;
    if (!server.start(folder.path())) {
        std::fprintf(stderr, "Xvfb could not be started (Debian package xvfb; scripts/install-deps installs it)\n");
        return 1;
    }
    serverFolder = folder.path();
    qputenv("DISPLAY", server.display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestDropDownOnX test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dropdownonx.moc"
