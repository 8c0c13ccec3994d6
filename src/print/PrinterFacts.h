// Everything a print run needs to know of a queue, asked of CUPS once per run.
#pragma once

#include "print/PrinterSettings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace lbl::print {

/// Job options as name and value, e.g. {"PageSize", "Custom.55x30mm"}.
using JobOptions = QList<QPair<QByteArray, QByteArray>>;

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
    Language,   ///< the printer's own commands, on a queue that passes the job's bytes as they are
};

/// The resolution taken for a queue without a driver when the user set none: the common desktop
/// label printer's.
inline constexpr int rawQueueDpi = 203;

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
    /// The printer gets the job's bytes as they are: no driver file, or one whose only filter passes
    /// raw jobs through.
    bool rawQueue = false;
    QByteArray driverFile; ///< that file's text, for the raster page setup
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

/// The language the program speaks to the queue: the one set by the user, else the first of the
/// device ID's command set the program knows; Unknown when neither names one.
PrinterLanguage printerLanguage(const PrinterFacts& facts, const PrinterSettings& settings);

/// The resolution labels are drawn at on the language route: the user's, else rawQueueDpi.
int languageDpi(const PrinterSettings& settings);

/// Said when a queue that passes raw bytes has no language the program knows; names the dialog.
QString languageUnknownText(const QString& printer);

/// The driver options that carry `settings` on a queue with a driver: its darkness, speed and media
/// tracking options where its driver file has them (found by their names and their choices), the
/// nearest choice to each setting. Empty for settings left to the printer and for a raw queue.
JobOptions driverOptions(const PrinterFacts& facts, const PrinterSettings& settings);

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
