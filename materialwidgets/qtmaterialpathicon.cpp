/*
 * Builds an icon engine from an SVG file only when the file is exactly the fixed head, one path's
 * data and the fixed tail; any other file yields null. PathReader splits that data into command
 * letters and numbers. parsePathData turns absolute and relative M, L, H, V and Z commands into a
 * QPainterPath, which the engine keeps with non-zero fill. pixmap draws it in black, scaled from a
 * 24-unit square, and paint asks pixmap for device pixels.
 */
#include "materialwidgets/qtmaterialpathicon.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// The icons' side in their own units; every icon of the toolkit is drawn on this square.
constexpr qreal viewSide = 24;

// The head is matched byte for byte, so a file with other spacing, attributes or size is left to
// the SVG engine.
const char svgHead[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"";
const char svgTail[] = "\"/></svg>";

// Reads path data as the SVG grammar writes it: numbers separated by blanks or commas, or by nothing where a sign
// or a second decimal point starts the next one ("10.6.5" is 10.6 and .5).
class PathReader
{
public:
    // Keeps a reference: the string must outlive the reader, as parsePathData's argument does.
    explicit PathReader(const QString &text) : data(text) {}

    void skipSeparators()
    {
        while (at < data.size() && (data.at(at).isSpace() || data.at(at) == QLatin1Char(',')))
            ++at;
    }

    bool atEnd()
    {
        skipSeparators();
        return at >= data.size();
    }

    // A digit, sign or point means more arguments for the last command rather than a new letter.
    bool numberFollows()
    {
        skipSeparators();
        if (at >= data.size())
            return false;
        const QChar c = data.at(at);
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
    }

    QChar command()
    {
        skipSeparators();
        return at < data.size() ? data.at(at++) : QChar();
    }

    // Example: in "1e" the 'e' has no digit after it, so 1 is returned and 'e' is left to be read
    // as a command, which the parser rejects.
    bool number(qreal &value)
    {
        skipSeparators();
        const int start = at;
        if (at < data.size() && (data.at(at) == QLatin1Char('-') || data.at(at) == QLatin1Char('+')))
            ++at;
        int digits = 0;
        while (at < data.size() && data.at(at).isDigit()) {
            ++at;
            ++digits;
        }
        if (at < data.size() && data.at(at) == QLatin1Char('.')) {
            ++at;
            while (at < data.size() && data.at(at).isDigit()) {
                ++at;
                ++digits;
            }
        }
        if (digits == 0)
            return false;
        if (at < data.size() && (data.at(at) == QLatin1Char('e') || data.at(at) == QLatin1Char('E'))) {
            int exponent = at + 1;
            if (exponent < data.size() &&
                (data.at(exponent) == QLatin1Char('-') || data.at(exponent) == QLatin1Char('+')))
                ++exponent;
            if (exponent < data.size() && data.at(exponent).isDigit()) {
                at = exponent;
                while (at < data.size() && data.at(at).isDigit())
                    ++at;
            }
        }
        bool ok = false;
        value = data.midRef(start, at - start).toDouble(&ok);
        return ok;
    }

private:
    const QString &data;
    int at = 0;
};

} // namespace

QtMaterialPathIconEngine::QtMaterialPathIconEngine(const QPainterPath &outline) : shape(outline)
{
    // The SVG renderer fills with the non-zero rule unless a file says otherwise.
    shape.setFillRule(Qt::WindingFill);
}

