// The print run: checks against the queue's facts, then the PDF route or the streamed raster route.
#include "print/PrintRun.h"

#include "print/LanguageWriter.h"
#include "print/PdfExport.h"
#include "print/Printers.h"
#include "print/RasterDocument.h"

#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace lbl::print {

namespace {

// A label is one pass of a master-data band (a record's copy), and a page of label columns holds
// several, but the export counts pages: the count of the run tells how many labels each page holds.
class LabelCount
{
public:
    LabelCount(const report::RunCount& run, const report::PageRange& range)
    {
        const qsizetype from = std::max(range.first, 1) - 1;
        const qsizetype count = range.countIn(run.pages);
        m_doneAfter.reserve(count);
        qsizetype labels = 0;
        for (qsizetype i = from; i < from + count && i < run.labelsOnPages.size(); ++i) {
            labels += run.labelsOnPages.at(i);
            m_doneAfter.append(labels);
        }
    }

    /// A run without any label (a template of fixed pages) counts its pages.
    qsizetype total(qsizetype pages) const
    {
        const qsizetype labels = m_doneAfter.isEmpty() ? 0 : m_doneAfter.last();
        return labels > 0 ? labels : pages;
    }

    qsizetype done(qsizetype pagesDone, qsizetype pages) const
    {
        if (m_doneAfter.isEmpty() || m_doneAfter.last() == 0) {
            return std::min(pagesDone, pages);
        }
        return pagesDone <= 0 ? 0 : m_doneAfter.value(std::min(pagesDone, m_doneAfter.size()) - 1);
    }

private:
    QVector<qsizetype> m_doneAfter; ///< labels on the range's pages up to each one
};

bool refusedByQueue(const PrinterFacts& printer, report::ErrorList& errors)
{
    if (printer.unreachable) {
        errors.add(*printer.unreachable);
        return true;
    }
    if (!printer.exists) {
        errors.add(QStringLiteral("Printer \"%1\" does not exist.").arg(printer.name));
        return true;
    }
    if (!printer.acceptingJobs) {
        errors.add(
            QStringLiteral("Printer \"%1\" does not accept jobs: %2.").arg(printer.name, printer.reason()));
        return true;
    }
    // CUPS would take the job and hold it until someone enables the queue; labels that appear hours
    // later are worse than a clear refusal now.
    if (!printer.enabled) {
        errors.add(QStringLiteral("Printer \"%1\" is stopped: %2. Nothing was printed.")
                       .arg(printer.name, printer.reason()));
        return true;
    }
    return false;
}

QString cancelledText(const QString& printer, qsizetype sent, qsizetype total)
{
    return QStringLiteral("Printing on printer \"%1\" was cancelled: %2 of %3 labels had been sent.")
        .arg(printer)
        .arg(sent)
        .arg(total);
}

// One job's document, written page by page into the open job.
class PageStream
{
public:
    using Sink = RasterWriter::Sink;

    virtual ~PageStream() = default;
    virtual bool isValid() const = 0;
    virtual bool writePage(const BitmapPage& page, QSizeF pageMm) = 0;
    virtual bool finish() = 0;
    virtual QString error() const = 0;
};

class RasterStream : public PageStream
{
public:
    RasterStream(Sink sink, RasterSetup setup)
        : m_writer(std::move(sink), std::move(setup))
    {
    }

    bool isValid() const override { return m_writer.isValid(); }
    bool writePage(const BitmapPage& page, QSizeF pageMm) override
    {
        return m_writer.writePage(page, pageMm);
    }
    bool finish() override { return m_writer.finish(); }
    QString error() const override { return m_writer.error(); }

private:
    RasterWriter m_writer;
};

// Labels in the printer's language. A label like the one before goes as one more of its quantity, so
// each label is written once the next one differs or the document ends.
class LanguageStream : public PageStream
{
public:
    LanguageStream(Sink sink, PrinterLanguage language, const PrinterSettings& settings, int dpi, int copies)
        : m_sink(std::move(sink))
        , m_writer(makeLanguageWriter(language, settings, dpi))
        , m_copies(std::max(copies, 1))
    {
    }

    bool isValid() const override { return true; }

