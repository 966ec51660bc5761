// Names in any script: a room name in Latin, Chinese, Japanese, Korean, Greek and Cyrillic script, or with an
// emoji, laid out in the station's text font, gets a real glyph for every character from the font itself or from
// the fonts fontconfig falls back to. A missing one would be drawn as an empty box.

#include "materialwidgets/qtmaterialstyle.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

class TestScriptGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void everyCharacterHasAGlyph_data();
    void everyCharacterHasAGlyph();
};

void TestScriptGlyphs::everyCharacterHasAGlyph_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Latin") << QString::fromUtf8("North Wing-Ground-101");
    QTest::newRow("Chinese") << QString::fromUtf8("Tower A 东楼-三层-1201");
    QTest::newRow("Japanese") << QString::fromUtf8("東館-三階-ツインルーム");
    QTest::newRow("Korean") << QString::fromUtf8("본관-3층-스위트룸");
    QTest::newRow("Greek and Cyrillic") << QString::fromUtf8("Δωμάτιο-Этаж-Люкс");
    QTest::newRow("emoji") << QString::fromUtf8("Sea view \U0001F30A-\U0001F3E8");
}

void TestScriptGlyphs::everyCharacterHasAGlyph()
{
    QFETCH(QString, name);
    // The font of the room cells of the message rows; every theme font is of the same family.
    const QFont font = QtMaterialStyle::instance().themeFont(8);
    QTextLayout layout(name, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();

    int glyphs = 0;
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        families << run.rawFont().familyName();
        for (const quint32 index : run.glyphIndexes()) {
            // Glyph 0 is the font's "missing" box.
            QVERIFY2(
                index != 0,
                qPrintable(QString("no glyph in %1 for a character of \"%2\"").arg(run.rawFont().familyName(), name)));
            ++glyphs;
        }
    }
    QVERIFY2(glyphs > 0, qPrintable(families.join(", ")));
}

QTEST_MAIN(TestScriptGlyphs)
#include "tst_scriptglyphs.moc"
