/*
 * Streams a one-sheet, all-text xlsx workbook into a zip package made by the archive module,
 * written through a QSaveFile so that the path changes only when commit succeeds. begin opens the
 * save file, the archive and the worksheet entry; addRow appends each row's XML as bytes to a
 * buffer that is written to the entry once it passes flushSize. commit ends the sheet, writes the
 * small fixed parts with QXmlStreamWriter, closes the archive and then either commits or cancels
 * the file. Failures are sticky: the first reason is kept, later calls refuse, and cancel and the
 * destructor both go through commit with the failed flag already set.
 */
#include "core/xlsxwriter.h"

#include "core/archivemodule.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>

namespace {

const QString mainNamespace = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString relationshipsNamespace = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString officeRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// Named in begin and in the content types; the workbook relationship's target
// "worksheets/sheet1.xml" is the same part, given relative to xl/, and must change with it.
const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

// The package is written through this device rather than into the save file directly: the zip library closes the
// device it wrote to, and a save file may only be committed or cancelled, never closed.
class SaveFileDevice : public QIODevice
{
public:
    // Does not own the file; Private declares file before device, so the file exists when this is
    // built.
    explicit SaveFileDevice(QSaveFile *file) : target(file) {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return target->size(); }
    // Moves both the save file and QIODevice's own position, so that pos() and the file's position
    // stay the same.
    bool seek(qint64 pos) override { return target->seek(pos) && QIODevice::seek(pos); }

protected:
    // Write only: every read fails.
    qint64 readData(char *, qint64) override { return -1; }
    // A short write by the save file is passed on as its count, so the caller sees it.
    qint64 writeData(const char *data, qint64 length) override { return target->write(data, length); }

private:
    QSaveFile *target;
};

// The XML 1.0 character ranges: 0x1 and 0xFFFE are out, tab and 0xE000 are in.
bool isXmlCharacter(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Text a cell holds as it is, the usual case: within a cell's length, of characters below the surrogates that XML
// carries, and with nothing that reads as an escape. Anything else takes the careful path.
bool isPlainCellText(const QString &text)
{
    // Longer text goes the careful way, which cuts it.
    if (text.size() > XlsxWriter::maxCellLength)
        return false;
    const QChar *c = text.constData();
    const QChar *end = c + text.size();
    for (; c != end; ++c) {
        const ushort u = c->unicode();
        // The check u >= 0xD800 also sends legal characters from 0xE000 upwards the careful way;
        // that path keeps them, so only the speed differs.
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u >= 0xD800)
            return false;
        // Any "_x" goes the careful way, which rewrites only a complete _xHHHH_.
        if (u == '_' && c + 1 != end && c[1] == QLatin1Char('x'))
            return false;
    }
    return true;
}

// For n >= 0: digits fill the buffer from its end, so 305 is stored as '5', '0', '3' backwards and
// appended as "305"; twelve places hold any int.
void appendNumber(QByteArray &out, int n)
{
    char digits[12];
    int at = sizeof digits;
    do {
        digits[--at] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    out.append(digits + at, int(sizeof digits) - at);
}

// The letters of a column from 1: A ... Z, AA ...
void appendColumnLetters(QByteArray &out, int column)
{
    char letters[8];
    int at = sizeof letters;
    // Bijective base 26: for 28, (27 % 26) gives 'B' and then n = 27 / 26 = 1 gives 'A', so "AB".
    // The at > 0 guard stops at eight letters.
    for (int n = column; n > 0 && at > 0; n = (n - 1) / 26)
        letters[--at] = char('A' + (n - 1) % 26);
    out.append(letters + at, int(sizeof letters) - at);
}

// Text as element content, escaped as an XML writer escapes it: the markup characters and the double quote.
void appendEscaped(QByteArray &out, const QString &text)
{
    // Scanning UTF-8 bytes is exact, because the four markup characters are ASCII bytes that never
    // occur inside a multibyte sequence. The text between entities is copied in one append.
    const QByteArray utf8 = text.toUtf8();
    const char *bytes = utf8.constData();
    int from = 0;
    for (int i = 0; i < utf8.size(); ++i) {
        const char *entity = nullptr;
        switch (bytes[i]) {
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '"':
            entity = "&quot;";
            break;
        default:
            // Any other byte stays in the pending run, which is copied when an entity or the end
            // is reached.
            continue;
        }
        out.append(bytes + from, i - from);
        out.append(entity);
        from = i + 1;
    }
    out.append(bytes + from, utf8.size() - from);
}

} // namespace

struct XlsxWriter::Private
{
    // The initialisers run in declaration order, so file is built before device takes its address.
    Private(const QString &path, const ArchiveModule &module) : archives(module), file(path), device(&file) {}

