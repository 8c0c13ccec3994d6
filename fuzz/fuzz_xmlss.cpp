// Fuzz target: reads the input as 2003 XML spreadsheet.
#include "FuzzSheetCheck.h"
#include "sheet/Workbook.h"
#include "sheet/XmlSpreadsheetReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        lbl::fuzz::checkContents(lbl::sheet::readXmlSpreadsheet(bytes, QStringLiteral("input")));
    } catch (const lbl::sheet::ImportError&) {
    }
    return 0;
}