    bool writePage(const BitmapPage& page, QSizeF pageMm) override
    {
        if (m_failed) {
            return false;
        }
        if (!m_started) {
            m_started = true;
            if (!send(m_writer->setup())) {
                return false;
            }
        }
        if (m_count > 0 && pageMm == m_pendingMm && page.widthDots == m_pending.widthDots
            && page.heightDots == m_pending.heightDots && page.bits == m_pending.bits) {
            ++m_count;
            return true;
        }
        if (!flush()) {
            return false;
        }
        m_pending = page;
        m_pendingMm = pageMm;
        m_count = 1;
        return true;
    }

    bool finish() override { return flush() && !m_failed; }
    QString error() const override { return QString(); }

private:
    bool flush()
    {
        if (m_count == 0) {
            return true;
        }
        const int count = m_count;
        m_count = 0;
        return send(m_writer->label(m_pending, m_pendingMm, count * m_copies));
    }

    bool send(const QByteArray& bytes)
    {
        m_failed = m_failed || !m_sink(bytes.constData(), bytes.size());
        return !m_failed;
    }

    Sink m_sink;
    std::unique_ptr<LanguageWriter> m_writer;
    int m_copies;
    BitmapPage m_pending;
    QSizeF m_pendingMm;
    int m_count = 0;
    bool m_started = false;
    bool m_failed = false;
};

// One run's jobs on a queue that takes the engine's own pages: a job is opened for the next page
// when none is open, and closed once it holds its share.
class PageJobs
{
public:
    using MakeStream = std::function<std::unique_ptr<PageStream>(PageStream::Sink)>;

    PageJobs(const PrinterFacts& printer, QByteArray format, MakeStream makeStream, JobOptions options,
             QString title)
        : m_printer(printer)
        , m_format(std::move(format))
        , m_makeStream(std::move(makeStream))
        , m_options(std::move(options))
        , m_title(std::move(title))
    {
    }

    bool add(const BitmapPage& page, QSizeF pageMm, qsizetype labelsAfter, report::ErrorList& errors)
    {
        if (!m_job && !open(errors)) {
            return false;
        }
        if (!m_writer->writePage(page, pageMm)) {
            errors.add(m_job->error().isEmpty() ? m_writer->error() : m_job->error());
            m_job->cancel();
            m_job.reset();
            return false;
        }
        m_pendingLabels = labelsAfter;
        if (++m_pagesInJob >= m_share) {
            return close(errors);
        }
        return true;
    }

    /// Sends what is open; false when CUPS refused it.
    bool close(report::ErrorList& errors)
    {
        if (!m_job) {
            return true;
        }
        const bool written = m_writer->finish();
        const QString writerError = m_writer->error();
        m_writer.reset();
        if (!written || !m_job->finish()) {
            errors.add(m_job->error().isEmpty() ? writerError : m_job->error());
            m_job->cancel();
            m_job.reset();
            return false;
        }
        m_ids.append(m_job->jobId());
        m_job.reset();
        m_labelsInJob.append(m_pendingLabels - m_labelsSent);
        m_labelsSent = m_pendingLabels;
        m_share = std::min(m_share * 2, largestRasterJob);
        m_pagesInJob = 0;
        return true;
    }

    /// Cancels the open job and those CUPS has not finished.
    void cancelAll()
    {
        if (m_job) {
            m_job->cancel();
            m_job.reset();
        }
        for (const int id : m_ids) {
            cancelJob(m_printer.name, id);
        }
    }

    /// An earlier job that failed in CUPS (a filter or the device); checked before each new job.
    bool earlierFailed(report::ErrorList& errors) const
    {
        if (m_ids.isEmpty()) {
            return false;
        }
        const PrintResult last = followJob(m_printer.name, m_ids.last(), std::chrono::milliseconds(0));
        if (!last.ok) {
            errors.add(last.error);
        }
        return !last.ok;
    }

    qsizetype labelsSent() const { return m_labelsSent; }

    /// Looks at every job of the run: lists why each failed one failed, and returns the labels of
    /// those jobs as "8-15, 32-60"; empty when none failed. Jobs still waiting or printing are fine.
    QString failedLabels(report::ErrorList& errors) const
    {
        QStringList ranges;
        qsizetype first = 0;
        qsizetype rangeStart = -1;
        qsizetype rangeEnd = -1;
        for (qsizetype i = 0; i < m_ids.size(); ++i) {
            const PrintResult job = followJob(m_printer.name, m_ids.at(i), std::chrono::milliseconds(0));
            const qsizetype last = first + m_labelsInJob.at(i);
            if (!job.ok) {
                errors.add(job.error);
                if (rangeEnd != first) {
                    if (rangeStart >= 0) {
                        ranges << QStringLiteral("%1-%2").arg(rangeStart + 1).arg(rangeEnd);
                    }
                    rangeStart = first;
                }
                rangeEnd = last;
            }
            first = last;
        }
        if (rangeStart >= 0) {
            ranges << QStringLiteral("%1-%2").arg(rangeStart + 1).arg(rangeEnd);
        }
        return ranges.join(QStringLiteral(", "));
    }

