// Page preparation: one layout routine serves both the page count and the pages themselves.
#include "report/Prepare.h"

#include "report/DisplayFormat.h"
#include "report/Expression.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <unordered_map>

namespace lbl::report {

namespace {

// Tolerance for lengths that add up from decimal millimetres.
constexpr qreal kEpsilonMm = 1e-6;
// About 64 MB of symbols.
constexpr qsizetype kMaxKeptSymbolRects = 2000000;
constexpr qsizetype kMaxKeptSymbolsPerObject = 64;

// libpng writes what is wrong with a damaged image to standard error itself, before the reader
// gives up; its words belong in our message instead. Standard error goes to a temporary file while
// the reader runs.
class StandardErrorCaught
{
public:
    // Flushes standard error first, so output buffered before the capture still reaches the real
    // stream. If tmpfile fails, nothing is redirected and text() returns an empty string. If dup2
    // fails, the saved descriptor is closed and set to -1, so restore() has nothing to undo.
    StandardErrorCaught()
    {
        std::fflush(stderr);
        m_file = std::tmpfile();
        if (m_file != nullptr) {
            m_saved = ::dup(STDERR_FILENO);
            if (m_saved >= 0 && ::dup2(::fileno(m_file), STDERR_FILENO) < 0) {
                ::close(m_saved);
                m_saved = -1;
            }
        }
    }
    // Restores before closing so that the stream never stays pointed at the temporary file.
    // restore() does nothing if text() already ran.
    ~StandardErrorCaught()
    {
        restore();
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }
    StandardErrorCaught(const StandardErrorCaught&) = delete;
    StandardErrorCaught& operator=(const StandardErrorCaught&) = delete;

    /// What was written meanwhile, its lines joined by "; ".
    QString text()
    {
        // Restores standard error before reading, which also flushes anything still buffered into
        // the file. A second call rereads from the start. Only the first 4096 bytes are read;
        // anything longer is cut there. Empty lines are dropped and the rest are trimmed before
        // joining.
        restore();
        if (m_file == nullptr) {
            return {};
        }
        std::rewind(m_file);
        QByteArray bytes(4096, Qt::Uninitialized);
        bytes.resize(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), m_file)));
        QStringList lines = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& line : lines) {
            line = line.trimmed();
        }
        return lines.join(QStringLiteral("; "));
    }

private:
    void restore()
    {
        // m_saved is 0 or more only while redirected, so both text() and the destructor can call
        // this, in either order.
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }

    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

// Lays out records into pages and is run twice by preparePages: first without a sink to count
// pages, then with one to build them. run() resets the position and count state. The caches of
// expressions, copies, images and symbols, keyed by template addresses, last for the object's
// lifetime, so the second run reuses them.
class Layout
{
public:
    Layout(const Report& report, const DataLinks& links, ErrorList& errors, const PrepareOptions& options)
        : m_report(report)
        , m_links(links)
        , m_errors(errors)
        , m_range(options.pages)
        , m_records(options.records)
        , m_startAt(options.startAt)
    {
        m_context.links = &m_links;
        m_context.now = options.now;
        m_context.locale = options.locale;
    }

    // Without a sink only counts pages; nothing is resolved or built.
    qsizetype run(const PageSink* sink, qsizetype totalPages)
    {
        // In a counting run totalPages is 0, so [TotalPages#] only means something in the building
        // run. m_rangeTotal is what the sink receives as `total`.
        m_sink = sink;
        m_context.totalPages = totalPages;
        m_rangeTotal = m_range.countIn(totalPages);
        m_pageCount = 0;
        m_handed = 0;
        m_stopped = false;
        m_labels = 0;
        m_started = false;
        m_labelsOnPages.clear();
        for (const Page& page : m_report.pages) {
            if (m_stopped) {
                break;
            }
            runPage(page);
        }
        return m_pageCount;
    }

