// A print run without a screen: the labels prepared, drawn and sent to a CUPS queue the way it takes them.
#pragma once

#include "print/CupsJob.h"
#include "print/PrinterFacts.h"
#include "report/DataLink.h"
#include "report/Prepare.h"
#include "report/Report.h"

#include <QString>
#include <QVector>

#include <chrono>
#include <functional>

namespace lbl::print {

/// What a run tells its caller while it works. Every member may be empty.
struct RunCallbacks
{
    /// After each page: the labels done and the run's labels; false cancels the run.
    std::function<bool(qsizetype done, qsizetype total)> progress;
    /// Once all pages are drawn and a finished document goes to CUPS.
    std::function<void()> sending;
    /// Between two looks at a job that is followed.
    FollowPause pause;
};

struct RunOutcome
{
    qsizetype labels = 0;     ///< the labels of the run (pages where no record set counts them)
    qsizetype labelsSent = 0; ///< the labels whose document CUPS took
    bool cancelled = false;
    bool failed = false; ///< nothing more went once something failed; the reason is listed
    QVector<int> jobIds;
};

/// How long a run follows its last job for a refusal, a stop or a failed filter. A job still pending or
/// printing then is the printer's: a label printer keeps it "processing" for as long as it prints.
inline constexpr std::chrono::milliseconds jobWait{2000};

/// Labels in the first job of a raster run; each further job holds twice as many, up to
/// largestRasterJob. CUPS starts a driver only once a job's document is complete, so the first label
/// reaches the printer while the rest are still being drawn.
inline constexpr qsizetype firstRasterJob = 1;
inline constexpr qsizetype largestRasterJob = 512;

/// Prepares `report` over `links` and prints the pages `options.pages` selects on the queue `printer`
/// describes, with `copies` of each, under `title`:
/// - a queue whose driver takes 1-bit CUPS raster (a label printer's) or that takes PWG raster gets
///   the labels drawn at its resolution, streamed in jobs of growing size (see firstRasterJob);
/// - a queue without a driver (or with one that passes raw jobs through) gets the printer's own
///   commands in the language printerLanguage() finds, each label a 1-bit graphic at languageDpi(),
///   with `settings` as commands and copies (and runs of equal labels) as the language's quantity,
///   streamed like raster; when no language is known it is refused with languageUnknownText();
/// - any other queue gets the PDF with exact page boxes, as one job.
/// On a queue with a driver, `settings` go as the driver's options (see driverOptions()).
/// Refused before anything is drawn, with the reason listed in `errors`: a queue that does not exist,
/// does not accept jobs or is stopped, a label size the queue can take neither as one of its sizes nor
/// as a custom size within 0.5 mm, a page range that holds none of the run's pages. A job that fails
/// in CUPS is listed and no later job is sent; a cancelled run cancels the jobs CUPS has not finished
/// and says how many labels were sent. Preparation errors are listed and do not stop the run.
RunOutcome printRun(const report::Report& report, const report::DataLinks& links, const PrinterFacts& printer,
                    const report::PrepareOptions& options, int copies, const QString& title,
                    const RunCallbacks& callbacks, report::ErrorList& errors,
                    const PrinterSettings& settings = {});

/// The size of the first page `options` selects; empty when there is none.
QSizeF firstPageSizeMm(const report::Report& report, const report::DataLinks& links,
                       const report::PrepareOptions& options);

} // namespace lbl::print