    const QVector<int>& ids() const { return m_ids; }

private:
    bool open(report::ErrorList& errors)
    {
        if (earlierFailed(errors)) {
            return false;
        }
        m_job = std::make_unique<StreamedJob>();
        if (!m_job->start(m_printer.name, m_title, m_format, m_options)) {
            errors.add(m_job->error());
            m_job.reset();
            return false;
        }
        StreamedJob* job = m_job.get();
        m_writer = m_makeStream([job](const char* data, qsizetype size) { return job->write(data, size); });
        if (!m_writer->isValid()) {
            errors.add(
                QStringLiteral("Cannot print on printer \"%1\": %2.").arg(m_printer.name, m_writer->error()));
            m_job->cancel();
            m_job.reset();
            return false;
        }
        return true;
    }

    const PrinterFacts& m_printer;
    QByteArray m_format;
    MakeStream m_makeStream;
    JobOptions m_options;
    QString m_title;
    std::unique_ptr<StreamedJob> m_job;
    std::unique_ptr<PageStream> m_writer;
    QVector<int> m_ids;
    QVector<qsizetype> m_labelsInJob;
    qsizetype m_share = firstRasterJob;
    qsizetype m_pagesInJob = 0;
    qsizetype m_pendingLabels = 0;
    qsizetype m_labelsSent = 0;
};

} // namespace

QSizeF firstPageSizeMm(const report::Report& report, const report::DataLinks& links,
                       const report::PrepareOptions& options)
{
    QSizeF size;
    report::ErrorList ignored; // the run lists them
    report::preparePages(
        report, links, ignored,
        [&size](const report::PreparedPage& page, qsizetype, qsizetype) {
            size = page.sizeMm;
            return false;
        },
        options);
    return size;
}