    qsizetype handed() const { return m_handed; }
    const QVector<qsizetype>& labelsOnPages() const { return m_labelsOnPages; }

private:
    // Sorts the page's bands into header, footer and master lists, keeping their order. No page is
    // opened here when there are master bands: the first placed label opens it, so masters that
    // print no record give no page.
    void runPage(const Page& page)
    {
        m_page = &page;
        m_headers.clear();
        m_footers.clear();
        QVector<const Band*> masters;
        for (const Band& band : page.bands) {
            switch (band.type) {
            case BandType::PageHeader:
                m_headers.append(&band);
                break;
            case BandType::PageFooter:
                m_footers.append(&band);
                break;
            case BandType::MasterData:
                masters.append(&band);
                break;
            }
        }
        m_frame = PageFrame(page);
        m_open = false;

        if (masters.isEmpty()) {
            openPage();
            closePage();
            return;
        }
        for (const Band* band : masters) {
            if (m_stopped) {
                break;
            }
            runMaster(*band);
        }
        // Closes the last, partly filled page. A stop only ever happens inside closePage, which
        // leaves no page open.
        if (m_open && !m_stopped) {
            closePage();
        }
    }

    void runMaster(const Band& band)
    {
        // A band without a data set prints once as record 1; the record selection is not consulted
        // for it.
        if (band.dataSet.isEmpty()) {
            m_context.line = 1;
            printRecord(band, 1);
            return;
        }
        const DataLink* link = m_links.find(band.dataSet);
        if (link == nullptr) {
            m_errors.add(
                QCoreApplication::translate("lbl::report", "Unknown data set \"%1\"").arg(band.dataSet));
            return;
        }
        data::RecordSet* set = link->recordSet();
        if (set == nullptr) {
            m_errors.add(QCoreApplication::translate("lbl::report", "%1: no data source").arg(link->alias()));
            return;
        }
        try {
            set->first();
            qsizetype line = 1;
            while (!set->eof() && !m_stopped) {
                const qsizetype number = set->recNo() + 1;
                if (m_records.contains(number)) {
                    m_context.line = line++;
                    printRecord(band, number);
                }
                set->next();
            }
            // A selection past the data would otherwise print nothing without a word.
            if (line == 1 && !m_stopped && set->recordCount() > 0) {
                m_errors.add(QCoreApplication::translate(
                                 "Prepare", "No record of %1 is in the selection %2: it has %3 records")
                                 .arg(link->alias(), m_records.text())
                                 .arg(set->recordCount()));
            }
        } catch (const data::DataError& e) {
            // A data error ends this band's records; labels placed before it stay on their pages.
            m_errors.add(QString::fromUtf8(e.what()));
        }
    }

    qreal pageBottomMm() const { return m_frame.footerTopMm(m_page->heightMm); }

    // The record's labels, `number` counted from 1 in its data set.
    void printRecord(const Band& band, qsizetype number)
    {
        // A blank copies field means one copy. A rejected copies value skips the record entirely.
        qsizetype copies = 1;
        if (!band.copiesField.trimmed().isEmpty()) {
            const auto counted = copiesOf(band, number);
            if (!counted) {
                return;
            }
            copies = *counted;
        }
        for (qsizetype copy = 0; copy < copies && !m_stopped; ++copy) {
            // [Serial] is set before the check-digit test and only advances when the label is
            // placed, so a rejected copy leaves its serial number to the next label.
            m_context.label = m_labels;
            if (!checkDigitsRight(band, number)) {
                continue;
            }
            placeRecord(band);
            ++m_labels;
        }
    }

