// The material icons of one straight outline, drawn without the SVG icon engine and to the same pixels.

#include "materialwidgets/qtmaterialpathicon.h"
#include "materialwidgets/qtmaterialtheme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtTest>

// Registers QPainterPath as a metatype so that pathData_data can use it as a column and pathData
// can read it back with QFETCH.
Q_DECLARE_METATYPE(QPainterPath)

namespace {

// Reads the process's own memory map and reports whether the SVG icon engine's plugin library has
// been mapped in; where /proc is absent the open fails and the answer is false.
bool svgIconEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("iconengines/libqsvgicon");
}

// Builds the expected outline: a move to the first corner, a line to each later corner, then a
// close unless closed is false; corners must not be empty, since first() needs an element.
QPainterPath polygon(const QVector<QPointF> &corners, bool closed = true)
{
    QPainterPath path;
    path.moveTo(corners.first());
    for (int i = 1; i < corners.size(); ++i)
        path.lineTo(corners.at(i));
    if (closed)
        path.closeSubpath();
    return path;
}

} // namespace

class TestPathIcon : public QObject
{
    Q_OBJECT

private slots:
    // First: nothing in this process has asked for an SVG icon yet.
    void frameIconsNeedNoSvgEngine();
    void drawsAsTheSvgEngine_data();
    void drawsAsTheSvgEngine();
    void pathData_data();
    void pathData();
    void refusedPathData_data();
    void refusedPathData();
};

void TestPathIcon::frameIconsNeedNoSvgEngine()
{
    // Once loaded, a plugin stays mapped, so this holds only while no earlier test has requested
    // an SVG icon.
    QVERIFY(!svgIconEngineLoaded());
    // The window's frame (the menu bar's minimise and exit buttons) and the close buttons of the dialogs.
    for (const auto &icon :
         {qMakePair(QString("content"), QString("remove")), qMakePair(QString("content"), QString("clear")),
          qMakePair(QString("navigation"), QString("close"))}) {
        const QPixmap drawn = QtMaterialTheme::icon(icon.first, icon.second).pixmap(QSize(24, 24));
        QCOMPARE(drawn.size(), QSize(24, 24));
        // Each crosses the middle of its square and leaves the corners empty.
        QCOMPARE(drawn.toImage().pixelColor(12, 12).alpha(), 255);
        QCOMPARE(drawn.toImage().pixelColor(1, 1).alpha(), 0);
    }
    // Checked again after drawing all three, so none of them reached the SVG engine.
    QVERIFY(!svgIconEngineLoaded());
}

void TestPathIcon::drawsAsTheSvgEngine_data()
{
    QTest::addColumn<QString>("file");
    QtMaterialTheme::icon(QStringLiteral("content"), QStringLiteral("remove")); // registers the icons
    QStringList plain;
    QDirIterator files(QStringLiteral(":/myImages/icons/qtmaterial"), {QStringLiteral("*.svg")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // fromFile gives null for a file it cannot draw as one straight outline; only accepted
        // files become rows, and each engine is deleted at the end of its iteration.
        QScopedPointer<QtMaterialPathIconEngine> engine(QtMaterialPathIconEngine::fromFile(file));
        if (engine)
            plain.append(file);
    }
    plain.sort();
    // Each of the frame's three icons must be among the accepted files, or the data function fails
    // before any row runs.
    for (const char *needed : {"ic_remove_24px.svg", "ic_clear_24px.svg", "ic_close_24px.svg"}) {
        bool found = false;
        for (const QString &file : plain)
            found = found || file.endsWith(QLatin1String(needed));
        QVERIFY2(found, needed);
    }
    for (const QString &file : plain)
        QTest::newRow(qPrintable(file.section('/', -1))) << file;
}

void TestPathIcon::drawsAsTheSvgEngine()
{
    QFETCH(QString, file);
    // The QIcon takes ownership of the engine, which is released with the icon.
    const QIcon outline(QtMaterialPathIconEngine::fromFile(file));
    const QIcon svg(file);
    // Four sizes times three modes gives twelve comparisons per file; both images are converted to
    // ARGB32 so the comparison rests on pixels alone.
    for (const int side : {16, 24, 36, 48}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            const QImage drawn = outline.pixmap(QSize(side, side), mode).toImage();
            const QImage expected = svg.pixmap(QSize(side, side), mode).toImage();
            QCOMPARE(drawn.size(), expected.size());
            QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        }
    }
    // Painted into a rectangle, as a button paints it.
    QImage onButton(40, 40, QImage::Format_ARGB32_Premultiplied),
        onButtonSvg(40, 40, QImage::Format_ARGB32_Premultiplied);
    // A white background makes the comparison cover blending, not only alpha.
    onButton.fill(Qt::white);
    onButtonSvg.fill(Qt::white);
    {
        QPainter painter(&onButton);
        outline.paint(&painter, QRect(4, 6, 30, 30));
    }
    {
        QPainter painter(&onButtonSvg);
        svg.paint(&painter, QRect(4, 6, 30, 30));
    }
    QCOMPARE(onButton, onButtonSvg);
}

