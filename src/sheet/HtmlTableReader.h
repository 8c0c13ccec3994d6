// Reads the first table of an HTML page, which web shops and ERP systems save as ".xls".
#pragma once

#include "sheet/WorkbookReader.h"

#include <QByteArray>
#include <QString>

namespace lbl::sheet {

/// One sheet of text cells from the page's first table: rowspan and colspan repeat a cell's text
/// over the cells it spans, character references are decoded, <br> is a line break and other white
/// space runs become one space. The encoding comes from a byte-order mark, else the page's meta
/// charset, else as for delimited text. Throws ImportError when the page holds no table.
WorkbookContents readHtmlTable(const QByteArray& bytes, const QString& fileName);

/// The text with its character references (&amp; &#20013; &#x4E2D; &nbsp; ...) decoded; unknown
/// ones stay as written.
QString decodeEntities(QStringView text);

} // namespace lbl::sheet