    std::optional<qsizetype> copiesOf(const Band& band, qsizetype number)
    {
        auto it = m_copies.find(&band);
        if (it == m_copies.end()) {
            // The copies expression is parsed once per band and reused for every record and both
            // runs.
            it = m_copies.emplace(&band, Expression(band.copiesField)).first;
        }
        const QString text = it->second.evaluate(m_context, m_errors).trimmed();
        if (text.isEmpty()) {
            // Empty text means 0 copies without an error, unlike text that is not a number.
            return 0;
        }
        // Plain digits are the usual case; a whole number the import wrote another way ("3.0", "1E3")
        // is as good.
        bool ok = false;
        double value = 0;
        // Digit-only text is read without the locale, so its group separators cannot change it.
        // Other text is tried in the run's locale first, then in the C format, so "3.0" still
        // reads as 3.
        const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        if (digits) {
            value = text.toDouble(&ok);
        } else {
            value = m_context.locale.toDouble(text, &ok);
            if (!ok) {
                value = text.toDouble(&ok);
            }
        }
        // Rejects fractions, negatives, NaN and infinity, and anything over maxCopiesPerRecord:
        // "2.5", "-1" and "10001" all skip the record.
        if (!ok || !std::isfinite(value) || value != std::trunc(value) || value < 0
            || value > double(maxCopiesPerRecord)) {
            // A whole column of bad numbers is one line in the box, each record still named.
            m_errors.addOnRecord(
                QCoreApplication::translate(
                    "Prepare", "Record %1: the number of copies \"%2\" is not a whole number from 0 "
                               "to %3; the record is not printed")
                    .arg(number)
                    .arg(text)
                    .arg(maxCopiesPerRecord),
                QCoreApplication::translate("Prepare", "A number of copies that is not a whole "
                                                       "number from 0 to %1 (the record is not printed)")
                    .arg(maxCopiesPerRecord),
                QCoreApplication::translate("Prepare", "record %1: %2").arg(number).arg(text));
            return std::nullopt;
        }
        return qsizetype(value);
    }

    // A wrong check digit is a typing error in the data, and the code would sell another article.
    bool checkDigitsRight(const Band& band, qsizetype number)
    {
        // Uses the same cached expression as addBand, so the checked data is what the barcode
        // would show. The first barcode with a wrong check digit rejects the label; a correct
        // digit gives no value and the loop goes on.
        for (const ReportObject& object : band.objects) {
            const auto* barcode = std::get_if<BarcodeObject>(&object.content);
            if (barcode == nullptr || !hasCheckDigit(barcode->style.symbology)) {
                continue;
            }
            const QString data = expression(object, barcode->data).evaluate(m_context, m_errors);
            if (const auto right = correctCheckDigit(barcode->style.symbology, data)) {
                const QString title = symbologyTitle(barcode->style.symbology);
                m_errors.addOnRecord(QCoreApplication::translate(
                                         "Prepare", "Record %1: the %2 data \"%3\" has a wrong check "
                                                    "digit, the right one is %4; the label is not printed")
                                         .arg(number)
                                         .arg(title, data)
                                         .arg(*right),
                                     QCoreApplication::translate(
                                         "Prepare", "A wrong %1 check digit (the label is not printed)")
                                         .arg(title),
                                     QCoreApplication::translate("Prepare", "record %1: %2, right digit %3")
                                         .arg(number)
                                         .arg(data)
                                         .arg(*right));
                return false;
            }
        }
        return true;
    }

    // How many labels of `band` the first page holds, where a run's first labels may be left out.
    qsizetype labelPositions(const Band& band) const
    {
        // A growing page takes one row per page, so its positions are its columns. Otherwise rows
        // are the whole bands that fit the body, at least 1. For a 270 mm body, a 30 mm band and 3
        // columns, that is 9 × 3 = 27. The epsilon keeps 89.9999999 mm from counting as two 45 mm
        // rows.
        if (m_page->growsWithContent) {
            return m_frame.columns;
        }
        const qreal bodyMm = pageBottomMm() - m_frame.bodyTopMm;
        const qsizetype rows =
            band.heightMm > 0
                ? std::max<qsizetype>(1, qsizetype(std::floor((bodyMm + kEpsilonMm) / band.heightMm)))
                : 1;
        return rows * m_frame.columns;
    }

    void leaveBlankPositions(const Band& band)
    {
        m_started = true;
        // Runs once per run, on the first label; m_started is reset in run().
        if (m_startAt <= 1) {
            return;
        }
        // A roll has no used labels to leave out, and blank labels would only waste it.
        const qsizetype positions = labelPositions(band);
        if (positions <= 1) {
            return;
        }
        // With 27 positions, start at 5 leaves 4 blanks. Start at 40 is reported and leaves 26, so
        // the first label lands on the last position.
        qsizetype blank = m_startAt - 1;
        if (blank >= positions) {
            m_errors.add(
                QCoreApplication::translate(
                    "Prepare", "Start at label %1: a page holds %2 labels; the first label goes to label %2")
                    .arg(m_startAt)
                    .arg(positions));
            blank = positions - 1;
        }
        // Each blank moves and takes a position exactly as a label does, opening the page on the
        // first move, but counts neither as a label nor on the page's label count.
        for (qsizetype k = 0; k < blank && !m_stopped; ++k) {
            moveToNextPosition(band);
            takePosition(band);
        }
    }

