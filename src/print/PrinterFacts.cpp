// One Get-Printer-Attributes request and the driver file, read into one value.
#include "print/PrinterFacts.h"

#include "print/CupsJob.h"
#include "print/DriverFile.h"
#include "report/Units.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <initializer_list>
#include <iterator>
#include <unistd.h>

// Label drivers are described by their PPD files, and libcups keeps the PPD functions (deprecated in
// favour of driverless printing) as the only way to read one and to set up its raster pages.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace lbl::print {

namespace {

// A size the driver names counts as the label's own within this much.
constexpr double mediaToleranceMm = 0.5;
// A refusal lists this many of the sizes offered, then says how many more there are.
constexpr qsizetype listedSizes = 12;

QString attributeText(ipp_t* response, const char* name)
{
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attr != nullptr ? QString::fromUtf8(ippGetString(attr, 0, nullptr)) : QString();
}

QStringList attributeTexts(ipp_t* response, const char* name)
{
    QStringList values;
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
        values.append(QString::fromUtf8(ippGetString(attr, i, nullptr)));
    }
    return values;
}

int resolutionDpi(ipp_t* response)
{
    ipp_attribute_t* attr = ippFindAttribute(response, "printer-resolution-default", IPP_TAG_RESOLUTION);
    if (attr == nullptr) {
        return 0;
    }
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int xres = ippGetResolution(attr, 0, &yres, &units);
    if (xres <= 0) {
        return 0;
    }
    return units == IPP_RES_PER_CM ? static_cast<int>(std::lround(xres * 2.54)) : xres;
}

QString commandSetOf(const QString& deviceId)
{
    for (const QString& field : deviceId.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        const QString key = field.left(colon).trimmed().toUpper();
        if (colon > 0 && (key == QLatin1String("CMD") || key == QLatin1String("COMMAND SET"))) {
            return field.mid(colon + 1).trimmed();
        }
    }
    return QString();
}

// The filters a driver file names, and whether its own raster is 1-bit black.
void readDriver(PrinterFacts& facts)
{
    ppd_file_t* ppd = openDriverFile(facts.driverFile);
    if (ppd == nullptr) {
        return;
    }
    // A driver file whose filters all take raw jobs only describes a printer that gets our bytes.
    bool passesRaw = ppd->num_filters > 0;
    for (int i = 0; i < ppd->num_filters; ++i) {
        // "source cost program" or, for cupsFilter2, "source destination cost program".
        const QString source = QString::fromUtf8(ppd->filters[i]).section(QLatin1Char(' '), 0, 0);
        passesRaw = passesRaw && source == QLatin1String("application/vnd.cups-raw");
        facts.takesCupsRaster =
            facts.takesCupsRaster || source == QLatin1String("application/vnd.cups-raster");
        facts.takesPwgRaster = facts.takesPwgRaster || source == QLatin1String("image/pwg-raster");
    }
    facts.rawQueue = passesRaw;
    ppdMarkDefaults(ppd);
    cups_page_header2_t header{};
    if (cupsRasterInterpretPPD(&header, ppd, 0, nullptr, nullptr) == 0) {
        facts.oneBitRaster =
            header.cupsBitsPerColor == 1
            && (header.cupsColorSpace == CUPS_CSPACE_K || header.cupsColorSpace == CUPS_CSPACE_W);
        if (facts.dpi <= 0 && header.HWResolution[0] > 0) {
            facts.dpi = static_cast<int>(header.HWResolution[0]);
        }
    }
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& size = ppd->sizes[i];
        if (std::strcmp(size.name, "Custom") == 0 || size.width <= 0 || size.length <= 0) {
            continue;
        }
        MediaSize media;
        media.name = QString::fromUtf8(size.name);
        const ppd_choice_t* choice = ppdFindChoice(ppdFindOption(ppd, "PageSize"), size.name);
        media.text = choice != nullptr ? QString::fromUtf8(choice->text) : media.name;
        media.sizeMm = QSizeF(report::pointsToMm(size.width), report::pointsToMm(size.length));
        facts.mediaSizes.append(media);
    }
    if (ppd->variable_sizes != 0) {
        facts.customSizes = true;
        facts.customMinMm =
            QSizeF(report::pointsToMm(ppd->custom_min[0]), report::pointsToMm(ppd->custom_min[1]));
        facts.customMaxMm =
            QSizeF(report::pointsToMm(ppd->custom_max[0]), report::pointsToMm(ppd->custom_max[1]));
    }
    ppdClose(ppd);
}

QString millimetres(double mm)
{
    return QString::number(mm, 'f', mm == std::round(mm) ? 0 : 1);
}

QString sizeText(QSizeF mm)
{
    return QStringLiteral("%1 x %2 mm").arg(millimetres(mm.width()), millimetres(mm.height()));
}

} // namespace

