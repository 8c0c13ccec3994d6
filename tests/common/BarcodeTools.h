// Reading barcodes back from label images in tests: zbarimg, and the widths of bars and spaces.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace lbl::test {

struct ReadSymbol
{
    QString type; ///< zbar's name for the symbology: "CODE-128", "EAN-13", "QR-Code", ...
    QString data;
};

/// True when the `zbarimg` program (package zbar-tools) is installed.
bool zbarAvailable();

/// Every symbol `zbarimg` finds in `image` (black = printed). The image is scaled up by `scale`
/// (whole dots stay whole) and given a white border of 10 modules' worth, as zbar needs a quiet zone;
/// the symbols come in zbar's order. Empty when nothing is found or zbarimg is missing.
QList<ReadSymbol> readBarcodes(const QImage& image, int scale = 2);

/// One run along a scan line: a bar (printed dots) or a space.
struct Run
{
    bool bar = false;
    int start = 0;  ///< first dot of the run
    int length = 0; ///< in dots
};

/// The bars and spaces along row `y` of `image` between dots `fromX` and `toX` (exclusive; -1 = to
/// the right edge), a dot being printed where its grey value is below 128. The first and last runs are
/// whatever the line starts and ends with (usually quiet-zone spaces).
QList<Run> scanRuns(const QImage& image, int y, int fromX = 0, int toX = -1);

/// The runs from the first bar to the last bar of row `y` (quiet zones dropped); empty without bars.
QList<Run> barcodeRuns(const QImage& image, int y);

/// The runs of `runs` whose length is not a whole multiple of `moduleDots`, for a test message.
QList<Run> runsOffModule(const QList<Run>& runs, int moduleDots);

} // namespace lbl::test