    void placeRecord(const Band& band)
    {
        if (!m_started) {
            leaveBlankPositions(band);
        }
        // Moving comes before placing, so a new column or page starts only when a label actually
        // needs it. On a growing page m_yMm stays at the body's top.
        moveToNextPosition(band);
        if (m_stopped) {
            return;
        }
        addBand(band, m_frame.columnLeftMm(m_column), m_yMm);
        takePosition(band);
        ++m_labelsOnPage;
    }

    void takePosition(const Band& band)
    {
        // On a growing page the row's height is its tallest band, which closePage uses to size the
        // page. Otherwise the next band goes below this one.
        m_columnUsed = true;
        if (m_page->growsWithContent) {
            m_rowMm = std::max(m_rowMm, band.heightMm);
        } else {
            m_yMm += band.heightMm;
        }
    }

    // The first position of a run or of a template page opens a page. On a fixed page, an unused
    // column takes the band even if it is too tall. Otherwise it advances when the band would pass
    // the footers: y 260 plus a 30 mm band passes a bottom of 280, so it goes to the next column,
    // or to a new page from the last one.
    void moveToNextPosition(const Band& band)
    {
        if (!m_open) {
            openPage();
        } else if (m_page->growsWithContent) {
            if (m_column + 1 >= m_frame.columns) {
                nextPage();
            } else {
                ++m_column;
            }
        } else if (m_columnUsed && m_yMm + band.heightMm > pageBottomMm() + kEpsilonMm) {
            if (m_column + 1 >= m_frame.columns) {
                nextPage();
            } else {
                ++m_column;
                m_yMm = m_frame.bodyTopMm;
            }
        }
    }

    void nextPage()
    {
        // If closing stopped the run, no new page is opened, so m_open stays false.
        closePage();
        if (!m_stopped) {
            openPage();
        }
    }

    void openPage()
    {
        // Pages are numbered across the whole run, built or not, so [Page#] matches in both runs.
        // Only pages inside the range and with a sink are built. Headers go at the left margin,
        // not at a column.
        m_open = true;
        m_column = 0;
        m_columnUsed = false;
        m_yMm = m_frame.bodyTopMm;
        m_rowMm = 0;
        m_labelsOnPage = 0;
        m_context.page = m_pageCount + 1;
        m_build = m_sink != nullptr && m_range.contains(m_context.page);
        m_current = PreparedPage();
        qreal y = m_page->margins.topMm;
        for (const Band* band : m_headers) {
            addBand(*band, m_page->margins.leftMm, y);
            y += band->heightMm;
        }
    }

    void closePage()
    {
        // A growing page is as high as its template, or as the header space, its row and the
        // footer space together. With a height of 50, a footer top of 40, a body top of 5 and a 60
        // mm row, that is 10 + 5 + 60 = 75, so the footers start right below the row.
        qreal heightMm = m_page->heightMm;
        if (m_page->growsWithContent) {
            heightMm = std::max(heightMm, m_page->heightMm - m_frame.footerTopMm(m_page->heightMm)
                                              + m_frame.bodyTopMm + m_rowMm);
        }
        qreal y = m_frame.footerTopMm(heightMm);
        for (const Band* band : m_footers) {
            addBand(*band, m_page->margins.leftMm, y);
            y += band->heightMm;
        }
        m_current.sizeMm = QSizeF(m_page->widthMm, heightMm);
        m_open = false;
        ++m_pageCount;
        // Recorded for every page laid out, so a counting run gives the label counts of the whole
        // run.
        m_labelsOnPages.append(m_labelsOnPage);
        // The sink sees only built pages, numbered from 0 among them; returning false ends the
        // whole run.
        if (m_build && !(*m_sink)(m_current, m_handed++, m_rangeTotal)) {
            m_stopped = true;
        }
        // With a sink, laying out ends after the range's last page. A counting run goes on to the
        // end so that the total is complete.
        if (m_sink != nullptr && m_range.last > 0 && m_pageCount >= m_range.last) {
            m_stopped = true;
        }
        m_current = PreparedPage();
    }

