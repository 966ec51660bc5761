// The workbook writer, read back by an independent spreadsheet reader: one sheet of text cells in row order, a
// file that is replaced only by a complete workbook, and texts that XML cannot carry as they are.

#include "core/xlsxwriter.h"
#include "tests/support/workbookreader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>
#include <QtTest>

// Each test writes its files into a QTemporaryDir owned by this object. The directory is removed
// when the object is destroyed.
class TestXlsxWriter : public QObject
{
    Q_OBJECT

private slots:
    void cellReferences_data();
    void cellReferences();
    void cellTexts_data();
    void cellTexts();
    void everyCellIsTextInRowOrder();
    void manyRowsStream();
    void sheetIsTheXmlWritersToTheByte();
    void unfinishedWorkbookLeavesTheOldFile();
    void unwritableFolderFails();

private:
    // Builds a path inside the temporary folder; the name may include subfolders that do not
    // exist.
    QString file(const QString &name) const { return QDir(dir.path()).filePath(name); }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives empty bytes, so the comparison fails instead of the
        // test crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

void TestXlsxWriter::cellReferences_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("reference");
    // Columns count from 1 in letters with no zero digit: 26 is Z, 27 starts over as AA, and 52 is
    // AZ (A, then 26 more). The row is appended in decimal.
    QTest::newRow("first") << 1 << 1 << "A1";
    QTest::newRow("last letter") << 26 << 2 << "Z2";
    QTest::newRow("two letters") << 27 << 3 << "AA3";
    QTest::newRow("AZ") << 52 << 10 << "AZ10";
    // 26 one-letter columns plus 26 × 26 two-letter columns cover 702, so column 703 is the first
    // with three letters, AAA.
    QTest::newRow("three letters") << 703 << 100000 << "AAA100000";
}

void TestXlsxWriter::cellReferences()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, reference);
    QCOMPARE(XlsxWriter::cellReference(column, row), reference);
}

void TestXlsxWriter::cellTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::newRow("plain") << "North-1-101"
                           << "North-1-101";
    // The control character U+0001 cannot appear in XML, so it becomes the escape _x0001_, with
    // four hex digits.
    QTest::newRow("control character") << QString("a") + QChar(1) + "b"
                                       << "a_x0001_b";
    // Tab and newline are allowed in XML text and pass through unchanged.
    QTest::newRow("tab and newline stay") << "a\tb\nc"
                                          << "a\tb\nc";
    // Text that already looks like an escape has its underscore escaped as _x005F_, so a reader
    // shows "_x0041_" and not "A".
    QTest::newRow("escape look-alike") << "_x0041_"
                                       << "_x005F_x0041_";
    // An unpaired high surrogate is replaced by U+FFFD.
    QTest::newRow("lone surrogate") << QString("x") + QChar(0xD800) << QString("x") + QChar(0xFFFD);
    QTest::newRow("pair kept") << QString::fromUtf8("\xF0\x9F\x94\x94") << QString::fromUtf8("\xF0\x9F\x94\x94");
    // An underscore and x not followed by four hex digits and an underscore is left alone.
    QTest::newRow("underscore x without an escape") << "max_x_1"
                                                    << "max_x_1";
    // U+FFFE is not allowed in XML and is escaped like the control character.
    QTest::newRow("non-character") << QString("a") + QChar(0xFFFE) << "a_xFFFE_";
    QTest::newRow("private use kept") << QString(QChar(0xE000)) << QString(QChar(0xE000));
    const int most = XlsxWriter::maxCellLength;
    // Exactly maxCellLength characters are kept whole; five more are cut away.
    QTest::newRow("a full cell") << QString(most, QChar('y')) << QString(most, QChar('y'));
    QTest::newRow("cut to a cell's length") << QString(most + 5, QChar('y')) << QString(most, QChar('y'));
    // most - 1 letters plus a surrogate pair make most + 1 UTF-16 units. Cutting at most would
    // split the pair, so the whole pair is dropped and most - 1 letters remain.
    QTest::newRow("cut before a pair") << QString(most - 1, QChar('y')) + QString::fromUtf8("\xF0\x9F\x94\x94")
                                       << QString(most - 1, QChar('y'));
}

void TestXlsxWriter::cellTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(XlsxWriter::cellText(text), cell);
}

void TestXlsxWriter::everyCellIsTextInRowOrder()
{
    const QString path = file("texts.xlsx");
    XlsxWriter book(path);
    QVERIFY(book.begin("log"));
    QVERIFY(book.addRow({"Time", "Address", "Device", "Event", "Type"}));
    // A formula-like "=1+1" must come back as the same text, not as a formula.
    QVERIFY(book.addRow({"2026-12-10 12:00:00", "North-Ground-101", "light_Desk", "=1+1", "device status"}));
    // Leading zeros, a decimal, surrounding spaces, an empty cell and XML markup characters all
    // survive as written.
    QVERIFY(book.addRow({"0042", "1.5", " padded ", "", "it's \"quoted\" & <tagged>"}));
    QVERIFY(book.commit());

    const workbookreader::Workbook read = workbookreader::read(path);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.sheets, QStringList{"log"});
    QCOMPARE(read.rows.size(), 3);
    QCOMPARE(read.values(0), QStringList({"Time", "Address", "Device", "Event", "Type"}));
    QCOMPARE(read.values(1),
             QStringList({"2026-12-10 12:00:00", "North-Ground-101", "light_Desk", "=1+1", "device status"}));
    QCOMPARE(read.values(2), QStringList({"0042", "1.5", " padded ", "", "it's \"quoted\" & <tagged>"}));
    // The reader reports the single cell type "s", so no cell came back as a number or a formula.
    QCOMPARE(read.types(), QStringList{"s"});
}

