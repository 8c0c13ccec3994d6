// Reads delimited text (.csv, .txt): comma, semicolon or tab separated values in one sheet.
#pragma once

#include "sheet/WorkbookReader.h"

#include <QByteArray>
#include <QString>

namespace lbl::sheet {

/// The text of a file in the encoding its byte-order mark names (UTF-8, UTF-16 LE/BE); without one
/// UTF-8 when the bytes are valid UTF-8, otherwise GB18030. The mark itself is dropped.
QString decodeText(const QByteArray& bytes);

/// The delimiter the first lines of `text` use: tab, semicolon or comma, the one found the same
/// number of times (outside quotes) on most of them; comma when none is found.
QChar detectDelimiter(QStringView text);

/// One sheet named after the file, every field a text cell. Quoted fields may hold delimiters,
/// doubled quotes and line breaks; a first line "sep=;" names the delimiter. Throws ImportError for
/// more rows or columns than a sheet can hold.
WorkbookContents readDelimited(const QByteArray& bytes, const QString& fileName);

} // namespace lbl::sheet
