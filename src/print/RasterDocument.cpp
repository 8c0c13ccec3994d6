// Label pages rendered without antialiasing on whole dots, then thresholded to the printer's bits.
#include "print/RasterDocument.h"

#include "print/DriverFile.h"
#include "report/Painter.h"
#include "report/Units.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/raster.h>

// Label drivers are described by their PPD files, and libcups keeps the PPD functions (deprecated in
// favour of driverless printing) as the only way to read one and to set up its raster pages.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace lbl::print {

BitmapPage renderBitmap(const report::PreparedPage& page, int dpi)
{
    Q_ASSERT(dpi > 0);
    BitmapPage bitmap;
    bitmap.widthDots = report::wholeDots(page.sizeMm.width(), dpi);
    bitmap.heightDots = report::wholeDots(page.sizeMm.height(), dpi);
    bitmap.bytesPerLine = (bitmap.widthDots + 7) / 8;
    QImage image(bitmap.widthDots, bitmap.heightDots, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The printer has no grey: a half-covered dot must print or not, never smear a bar edge.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        report::paintPage(painter, page,
                          QRectF(0, 0, report::mmToDots(page.sizeMm.width(), dpi),
                                 report::mmToDots(page.sizeMm.height(), dpi)),
                          dpi, dpi);
    }
    bitmap.bits = QByteArray(bitmap.bytesPerLine * bitmap.heightDots, '\0');
    auto* out = reinterpret_cast<uchar*>(bitmap.bits.data());
    for (int y = 0; y < bitmap.heightDots; ++y) {
        const uchar* row = image.constScanLine(y);
        uchar* bits = out + y * bitmap.bytesPerLine;
        for (int x = 0; x < bitmap.widthDots; ++x) {
            if (row[x] < 128) {
                bits[x / 8] = static_cast<uchar>(bits[x / 8] | (0x80 >> (x % 8)));
            }
        }
    }
    return bitmap;
}

struct RasterWriter::State
{
    Sink sink;
    RasterSetup setup;
    cups_raster_t* raster = nullptr;
    cups_page_header2_t base{};
    bool valid = false;
    bool failed = false;
    QString error;

    static ssize_t write(void* context, unsigned char* data, size_t size)
    {
        auto* state = static_cast<State*>(context);
        if (state->failed
            || !state->sink(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))) {
            state->failed = true;
            return -1;
        }
        return static_cast<ssize_t>(size);
    }
};

namespace {

// The page header CUPS's own pipeline would give the driver, from its file and the job's options.
bool driverHeader(const RasterSetup& setup, cups_page_header2_t& header, QString& error)
{
    ppd_file_t* ppd = openDriverFile(setup.driverFile);
    if (ppd == nullptr) {
        error = QCoreApplication::translate("lbl::print", "the printer's driver file cannot be read");
        return false;
    }
    ppdMarkDefaults(ppd);
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : setup.options) {
        count = cupsAddOption(name.constData(), value.constData(), count, &options);
    }
    cupsMarkOptions(ppd, count, options);
    const bool ok = cupsRasterInterpretPPD(&header, ppd, count, options, nullptr) == 0;
    cupsFreeOptions(count, options);
    ppdClose(ppd);
    if (!ok) {
        error = QCoreApplication::translate("lbl::print", "the printer's driver gives no page setup: %1")
                    .arg(QString::fromUtf8(cupsRasterErrorString()));
    }
    return ok;
}

} // namespace

