// Fuzz target: reads the input as a zip package holding an .ods workbook.
#include "FuzzSheetCheck.h"
#include "sheet/OdsReader.h"
#include "sheet/Workbook.h"
#include "sheet/ZipPackage.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        const lbl::sheet::ZipPackage package(&buffer, QStringLiteral("input.ods"));
        lbl::fuzz::checkContents(lbl::sheet::readOds(package, QStringLiteral("input.ods")));
    } catch (const lbl::sheet::ImportError&) {
    }
    return 0;
}
