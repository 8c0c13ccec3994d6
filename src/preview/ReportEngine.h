// The report component the window owns: the live report, its data link, preview, printing and errors.
#pragma once

#include "boxes/MessageBoxes.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"
#include "report/DataLink.h"
#include "report/Prepare.h"
#include "report/Report.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTimer;

namespace lbl::preview {

class PreviewPane;

/// The engine behind `rptReport1`: holds the live report (edited in place by the designer), the
/// data link `rptDBDataset1`, the pages it last prepared, and shows its own failures in the engine's
/// error box (boxes::MessageBoxes::showEngineErrors) instead of throwing them to the caller.
class ReportEngine : public QObject
{
    Q_OBJECT

public:
    explicit ReportEngine(boxes::MessageBoxes& boxes, QObject* parent = nullptr);
    ~ReportEngine() override;

    report::Report& report() { return m_report; }
    const report::Report& report() const { return m_report; }
    /// The link templates reach as "rptDBDataset1"; its source is switched by the caller.
    report::DataLink& dataLink() { return m_link; }
    report::DataLinks links() { return report::DataLinks{&m_link}; }

    /// Clears the report and loads the template at `path` (empty: stays cleared). A template it cannot
    /// read is listed in the engine's error box and the call returns normally; a file that cannot be
    /// opened throws report::TemplateError (the report is then cleared with an empty file name).
    void loadFromFile(const QString& path);

    /// The printer name the next run asks for (matched without regard to case when printing).
    void setPrinterName(const QString& name);
    QString printerName() const;
    void setShowPrintDialog(bool on);
    bool showPrintDialog() const;
    /// The printer the engine prints on now: at first the default (or the first printer when there is
    /// no default), later the last printer whose name was found. Empty when none is installed.
    QString currentPrinter() const;

    /// Shows every preparation (preview, print run, the designer's preview) in `pane` from now on.
    void bindPane(PreviewPane* pane);

    /// Binds `pane` at once and prepares the preview on a single-shot 50 ms timer, after the calling
    /// handler returned. A request while a preparation is running does nothing.
    void showPreview(PreviewPane* pane);
    bool isPreparing() const { return m_preparing; }

    /// Prepares over all records of the bound data set and prints without a dialog on the current
    /// printer (after resolving printerName()), whether or not preparing found errors. Errors (no
    /// printer, "Printer selected is not valid", a job the queue refused, data errors) are shown in
    /// the engine's error box. An empty name, or one never installed, prints on the current printer
    /// silently; a printer removed since the engine was made prints there too and says so in the
    /// box. A CUPS server that cannot be reached is named as the reason. A
    /// progress window with the label count and Cancel appears for long runs; Cancel sends nothing.
    /// Afterwards the bound pane shows the printed pages, with the [Date] and [Time] they were printed
    /// with.
    ///
    /// The printer's settings kept in the engine's preferences (PrinterSettingsDialog) go with the
    /// run: as the printer's own commands on a queue without a driver, which is refused when no
    /// language is known (print::languageUnknownText), else as the driver's options.
    ///
    /// The pages go to CUPS as one PDF job whose media is the first page's size; every PDF page
    /// keeps its own size, so a template with pages of other sizes prints them as they are on a
    /// printer that takes the page size from the document. A request while a run or a preview
    /// preparation is under way does nothing.
    void print();

    /// Shows pages prepared elsewhere (the designer's preview) in the bound pane.
    void showPages(const report::PreparedReport& pages);

    /// Shows `errors` in the engine's error box when there are any.
    void reportErrors(const report::ErrorList& errors);

    /// Prepares over all records of the bound data set and writes the pages to the PDF file `path` at
    /// `dpi`, listing errors in the engine's error box. True when the file was written.
    bool exportPdf(const QString& path, int dpi);

    /// Whether a long print run shows its progress window (only ever under a QApplication).
    void setProgressWindows(bool on) { m_progressWindows = on; }
    /// A print run of more labels than this shows its progress window at once; a shorter one once it
    /// has taken progressDelayMs. A label is one record through a master-data band (several to a
    /// page with label columns); a run of pages without records counts its pages.
    static constexpr qsizetype progressLabels = 300;
    static constexpr int progressDelayMs = 400;
    /// How long print() follows a job, turning the event loop meanwhile (without user input).
    static constexpr int jobWaitMs = static_cast<int>(print::jobWait.count());
    /// Said when print() finds no printer installed.
    static QString noPrinterText();
    /// Said when the printer to print on cannot be opened.
    static QString invalidPrinterText();

signals:
    /// Emitted after a preview preparation finished and the pane shows its pages.
    void previewReady();

private:
    void preparePreview();
    /// Resolves printerName() into the current printer; false when the name asked for is not installed
    /// any more (it was when the engine was made, or a run found it since).
    bool resolvePrinter();
    /// True when `printer` (empty: none installed) can take jobs now; otherwise lists why not. Lists a
    /// notice when it is a fallback for a name that was not found.
    bool printerUsable(const print::PrinterFacts& facts, bool askedFound, report::ErrorList& errors) const;
    void printPages(const report::Report& report, const report::DataLinks& links,
                    const print::PrinterFacts& printer, const report::PrepareOptions& options,
                    report::ErrorList& errors);

    boxes::MessageBoxes& m_boxes;
    report::Report m_report;
    report::DataLink m_link;
    QPointer<PreviewPane> m_pane;
    QTimer* m_timer = nullptr;
    bool m_preparing = false;
    QString m_lastFoundPrinter;
    /// Installed when the engine was made (when the window listed them) or found by a run since.
    QStringList m_knownPrinters;
    bool m_printing = false;
    bool m_progressWindows = true;
};

} // namespace lbl::preview
