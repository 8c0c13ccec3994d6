// What the user sets for one label printer: its language, resolution, darkness, speed, media and offsets.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

namespace lbl::print {

/// The command language of a printer that gets the program's own commands.
enum class PrinterLanguage {
    Unknown, ///< not set: taken from the queue's device ID
    Tspl,    ///< TSPL and TSPL2 (TSC and the desktop printers that follow it)
    Zpl,     ///< ZPL II
    Epl,     ///< EPL2
};

/// How the printer finds the start of each label.
enum class MediaSensing {
    Printer,    ///< as the printer is set up: no command
    Gap,        ///< labels on a liner, with a gap between them (the usual label roll)
    BlackMark,  ///< a black mark on the back of each label
    Continuous, ///< no marks: each label is fed by its length
};

/// One printer's settings. A value the user left open (0, -1) leaves the printer's own setting.
struct PrinterSettings
{
    PrinterLanguage language = PrinterLanguage::Unknown;
    int dpi = 0;       ///< dots per inch; 0: the queue's, else 203 on a queue without a driver
    int darkness = -1; ///< 0 (lightest) to 15 (darkest); -1: the printer's own
    int speedIps = 0;  ///< print speed in inches per second; 0: the printer's own
    MediaSensing sensing = MediaSensing::Printer;
    double gapMm = 2;     ///< the gap or the black mark, along the feed
    bool rotated = false; ///< print direction: the label comes out turned by 180 degrees
    double offsetXMm = 0; ///< moves the print across the head, towards its far end; never below 0
    double offsetYMm =
        0; ///< moves the print along the feed, away from the label's leading edge; never below 0

    bool operator==(const PrinterSettings& other) const;
    bool operator!=(const PrinterSettings& other) const { return !(*this == other); }
};

inline constexpr int maxDarkness = 15;
inline constexpr int maxSpeedIps = 14;
inline constexpr double maxOffsetMm = 50;

/// "tspl", "zpl", "epl", or "auto" for Unknown: the words the settings store and the batch tool use.
QString languageKeyword(PrinterLanguage language);
/// What the user reads: "TSPL/TSPL2", "ZPL II", "EPL2", "From the printer".
QString languageText(PrinterLanguage language);
/// The language named by `keyword` (languageKeyword(), any case, "tspl2", "zpl2" and "epl2" too);
/// nullopt for anything else.
std::optional<PrinterLanguage> languageFromKeyword(const QString& keyword);
/// "printer", "gap", "mark", "continuous".
QString sensingKeyword(MediaSensing sensing);
std::optional<MediaSensing> sensingFromKeyword(const QString& keyword);

/// The first language of an IEEE 1284 command-set field ("ZPL,EPL2", "TSPL2") the program speaks;
/// Unknown when it names none.
PrinterLanguage languageOfCommandSet(const QString& commandSet);

/// The engine's own per-user preferences store, where the printers' settings are kept with the
/// preview's and the designer's preferences: an INI file labelprint/engine.conf in the user's
/// configuration folder.
QString enginePreferencesPath();

/// The settings kept for the printer `printer` in `store`; defaults where none are kept. Values out of
/// range are brought into it.
PrinterSettings loadPrinterSettings(const QSettings& store, const QString& printer);
/// Keeps `settings` for `printer` in `store` (written when `store` syncs or goes).
void savePrinterSettings(QSettings& store, const QString& printer, const PrinterSettings& settings);

/// The settings as lines "language: zpl", "dpi: 203", ...: what the batch tool shows.
QStringList settingsLines(const PrinterSettings& settings);

} // namespace lbl::print