    const ArchiveModule &archives;
    QSaveFile file;
    SaveFileDevice device;
    // The package; null until begun, and when the archive module cannot be loaded.
    std::unique_ptr<ZipArchive> zip;
    // The worksheet's entry while it is written.
    QIODevice *sheet = nullptr;
    // The sheet's XML gathers here and goes into the package in large pieces, which compress far faster than
    // many small writes. Its shape is fixed, so it is written as bytes directly: an XML writer would take each
    // cell token by token, which costs several times the compression.
    QByteArray pending;
    QString sheetName;
    QString error;
    // Counts the rows added so far; each new row takes the next number as its r attribute, from 1.
    int rows = 0;
    // Set by the first call to begin, even a failing one, so begin runs once and commit knows
    // there is something to clean up.
    bool begun = false;
    bool failed = false;
    bool done = false;

    static constexpr qint64 flushSize = 256 * 1024;

    // Called only while sheet is open. A short write marks the failure; the buffer is emptied
    // either way.
    bool flush()
    {
        if (!pending.isEmpty() && sheet->write(pending) != pending.size())
            fail(QStringLiteral("cannot write the worksheet"));
        pending.resize(0);
        return !failed;
    }

    // The first reason wins: a later "cancelled" does not hide the write error that came before
    // it.
    void fail(const QString &text)
    {
        if (!failed)
            error = text;
        failed = true;
    }

    // The parts use the library's default deflate level; closeEntry runs even after a writer
    // error, so the entry is always ended before the failure is reported.
    bool writePart(const QString &name, const std::function<void(QXmlStreamWriter &)> &body)
    {
        QIODevice *part = zip->addEntry(name, QString(), -1);
        if (!part) {
            fail(QStringLiteral("cannot add %1 to the workbook").arg(name));
            return false;
        }
        QXmlStreamWriter writer(part);
        writer.writeStartDocument(QStringLiteral("1.0"), true);
        body(writer);
        writer.writeEndDocument();
        const bool written = !writer.hasError();
        if (!zip->closeEntry() || !written) {
            fail(QStringLiteral("cannot write %1").arg(name));
            return false;
        }
        return true;
    }

