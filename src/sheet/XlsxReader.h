// Reads an Office Open XML workbook (.xlsx, transitional or strict): its sheets and the active one's cells.
#pragma once

#include "sheet/WorkbookReader.h"

namespace lbl::sheet {

class ZipPackage;

/// Throws ImportError for a package that is no workbook or is damaged. `fileName` names the file
/// in errors.
WorkbookContents readXlsx(const ZipPackage& package, const QString& fileName);

} // namespace lbl::sheet
