// labelprint-batch: the program's label data and output from the command line.
#include "boxes/BoxTexts.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"
#include "print/CupsJob.h"
#include "print/PdfExport.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"
#include "print/PrinterSettings.h"
#include "print/Printers.h"
#include "report/DataLink.h"
#include "report/Report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

namespace {

struct Command
{
    const char* name;
    const char* arguments;
    int minArguments;
    int maxArguments;
    int (*run)(const QStringList& arguments);
    /// Painting labels needs fonts, so a GUI application (offscreen without a display).
    bool needsGui;
};

constexpr int renderDpi = 300;

void write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        default:
            out += c;
        }
    }
    return out;
}

int printRecords(const QStringList& arguments)
{
    lbl::data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    if (lbl::data::importWorkbook(arguments.at(0), cdsMain, lbl::data::workbookServerFactory(),
                                  QLocale::system())
        == lbl::data::ImportOutcome::ServerNotFound) {
        write(stderr, lbl::data::serverNotFoundText() + QLatin1Char('\n'));
        return 1;
    }

    QStringList names;
    for (const lbl::data::FieldDef& def : cdsMain.fieldDefs()) {
        names << escaped(def.name);
    }
    QString out = names.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (cdsMain.first(); !cdsMain.eof(); cdsMain.next()) {
        QStringList values;
        for (qsizetype k = 0; k < cdsMain.fieldDefs().size(); ++k) {
            values << escaped(cdsMain.fieldText(k));
        }
        out += values.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    write(stdout, out);
    return 0;
}

// The engine's error list, written as its box would show it.
void writeErrors(const lbl::report::ErrorList& errors)
{
    if (!errors.isEmpty()) {
        write(stderr, lbl::boxes::engineErrorHeading() + QLatin1Char('\n')
                          + errors.lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
}

// What render and print share: the workbook imported as start-up does, bound as the window binds
// it for printing, and the template loaded. Errors loading the template are listed.
struct Run
{
    lbl::data::RecordSet cdsMain{QStringLiteral("cdsMain")};
    lbl::data::DataSource dsMain{&cdsMain};
    lbl::report::DataLink link{lbl::report::defaultDataSetAlias, &dsMain};
    lbl::report::Report report;
    lbl::report::ErrorList errors;

    lbl::report::DataLinks links() { return lbl::report::DataLinks{&link}; }
};

std::unique_ptr<Run> startRun(const QString& templatePath, const QString& workbookPath)
{
    auto run = std::make_unique<Run>();
    if (lbl::data::importWorkbook(workbookPath, run->cdsMain, lbl::data::workbookServerFactory(),
                                  QLocale::system())
        == lbl::data::ImportOutcome::ServerNotFound) {
        write(stderr, lbl::data::serverNotFoundText() + QLatin1Char('\n'));
        return nullptr;
    }
    run->report.loadFromFile(templatePath, run->errors);
    return run;
}

// Splits TEMPLATE WORKBOOK, "--name value" options and flags without a value; false on anything else.
bool parseOptions(const QStringList& arguments, const QStringList& known, QStringList& positional,
                  QMap<QString, QString>& options, const QStringList& flags = {})
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (flags.contains(argument)) {
            if (options.contains(argument)) {
                return false;
            }
            options.insert(argument, QString());
        } else if (known.contains(argument)) {
            if (i + 1 >= arguments.size() || options.contains(argument)) {
                return false;
            }
            options.insert(argument, arguments.at(++i));
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return false;
        } else {
            positional << argument;
        }
    }
    return positional.size() == 2;
}

int usage(const char* only = nullptr);

// The run's options: the template's record selection and first label, --records in place of the
// selection when given. False, with the reason written, for a selection that is no list of records.
bool runOptionsFor(const lbl::report::Report& report, const QMap<QString, QString>& options,
                   lbl::report::PrepareOptions& prepare)
{
    prepare = lbl::report::runOptions(report);
    prepare.pages = report.printOptions.pages;
    if (options.contains(QStringLiteral("--records"))) {
        const QString text = options.value(QStringLiteral("--records"));
        const auto records = lbl::report::RecordSelection::fromText(text);
        if (!records) {
            write(stderr, QStringLiteral("Not a list of record numbers (like 5-20,31): %1\n").arg(text));
            return false;
        }
        prepare.records = *records;
    }
    return true;
}

int renderLabels(const QStringList& arguments)
{
    QStringList positional;
    QMap<QString, QString> options;
    if (!parseOptions(arguments, {QStringLiteral("-o"), QStringLiteral("--dpi"), QStringLiteral("--records")},
                      positional, options)
        || !options.contains(QStringLiteral("-o"))) {
        return usage("render");
    }
    int dpi = renderDpi;
    if (options.contains(QStringLiteral("--dpi"))) {
        bool ok = false;
        dpi = options.value(QStringLiteral("--dpi")).toInt(&ok);
        if (!ok || dpi <= 0) {
            write(
                stderr,
                QStringLiteral("Not a resolution in dpi: %1\n").arg(options.value(QStringLiteral("--dpi"))));
            return 1;
        }
    }
    const std::unique_ptr<Run> run = startRun(positional.at(0), positional.at(1));
    if (!run) {
        return 1;
    }
    lbl::report::PrepareOptions prepare;
    if (!runOptionsFor(run->report, options, prepare)) {
        return 1;
    }
    // A PDF holds the whole run; the page range is the printer's.
    prepare.pages = lbl::report::PageRange();
    const lbl::print::ExportResult result = lbl::print::exportPdf(
        run->report, run->links(), options.value(QStringLiteral("-o")), dpi, run->errors, {}, prepare);
    writeErrors(run->errors);
    return result == lbl::print::ExportResult::Written && run->errors.isEmpty() ? 0 : 1;
}

// Follows every job of the run until CUPS has finished it; false, with the reason written, when one
// did not complete.
bool waitForJobs(const QString& printer, const QVector<int>& jobIds)
{
    for (const int jobId : jobIds) {
        while (true) {
            const lbl::print::PrintResult job =
                lbl::print::followJob(printer, jobId, std::chrono::milliseconds(0));
            if (!job.ok) {
                write(stderr, job.error + QLatin1Char('\n'));
                return false;
            }
            if (job.completed) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    return true;
}

int printLabels(const QStringList& arguments)
{
    QStringList positional;
    QMap<QString, QString> options;
    if (!parseOptions(arguments, {QStringLiteral("--printer"), QStringLiteral("--records")}, positional,
                      options, {QStringLiteral("--wait")})) {
        return usage("print");
    }
    // A script names its printer exactly; falling back to another one would put labels where nobody
    // expects them.
    QString printer;
    if (options.contains(QStringLiteral("--printer"))) {
        const QString asked = options.value(QStringLiteral("--printer"));
        const std::optional<QString> found = lbl::print::findPrinter(asked);
        if (!found) {
            const std::optional<QString> down = lbl::print::serverUnreachable();
            write(stderr, down ? *down + QLatin1Char('\n')
                               : QStringLiteral("Printer \"%1\" is not installed.\n").arg(asked));
            return 1;
        }
        printer = *found;
    } else {
        const QStringList installed = lbl::print::installedPrinters();
        printer = lbl::print::defaultPrinter().value_or(installed.value(0));
        if (printer.isEmpty()) {
            const std::optional<QString> down = lbl::print::serverUnreachable();
            write(stderr, down ? *down + QLatin1Char('\n') : QStringLiteral("No printers are installed.\n"));
            return 1;
        }
    }
    const std::unique_ptr<Run> run = startRun(positional.at(0), positional.at(1));
    if (!run) {
        return 1;
    }
    const lbl::print::PrinterFacts facts = lbl::print::lookAtPrinter(printer);
    lbl::report::PrepareOptions prepare;
    if (!runOptionsFor(run->report, options, prepare)) {
        return 1;
    }
    const QString title = QFileInfo(positional.at(0)).completeBaseName();
    // The same settings the window's printer settings dialog keeps.
    const QSettings preferences(lbl::print::enginePreferencesPath(), QSettings::IniFormat);
    const lbl::print::RunOutcome outcome = lbl::print::printRun(
        run->report, run->links(), facts, prepare, std::max(run->report.printOptions.copies, 1),
        title.isEmpty() ? QStringLiteral("labelprint labels") : title, {}, run->errors,
        lbl::print::loadPrinterSettings(preferences, facts.name));
    writeErrors(run->errors);
    if (outcome.failed || outcome.cancelled || !run->errors.isEmpty()) {
        return 1;
    }
    if (options.contains(QStringLiteral("--wait")) && !waitForJobs(facts.name, outcome.jobIds)) {
        return 1;
    }
    return 0;
}

// One "--name value" of the printer command, checked and put into `settings`; false with the reason
// written when the value is not one the setting takes.
bool setPrinterOption(const QString& name, const QString& value, lbl::print::PrinterSettings& settings)
{
    bool ok = false;
    const auto number = [&](int low, int high, const QString& unset, int unsetValue) {
        if (value.compare(unset, Qt::CaseInsensitive) == 0) {
            ok = true;
            return unsetValue;
        }
        const int n = value.toInt(&ok);
        ok = ok && n >= low && n <= high;
        return n;
    };
    const auto millimetres = [&](double high) {
        const double mm = value.toDouble(&ok);
        ok = ok && mm >= 0 && mm <= high;
        return mm;
    };
    if (name == QLatin1String("--language")) {
        const std::optional<lbl::print::PrinterLanguage> language = lbl::print::languageFromKeyword(value);
        ok = language.has_value();
        settings.language = language.value_or(settings.language);
    } else if (name == QLatin1String("--dpi")) {
        settings.dpi = number(100, 1200, QStringLiteral("queue"), 0);
    } else if (name == QLatin1String("--darkness")) {
        settings.darkness = number(0, lbl::print::maxDarkness, QStringLiteral("printer"), -1);
    } else if (name == QLatin1String("--speed")) {
        settings.speedIps = number(1, lbl::print::maxSpeedIps, QStringLiteral("printer"), 0);
    } else if (name == QLatin1String("--sensing")) {
        const std::optional<lbl::print::MediaSensing> sensing = lbl::print::sensingFromKeyword(value);
        ok = sensing.has_value();
        settings.sensing = sensing.value_or(settings.sensing);
    } else if (name == QLatin1String("--gap-mm")) {
        settings.gapMm = millimetres(25);
    } else if (name == QLatin1String("--direction")) {
        ok = value == QLatin1String("0") || value == QLatin1String("180");
        settings.rotated = value == QLatin1String("180");
    } else if (name == QLatin1String("--offset-x-mm")) {
        settings.offsetXMm = millimetres(lbl::print::maxOffsetMm);
    } else if (name == QLatin1String("--offset-y-mm")) {
        settings.offsetYMm = millimetres(lbl::print::maxOffsetMm);
    }
    if (!ok) {
        write(stderr, QStringLiteral("Not a value for %1: %2\n").arg(name, value));
    }
    return ok;
}

int printerSettings(const QStringList& arguments)
{
    static const QStringList known = {
        QStringLiteral("--language"),  QStringLiteral("--dpi"),         QStringLiteral("--darkness"),
        QStringLiteral("--speed"),     QStringLiteral("--sensing"),     QStringLiteral("--gap-mm"),
        QStringLiteral("--direction"), QStringLiteral("--offset-x-mm"), QStringLiteral("--offset-y-mm")};
    QString asked;
    QList<QPair<QString, QString>> changes;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (known.contains(argument) && i + 1 < arguments.size()) {
            changes.append({argument, arguments.at(++i)});
        } else if (!argument.startsWith(QLatin1Char('-')) && asked.isEmpty()) {
            asked = argument;
        } else {
            return usage("printer");
        }
    }
    if (asked.isEmpty()) {
        return usage("printer");
    }
    const std::optional<QString> found = lbl::print::findPrinter(asked);
    if (!found) {
        const std::optional<QString> down = lbl::print::serverUnreachable();
        write(stderr, down ? *down + QLatin1Char('\n')
                           : QStringLiteral("Printer \"%1\" is not installed.\n").arg(asked));
        return 1;
    }
    QSettings preferences(lbl::print::enginePreferencesPath(), QSettings::IniFormat);
    lbl::print::PrinterSettings settings = lbl::print::loadPrinterSettings(preferences, *found);
    for (const auto& [name, value] : changes) {
        if (!setPrinterOption(name, value, settings)) {
            return 1;
        }
    }
    if (!changes.isEmpty()) {
        lbl::print::savePrinterSettings(preferences, *found, settings);
        preferences.sync();
        if (preferences.status() != QSettings::NoError) {
            write(stderr, QStringLiteral("Cannot write %1\n").arg(preferences.fileName()));
            return 1;
        }
    }
    const lbl::print::PrinterFacts facts = lbl::print::lookAtPrinter(*found);
    QString out = QStringLiteral("printer: %1\n").arg(*found);
    out += lbl::print::settingsLines(settings).join(QLatin1Char('\n')) + QLatin1Char('\n');
    // What a run would do with these settings on this queue.
    if (facts.route() == lbl::print::Route::Language) {
        const lbl::print::PrinterLanguage spoken = lbl::print::printerLanguage(facts, settings);
        out += QStringLiteral("route: %1\n")
                   .arg(spoken == lbl::print::PrinterLanguage::Unknown
                            ? QStringLiteral("none: the language must be set")
                            : lbl::print::languageKeyword(spoken)
                                  + QStringLiteral(" at %1 dpi").arg(lbl::print::languageDpi(settings)));
    } else {
        out += QStringLiteral("route: driver\n");
    }
    write(stdout, out);
    return 0;
}

const Command commands[] = {
    {"records", "WORKBOOK", 1, 1, &printRecords, false},
    {"render", "TEMPLATE WORKBOOK -o OUT.pdf [--dpi N] [--records LIST]", 4, 8, &renderLabels, true},
    {"print", "TEMPLATE WORKBOOK [--printer NAME] [--records LIST] [--wait]", 2, 7, &printLabels, true},
    {"printer",
     "NAME [--language auto|tspl|zpl|epl] [--dpi N|queue] [--darkness 0-15|printer] [--speed N|printer]\n"
     "        [--sensing printer|gap|mark|continuous] [--gap-mm MM] [--direction 0|180]\n"
     "        [--offset-x-mm MM] [--offset-y-mm MM]",
     1, 19, &printerSettings, false},
};

// All commands, or only the one named, on standard error as a usage error.
int usage(const char* only)
{
    QString text = QStringLiteral("usage:\n");
    for (const Command& command : commands) {
        if (only != nullptr && std::strcmp(only, command.name) != 0) {
            continue;
        }
        text += QStringLiteral("  labelprint-batch %1 %2\n")
                    .arg(QLatin1String(command.name), QLatin1String(command.arguments));
    }
    write(stderr, text);
    return 1;
}

// Asked for with --help: the same text on standard output, and success.
int help()
{
    QString text = QStringLiteral("usage:\n");
    for (const Command& command : commands) {
        text += QStringLiteral("  labelprint-batch %1 %2\n")
                    .arg(QLatin1String(command.name), QLatin1String(command.arguments));
    }
    text +=
        QStringLiteral("\n"
                       "records  writes the workbook's records to standard output, tab-separated UTF-8\n"
                       "render   writes every record's label into a PDF, at --dpi dots per inch (300)\n"
                       "print    prints every record's label on --printer (the default printer), as\n"
                       "         the window does, with the printer's settings; --wait returns once\n"
                       "         CUPS has finished every job\n"
                       "         --records LIST prints only those records, numbered from 1 in the\n"
                       "         workbook, like 5-20,31 or 40- (in place of the template's selection)\n"
                       "printer  shows the printer's settings (kept with the window's), sets those given\n"
                       "         and says how a run would reach the printer\n"
                       "\n"
                       "Errors go to standard error, with exit status 1.\n");
    write(stdout, text);
    return 0;
}

} // namespace

// Scripts read standard error for the tool's own errors: Qt's chatter (a missing runtime folder, font
// hints) stays out of it; only its critical and fatal messages get through.
static void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietQtMessages);
    bool gui = false;
    for (const Command& command : commands) {
        gui = gui || (argc > 1 && std::strcmp(argv[1], command.name) == 0 && command.needsGui);
    }
    if (gui && std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr
        && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::unique_ptr<QCoreApplication> app =
        gui ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        return usage();
    }
    if (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        return help();
    }
    const QString name = arguments.takeFirst();
    for (const Command& command : commands) {
        if (name != QLatin1String(command.name)) {
            continue;
        }
        if (arguments.size() < command.minArguments || arguments.size() > command.maxArguments) {
            return usage(command.name);
        }
        try {
            return command.run(arguments);
        } catch (const std::exception& e) {
            write(stderr, lbl::boxes::errorBoxText(QString::fromUtf8(e.what())) + QLatin1Char('\n'));
            return 1;
        }
    }
    return usage();
}