    void writeRelationship(QXmlStreamWriter &w, const QString &id, const QString &type, const QString &target)
    {
        w.writeStartElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), id);
        w.writeAttribute(QStringLiteral("Type"), officeRelationships + "/" + type);
        w.writeAttribute(QStringLiteral("Target"), target);
        w.writeEndElement();
    }

    bool writePackageParts()
    {
        // Default entries give a type to every .rels and .xml part; Override entries name the
        // three parts whose type differs.
        const auto contentTypes = [](QXmlStreamWriter &w) {
            w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
            w.writeStartElement(QStringLiteral("Types"));
            const auto byExtension = [&w](const QString &extension, const QString &type) {
                w.writeStartElement(QStringLiteral("Default"));
                w.writeAttribute(QStringLiteral("Extension"), extension);
                w.writeAttribute(QStringLiteral("ContentType"), type);
                w.writeEndElement();
            };
            const auto byPart = [&w](const QString &part, const QString &type) {
                w.writeStartElement(QStringLiteral("Override"));
                w.writeAttribute(QStringLiteral("PartName"), part);
                w.writeAttribute(QStringLiteral("ContentType"), type);
                w.writeEndElement();
            };
            const QString office = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");
            byExtension("rels", "application/vnd.openxmlformats-package.relationships+xml");
            byExtension("xml", "application/xml");
            byPart("/xl/workbook.xml", office + "sheet.main+xml");
            byPart("/" + sheetPart, office + "worksheet+xml");
            byPart("/xl/styles.xml", office + "styles+xml");
            w.writeEndElement();
        };
        const auto packageRelationships = [this](QXmlStreamWriter &w) {
            w.writeDefaultNamespace(relationshipsNamespace);
            w.writeStartElement(QStringLiteral("Relationships"));
            writeRelationship(w, "rId1", "officeDocument", "xl/workbook.xml");
            w.writeEndElement();
        };
        const auto workbook = [this](QXmlStreamWriter &w) {
            w.writeDefaultNamespace(mainNamespace);
            w.writeNamespace(officeRelationships, QStringLiteral("r"));
            // The elements are namespaced but carry no prefix, because the main namespace is the
            // default; only the sheet's id attribute takes the r prefix.
            w.writeStartElement(mainNamespace, QStringLiteral("workbook"));
            w.writeStartElement(mainNamespace, QStringLiteral("sheets"));
            w.writeStartElement(mainNamespace, QStringLiteral("sheet"));
            w.writeAttribute(QStringLiteral("name"), sheetName);
            w.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
            w.writeAttribute(officeRelationships, QStringLiteral("id"), QStringLiteral("rId1"));
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        };
        const auto workbookRelationships = [this](QXmlStreamWriter &w) {
            w.writeDefaultNamespace(relationshipsNamespace);
            w.writeStartElement(QStringLiteral("Relationships"));
            writeRelationship(w, "rId1", "worksheet", "worksheets/sheet1.xml");
            writeRelationship(w, "rId2", "styles", "styles.xml");
            w.writeEndElement();
        };
        // The least a spreadsheet program expects: one font, the two required fills, one border, one cell format.
        const auto styles = [](QXmlStreamWriter &w) {
            w.writeDefaultNamespace(mainNamespace);
            w.writeStartElement(QStringLiteral("styleSheet"));
            w.writeStartElement(QStringLiteral("fonts"));
            w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
            w.writeStartElement(QStringLiteral("font"));
            w.writeEmptyElement(QStringLiteral("sz"));
            w.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
            w.writeEmptyElement(QStringLiteral("name"));
            w.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("fills"));
            w.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
            for (const char *pattern : {"none", "gray125"}) {
                w.writeStartElement(QStringLiteral("fill"));
                w.writeEmptyElement(QStringLiteral("patternFill"));
                w.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
                w.writeEndElement();
            }
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("borders"));
            w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
            w.writeStartElement(QStringLiteral("border"));
            for (const char *side : {"left", "right", "top", "bottom", "diagonal"})
                w.writeEmptyElement(QString::fromLatin1(side));
            w.writeEndElement();
            w.writeEndElement();
            // The one entry of cellStyleXfs has no xfId; the one entry of cellXfs points at it
            // with xfId 0.
            const auto format = [&w](bool withStyle) {
                w.writeEmptyElement(QStringLiteral("xf"));
                w.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
                if (withStyle)
                    w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            };
            w.writeStartElement(QStringLiteral("cellStyleXfs"));
            w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
            format(false);
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("cellXfs"));
            w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
            format(true);
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("cellStyles"));
            w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
            w.writeEmptyElement(QStringLiteral("cellStyle"));
            w.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
            w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
            w.writeEndElement();
            w.writeEndElement();
        };
        // && stops at the first part that fails, whose reason writePart has already recorded.
        return writePart("[Content_Types].xml", contentTypes) && writePart("_rels/.rels", packageRelationships) &&
               writePart("xl/workbook.xml", workbook) &&
               writePart("xl/_rels/workbook.xml.rels", workbookRelationships) && writePart("xl/styles.xml", styles);
    }
};

XlsxWriter::XlsxWriter(const QString &path, const ArchiveModule &archives) : d(new Private(path, archives)) {}

// An uncommitted writer cancels, so an unfinished package never replaces the file.
XlsxWriter::~XlsxWriter()
{
    if (!d->done)
        cancel();
}

bool XlsxWriter::begin(const QString &sheetName)
{
    // A second begin, or one after any failure, is refused.
    if (d->begun || d->failed)
        return false;
    d->begun = true;
    d->sheetName = sheetName;
    if (!d->file.open(QIODevice::WriteOnly)) {
        d->fail(d->file.errorString());
        return false;
    }
    QString noModule;
    // When the module cannot make an archive, its own reason becomes the error.
    d->zip = d->archives.newArchive(&noModule);
    if (!d->zip) {
        d->fail(noModule);
        return false;
    }
    if (!d->device.open(QIODevice::WriteOnly) || !d->zip->createOnDevice(&d->device)) {
        d->fail(QStringLiteral("cannot start the workbook"));
        return false;
    }
    // The fastest deflate: the sheet is most of the package.
    d->sheet = d->zip->addEntry(sheetPart, QString(), 1);
    if (!d->sheet) {
        d->fail(QStringLiteral("cannot start the worksheet"));
        return false;
    }
    // Room for the flush threshold plus the row that crosses it, so the buffer seldom grows.
    d->pending.reserve(int(Private::flushSize) + 64 * 1024);
    d->pending.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"");
    d->pending.append(mainNamespace.toLatin1());
    d->pending.append("\"><sheetData>");
    return true;
}