    void addBand(const Band& band, qreal xMm, qreal yMm)
    {
        // Unbuilt pages evaluate no texts, barcodes or pictures. The check-digit test still
        // evaluates barcode data for every label.
        if (!m_build) {
            return;
        }
        for (const ReportObject& object : band.objects) {
            PreparedItem item;
            // Object boxes are relative to their band and are shifted to the band's place on the
            // page.
            item.boxMm = object.boxMm.translated(xMm, yMm);
            item.content = object.content;
            if (auto* text = std::get_if<TextObject>(&item.content)) {
                text->text =
                    expression(object, text->text).evaluate(m_context, m_errors, text->displayFormat);
            } else if (auto* barcode = std::get_if<BarcodeObject>(&item.content)) {
                barcode->data = expression(object, barcode->data).evaluate(m_context, m_errors);
                item.symbol = symbol(object, barcode->style, barcode->data);
                if (!item.symbol.isValid()) {
                    // Reported per record, with its data, so a column of bad values is grouped.
                    m_errors.addOnRecord(item.symbol.error, barcode->data);
                }
            } else if (const auto* picture = std::get_if<PictureObject>(&item.content)) {
                item.image = image(object, picture->imageData);
            }
            m_current.items.append(item);
        }
    }

    // Cached per object; `text` is only read on the first call, and later calls get that first
    // expression. A display-format problem is therefore reported once per object.
    const Expression& expression(const ReportObject& object, const QString& text)
    {
        auto it = m_expressions.find(&object);
        if (it == m_expressions.end()) {
            it = m_expressions.emplace(&object, Expression(text)).first;
            const auto* textObject = std::get_if<TextObject>(&object.content);
            if (textObject != nullptr) {
                if (const auto problem = displayFormatError(textObject->displayFormat)) {
                    m_errors.add(QCoreApplication::translate("Prepare", "Text \"%1\": format \"%2\": %3")
                                     .arg(object.name, textObject->displayFormat, *problem));
                }
            }
        }
        return it->second;
    }

    // A label repeats most of its symbols on every record, and a 2D symbol costs far more to encode
    // than to draw. An object whose data changes with every record keeps only its first symbols, and
    // all kept symbols are bounded by their rectangles.
    BarcodeSymbol symbol(const ReportObject& object, const BarcodeStyle& style, const QString& data)
    {
        // The cache is keyed by data per object. Each symbol counts its rectangles plus one. Once
        // an object holds kMaxKeptSymbolsPerObject symbols, or the total limit is reached, new
        // data is encoded on every call and not kept.
        QHash<QString, BarcodeSymbol>& known = m_symbols[&object];
        const auto it = known.constFind(data);
        if (it != known.constEnd()) {
            return *it;
        }
        BarcodeSymbol encoded = encodeBarcode(style, data);
        const qsizetype rects = encoded.rects.size() + 1;
        if (known.size() < kMaxKeptSymbolsPerObject && m_symbolRects + rects <= kMaxKeptSymbolRects) {
            m_symbolRects += rects;
            known.insert(data, encoded);
        }
        return encoded;
    }

