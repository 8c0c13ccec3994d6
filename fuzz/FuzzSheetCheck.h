// What every workbook fuzz target checks of what a reader gave: a used range values() accepts.
#pragma once

#include "sheet/CellAddress.h"
#include "sheet/StoredSheet.h"
#include "sheet/WorkbookReader.h"

#include <cstdlib>
#include <optional>

namespace lbl::fuzz {

inline void checkContents(const sheet::WorkbookContents& contents)
{
    if (contents.sheets.empty() || contents.activeSheet < 0
        || contents.activeSheet >= qsizetype(contents.sheets.size())) {
        std::abort(); // a reader must give at least one sheet and a valid active one
    }
    const sheet::Sheet& sheet = *contents.sheets[size_t(contents.activeSheet)];
    const QString range = sheet.usedRangeAddress();
    const std::optional<sheet::CellRange> parsed = sheet::parseRange(range);
    if (!parsed) {
        std::abort();
    }
    if (parsed->rowCount() * parsed->columnCount() > sheet::StoredSheet::MaxGridCells) {
        return; // refused by contract
    }
    const sheet::CellGrid grid = sheet.values(range);
    if (grid.rowCount() > 0 && grid.columnCount() > 0) {
        (void)grid.at(grid.rowCount(), grid.columnCount()).hasValue();
    }
}

} // namespace lbl::fuzz