// Every cell is written, empty ones too, each as an inline string. Row 2, cell index 2 gives
// r="C2".
bool XlsxWriter::addRow(const QStringList &cells)
{
    if (!d->begun || d->failed || d->done)
        return false;
    const int row = ++d->rows;
    QByteArray &out = d->pending;
    out.append("<row r=\"");
    appendNumber(out, row);
    out.append("\">");
    for (int i = 0; i < cells.size(); ++i) {
        // Cells are cut and escaped here, so the fast byte path below only ever sees text XML can
        // carry.
        const QString text = cellText(cells.at(i));
        out.append("<c r=\"");
        appendColumnLetters(out, i + 1);
        appendNumber(out, row);
        out.append("\" t=\"inlineStr\"><is>");
        // Marked preserve only when the text begins or ends with a space, which the reader would
        // otherwise trim.
        if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
            out.append("<t xml:space=\"preserve\">");
        else
            out.append("<t>");
        appendEscaped(out, text);
        out.append("</t></is></c>");
    }
    out.append("</row>");
    // Writes only once the buffer reaches flushSize; before that a row always succeeds.
    return out.size() < Private::flushSize || d->flush();
}

bool XlsxWriter::commit()
{
    if (!d->begun || d->done)
        return false;
    // On the normal path the sheet is closed after the final flush; a failed flush still lets
    // closeEntry run, and the first reason is kept.
    if (!d->failed) {
        d->pending.append("</sheetData></worksheet>\n");
        d->flush();
        const bool whole = d->zip->closeEntry();
        d->sheet = nullptr;
        if (!whole)
            d->fail(QStringLiteral("cannot write the worksheet"));
    }
    // After an earlier failure the sheet entry is still open and must be ended before the archive
    // closes.
    if (d->sheet) {
        static_cast<void>(d->zip->closeEntry()); // failed already: its outcome adds nothing
        d->sheet = nullptr;
    }
    // The package parts are skipped once anything has failed; the archive is closed and the file
    // dropped regardless.
    if (!d->failed)
        d->writePackageParts();
    // zip is null when the module gave no archive.
    if (d->zip && d->zip->isOpen()) {
        const bool finished = d->zip->close();
        if (!d->failed && !finished)
            d->fail(QStringLiteral("cannot finish the workbook"));
    }
    d->done = true;
    // cancelWriting makes the following commit discard the temporary file, leaving whatever was at
    // the path; a file that never opened needs neither call.
    if (d->failed) {
        if (d->file.isOpen()) {
            d->file.cancelWriting();
            d->file.commit();
        }
        return false;
    }
    // Only here does the finished workbook replace the file at the path.
    if (!d->file.commit()) {
        d->fail(d->file.errorString());
        return false;
    }
    return true;
}

void XlsxWriter::cancel()
{
    if (d->done)
        return;
    d->fail(QStringLiteral("cancelled"));
    // failed is set before commit runs, so commit takes its failure path; a writer that was never
    // begun is simply marked done.
    if (d->begun)
        static_cast<void>(commit()); // cancelled already: its outcome adds nothing
    d->done = true;
}

int XlsxWriter::rowCount() const
{
    return d->rows;
}

QString XlsxWriter::errorString() const
{
    return d->error;
}

// The same letters as appendColumnLetters without its cap: (702, 1) gives 'Z' and then n = 701 /
// 26 = 26 gives 'Z', so "ZZ1". A column below 1 yields the row number alone.
QString XlsxWriter::cellReference(int column, int row)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters + QString::number(row);
}

QString XlsxWriter::cellText(const QString &text)
{
    if (isPlainCellText(text))
        return text;
    // A literal "_xHHHH_" would read back as the character it names; its underscore is escaped itself.
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString source = text;
    if (source.contains(QLatin1String("_x")))
        source.replace(escapeLike, QStringLiteral("_x005F_\\1"));

    QString out;
    out.reserve(source.size());
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        uint code = c.unicode();
        int width = 1;
        // A valid surrogate pair is taken as one code point of width 2, so the cut below never
        // splits it.
        if (c.isHighSurrogate() && i + 1 < source.size() && source.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, source.at(i + 1));
            width = 2;
        }
        // Stops at the first character that would overflow the cell, dropping the rest.
        if (out.size() + width > maxCellLength)
            break;
        if (isXmlCharacter(code) && !(width == 1 && c.isSurrogate()))
            out.append(source.midRef(i, width));
        else if (code < 0x10000 && !c.isSurrogate() && out.size() + 7 <= maxCellLength)
            out.append(QString::asprintf("_x%04X_", code));
        else if (c.isSurrogate())
            out.append(QChar(QChar::ReplacementCharacter));
        // Skips the low half of a pair that has just been consumed.
        i += width - 1;
    }
    return out;
}
