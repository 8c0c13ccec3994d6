// Printer settings kept in the engine's preferences, one group per printer.
#include "print/PrinterSettings.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace lbl::print {

namespace {

QString group(const QString& printer)
{
    // QSettings reads '/' as a group separator and '\' as an escape; CUPS allows neither in a name,
    // but a name from elsewhere must not reach another printer's group.
    QString name = printer;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("Printers/") + name;
}

double millimetres(double mm)
{
    return std::isfinite(mm) ? std::clamp(mm, 0.0, maxOffsetMm) : 0.0;
}

} // namespace

bool PrinterSettings::operator==(const PrinterSettings& other) const
{
    return language == other.language && dpi == other.dpi && darkness == other.darkness
           && speedIps == other.speedIps && sensing == other.sensing && gapMm == other.gapMm
           && rotated == other.rotated && offsetXMm == other.offsetXMm && offsetYMm == other.offsetYMm;
}

QString languageKeyword(PrinterLanguage language)
{
    switch (language) {
    case PrinterLanguage::Tspl:
        return QStringLiteral("tspl");
    case PrinterLanguage::Zpl:
        return QStringLiteral("zpl");
    case PrinterLanguage::Epl:
        return QStringLiteral("epl");
    case PrinterLanguage::Unknown:
        break;
    }
    return QStringLiteral("auto");
}

QString languageText(PrinterLanguage language)
{
    switch (language) {
    case PrinterLanguage::Tspl:
        return QStringLiteral("TSPL/TSPL2");
    case PrinterLanguage::Zpl:
        return QStringLiteral("ZPL II");
    case PrinterLanguage::Epl:
        return QStringLiteral("EPL2");
    case PrinterLanguage::Unknown:
        break;
    }
    return QCoreApplication::translate("lbl::print", "From the printer");
}

std::optional<PrinterLanguage> languageFromKeyword(const QString& keyword)
{
    const QString word = keyword.trimmed().toLower();
    if (word == QLatin1String("tspl") || word == QLatin1String("tspl2")) {
        return PrinterLanguage::Tspl;
    }
    if (word == QLatin1String("zpl") || word == QLatin1String("zpl2") || word == QLatin1String("zplii")) {
        return PrinterLanguage::Zpl;
    }
    if (word == QLatin1String("epl") || word == QLatin1String("epl2")) {
        return PrinterLanguage::Epl;
    }
    if (word == QLatin1String("auto")) {
        return PrinterLanguage::Unknown;
    }
    return std::nullopt;
}

QString sensingKeyword(MediaSensing sensing)
{
    switch (sensing) {
    case MediaSensing::BlackMark:
        return QStringLiteral("mark");
    case MediaSensing::Continuous:
        return QStringLiteral("continuous");
    case MediaSensing::Gap:
        return QStringLiteral("gap");
    case MediaSensing::Printer:
        break;
    }
    return QStringLiteral("printer");
}

std::optional<MediaSensing> sensingFromKeyword(const QString& keyword)
{
    const QString word = keyword.trimmed().toLower();
    if (word == QLatin1String("printer")) {
        return MediaSensing::Printer;
    }
    if (word == QLatin1String("gap")) {
        return MediaSensing::Gap;
    }
    if (word == QLatin1String("mark")) {
        return MediaSensing::BlackMark;
    }
    if (word == QLatin1String("continuous")) {
        return MediaSensing::Continuous;
    }
    return std::nullopt;
}

PrinterLanguage languageOfCommandSet(const QString& commandSet)
{
    for (const QString& entry : commandSet.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Printers name their languages loosely: "ZPL", "ZPL2", "ZPLII", "EPL2", "TSPL2", "TSPL".
        if (const std::optional<PrinterLanguage> language = languageFromKeyword(entry)) {
            if (*language != PrinterLanguage::Unknown) {
                return *language;
            }
        }
    }
    return PrinterLanguage::Unknown;
}

QString enginePreferencesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/labelprint/engine.conf");
}

PrinterSettings loadPrinterSettings(const QSettings& store, const QString& printer)
{
    const QString prefix = group(printer) + QLatin1Char('/');
    const auto value = [&](const char* key) { return store.value(prefix + QLatin1String(key)); };
    PrinterSettings settings;
    settings.language = languageFromKeyword(value("language").toString()).value_or(PrinterLanguage::Unknown);
    const int dpi = value("dpi").toInt();
    settings.dpi = dpi >= 100 && dpi <= 1200 ? dpi : 0;
    bool ok = false;
    const int darkness = value("darkness").toInt(&ok);
    settings.darkness = ok ? std::clamp(darkness, -1, maxDarkness) : -1;
    settings.speedIps = std::clamp(value("speed").toInt(), 0, maxSpeedIps);
    settings.sensing = sensingFromKeyword(value("sensing").toString()).value_or(MediaSensing::Printer);
    const QVariant gap = value("gapMm");
    if (gap.isValid()) {
        settings.gapMm = std::clamp(millimetres(gap.toDouble()), 0.0, 25.0);
    }
    settings.rotated = value("rotated").toBool();
    settings.offsetXMm = millimetres(value("offsetXMm").toDouble());
    settings.offsetYMm = millimetres(value("offsetYMm").toDouble());
    return settings;
}

void savePrinterSettings(QSettings& store, const QString& printer, const PrinterSettings& settings)
{
    store.beginGroup(group(printer));
    store.setValue(QStringLiteral("language"), languageKeyword(settings.language));
    store.setValue(QStringLiteral("dpi"), settings.dpi);
    store.setValue(QStringLiteral("darkness"), settings.darkness);
    store.setValue(QStringLiteral("speed"), settings.speedIps);
    store.setValue(QStringLiteral("sensing"), sensingKeyword(settings.sensing));
    store.setValue(QStringLiteral("gapMm"), settings.gapMm);
    store.setValue(QStringLiteral("rotated"), settings.rotated);
    store.setValue(QStringLiteral("offsetXMm"), settings.offsetXMm);
    store.setValue(QStringLiteral("offsetYMm"), settings.offsetYMm);
    store.endGroup();
}

QStringList settingsLines(const PrinterSettings& settings)
{
    const auto orPrinter = [](int value, int unset) {
        return value == unset ? QStringLiteral("printer") : QString::number(value);
    };
    return {QStringLiteral("language: %1").arg(languageKeyword(settings.language)),
            QStringLiteral("dpi: %1").arg(settings.dpi == 0 ? QStringLiteral("queue")
                                                            : QString::number(settings.dpi)),
            QStringLiteral("darkness: %1").arg(orPrinter(settings.darkness, -1)),
            QStringLiteral("speed: %1").arg(orPrinter(settings.speedIps, 0)),
            QStringLiteral("sensing: %1").arg(sensingKeyword(settings.sensing)),
            QStringLiteral("gap-mm: %1").arg(settings.gapMm),
            QStringLiteral("direction: %1").arg(settings.rotated ? 180 : 0),
            QStringLiteral("offset-x-mm: %1").arg(settings.offsetXMm),
            QStringLiteral("offset-y-mm: %1").arg(settings.offsetYMm)};
}

} // namespace lbl::print