RunOutcome printRun(const report::Report& report, const report::DataLinks& links, const PrinterFacts& printer,
                    const report::PrepareOptions& options, int copies, const QString& title,
                    const RunCallbacks& callbacks, report::ErrorList& errors, const PrinterSettings& settings)
{
    RunOutcome outcome;
    if (refusedByQueue(printer, errors)) {
        outcome.failed = true;
        return outcome;
    }
    const Route route = printer.route();
    const PrinterLanguage language = printerLanguage(printer, settings);
    // A guess would print pages of garbage, or nothing, on a printer that takes any bytes.
    if (route == Route::Language && language == PrinterLanguage::Unknown) {
        errors.add(languageUnknownText(printer.name));
        outcome.failed = true;
        return outcome;
    }
    report::ErrorList counting;
    const report::RunCount run = report::countRun(report, links, counting, options);
    const qsizetype runPages = run.pages;
    if (runPages > 0 && options.pages.countIn(runPages) == 0) {
        errors.append(counting);
        errors.add(
            QStringLiteral("The run has %1 pages, none of them in the page range %2; nothing was printed.")
                .arg(runPages)
                .arg(options.pages.text()));
        outcome.failed = true;
        return outcome;
    }
    const QSizeF pageMm = firstPageSizeMm(report, links, options);
    MediaChoice media;
    // The printer's own commands state the label's size; a pass-through driver's sizes mean nothing.
    if (!pageMm.isEmpty() && route != Route::Language) {
        media = chooseMedia(printer, pageMm);
        if (!media.refusal.isEmpty()) {
            errors.append(counting);
            errors.add(media.refusal);
            outcome.failed = true;
            return outcome;
        }
    }

    const LabelCount labels(run, options.pages);
    outcome.labels = labels.total(options.pages.countIn(runPages));
    const auto progress = [&](qsizetype pagesDone, qsizetype pages) {
        const qsizetype done = labels.done(pagesDone, pages);
        return !callbacks.progress || callbacks.progress(done, labels.total(pages));
    };

    const JobOptions driverSettings = driverOptions(printer, settings);
    if (route == Route::Pdf) {
        const QTemporaryDir folder;
        if (!folder.isValid()) {
            errors.add(QStringLiteral("Cannot create a temporary folder: %1").arg(folder.errorString()));
            outcome.failed = true;
            return outcome;
        }
        const QString pdfPath = folder.filePath(QStringLiteral("labels.pdf"));
        const ExportResult exported =
            exportPdf(report, links, pdfPath, printer.dpiOr(fallbackDpi), errors, progress, options);
        if (exported != ExportResult::Written) {
            // cancelled: nothing was made; failed: the reason is listed
            outcome.cancelled = exported == ExportResult::Cancelled;
            outcome.failed = exported == ExportResult::Failed;
            return outcome;
        }
        if (callbacks.sending) {
            callbacks.sending();
        }
        const PrintResult job = submitPdf(printer.name, pdfPath, title, pageMm, std::max(copies, 1), jobWait,
                                          callbacks.pause, driverSettings);
        if (!job.ok) {
            errors.add(job.error);
            outcome.failed = true;
        } else {
            outcome.labelsSent = outcome.labels;
        }
        if (job.jobId > 0) {
            outcome.jobIds.append(job.jobId);
        }
        return outcome;
    }

    RasterSetup setup;
    setup.kind = route == Route::PwgRaster ? RasterSetup::Kind::Pwg : RasterSetup::Kind::Cups;
    setup.dpi = route == Route::Language ? languageDpi(settings) : printer.dpiOr(fallbackDpi);
    setup.driverFile = printer.driverFile;
    JobOptions jobOptions;
    if (!media.pageSize.isEmpty()) {
        setup.options.append({QByteArrayLiteral("PageSize"), media.pageSize.toUtf8()});
        jobOptions.append({QByteArrayLiteral("media"), media.pageSize.toUtf8()});
    }
    setup.options.append(driverSettings);
    jobOptions.append(driverSettings);
    setup.copies = std::max(copies, 1);
    PageJobs::MakeStream makeStream;
    QByteArray format;
    if (route == Route::Language) {
        format = QByteArrayLiteral("application/vnd.cups-raw");
        makeStream = [language, &settings, &setup](PageStream::Sink sink) {
            return std::make_unique<LanguageStream>(std::move(sink), language, settings, setup.dpi,
                                                    setup.copies);
        };
    } else {
        format = route == Route::PwgRaster ? QByteArrayLiteral("image/pwg-raster")
                                           : QByteArrayLiteral("application/vnd.cups-raster");
        makeStream = [&setup](PageStream::Sink sink) {
            return std::make_unique<RasterStream>(std::move(sink), setup);
        };
    }
    PageJobs jobs(printer, format, makeStream, jobOptions, title);
    bool stopped = false;
    report::preparePages(
        report, links, errors,
        [&](const report::PreparedPage& page, qsizetype index, qsizetype total) {
            const BitmapPage bitmap = renderBitmap(page, setup.dpi);
            const qsizetype labelsAfter = labels.done(index + 1, total);
            if (!jobs.add(bitmap, page.sizeMm, labelsAfter, errors)) {
                stopped = true;
                outcome.failed = true;
                return false;
            }
            if (callbacks.progress && !callbacks.progress(labelsAfter, labels.total(total))) {
                stopped = true;
                outcome.cancelled = true;
                return false;
            }
            return true;
        },
        options);
    if (outcome.cancelled) {
        jobs.cancelAll();
        outcome.labelsSent = jobs.labelsSent();
        outcome.jobIds = jobs.ids();
        errors.add(cancelledText(printer.name, outcome.labelsSent, outcome.labels));
        return outcome;
    }
    if (!stopped && !jobs.close(errors)) {
        outcome.failed = true;
    }
    outcome.labelsSent = jobs.labelsSent();
    outcome.jobIds = jobs.ids();
    if (!outcome.jobIds.isEmpty()) {
        if (callbacks.sending) {
            callbacks.sending();
        }
        // The last job shows a stopped queue or a failed filter; an earlier one may have failed
        // alone, on a queue that goes on with the next job.
        followJob(printer.name, outcome.jobIds.last(), jobWait, callbacks.pause);
        const QString missing = jobs.failedLabels(errors);
        if (!missing.isEmpty()) {
            outcome.failed = true;
            errors.add(QStringLiteral("Labels %1 of %2 were not printed on printer \"%3\".")
                           .arg(missing)
                           .arg(outcome.labels)
                           .arg(printer.name));
        }
    }
    return outcome;
}

} // namespace lbl::print