    QImage image(const ReportObject& object, const QByteArray& data)
    {
        // Each picture is decoded once. A failed decode is cached too, so its error appears once,
        // not per label.
        auto it = m_images.find(&object);
        if (it == m_images.end()) {
            QBuffer buffer;
            buffer.setData(data);
            QImageReader reader(&buffer);
            // Captures only while the reader reads the size and the image; text() then restores
            // standard error before the messages are added.
            StandardErrorCaught said;
            const QSize declared = reader.size();
            QImage decoded = reader.read();
            const QString libraryText = said.text();
            // Empty picture data yields a null image without an error.
            if (decoded.isNull() && !data.isEmpty()) {
                // The reader refuses images over its allocation limit before decoding them.
                const qint64 limitPixels = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
                if (declared.isValid() && qint64(declared.width()) * declared.height() > limitPixels) {
                    m_errors.add(
                        QCoreApplication::translate(
                            "lbl::report", "Picture \"%1\": the image of %2 x %3 pixels is too large")
                            .arg(object.name)
                            .arg(declared.width())
                            .arg(declared.height()));
                } else if (!libraryText.isEmpty()) {
                    m_errors.add(QCoreApplication::translate("lbl::report",
                                                             "Picture \"%1\": not a PNG or JPEG image (%2)")
                                     .arg(object.name, libraryText));
                } else {
                    m_errors.add(
                        QCoreApplication::translate("lbl::report", "Picture \"%1\": not a PNG or JPEG image")
                            .arg(object.name));
                }
            }
            it = m_images.emplace(&object, decoded).first;
        }
        return it->second;
    }

    const Report& m_report;
    const DataLinks& m_links;
    ErrorList& m_errors;
    ExpressionContext m_context;
    const PageSink* m_sink = nullptr;
    PageRange m_range;
    RecordSelection m_records;
    int m_startAt = 1;
    qsizetype m_labels = 0; ///< labels placed in the run so far
    bool m_started = false; ///< the blank positions before the first label are left
    qsizetype m_labelsOnPage = 0;
    QVector<qsizetype> m_labelsOnPages;
    qsizetype m_rangeTotal = 0;
    qsizetype m_pageCount = 0;
    qsizetype m_handed = 0;
    bool m_stopped = false;
    bool m_build = false; ///< the open page is handed to the sink

    const Page* m_page = nullptr;
    QVector<const Band*> m_headers;
    QVector<const Band*> m_footers;
    PageFrame m_frame{Page()};

    bool m_open = false;
    int m_column = 0;
    // Whether the current column has had a position taken; moveToNextPosition only leaves a used
    // column.
    bool m_columnUsed = false;
    qreal m_yMm = 0;
    qreal m_rowMm = 0;
    PreparedPage m_current;

    std::unordered_map<const ReportObject*, Expression> m_expressions;
    std::unordered_map<const Band*, Expression> m_copies;
    std::unordered_map<const ReportObject*, QImage> m_images;
    std::unordered_map<const ReportObject*, QHash<QString, BarcodeSymbol>> m_symbols;
    qsizetype m_symbolRects = 0;
};

} // namespace

// Header and footer heights are summed per type. Column width is the width inside the margins,
// less the gaps, divided by the columns: on a 210 mm page with 5 mm margins, 3 columns and 2 mm
// gaps, that is (200 − 4) / 3 ≈ 65.33 mm, and column 1 starts at 5 + 67.33 = 72.33 mm.
PageFrame::PageFrame(const Page& page)
    : m_leftMarginMm(page.margins.leftMm)
    , m_gapMm(page.columns.gapMm)
    , m_bottomMarginMm(page.margins.bottomMm)
{
    for (const Band& band : page.bands) {
        if (band.type == BandType::PageHeader) {
            headerMm += band.heightMm;
        } else if (band.type == BandType::PageFooter) {
            footerMm += band.heightMm;
        }
    }
    // At least one column, so the width never divides by zero.
    columns = std::max(1, page.columns.count);
    const qreal usable = page.widthMm - page.margins.leftMm - page.margins.rightMm;
    columnWidthMm = (usable - page.columns.gapMm * (columns - 1)) / columns;
    bodyTopMm = page.margins.topMm + headerMm;
}

qreal PageFrame::columnLeftMm(int column) const
{
    return m_leftMarginMm + column * (columnWidthMm + m_gapMm);
}

QRectF PageLayout::extentMm() const
{
    // Starts from the page rectangle, so bands pushed below a page's bottom enlarge the extent.
    QRectF extent(QPointF(0, 0), pageMm);
    for (const QRectF& band : bandsMm) {
        extent = extent.united(band);
    }
    return extent;
}

