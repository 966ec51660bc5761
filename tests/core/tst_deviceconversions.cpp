// The conversions of what devices report: frame text fields, temperatures, device texts.

#include "core/deviceconversions.h"

#include <QtTest>

// Table-driven tests: each _data slot adds named columns and rows, and the slot of the same name
// then runs once per row, reading that row with QFETCH.
class TestDeviceConversions : public QObject
{
    Q_OBJECT

private slots:
    void copyDeviceText_data();
    void copyDeviceText();
    void temperatures_data();
    void temperatures();
    void eightDashFields_data();
    void eightDashFields();
    void asciiDigit();
    void decimalNumber_data();
    void decimalNumber();
};

void TestDeviceConversions::copyDeviceText_data()
{
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<bool>("printableOnly");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("copied");
    // With printableOnly, a text that opens with 0xFF bytes copies nothing and returns 0.
    QTest::newRow("all FF") << QByteArray("\xFF\xFF\xFF", 3) << true << 0 << QByteArray();
    // The literal is split so the A is not read into the hex escape, which would take every hex
    // digit after it. Without printableOnly, the 0xFF byte is copied as it stands.
    QTest::newRow("FF then text") << QByteArray("\xFF"
                                                "A",
                                                2)
                                  << false << 0
                                  << QByteArray("\xFF"
                                                "A",
                                                2);
    // With printableOnly, the copy ends at the NUL and the call returns 2 for "AB\0C", the two
    // bytes before it. Without it, all four bytes are copied, NUL included, and the call returns
    // 0.
    QTest::newRow("stop at NUL") << QByteArray("AB\0C", 4) << true << 2 << QByteArray("AB");
    QTest::newRow("copy all") << QByteArray("AB\0C", 4) << false << 0 << QByteArray("AB\0C", 4);
    QTest::newRow("printable") << QByteArray("V1.2") << true << 0 << QByteArray("V1.2");
    QTest::newRow("length 0") << QByteArray() << true << 0 << QByteArray();
}

void TestDeviceConversions::copyDeviceText()
{
    QFETCH(QByteArray, src);
    QFETCH(bool, printableOnly);
    QFETCH(int, result);
    QFETCH(QByteArray, copied);
    // Sixteen zeroed bytes hold every source here (at most four bytes) plus the byte checked after
    // the copy.
    char dst[16];
    memset(dst, 0, sizeof dst);
    QCOMPARE(::copyDeviceText(dst, reinterpret_cast<const quint8 *>(src.constData()), src.size(), printableOnly),
             result);
    // Only the first copied.size() bytes are compared, so the next check can require the byte
    // after them to be NUL.
    QCOMPARE(QByteArray(dst, copied.size()), copied);
    QCOMPARE(dst[copied.size()], '\0');
}

void TestDeviceConversions::temperatures_data()
{
    QTest::addColumn<int>("celsius");
    QTest::addColumn<int>("fahrenheit");
    QTest::addColumn<bool>("exactBack");
    // 25 °C is 25*9/5+32 = 77 exactly, so 77 converts back to 25.
    QTest::newRow("0") << 0 << 32 << true;
    QTest::newRow("25") << 25 << 77 << true;
    // 26*9/5+32 = 78.8 is expected as 79, so the result is rounded, not cut. The way back from 79
    // is not checked for this row.
    QTest::newRow("26") << 26 << 79 << false;
    QTest::newRow("-10") << -10 << 14 << true;
    QTest::newRow("100") << 100 << 212 << true;
    QTest::newRow("-40") << -40 << -40 << true;
}

void TestDeviceConversions::temperatures()
{
    QFETCH(int, celsius);
    QFETCH(int, fahrenheit);
    QFETCH(bool, exactBack);
    QCOMPARE(celsiusToFahrenheit(celsius), fahrenheit);
    if (exactBack)
        QCOMPARE(fahrenheitToCelsius(fahrenheit), celsius);
    // (78-32)*5/9 = 25.56 must give 26, and (0-32)*5/9 = -17.78 must give -18, so negative values
    // also round to the nearest degree instead of being cut to -17.
    QCOMPARE(fahrenheitToCelsius(78), 26);
    QCOMPARE(fahrenheitToCelsius(0), -18);
}

void TestDeviceConversions::eightDashFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Only non-empty pieces between dashes count. Doubled, leading and trailing dashes add no
    // field, and exactly eight fields are needed, so seven and nine both fail.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("eight") << "a-b-c-d-e-f-g-h" << true;
    QTest::newRow("doubled and trailing") << "a--b-c-d-e-f-g-h-" << true;
    QTest::newRow("leading dash") << "-a-b-c-d-e-f-g-h" << true;
    QTest::newRow("seven") << "a-b-c-d-e-f-g" << false;
    QTest::newRow("nine") << "a-b-c-d-e-f-g-h-i" << false;
}

void TestDeviceConversions::eightDashFields()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(hasEightDashFields(text), expected);
}

void TestDeviceConversions::asciiDigit()
{
    // '/' and ':' sit just below '0' and just above '9' in ASCII, so both ends of the range are
    // checked.
    QVERIFY(isAsciiDigit('0'));
    QVERIFY(isAsciiDigit('9'));
    QVERIFY(!isAsciiDigit('a'));
    QVERIFY(!isAsciiDigit('/'));
    QVERIFY(!isAsciiDigit(':'));
}

void TestDeviceConversions::decimalNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");
    // At most two digits are taken on each side of the point: "1.234" gives 1.23, "123.4" gives
    // 23.4, and the leading letter of "V12.34" is passed over.
    QTest::newRow("plain") << "1.5" << 1.5f;
    QTest::newRow("two places after") << "1.234" << 1.23f;
    QTest::newRow("two before") << "V12.34" << 12.34f;
    QTest::newRow("three before") << "123.4" << 23.4f;
    // A point needs a digit on both sides, so ".5" and "3.x" give 0. In "a.b 2.7" the first point
    // has letters around it and is passed over, and 2.7 is read at the second.
    QTest::newRow("no digit before") << ".5" << 0.0f;
    QTest::newRow("no digit after") << "3.x" << 0.0f;
    QTest::newRow("second point") << "a.b 2.7" << 2.7f;
    QTest::newRow("none") << "" << 0.0f;
}

void TestDeviceConversions::decimalNumber()
{
    QFETCH(QString, text);
    QFETCH(float, expected);
    QCOMPARE(parseDecimalNumber(text), expected);
}

QTEST_GUILESS_MAIN(TestDeviceConversions)
#include "tst_deviceconversions.moc"
