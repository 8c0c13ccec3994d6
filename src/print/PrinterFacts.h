// Everything a print run needs to know of a queue, asked of CUPS once per run.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace lbl::print {

/// A size the queue's driver offers by name.
struct MediaSize
{
    QString name;  ///< the driver's keyword, e.g. "w288h360", what the PageSize option takes
    QString text;  ///< what the driver shows, e.g. "4.00x5.00\""
    QSizeF sizeMm; ///< width across the print head x length
};

/// How the labels travel to the queue.
enum class Route {
    Pdf,        ///< the exact PDF; CUPS's filters (or the printer) render it
    CupsRaster, ///< the engine's own 1-bit pages, straight into the driver's raster filter
    PwgRaster,  ///< the engine's own 1-bit pages as PWG raster, for driverless printers
};

/// One look at a queue.
struct PrinterFacts
{
    QString name; ///< as asked; CUPS's own spelling when it exists
    bool exists = false;
    /// Why the CUPS server cannot be reached; then nothing else is known.
    std::optional<QString> unreachable;
    bool acceptingJobs = false;
    bool enabled = false; ///< false when the queue is stopped
    QString stateMessage;
    QStringList stateReasons; ///< other than "none"
    int dpi = 0;              ///< 0: CUPS states none
    QStringList documentFormats;
    QString deviceUri;
    QString deviceId;   ///< the IEEE 1284 device ID CUPS reports, may be empty
    QString commandSet; ///< its command-set field (CMD or COMMAND SET), e.g. "ZPL"
    QString makeAndModel;
    bool hasDriver = false; ///< the queue has a driver file (PPD)
    QByteArray driverFile;  ///< that file's text, for the raster page setup
    bool takesCupsRaster = false;
    bool takesPwgRaster = false;
    bool oneBitRaster = false; ///< the driver's raster is 1 bit per dot, black (a label or mono printer)
    QVector<MediaSize> mediaSizes;
    bool customSizes = false;
    QSizeF customMinMm;
    QSizeF customMaxMm;

    /// The resolution, or `fallback` when CUPS states none.
    int dpiOr(int fallback) const { return dpi > 0 ? dpi : fallback; }
    /// The state message, else the reasons, else "no reason given".
    QString reason() const;
    Route route() const;
};

/// Asks the CUPS server about the queue named exactly `name`: one attribute request and, for a queue
/// with a driver, its driver file. Never throws; a queue that does not exist has exists false, a server
/// that does not answer has unreachable set.
PrinterFacts lookAtPrinter(const QString& name);

/// What the labels' page size becomes on a queue.
struct MediaChoice
{
    /// The PageSize to ask for: a size of the driver's own within 0.5 mm, else "Custom.WxHmm";
    /// empty when the queue states no sizes (a raw queue, a printer that takes the document's).
    QString pageSize;
    bool custom = false;
    /// Set when the queue can take neither: names the printer, the size and the sizes it offers.
    QString refusal;
};

/// The media for labels of `labelMm` on the queue `facts` describes.
MediaChoice chooseMedia(const PrinterFacts& facts, QSizeF labelMm);

} // namespace lbl::print
