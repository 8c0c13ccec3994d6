// What a file handed in as a workbook holds, told from its first bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace lbl::sheet {

enum class FileKind {
    Empty,
    CompoundFile,   ///< .xls, or an encrypted .xlsx
    Zip,            ///< .xlsx, .ods, or another zip archive
    OldBiff,        ///< a BIFF2-4 worksheet or workbook from before Excel 5
    Html,           ///< an HTML page, typically a table saved as .xls by a web system
    XmlSpreadsheet, ///< the 2003 XML spreadsheet format
    OtherXml,
    Text, ///< delimited text
    Picture,
    Pdf,
    Binary,
};

/// How many bytes sniffFileKind() looks at.
constexpr qsizetype SniffBytes = 4096;

/// Looks at the first bytes of a file (up to SniffBytes).
FileKind sniffFileKind(const QByteArray& head);

/// What an unreadable kind is, for a message: "a PNG picture", "a PDF document", ...; empty for
/// kinds that are read.
QString describeKind(FileKind kind, const QByteArray& head);

} // namespace lbl::sheet