QString PrinterFacts::reason() const
{
    if (!stateMessage.isEmpty()) {
        return stateMessage;
    }
    return stateReasons.isEmpty() ? QCoreApplication::translate("lbl::print", "no reason given")
                                  : stateReasons.join(QStringLiteral(", "));
}

Route PrinterFacts::route() const
{
    if (rawQueue) {
        return Route::Language;
    }
    // A driver that renders colour or grey wants the document; a 1-bit driver gets our own dots.
    if (takesCupsRaster && oneBitRaster) {
        return Route::CupsRaster;
    }
    if (takesPwgRaster) {
        return Route::PwgRaster;
    }
    return Route::Pdf;
}

PrinterFacts lookAtPrinter(const QString& name)
{
    PrinterFacts facts;
    facts.name = name;
    // A server that went away must not read as "no printers" or a bad name.
    if (const std::optional<QString> down = serverUnreachable()) {
        facts.unreachable = *down;
        return facts;
    }
    if (name.isEmpty()) {
        return facts;
    }
    static const char* const wanted[] = {"printer-name",
                                         "printer-state",
                                         "printer-is-accepting-jobs",
                                         "printer-state-message",
                                         "printer-state-reasons",
                                         "printer-resolution-default",
                                         "document-format-supported",
                                         "device-uri",
                                         "printer-device-id",
                                         "printer-make-and-model"};
    const QByteArray utf8 = name.toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", utf8.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return facts;
    }
    facts.exists = true;
    const QString spelled = attributeText(response, "printer-name");
    if (!spelled.isEmpty()) {
        facts.name = spelled;
    }
    ipp_attribute_t* attr = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    facts.enabled = attr != nullptr && ippGetInteger(attr, 0) != IPP_PSTATE_STOPPED;
    attr = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    facts.acceptingJobs = attr != nullptr && ippGetBoolean(attr, 0) != 0;
    facts.stateMessage = attributeText(response, "printer-state-message");
    for (const QString& reason : attributeTexts(response, "printer-state-reasons")) {
        if (reason != QLatin1String("none")) {
            facts.stateReasons.append(reason);
        }
    }
    facts.dpi = resolutionDpi(response);
    facts.documentFormats = attributeTexts(response, "document-format-supported");
    facts.deviceUri = attributeText(response, "device-uri");
    facts.deviceId = attributeText(response, "printer-device-id");
    facts.commandSet = commandSetOf(facts.deviceId);
    facts.makeAndModel = attributeText(response, "printer-make-and-model");
    ippDelete(response);

    char ppdPath[1024] = "";
    time_t modified = 0;
    if (cupsGetPPD3(CUPS_HTTP_DEFAULT, utf8.constData(), &modified, ppdPath, sizeof ppdPath)
        == HTTP_STATUS_OK) {
        QFile file(QString::fromLocal8Bit(ppdPath));
        if (file.open(QIODevice::ReadOnly)) {
            facts.driverFile = file.readAll();
        }
        ::unlink(ppdPath);
    }
    if (!facts.driverFile.isEmpty()) {
        facts.hasDriver = true;
        readDriver(facts);
    } else {
        facts.rawQueue = true;
    }
    return facts;
}

PrinterLanguage printerLanguage(const PrinterFacts& facts, const PrinterSettings& settings)
{
    if (settings.language != PrinterLanguage::Unknown) {
        return settings.language;
    }
    return languageOfCommandSet(facts.commandSet);
}

int languageDpi(const PrinterSettings& settings)
{
    return settings.dpi > 0 ? settings.dpi : rawQueueDpi;
}

QString languageUnknownText(const QString& printer)
{
    return QCoreApplication::translate(
               "lbl::print",
               "Printer \"%1\" needs its language set: it has no driver, and neither the printer "
               "nor its settings say whether it speaks TSPL, ZPL or EPL. Choose the language in "
               "Printer Settings. Nothing was printed.")
        .arg(printer);
}