bool QtMaterialPathIconEngine::parsePathData(const QString &data, QPainterPath &outline)
{
    PathReader reader(data);
    QPainterPath path;
    qreal x = 0, y = 0;   // the current point
    qreal x0 = 0, y0 = 0; // where the current subpath began
    QChar last;
    while (!reader.atEnd()) {
        QChar command;
        // Example: "M5 11 14 11" reads the second pair as a line to (14, 11); data that starts
        // with a number, or numbers after Z, have nothing to repeat and fail.
        if (reader.numberFollows()) {
            // Further coordinates repeat the last command; after a move they are lines.
            if (last.isNull() || last == QLatin1Char('z') || last == QLatin1Char('Z'))
                return false;
            command = last == QLatin1Char('M') ? QChar('L') : last == QLatin1Char('m') ? QChar('l') : last;
        } else {
            command = reader.command();
        }
        const bool relative = command.isLower();
        qreal a = 0, b = 0;
        // Example "M5 11h14v2H5z": M goes to (5, 11), h14 to (19, 11), v2 to (19, 13), H5 to (5,
        // 13), and z closes back to (5, 11).
        switch (command.toLatin1()) {
        case 'M':
        case 'm':
        case 'L':
        case 'l':
            if (!reader.number(a) || !reader.number(b))
                return false;
            if (relative) {
                a += x;
                b += y;
            }
            x = a;
            y = b;
            if (command.toLower() == QLatin1Char('m')) {
                x0 = x;
                y0 = y;
                path.moveTo(x, y);
            } else {
                path.lineTo(x, y);
            }
            break;
        case 'H':
        case 'h':
            if (!reader.number(a))
                return false;
            x = relative ? x + a : a;
            path.lineTo(x, y);
            break;
        case 'V':
        case 'v':
            if (!reader.number(b))
                return false;
            y = relative ? y + b : b;
            path.lineTo(x, y);
            break;
        case 'Z':
        case 'z':
            path.closeSubpath();
            // The current point returns to the subpath's start, so a relative command after Z
            // counts from there.
            x = x0;
            y = y0;
            break;
        default:
            // Any other letter, curves and arcs among them, fails the whole parse.
            return false;
        }
        last = command;
    }
    // Empty data, or data that only moves, gives an empty path and is refused; outline is written
    // only on success.
    if (path.isEmpty())
        return false;
    outline = path;
    return true;
}

QtMaterialPathIconEngine *QtMaterialPathIconEngine::fromFile(const QString &file)
{
    QFile svg(file);
    if (!svg.open(QIODevice::ReadOnly))
        return nullptr;
    // trimmed drops surrounding blanks such as a final newline.
    const QByteArray text = svg.readAll().trimmed();
    // sizeof counts the closing NUL, hence the minus one.
    const int head = int(sizeof svgHead) - 1;
    const int tail = int(sizeof svgTail) - 1;
    // The size check leaves at least one byte of path data.
    if (!text.startsWith(svgHead) || !text.endsWith(svgTail) || text.size() <= head + tail)
        return nullptr;
    const QByteArray data = text.mid(head, text.size() - head - tail);
    // A quote or an angle bracket means the middle is not bare path data, as when a second element
    // follows the path.
    if (data.contains('"') || data.contains('<') || data.contains('>'))
        return nullptr;
    QPainterPath outline;
    if (!parsePathData(QString::fromLatin1(data), outline))
        return nullptr;
    return new QtMaterialPathIconEngine(outline);
}

void QtMaterialPathIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // Example: a 24 x 24 rect on a device of ratio 2 asks for 48 x 48, which drawPixmap fits back
    // into the rect.
    QSize size = rect.size();
    if (painter->device())
        size *= painter->device()->devicePixelRatioF();
    painter->drawPixmap(rect, pixmap(size, mode, state));
}

// The state is ignored: on and off draw alike.
QPixmap QtMaterialPathIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    // The largest square inside size: 48 x 32 gives 32 x 32, and a zero side gives an empty size
    // and so a null pixmap.
    const QSize drawn = QSize(int(viewSide), int(viewSide)).scaled(size, Qt::KeepAspectRatio);
    if (drawn.isEmpty())
        return QPixmap();
    QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(drawn.width() / viewSide, drawn.height() / viewSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(shape);
    painter.end();
    QPixmap drawnPixmap = QPixmap::fromImage(image);
    // The other modes are derived from the normal picture by the style, as for every icon of the toolkit.
    if (auto *style = QApplication::style()) {
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QPixmap generated = style->generatedIconPixmap(mode, drawnPixmap, &option);
        // A null pixmap from the style falls back to the plain drawing.
        if (!generated.isNull())
            return generated;
    }
    return drawnPixmap;
}

QIconEngine *QtMaterialPathIconEngine::clone() const
{
    return new QtMaterialPathIconEngine(shape);
}

QString QtMaterialPathIconEngine::key() const
{
    return QStringLiteral("QtMaterialPathIconEngine");
}
