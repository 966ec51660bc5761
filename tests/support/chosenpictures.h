#pragma once
// Files staff may choose where a picture is asked for: a picture, and files that give none.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtTest>

namespace chosenpictures {

// A picture with a pattern, so that a cut copy of it is no picture.
inline QByteArray patternedPng()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 3));
    image.save(&buffer, "PNG");
    return png;
}

// The rows of a table of chosen files, each over a built-in picture and over a gallery picture: a text file (its
// text given), an empty file, a PNG cut short, and a whole PNG, the one taken. Columns: content (QByteArray),
// picture (bool: it is taken), galleryBefore (bool).
inline void addChosenFileRows(const QByteArray &text)
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("galleryBefore");
    const QByteArray png = patternedPng();
    QVERIFY(!png.isEmpty());
    for (const bool gallery : {false, true}) {
        const char *over = gallery ? "over a gallery picture" : "over a built-in picture";
        QTest::addRow("a text file %s", over) << text << false << gallery;
        QTest::addRow("an empty file %s", over) << QByteArray() << false << gallery;
        QTest::addRow("a PNG cut short %s", over) << png.left(png.size() / 2) << false << gallery;
        QTest::addRow("a PNG %s", over) << png << true << gallery;
    }
}

} // namespace chosenpictures
