// labelprint-batch: the program's label data and output from the command line.
#include "boxes/BoxTexts.h"
#include "data/RecordSet.h"
#include "data/WorkbookImport.h"
#include "data/WorkbookServer.h"
#include "print/CupsJob.h"
#include "print/PdfExport.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"
#include "print/Printers.h"
#include "report/DataLink.h"
#include "report/Report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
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

int renderLabels(const QStringList& arguments)
{
    QStringList positional;
    QMap<QString, QString> options;
    if (!parseOptions(arguments, {QStringLiteral("-o"), QStringLiteral("--dpi")}, positional, options)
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
    const lbl::print::ExportResult result = lbl::print::exportPdf(
        run->report, run->links(), options.value(QStringLiteral("-o")), dpi, run->errors);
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
    if (!parseOptions(arguments, {QStringLiteral("--printer")}, positional, options,
                      {QStringLiteral("--wait")})) {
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
    prepare.pages = run->report.printOptions.pages;
    const QString title = QFileInfo(positional.at(0)).completeBaseName();
    const lbl::print::RunOutcome outcome = lbl::print::printRun(
        run->report, run->links(), facts, prepare, std::max(run->report.printOptions.copies, 1),
        title.isEmpty() ? QStringLiteral("labelprint labels") : title, {}, run->errors);
    writeErrors(run->errors);
    if (outcome.failed || outcome.cancelled || !run->errors.isEmpty()) {
        return 1;
    }
    if (options.contains(QStringLiteral("--wait")) && !waitForJobs(facts.name, outcome.jobIds)) {
        return 1;
    }
    return 0;
}

const Command commands[] = {
    {"records", "WORKBOOK", 1, 1, &printRecords, false},
    {"render", "TEMPLATE WORKBOOK -o OUT.pdf [--dpi N]", 4, 6, &renderLabels, true},
    {"print", "TEMPLATE WORKBOOK [--printer NAME] [--wait]", 2, 5, &printLabels, true},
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
    text += QStringLiteral("\n"
                           "records  writes the workbook's records to standard output, tab-separated UTF-8\n"
                           "render   writes every record's label into a PDF, at --dpi dots per inch (300)\n"
                           "print    prints every record's label on --printer (the default printer), as\n"
                           "         the window does; --wait returns once CUPS has finished every job\n"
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
