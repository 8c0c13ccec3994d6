// Labels drawn at the printer's own dots, 1 bit per dot, and written as CUPS or PWG raster.
#pragma once

#include "report/Prepare.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace lbl::print {

/// A page as a printer's dots: rows of whole bytes, the first dot in the high bit, 1 = printed.
struct BitmapPage
{
    int widthDots = 0;
    int heightDots = 0;
    qsizetype bytesPerLine = 0;
    QByteArray bits;

    bool isDot(int x, int y) const
    {
        return (static_cast<uchar>(bits.at(y * bytesPerLine + x / 8)) & (0x80 >> (x % 8))) != 0;
    }
};

/// Paints `page` at `dpi`, its size rounded to whole dots, and keeps every dot that is at least half
/// dark. Barcode bars fall on whole dots, as in the PDF painted at the same resolution.
BitmapPage renderBitmap(const report::PreparedPage& page, int dpi);

/// How a raster stream sets up each page.
struct RasterSetup
{
    enum class Kind { Cups, Pwg };
    Kind kind = Kind::Cups;
    int dpi = 203;
    /// The queue's driver file: its defaults and `options` fill the page header as CUPS's own filters
    /// would (darkness, speed, media tracking of a label driver). Empty for PWG raster.
    QByteArray driverFile;
    /// Job options that the driver reads from the page header, e.g. PageSize=Custom.55x30mm.
    QList<QPair<QByteArray, QByteArray>> options;
    /// Copies of each page: a raster driver takes them from the page header, not from the job.
    int copies = 1;
};

/// Writes pages as one raster stream through `sink`, which returns false when the bytes could not
/// be sent. Not copyable; the stream ends with finish() or the destructor.
class RasterWriter
{
public:
    using Sink = std::function<bool(const char* data, qsizetype size)>;

    RasterWriter(Sink sink, RasterSetup setup);
    ~RasterWriter();
    RasterWriter(const RasterWriter&) = delete;
    RasterWriter& operator=(const RasterWriter&) = delete;

    /// False when the setup was not usable (a driver file libcups cannot read); error() says why.
    bool isValid() const;
    /// Writes one page of `pageMm`; false when the sink refused the bytes.
    bool writePage(const BitmapPage& page, QSizeF pageMm);
    /// Ends the stream; false when the sink refused the last bytes.
    bool finish();
    QString error() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace lbl::print