void TestXlsxWriter::manyRowsStream()
{
    const QString path = file("long.xlsx");
    XlsxWriter book(path);
    QVERIFY(book.begin("message"));
    // 5000 rows of 300 characters each; the last row's first cell, "4999", shows none was lost or
    // reordered.
    for (int i = 0; i < 5000; ++i)
        QVERIFY(book.addRow({QString::number(i), QString(300, QChar('x'))}));
    QVERIFY(book.commit());
    // rowCount counts the rows added, with no header row added by the writer.
    QCOMPARE(book.rowCount(), 5000);
    const workbookreader::Workbook read = workbookreader::read(path);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.rows.size(), 5000);
    QCOMPARE(read.values(4999).value(0), QString("4999"));
}

void TestXlsxWriter::sheetIsTheXmlWritersToTheByte()
{
    // Rows of every kind of text a cell meets: markup characters and quotes, spaces at either end, empty cells,
    // text XML cannot carry, long columns (AB), other scripts; and enough rows to be written in several pieces.
    QList<QStringList> rows;
    rows << QStringList{"Time", "Address", "Device", "Event", "Type"};
    rows << QStringList{"it's \"quoted\" & <tagged> > 'x'", " padded", "tail ", " ", ""};
    rows << QStringList{QString("a") + QChar(1) + "b\tc\nd\re", "_x0041_",
                        QString::fromUtf8("H\xC3\xB4tel \xE6\x97\xA5"), QString::fromUtf8("\xF0\x9F\x94\x94"),
                        QString("x") + QChar(0xD800)};
    QStringList wide;
    for (int i = 0; i < 28; ++i)
        wide << QString::number(i);
    rows << wide;
    for (int i = 0; i < 3000; ++i)
        rows << QStringList{QString("2026-12-10 12:%1").arg(i), QString(200, QChar('y')), "&", "=1+1"};

    const QString path = file("bytes.xlsx");
    XlsxWriter book(path);
    QVERIFY(book.begin("log"));
    for (const QStringList &row : rows)
        QVERIFY(book.addRow(row));
    QVERIFY(book.commit());

    // The sheet as an XML writer writes it, token by token.
    QByteArray expected;
    // The expected sheet: a standalone XML declaration, the spreadsheet namespace, and rows
    // numbered from 1, each holding inline-string cells with their references.
    QXmlStreamWriter xml(&expected);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    xml.writeStartElement(QStringLiteral("worksheet"));
    xml.writeStartElement(QStringLiteral("sheetData"));
    for (int r = 0; r < rows.size(); ++r) {
        xml.writeStartElement(QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
        for (int c = 0; c < rows.at(r).size(); ++c) {
            // The text goes through cellText first, so its escapes and cuts match what the writer
            // stored.
            const QString text = XlsxWriter::cellText(rows.at(r).at(c));
            xml.writeStartElement(QStringLiteral("c"));
            xml.writeAttribute(QStringLiteral("r"), XlsxWriter::cellReference(c + 1, r + 1));
            xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            xml.writeStartElement(QStringLiteral("is"));
            xml.writeStartElement(QStringLiteral("t"));
            // xml:space="preserve" is written only when the text starts or ends with whitespace.
            // An empty cell, or spaces only in the middle, gets no attribute.
            if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
                xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(text);
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();

    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    // The worksheet is read from its fixed entry name inside the zip archive.
    QVERIFY(zip.setCurrentFile("xl/worksheets/sheet1.xml"));
    QuaZipFile sheet(&zip);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QByteArray written = sheet.readAll();
    // Sizes are compared first so a mismatch reports both lengths; the byte comparison then checks
    // the content.
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

void TestXlsxWriter::unfinishedWorkbookLeavesTheOldFile()
{
    const QString path = file("old.xlsx");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the previous export");
    }
    {
        XlsxWriter book(path);
        QVERIFY(book.begin("log"));
        QVERIFY(book.addRow({"Time"}));
        // After cancel, commit returns false and must not replace the file.
        book.cancel();
        QVERIFY(!book.commit());
    }
    {
        // Given up without a word: the destructor drops it too.
        XlsxWriter book(path);
        // This writer is destroyed without commit or cancel, and the old file must still be left
        // as it was.
        QVERIFY(book.begin("log"));
        QVERIFY(book.addRow({"Time"}));
    }
    QCOMPARE(contents(path), QByteArray("the previous export"));
    // Only old.xlsx matches the pattern, hidden files included, so neither writer left a partial
    // file beside it.
    QCOMPARE(QDir(dir.path()).entryList({"old.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"old.xlsx"});
}

void TestXlsxWriter::unwritableFolderFails()
{
    // The parent folders do not exist, so begin fails. The later calls fail as well, errorString
    // gives a reason, and no file is created.
    XlsxWriter book(file("missing/folder/book.xlsx"));
    QVERIFY(!book.begin("log"));
    QVERIFY(!book.addRow({"Time"}));
    QVERIFY(!book.commit());
    QVERIFY(!book.errorString().isEmpty());
    QVERIFY(!QFile::exists(file("missing/folder/book.xlsx")));
}

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsxwriter.moc"
