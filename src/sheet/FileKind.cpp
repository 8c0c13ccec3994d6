// What a file handed in as a workbook holds, told from its first bytes.
#include "sheet/FileKind.h"

#include "sheet/CompoundFile.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QtEndian>

namespace lbl::sheet {

namespace {

bool startsWith(const QByteArray& head, const char* magic, qsizetype length)
{
    return head.size() >= length && std::equal(magic, magic + length, head.constData());
}

// BIFF2-4 files are bare record streams: a BOF record (0x0009, 0x0209, 0x0409) whose length fits
// its version, then the version and the kind of sheet.
bool isOldBiff(const QByteArray& head)
{
    if (head.size() < 8) {
        return false;
    }
    const quint16 id = qFromLittleEndian<quint16>(head.constData());
    const quint16 length = qFromLittleEndian<quint16>(head.constData() + 2);
    if (id != 0x0009 && id != 0x0209 && id != 0x0409) {
        return false;
    }
    if (length < 4 || length > 20) {
        return false;
    }
    const quint16 kind = qFromLittleEndian<quint16>(head.constData() + 6);
    return kind == 0x0010 || kind == 0x0020 || kind == 0x0040 || kind == 0x0100;
}

// The start of a text in whatever encoding its byte-order mark names, lower-cased, or a null
// string when the bytes do not look like text.
QString textStart(const QByteArray& head)
{
    if (startsWith(head, "\xFF\xFE", 2) || startsWith(head, "\xFE\xFF", 2)) {
        const bool little = head.at(0) == '\xFF';
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QString(decoder.decode(head.mid(2, (head.size() - 2) & ~qsizetype(1)))).toLower();
    }
    QByteArray bytes = head;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    if (bytes.contains('\0')) {
        return {};
    }
    return QString::fromLatin1(bytes).toLower();
}

} // namespace

FileKind sniffFileKind(const QByteArray& head)
{
    if (head.isEmpty()) {
        return FileKind::Empty;
    }
    if (CompoundFile::hasSignature(head)) {
        return FileKind::CompoundFile;
    }
    // An empty archive starts with its end record.
    if (startsWith(head, "PK\x03\x04", 4) || startsWith(head, "PK\x05\x06", 4)) {
        return FileKind::Zip;
    }
    if (isOldBiff(head)) {
        return FileKind::OldBiff;
    }
    if (startsWith(head, "\x89PNG", 4) || startsWith(head, "\xFF\xD8\xFF", 3) || startsWith(head, "GIF8", 4)
        || startsWith(head, "II*\0", 4) || startsWith(head, "MM\0*", 4)
        || (startsWith(head, "RIFF", 4) && head.mid(8, 4) == "WEBP")
        || (startsWith(head, "BM", 2) && head.size() >= 26 && head.mid(6, 4) == QByteArray(4, '\0'))) {
        return FileKind::Picture;
    }
    if (startsWith(head, "%PDF", 4)) {
        return FileKind::Pdf;
    }
    const QString text = textStart(head);
    if (text.isNull()) {
        return FileKind::Binary;
    }
    const QString start = text.trimmed();
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<?mso-application"))) {
        if (text.contains(QLatin1String("urn:schemas-microsoft-com:office:spreadsheet"))
            && (text.contains(QLatin1String("<workbook")) || text.contains(QLatin1String(":workbook")))) {
            return FileKind::XmlSpreadsheet;
        }
        return text.contains(QLatin1String("<html")) ? FileKind::Html : FileKind::OtherXml;
    }
    if (start.startsWith(QLatin1String("<!doctype html")) || start.startsWith(QLatin1String("<html"))
        || start.startsWith(QLatin1String("<table")) || start.startsWith(QLatin1String("<meta"))
        || start.startsWith(QLatin1String("<head")) || start.startsWith(QLatin1String("<body"))
        || (start.startsWith(QLatin1String("<!--")) && text.contains(QLatin1String("<table")))) {
        return FileKind::Html;
    }
    return FileKind::Text;
}

QString describeKind(FileKind kind, const QByteArray& head)
{
    switch (kind) {
    case FileKind::Picture:
        if (startsWith(head, "\x89PNG", 4)) {
            return QCoreApplication::translate("lbl::sheet", "a PNG picture");
        }
        if (startsWith(head, "\xFF\xD8\xFF", 3)) {
            return QCoreApplication::translate("lbl::sheet", "a JPEG picture");
        }
        if (startsWith(head, "GIF8", 4)) {
            return QCoreApplication::translate("lbl::sheet", "a GIF picture");
        }
        if (startsWith(head, "RIFF", 4)) {
            return QCoreApplication::translate("lbl::sheet", "a WebP picture");
        }
        if (startsWith(head, "BM", 2)) {
            return QCoreApplication::translate("lbl::sheet", "a BMP picture");
        }
        return QCoreApplication::translate("lbl::sheet", "a TIFF picture");
    case FileKind::Pdf:
        return QCoreApplication::translate("lbl::sheet", "a PDF document");
    case FileKind::OtherXml:
        return QCoreApplication::translate("lbl::sheet", "an XML file that is not a spreadsheet");
    case FileKind::Binary:
        return QCoreApplication::translate("lbl::sheet", "binary data of no known spreadsheet format");
    default:
        return {};
    }
}

} // namespace lbl::sheet
