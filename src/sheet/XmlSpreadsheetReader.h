// Reads the 2003 XML spreadsheet format, which business systems often save under the name ".xls".
#pragma once

#include "sheet/WorkbookReader.h"

#include <QByteArray>
#include <QString>

namespace lbl::sheet {

/// One sheet per Worksheet, the active one from ExcelWorkbook/ActiveSheet. Merged cells hold their
/// value in their first cell only, as in a workbook. Throws ImportError for damaged XML or a root
/// that is not the spreadsheet's Workbook.
WorkbookContents readXmlSpreadsheet(const QByteArray& bytes, const QString& fileName);

} // namespace lbl::sheet