namespace {

bool keywordHas(const ppd_option_t& option, std::initializer_list<const char*> words)
{
    const QString keyword = QString::fromUtf8(option.keyword).toLower();
    return std::any_of(words.begin(), words.end(),
                       [&keyword](const char* word) { return keyword.contains(QLatin1String(word)); });
}

// The numeric choice of `option` nearest to `wanted`, where `wanted` is on a scale from 0 to `scale`
// that is stretched over the choices' range (scale 0: `wanted` is a choice's own number).
QByteArray nearestChoice(const ppd_option_t& option, double wanted, double scale)
{
    QVector<QPair<double, QByteArray>> numbers;
    for (int i = 0; i < option.num_choices; ++i) {
        bool ok = false;
        const double value = QByteArray(option.choices[i].choice).toDouble(&ok);
        // A negative choice is the driver's "as the printer is set", not a point on the scale.
        if (ok && (scale <= 0 || value >= 0)) {
            numbers.append({value, QByteArray(option.choices[i].choice)});
        }
    }
    if (numbers.isEmpty()) {
        return QByteArray();
    }
    if (scale > 0) {
        const auto [low, high] = std::minmax_element(numbers.cbegin(), numbers.cend());
        wanted = low->first + (high->first - low->first) * wanted / scale;
    }
    const auto nearest =
        std::min_element(numbers.cbegin(), numbers.cend(), [wanted](const auto& a, const auto& b) {
            return std::abs(a.first - wanted) < std::abs(b.first - wanted);
        });
    return nearest->second;
}

// The choice of a media option whose keyword or text names `sensing`.
QByteArray sensingChoice(const ppd_option_t& option, MediaSensing sensing)
{
    static const QStringList gapWords = {QStringLiteral("web"), QStringLiteral("gap"),
                                         QStringLiteral("notch"), QStringLiteral("non-continuous")};
    static const QStringList markWords = {QStringLiteral("mark")};
    static const QStringList continuousWords = {QStringLiteral("continuous")};
    const QStringList& words = sensing == MediaSensing::BlackMark    ? markWords
                               : sensing == MediaSensing::Continuous ? continuousWords
                                                                     : gapWords;
    for (int i = 0; i < option.num_choices; ++i) {
        const QString choice = QString::fromUtf8(option.choices[i].choice).toLower();
        const QString text = QString::fromUtf8(option.choices[i].text).toLower();
        for (const QString& word : words) {
            const bool inChoice = choice.contains(word) || text.contains(word);
            // "Non-continuous" is a gap, not continuous media.
            const bool negated =
                sensing == MediaSensing::Continuous
                && (choice.contains(QLatin1String("non")) || text.contains(QLatin1String("non")));
            if (inChoice && !negated) {
                return QByteArray(option.choices[i].choice);
            }
        }
    }
    return QByteArray();
}

} // namespace

JobOptions driverOptions(const PrinterFacts& facts, const PrinterSettings& settings)
{
    JobOptions options;
    if (facts.rawQueue || facts.driverFile.isEmpty()) {
        return options;
    }
    ppd_file_t* ppd = openDriverFile(facts.driverFile);
    if (ppd == nullptr) {
        return options;
    }
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
        for (int o = 0; o < group.num_options; ++o) {
            const ppd_option_t& option = group.options[o];
            QByteArray choice;
            if (settings.darkness >= 0 && keywordHas(option, {"darkness", "density"})) {
                choice = nearestChoice(option, settings.darkness, maxDarkness);
            } else if (settings.speedIps > 0 && keywordHas(option, {"speed", "printrate"})) {
                choice = nearestChoice(option, settings.speedIps, 0);
            } else if (settings.sensing != MediaSensing::Printer
                       && keywordHas(option, {"mediatracking", "sensor", "sensing"})) {
                choice = sensingChoice(option, settings.sensing);
            }
            if (!choice.isEmpty()) {
                options.append({QByteArray(option.keyword), choice});
            }
        }
    }
    ppdClose(ppd);
    return options;
}

MediaChoice chooseMedia(const PrinterFacts& facts, QSizeF labelMm)
{
    MediaChoice choice;
    if (!facts.hasDriver || (facts.mediaSizes.isEmpty() && !facts.customSizes)) {
        return choice;
    }
    for (const MediaSize& media : facts.mediaSizes) {
        if (std::abs(media.sizeMm.width() - labelMm.width()) <= mediaToleranceMm
            && std::abs(media.sizeMm.height() - labelMm.height()) <= mediaToleranceMm) {
            choice.pageSize = media.name;
            return choice;
        }
    }
    const double slack = 0.005;
    if (facts.customSizes && labelMm.width() >= facts.customMinMm.width() - slack
        && labelMm.height() >= facts.customMinMm.height() - slack
        && labelMm.width() <= facts.customMaxMm.width() + slack
        && labelMm.height() <= facts.customMaxMm.height() + slack) {
        choice.pageSize = mediaOption(labelMm);
        choice.custom = true;
        return choice;
    }
    QStringList offered;
    for (const MediaSize& media : facts.mediaSizes) {
        if (offered.size() == listedSizes) {
            offered.append(QCoreApplication::translate("lbl::print", "and %1 more")
                               .arg(facts.mediaSizes.size() - listedSizes));
            break;
        }
        offered.append(sizeText(media.sizeMm));
    }
    if (facts.customSizes) {
        offered.append(QCoreApplication::translate("lbl::print", "custom sizes from %1 to %2")
                           .arg(sizeText(facts.customMinMm), sizeText(facts.customMaxMm)));
    }
    choice.refusal =
        QCoreApplication::translate(
            "lbl::print", "Printer \"%1\" cannot take labels of %2: it offers %3. Nothing was printed.")
            .arg(facts.name, sizeText(labelMm), offered.join(QStringLiteral(", ")));
    return choice;
}

} // namespace lbl::print