PageLayout layoutPage(const Page& page)
{
    const PageFrame frame(page);
    PageLayout layout;
    layout.bandsMm.resize(page.bands.size());
    const qreal left = frame.columnLeftMm(0);
    // At least 1 mm wide, so bands stay visible when the margins and gaps leave no column width.
    const qreal width = std::max<qreal>(frame.columnWidthMm, 1);
    qreal headerY = page.margins.topMm;
    qreal bodyY = frame.bodyTopMm;
    for (qsizetype i = 0; i < page.bands.size(); ++i) {
        const Band& band = page.bands[i];
        if (band.type == BandType::PageHeader) {
            layout.bandsMm[i] = QRectF(left, headerY, width, band.heightMm);
            headerY += band.heightMm;
        } else if (band.type == BandType::MasterData) {
            layout.bandsMm[i] = QRectF(left, bodyY, width, band.heightMm);
            bodyY += band.heightMm;
        }
    }
    qreal heightMm = page.heightMm;
    if (page.growsWithContent) {
        heightMm = std::max(heightMm, page.heightMm - frame.footerTopMm(page.heightMm) + bodyY);
    }
    layout.pageMm = QSizeF(page.widthMm, heightMm);
    // Footers go below the master bands when those reach past the footer top: on a 100 mm page
    // whose masters end at 95 with a footer top of 88, the footers start at 95.
    qreal footerY = std::max(frame.footerTopMm(heightMm), bodyY);
    for (qsizetype i = 0; i < page.bands.size(); ++i) {
        const Band& band = page.bands[i];
        if (band.type == BandType::PageFooter) {
            layout.bandsMm[i] = QRectF(left, footerY, width, band.heightMm);
            footerY += band.heightMm;
        }
    }
    return layout;
}

PrepareOptions runOptions(const Report& report)
{
    PrepareOptions options;
    // A selection the template file could not read was listed when it was loaded; all records print.
    options.records = RecordSelection::fromText(report.printOptions.records).value_or(RecordSelection());
    options.startAt = report.printOptions.startAt;
    return options;
}

qsizetype RunCount::labelsIn(const PageRange& range) const
{
    const qsizetype count = range.countIn(pages);
    qsizetype labels = 0;
    // The range's first page, at least 1, is turned into an index from 0. The sum is clipped to
    // the pages counted: for pages 2-3 with labels 10, 10, 4, …, that gives 14.
    const qsizetype from = std::max(range.first, 1) - 1;
    for (qsizetype i = from; i < std::min(from + count, labelsOnPages.size()); ++i) {
        labels += labelsOnPages.at(i);
    }
    return labels;
}

qsizetype countPages(const Report& report, const DataLinks& links, ErrorList& errors,
                     const PrepareOptions& options)
{
    return countRun(report, links, errors, options).pages;
}

RunCount countRun(const Report& report, const DataLinks& links, ErrorList& errors,
                  const PrepareOptions& options)
{
    // The range is cleared so the count covers the whole run instead of stopping after the range's
    // last page.
    PrepareOptions whole = options;
    whole.pages = PageRange();
    Layout layout(report, links, errors, whole);
    RunCount count;
    count.pages = layout.run(nullptr, 0);
    count.labelsOnPages = layout.labelsOnPages();
    return count;
}

qsizetype preparePages(const Report& report, const DataLinks& links, ErrorList& errors, const PageSink& sink,
                       const PrepareOptions& options)
{
    Q_ASSERT(sink);
    // The same layout object runs twice: the count gives [TotalPages#] and the range's page total
    // before any page is built. A range holding no page returns 0 without calling the sink.
    Layout layout(report, links, errors, options);
    const qsizetype total = layout.run(nullptr, 0);
    if (options.pages.countIn(total) == 0) {
        return 0;
    }
    layout.run(&sink, total);
    return layout.handed();
}

PreparedReport prepare(const Report& report, const DataLinks& links, ErrorList& errors,
                       const PrepareOptions& options)
{
    PreparedReport prepared;
    // The sink always accepts, so every page in the range is kept.
    preparePages(
        report, links, errors,
        [&prepared](const PreparedPage& page, qsizetype, qsizetype) {
            prepared.pages.append(page);
            return true;
        },
        options);
    return prepared;
}

} // namespace lbl::report