void TestPathIcon::pathData_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QPainterPath>("expected");
    // h14 moves x from 5 to 19, v2 moves y from 11 to 13, H5 returns to x 5, and z closes the
    // shape.
    QTest::newRow("absolute and relative") << "M5 11h14v2H5z" << polygon({{5, 11}, {19, 11}, {19, 13}, {5, 13}});
    QTest::newRow("lines after a move") << "M6.4 5L5 6.4 10.6 12z" << polygon({{6.4, 5}, {5, 6.4}, {10.6, 12}});
    // Pairs after a relative move are relative lines: (1,1)+(2,2) gives (3,3), then +(0,3) gives
    // (3,6).
    QTest::newRow("relative lines after a relative move") << "m1 1 2 2 0,3Z" << polygon({{1, 1}, {3, 3}, {3, 6}});
    // A second decimal point and each minus sign start a new number (10.6, .5, -1, -2); V3e0 goes
    // to y 3; without z the outline stays open.
    QTest::newRow("numbers run together") << "M10.6.5-1-2V3e0" << polygon({{10.6, 0.5}, {-1, -2}, {-1, 3}}, false);
    QPainterPath two = polygon({{0, 0}, {4, 0}, {4, 4}});
    two.addPath(polygon({{1, 1}, {2, 1}, {2, 2}}));
    // After z the current point returns to (0,0), so m1 1 starts the second outline at (1,1).
    QTest::newRow("a second outline from where the first began") << "M0 0h4v4z m1 1 h1v1Z" << two;
}

void TestPathIcon::pathData()
{
    QFETCH(QString, data);
    QFETCH(QPainterPath, expected);
    QPainterPath outline;
    QVERIFY(QtMaterialPathIconEngine::parsePathData(data, outline));
    // Counts are compared first so that elementAt stays in range for both paths.
    QCOMPARE(outline.elementCount(), expected.elementCount());
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element got = outline.elementAt(i);
        const QPainterPath::Element want = expected.elementAt(i);
        QCOMPARE(got.type, want.type);
        QCOMPARE(QPointF(got), QPointF(want));
    }
}

void TestPathIcon::refusedPathData_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("empty") << "";
    // Curves and arcs are refused, since only straight segments can be drawn.
    QTest::newRow("curve") << "M0 0C1 1 2 2 3 3z";
    QTest::newRow("arc") << "M0 0a1 1 0 0 1 2 2z";
    QTest::newRow("number first") << "5 5";
    QTest::newRow("coordinate missing") << "M1";
    QTest::newRow("not a number") << "M1 xz";
}

void TestPathIcon::refusedPathData()
{
    QFETCH(QString, data);
    QPainterPath outline;
    // Only the refusal is checked; whatever outline holds afterwards is not.
    QVERIFY(!QtMaterialPathIconEngine::parsePathData(data, outline));
}

QTEST_MAIN(TestPathIcon)
#include "tst_pathicon.moc"
