// Reads an OpenDocument spreadsheet (.ods): its tables and the active one's cells.
#pragma once

#include "sheet/WorkbookReader.h"

namespace lbl::sheet {

class ZipPackage;

/// Throws ImportError for a package that is no spreadsheet or is damaged. `fileName` names the
/// file in errors.
WorkbookContents readOds(const ZipPackage& package, const QString& fileName);

} // namespace lbl::sheet
