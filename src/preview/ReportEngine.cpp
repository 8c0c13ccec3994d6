// The report component: loading, preview on the engine's timer, printing through CUPS, its error box.
#include "preview/ReportEngine.h"

#include "preview/CupsJob.h"
#include "preview/PreviewPane.h"
#include "preview/Printers.h"
#include "preview/ProgressWindow.h"
#include "report/PdfExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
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

// A label is one pass of a master-data band, and a page of label columns holds several, but the
// export counts pages. A page is handed over once the next record no longer fits, with the record
// cursor on that record, so the cursor counts the labels done; a cursor that starts again is the
// next band reading the set.
class LabelCount
{
public:
    /// Only a whole run is counted in labels; part of one counts its pages.
    LabelCount(const report::Report& report, const report::DataLinks& links, bool wholeRun)
    {
        if (!wholeRun) {
            return;
        }
        for (const report::Page& page : report.pages) {
            for (const report::Band& band : page.bands) {
                if (band.type != report::BandType::MasterData) {
                    continue;
                }
                const report::DataLink* link = band.dataSet.isEmpty() ? nullptr : links.find(band.dataSet);
                data::RecordSet* set = link != nullptr ? link->recordSet() : nullptr;
                if (band.dataSet.isEmpty()) {
                    ++m_total;
                    m_mixed = true;
                } else if (set != nullptr && set->isActive()) {
                    m_total += set->recordCount();
                    m_mixed = m_mixed || (m_set != nullptr && m_set != set);
                    m_set = set;
                }
            }
        }
    }

    /// A run without any record (a template of fixed pages) counts its pages.
    qsizetype total(qsizetype pages) const { return m_total > 0 ? m_total : pages; }

    qsizetype done(qsizetype pagesDone, qsizetype pages)
    {
        const qsizetype all = total(pages);
        qsizetype labels = all;
        if (pagesDone < pages) {
            if (m_set != nullptr && !m_mixed) {
                const qsizetype cursor = m_set->recNo();
                if (cursor < m_lastCursor) {
                    m_base += m_lastCursor;
                }
                m_lastCursor = cursor;
                labels = m_base + cursor;
            } else {
                labels = all * pagesDone / std::max<qsizetype>(pages, 1);
            }
        }
        m_done = std::clamp(labels, m_done, all);
        return m_done;
    }

private:
    qsizetype m_total = 0;
    data::RecordSet* m_set = nullptr;
    /// Bands over several sets, or over none: no one cursor tells, so labels go in step with pages.
    bool m_mixed = false;
    qsizetype m_base = 0;
    qsizetype m_lastCursor = 0;
    qsizetype m_done = 0;
};

// Painting and timers go on while a job is followed; clicks wait until the run is over.
void turnEvents(std::chrono::milliseconds pause)
{
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QSizeF firstPageSizeMm(const report::Report& report, const report::DataLinks& links,
                       const report::PrepareOptions& options)
{
    QSizeF size;
    report::ErrorList ignored; // the export listed them
    report::preparePages(
        report, links, ignored,
        [&size](const report::PreparedPage& page, qsizetype, qsizetype) {
            size = page.sizeMm;
            return false;
        },
        options);
    return size;
}

} // namespace

ReportEngine::ReportEngine(MessageBoxes& boxes, QObject* parent)
    : QObject(parent)
    , m_boxes(boxes)
    , m_link(report::defaultDataSetAlias)
    , m_timer(new QTimer(this))
    , m_knownPrinters(installedPrinters())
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
    const QStringList installed = installedPrinters();
    if (installed.isEmpty()) {
        return QString();
    }
    if (!m_lastFoundPrinter.isEmpty()) {
        return m_lastFoundPrinter;
    }
    return defaultPrinter().value_or(installed.first());
}

bool ReportEngine::resolvePrinter()
{
    if (const std::optional<QString> found = findPrinter(printerName())) {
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

bool ReportEngine::printerUsable(const QString& printer, bool askedFound, report::ErrorList& errors) const
{
    const bool opens = !printer.isEmpty() && printerState(printer).has_value();
    if (!opens) {
        // A server that went away would otherwise read as "no printers" or a bad printer name.
        if (const std::optional<QString> down = serverUnreachable()) {
            errors.add(invalidPrinterText());
            errors.add(*down);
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
        m_pane->setDotDpi(printerDpi(findPrinter(printerName()).value_or(currentPrinter())));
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
        m_boxes.showEngineErrors(applicationTitle(), errors.lines());
    }
}

bool ReportEngine::exportPdf(const QString& path, int dpi)
{
    report::ErrorList errors;
    const report::ExportResult result = report::exportPdf(m_report, links(), path, dpi, errors);
    reportErrors(errors);
    return result == report::ExportResult::Written;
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

    report::ErrorList errors;
    const qsizetype total = report::countPages(snapshot, runLinks, errors);
    const bool askedFound = resolvePrinter();
    const QString printer = currentPrinter();
    // One [Date] and [Time] for the printed labels and for the pane that shows them afterwards; the
    // pane shows the whole run, the printer gets the template's page range of it.
    const report::PrepareOptions options;
    report::PrepareOptions printed = options;
    printed.pages = snapshot.printOptions.pages;
    // With no printer at all that is said even when there is nothing to print.
    if ((printer.isEmpty() || printed.pages.countIn(total) > 0)
        && printerUsable(printer, askedFound, errors)) {
        printPages(snapshot, runLinks, printer, printed, errors);
    }
    if (m_pane) {
        m_pane->setDotDpi(printerDpi(printer));
        m_pane->setSnapshot(snapshot, link.alias(), link.recordSet(), total, options);
    }
    m_printing = false;
    reportErrors(errors);
}

void ReportEngine::printPages(const report::Report& report, const report::DataLinks& links,
                              const QString& printer, const report::PrepareOptions& options,
                              report::ErrorList& errors)
{
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        errors.add(QStringLiteral("Cannot create a temporary folder: %1").arg(folder.errorString()));
        return;
    }
    const QString pdfPath = folder.filePath(QStringLiteral("labels.pdf"));

    QElapsedTimer clock;
    clock.start();
    qint64 lastEventsMs = 0;
    std::unique_ptr<ProgressWindow> window;
    const bool windows =
        m_progressWindows && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    LabelCount labels(report, links, options.pages.isAll());
    const auto progress = [&](qsizetype pagesDone, qsizetype pages) {
        const qsizetype total = labels.total(pages);
        const qsizetype done = labels.done(pagesDone, pages);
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
    const report::ExportResult exported =
        report::exportPdf(report, links, pdfPath, printerDpi(printer), errors, progress, options);
    if (exported != report::ExportResult::Written) {
        return; // cancelled: nothing was made; failed: the reason is listed
    }
    if (window) {
        window->setSending();
    }
    const PrintResult job =
        submitPdf(printer, pdfPath, jobTitle(report), firstPageSizeMm(report, links, options),
                  std::max(report.printOptions.copies, 1), std::chrono::milliseconds(jobWaitMs),
                  QCoreApplication::instance() != nullptr ? FollowPause(turnEvents) : FollowPause());
    if (!job.ok) {
        errors.add(job.error);
    }
}

} // namespace lbl::preview
