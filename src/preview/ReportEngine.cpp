// The report component: loading, preview on the engine's timer, printing through CUPS, its error box.
#include "preview/ReportEngine.h"

#include "preview/EnginePreferences.h"
#include "preview/PreviewPane.h"
#include "preview/ProgressWindow.h"
#include "print/PdfExport.h"
#include "print/PrintRun.h"
#include "print/Printers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

namespace lbl::preview {

namespace {

constexpr int previewDelayMs = 50;
// Turning the event loop after every page of a long run would cost more than the page.
constexpr qint64 eventsEveryMs = 30;

QString jobTitle(const report::Report& report)
{
    const QString base = QFileInfo(report.fileName).completeBaseName();
    return base.isEmpty() ? QStringLiteral("labelprint labels") : base;
}

// The dots the printer prints at: on a queue without a driver, the ones its settings give.
int dotsOf(const QString& printer)
{
    const print::PrinterFacts facts = print::lookAtPrinter(printer);
    if (facts.exists && facts.route() == print::Route::Language) {
        return print::languageDpi(print::loadPrinterSettings(enginePreferences(), facts.name));
    }
    return facts.dpiOr(print::fallbackDpi);
}

// Painting and timers go on while a job is followed; clicks wait until the run is over.
void turnEvents(std::chrono::milliseconds pause)
{
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

ReportEngine::ReportEngine(boxes::MessageBoxes& boxes, QObject* parent)
    : QObject(parent)
    , m_boxes(boxes)
    , m_link(report::defaultDataSetAlias)
    , m_timer(new QTimer(this))
    , m_knownPrinters(print::installedPrinters())
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(previewDelayMs);
    connect(m_timer, &QTimer::timeout, this, &ReportEngine::preparePreview);
}

ReportEngine::~ReportEngine() = default;

QString ReportEngine::noPrinterText()
{
    return QStringLiteral("No printers are installed.");
}

QString ReportEngine::invalidPrinterText()
{
    return QStringLiteral("Printer selected is not valid");
}

void ReportEngine::loadFromFile(const QString& path)
{
    report::ErrorList errors;
    m_report.loadFromFile(path, errors);
    reportErrors(errors);
}

void ReportEngine::setPrinterName(const QString& name)
{
    m_report.printOptions.printerName = name;
}

QString ReportEngine::printerName() const
{
    return m_report.printOptions.printerName;
}

void ReportEngine::setShowPrintDialog(bool on)
{
    m_report.printOptions.printDialog = on;
}

bool ReportEngine::showPrintDialog() const
{
    return m_report.printOptions.printDialog;
}

QString ReportEngine::currentPrinter() const
{
    const QStringList installed = print::installedPrinters();
    if (installed.isEmpty()) {
        return QString();
    }
    if (!m_lastFoundPrinter.isEmpty()) {
        return m_lastFoundPrinter;
    }
    return print::defaultPrinter().value_or(installed.first());
}

bool ReportEngine::resolvePrinter()
{
    if (const std::optional<QString> found = print::findPrinter(printerName())) {
        m_lastFoundPrinter = *found;
        if (!m_knownPrinters.contains(*found)) {
            m_knownPrinters.append(*found);
        }
        return true;
    }
    // Only a printer the list offered and that went since deserves a word; any other name falls back
    // silently, as an empty one does.
    return !m_knownPrinters.contains(printerName(), Qt::CaseInsensitive);
}

bool ReportEngine::printerUsable(const print::PrinterFacts& facts, bool askedFound,
                                 report::ErrorList& errors) const
{
    const QString& printer = facts.name;
    const bool opens = !printer.isEmpty() && facts.exists;
    if (!opens) {
        // A server that went away would otherwise read as "no printers" or a bad printer name.
        if (facts.unreachable) {
            errors.add(invalidPrinterText());
            errors.add(*facts.unreachable);
        } else {
            errors.add(printer.isEmpty() ? noPrinterText() : invalidPrinterText());
        }
        return false;
    }
    if (!askedFound) {
        // The name falls back to the current printer; it was installed before, so it was removed
        // since, and the user must learn where the labels went.
        errors.add(QStringLiteral("Printer \"%1\" is not installed; the labels go to printer \"%2\" instead.")
                       .arg(printerName(), printer));
    }
    return true;
}

void ReportEngine::bindPane(PreviewPane* pane)
{
    m_pane = pane;
}

void ReportEngine::showPreview(PreviewPane* pane)
{
    if (m_preparing) {
        return;
    }
    m_pane = pane;
    if (m_pane) {
        m_pane->clear();
    }
    m_timer->start();
}

void ReportEngine::preparePreview()
{
    if (m_printing) {
        // A run is turning the event loop; the preview follows it.
        m_timer->start();
        return;
    }
    m_preparing = true;
    report::ErrorList errors;
    const report::PreparedReport pages = report::prepare(m_report, links(), errors);
    if (m_pane) {
        // The bars as the next run will print them: on the printer named for it when there is one,
        // though only printing makes it the current printer.
        m_pane->setDotDpi(dotsOf(print::findPrinter(printerName()).value_or(currentPrinter())));
        m_pane->setPages(pages);
    }
    // Still preparing while the box is up: a request from its event loop does nothing.
    reportErrors(errors);
    m_preparing = false;
    emit previewReady();
}

void ReportEngine::showPages(const report::PreparedReport& pages)
{
    if (m_pane) {
        m_pane->setPages(pages);
    }
}

void ReportEngine::reportErrors(const report::ErrorList& errors)
{
    if (!errors.isEmpty()) {
        m_boxes.showEngineErrors(boxes::applicationTitle(), errors.lines());
    }
}

bool ReportEngine::exportPdf(const QString& path, int dpi)
{
    report::ErrorList errors;
    const print::ExportResult result =
        print::exportPdf(m_report, links(), path, dpi, errors, {}, report::runOptions(m_report));
    reportErrors(errors);
    return result == print::ExportResult::Written;
}

void ReportEngine::print()
{
    if (m_printing || m_preparing) {
        return;
    }
    m_printing = true;
    // The run works on copies: the event loop turns while it prints.
    const report::Report snapshot = m_report;
    report::DataLink link(m_link.alias(), m_link.source());
    const report::DataLinks runLinks{&link};

    // One [Date] and [Time] for the printed labels and for the pane that shows them afterwards; the
    // pane shows the whole run, the printer gets the template's page range of it.
    const report::PrepareOptions options = report::runOptions(snapshot);
    report::ErrorList errors;
    const qsizetype total = report::countPages(snapshot, runLinks, errors, options);
    const bool askedFound = resolvePrinter();
    // One look at the queue serves the whole run and the pane after it.
    const print::PrinterFacts facts = print::lookAtPrinter(currentPrinter());
    report::PrepareOptions printed = options;
    printed.pages = snapshot.printOptions.pages;
    // With no printer at all that is said even when there is nothing to print.
    if ((facts.name.isEmpty() || total > 0) && printerUsable(facts, askedFound, errors)) {
        printPages(snapshot, runLinks, facts, printed, errors);
    }
    if (m_pane) {
        m_pane->setDotDpi(facts.route() == print::Route::Language ? print::languageDpi(
                              print::loadPrinterSettings(enginePreferences(), facts.name))
                                                                  : facts.dpiOr(print::fallbackDpi));
        m_pane->setSnapshot(snapshot, link.alias(), link.recordSet(), total, options);
    }
    m_printing = false;
    reportErrors(errors);
}

void ReportEngine::printPages(const report::Report& report, const report::DataLinks& links,
                              const print::PrinterFacts& printer, const report::PrepareOptions& options,
                              report::ErrorList& errors)
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastEventsMs = 0;
    std::unique_ptr<ProgressWindow> window;
    const bool windows =
        m_progressWindows && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    print::RunCallbacks callbacks;
    callbacks.progress = [&](qsizetype done, qsizetype total) {
        if (!window && windows && (total > progressLabels || clock.elapsed() >= progressDelayMs)) {
            window = std::make_unique<ProgressWindow>(total, QApplication::activeWindow());
            window->show();
        }
        if (!window) {
            return true;
        }
        window->setDone(done);
        if (clock.elapsed() - lastEventsMs >= eventsEveryMs || done == total) {
            QCoreApplication::processEvents();
            lastEventsMs = clock.elapsed();
        }
        return !window->wasCancelled();
    };
    callbacks.sending = [&window] {
        if (window) {
            window->setSending();
        }
    };
    if (QCoreApplication::instance() != nullptr) {
        callbacks.pause = turnEvents;
    }
    print::printRun(report, links, printer, options, std::max(report.printOptions.copies, 1),
                    jobTitle(report), callbacks, errors,
                    print::loadPrinterSettings(enginePreferences(), printer.name));
}

} // namespace lbl::preview