RasterWriter::RasterWriter(Sink sink, RasterSetup setup)
    : m_state(std::make_unique<State>())
{
    m_state->sink = std::move(sink);
    m_state->setup = std::move(setup);
    cups_page_header2_t& header = m_state->base;
    if (m_state->setup.kind == RasterSetup::Kind::Cups) {
        if (!driverHeader(m_state->setup, header, m_state->error)) {
            return;
        }
    } else {
        pwg_media_t* media = pwgMediaForPWG("na_index-4x6_4x6in");
        if (cupsRasterInitPWGHeader(&header, media, "black_1", m_state->setup.dpi, m_state->setup.dpi,
                                    "one-sided", nullptr)
            == 0) {
            m_state->error = QString::fromUtf8(cupsRasterErrorString());
            return;
        }
    }
    header.NumCopies = static_cast<unsigned>(std::max(m_state->setup.copies, 1));
    header.HWResolution[0] = static_cast<unsigned>(m_state->setup.dpi);
    header.HWResolution[1] = static_cast<unsigned>(m_state->setup.dpi);
    header.cupsBitsPerColor = 1;
    header.cupsBitsPerPixel = 1;
    header.cupsNumColors = 1;
    header.cupsColorOrder = CUPS_ORDER_CHUNKED;
    if (m_state->setup.kind == RasterSetup::Kind::Cups) {
        header.cupsColorSpace = CUPS_CSPACE_K;
    }
    m_state->raster = cupsRasterOpenIO(&State::write, m_state.get(),
                                       m_state->setup.kind == RasterSetup::Kind::Pwg ? CUPS_RASTER_WRITE_PWG
                                                                                     : CUPS_RASTER_WRITE);
    m_state->valid = m_state->raster != nullptr;
    if (!m_state->valid) {
        m_state->error = QString::fromUtf8(cupsRasterErrorString());
    }
}

RasterWriter::~RasterWriter()
{
    if (m_state->raster != nullptr) {
        cupsRasterClose(m_state->raster);
    }
}

bool RasterWriter::isValid() const
{
    return m_state->valid;
}

QString RasterWriter::error() const
{
    return m_state->error;
}

bool RasterWriter::writePage(const BitmapPage& page, QSizeF pageMm)
{
    if (!m_state->valid || m_state->failed) {
        return false;
    }
    cups_page_header2_t header = m_state->base;
    const float widthPt = static_cast<float>(report::mmToPoints(pageMm.width()));
    const float heightPt = static_cast<float>(report::mmToPoints(pageMm.height()));
    header.PageSize[0] = static_cast<unsigned>(std::lround(widthPt));
    header.PageSize[1] = static_cast<unsigned>(std::lround(heightPt));
    header.cupsPageSize[0] = widthPt;
    header.cupsPageSize[1] = heightPt;
    header.ImagingBoundingBox[0] = 0;
    header.ImagingBoundingBox[1] = 0;
    header.ImagingBoundingBox[2] = header.PageSize[0];
    header.ImagingBoundingBox[3] = header.PageSize[1];
    header.cupsImagingBBox[0] = 0;
    header.cupsImagingBBox[1] = 0;
    header.cupsImagingBBox[2] = widthPt;
    header.cupsImagingBBox[3] = heightPt;
    header.Margins[0] = 0;
    header.Margins[1] = 0;
    header.cupsWidth = static_cast<unsigned>(page.widthDots);
    header.cupsHeight = static_cast<unsigned>(page.heightDots);
    header.cupsBytesPerLine = static_cast<unsigned>(page.bytesPerLine);
    if (m_state->setup.kind == RasterSetup::Kind::Pwg) {
        header.cupsInteger[CUPS_RASTER_PWG_TotalPageCount] = 0;
        header.cupsInteger[CUPS_RASTER_PWG_ImageBoxRight] = header.cupsWidth;
        header.cupsInteger[CUPS_RASTER_PWG_ImageBoxBottom] = header.cupsHeight;
    }
    if (cupsRasterWriteHeader2(m_state->raster, &header) == 0) {
        m_state->failed = true;
        return false;
    }
    QByteArray row(page.bytesPerLine, '\0');
    for (int y = 0; y < page.heightDots; ++y) {
        std::memcpy(row.data(), page.bits.constData() + y * page.bytesPerLine,
                    static_cast<size_t>(page.bytesPerLine));
        if (cupsRasterWritePixels(m_state->raster, reinterpret_cast<unsigned char*>(row.data()),
                                  header.cupsBytesPerLine)
            == 0) {
            m_state->failed = true;
            return false;
        }
    }
    return !m_state->failed;
}

bool RasterWriter::finish()
{
    if (m_state->raster != nullptr) {
        cupsRasterClose(m_state->raster);
        m_state->raster = nullptr;
    }
    return m_state->valid && !m_state->failed;
}

} // namespace lbl::print
