// Page preparation: records through bands into pages of drawing commands with resolved texts.
#pragma once

#include "report/Barcode.h"
#include "report/DataLink.h"
#include "report/Report.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QSizeF>
#include <QVector>

#include <functional>

namespace lbl::report {

/// One thing to draw. `boxMm` is relative to the page's top-left corner; texts and barcode data in
/// `content` are already resolved.
struct PreparedItem
{
    QRectF boxMm;
    ObjectContent content;
    /// Pictures: the decoded image (null when the data is no image).
    QImage image;
    /// Barcodes: the encoded symbol.
    BarcodeSymbol symbol;
};

struct PreparedPage
{
    QSizeF sizeMm;
    QVector<PreparedItem> items;
};

struct PreparedReport
{
    QVector<PreparedPage> pages;
};

struct PrepareOptions
{
    /// What [Date] and [Time] show.
    QDateTime now = QDateTime::currentDateTime();
    /// The pages handed to the sink (a print run passes its template's range). The others are laid
    /// out, so [Page#] and [TotalPages#] count the whole run, but not built, and laying out stops
    /// after the range's last page.
    PageRange pages;
    /// The records of master-data bands printed, by their numbers from 1 (a print run passes its
    /// template's selection).
    RecordSelection records;
    /// The label position the run's first label goes to (a print run passes its template's). The
    /// positions before it on the first page stay blank; a page of one label position (a roll) and a
    /// page that grows with its content, which starts a new row per label, have none to leave.
    /// Past the page's positions, the last one.
    int startAt = 1;
    /// How the data's numbers and dates read and what names date formats show.
    QLocale locale = QLocale::system();
};

/// What a run of `report` prepares: its record selection and first label position. The page range
/// stays the caller's to set (a printer gets the template's, a preview shows every page).
PrepareOptions runOptions(const Report& report);

/// A run's size: its pages and the labels on each of them.
struct RunCount
{
    qsizetype pages = 0;
    /// Master-data bands printed on each page: one per record and copy.
    QVector<qsizetype> labelsOnPages;

    /// Labels on the pages of `range`.
    qsizetype labelsIn(const PageRange& range) const;
};

/// How preparing frames a template page: the header and footer stacks, the label columns between the
/// margins and the body where master-data bands go. Preparing and the designer both place bands by it.
struct PageFrame
{
    qreal headerMm = 0; ///< page-header bands, stacked from the top margin
    qreal footerMm = 0; ///< page-footer bands, stacked up from the bottom margin
    int columns = 1;
    qreal columnWidthMm = 0;
    qreal bodyTopMm = 0;

    explicit PageFrame(const Page& page);
    qreal columnLeftMm(int column) const;
    /// Where the footers start on a page `pageHeightMm` high.
    qreal footerTopMm(qreal pageHeightMm) const { return pageHeightMm - m_bottomMarginMm - footerMm; }

private:
    qreal m_leftMarginMm = 0;
    qreal m_gapMm = 0;
    qreal m_bottomMarginMm = 0;
};

/// Each band of a template page once, where preparing prints it on a page holding one record of every
/// master-data band: headers from the top margin, master-data bands below one another in the first
/// label column, footers at the bottom of the page. Footers that master-data bands would reach into
/// go below them instead, so no two bands overlap.
struct PageLayout
{
    /// The page as prepared: a growing page has grown to hold its bands.
    QSizeF pageMm;
    /// One per band, in the page's order, in mm from the page's top-left corner; a label column wide.
    QVector<QRectF> bandsMm;

    /// The page and every band.
    QRectF extentMm() const;
};

PageLayout layoutPage(const Page& page);

/// Receives each prepared page in the range, numbered from 0 among them, with the number of pages in
/// the range; returns false to stop preparing.
using PageSink = std::function<bool(const PreparedPage& page, qsizetype index, qsizetype total)>;

/// Prepares `report` over the records the links lead to and hands each page to `sink` as soon as
/// it is complete, so only one page is held at a time. Returns the number of pages handed over.
///
/// Each page of the template is laid out in turn. Page-header bands stack from the top margin,
/// page-footer bands stack up from the bottom margin, and every master-data band is printed once
/// per record of its data set (once when it names none), filling the column between them
/// top-down, then the next label column, then a new page. A band that does not fit an empty
/// column is printed there all the same, cut off. On a page that grows with its content every
/// record starts a new page (a row of records, with label columns), whose height becomes at least
/// what its bands need. A template page whose master-data bands print no record gives no page;
/// one with no master-data band gives one page.
///
/// A master-data band prints each record of the options' selection as many times as its copies
/// expression says (none for empty text or 0); a record whose copies are not a whole number from 0
/// to maxCopiesPerRecord prints none and is listed. A label whose EAN-13, EAN-8, UPC-A or ITF-14
/// data carries a wrong check digit is not printed and is listed with the right digit; it takes no
/// serial number. [Serial] counts the labels printed.
///
/// Data errors (unknown data set or field, a record set that was never created) and barcodes
/// that cannot be encoded are added to `errors`; the affected band prints no record, the affected
/// text is empty, the affected barcode paints nothing.
qsizetype preparePages(const Report& report, const DataLinks& links, ErrorList& errors, const PageSink& sink,
                       const PrepareOptions& options = {});

/// Most labels one record prints.
inline constexpr qsizetype maxCopiesPerRecord = 10000;

/// The number of pages of the whole run, without building them; the pages a range of it holds are
/// PageRange::countIn() of it.
qsizetype countPages(const Report& report, const DataLinks& links, ErrorList& errors,
                     const PrepareOptions& options = {});

/// The pages of the whole run and the labels on each, without building them.
RunCount countRun(const Report& report, const DataLinks& links, ErrorList& errors,
                  const PrepareOptions& options = {});

/// All pages at once, for the preview.
PreparedReport prepare(const Report& report, const DataLinks& links, ErrorList& errors,
                       const PrepareOptions& options = {});

} // namespace lbl::report
