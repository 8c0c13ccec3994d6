// Report model: comparisons, paper sizes, the error list and the built-in sample.
#include "report/Report.h"

#include <QCoreApplication>

#include <algorithm>
#include <tuple>
#include <utility>

namespace lbl::report {

// Implements the template model's helpers: an error list that keeps, merges and groups error
// lines, paper sizes, field-by-field equality, parsing and writing of page ranges and record
// selections, and the sample report. add() and both addOnRecord() overloads turn a line into a
// hash key, a cut display line and an optional kind and datum, then hand them to insert().
// insert() keeps the order lines were first seen and counts repeats and distinct lines per kind.
// It lists only the first listedPerKind lines of a kind and counts lines that arrive when
// maxShownLines entries exist. lines() later turns the entries into the error box's text, and
// append() merges another list through the same insert() path.
TemplateError::TemplateError(const QString& message, QString fileName)
    : std::runtime_error(message.toStdString())
    , m_fileName(std::move(fileName))
{
}

namespace {

// Cuts `text` to `length` characters without splitting a surrogate pair.
QString cut(const QString& text, qsizetype length)
{
    // A text that fits is returned unchanged; length must be at least 1 because the character
    // before the cut is read.
    if (text.size() <= length) {
        return text;
    }
    // If the last kept character is a high surrogate, it is dropped too, so cutting 301 characters
    // to 300 with a pair at 299–300 keeps 299 characters plus the ellipsis.
    if (text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return text.left(length) + QChar(0x2026);
}

// A line long enough to drown the box in one record's datum is cut and says how long it was.
QString readable(const QString& line)
{
    if (line.size() <= ErrorList::maxLineLength) {
        return line;
    }
    // For a 1200-character line this gives its first 300 characters, an ellipsis, then " (1,200
    // characters)", with the count grouped in the locale's way.
    return QStringLiteral("%1 (%L2 characters)").arg(cut(line, ErrorList::maxLineLength)).arg(line.size());
}

// Enough of a datum to tell records apart.
constexpr qsizetype kShownDatumLength = 40;

// Lines are told apart by two hashes of the whole text, so a repeat is found in constant time and a
// long line is never kept whole.
std::pair<size_t, size_t> keyOf(const QString& line)
{
    // Two hashes with different seeds form the key, so only the pair, never the text, is stored in
    // m_seen.
    return {qHash(line, size_t(0x5bd1e995U)), qHash(line, size_t(0x9e3779b9U))};
}

} // namespace

void ErrorList::insert(const Key& key, const QString& line, const QString& kind, const QString& datum)
{
    // An empty kind means a line of its own; it never looks up m_kinds.
    const auto found = kind.isEmpty() ? m_kinds.constEnd() : m_kinds.constFind(kind);
    // Records are counted before the repeat check, so a repeated line of a kind still adds to its
    // "on N records" count.
    if (found != m_kinds.constEnd()) {
        ++m_entries[*found].records;
    }
    // A repeat stops here; for a kind its record has already been counted.
    if (m_seen.contains(key)) {
        return;
    }
    m_seen.insert(key);
    if (found != m_kinds.constEnd()) {
        Entry& entry = m_entries[*found];
        // distinct counts every new line of the kind, but only the first listedPerKind keep their
        // line, key and datum. The seventh gives distinct 7 with five lines kept.
        if (++entry.distinct <= listedPerKind) {
            entry.lines.append(line);
            entry.keys.append(key);
            entry.data.append(datum);
        }
        return;
    }
    // A new entry is made only while fewer than maxShownLines exist; lines of a kind already
    // listed never reach this cap.
    if (m_entries.size() >= maxShownLines) {
        ++m_unshown;
        return;
    }
    Entry entry;
    entry.kind = kind;
    entry.lines.append(line);
    entry.keys.append(key);
    entry.data.append(datum);
    entry.records = 1;
    entry.distinct = 1;
    if (!kind.isEmpty()) {
        // The index is recorded before the append, so m_entries.size() is the new entry's
        // position.
        m_kinds.insert(kind, m_entries.size());
    }
    m_entries.append(entry);
}

void ErrorList::add(const QString& line)
{
    // The key comes from the whole line, so two long lines that differ only past the cut stay
    // distinct.
    insert(keyOf(line), readable(line), QString(), QString());
}

void ErrorList::addOnRecord(const QString& line, const QString& datum)
{
    const QString quoted = QLatin1Char('"') + datum + QLatin1Char('"');
    const qsizetype at = line.indexOf(quoted);
    // A datum not quoted in the line leaves no kind to derive, so the line is kept on its own.
    if (at < 0) {
        add(line);
        return;
    }
    // The blank before the quote is removed with it. For line `Bad price "abc" in field` and datum
    // abc, the kind is `Bad price in field`. Only the first quoted occurrence is removed.
    const bool blankBefore = at > 0 && line.at(at - 1) == QLatin1Char(' ');
    QString kind = line;
    kind.remove(blankBefore ? at - 1 : at, quoted.size() + (blankBefore ? 1 : 0));
    // The datum is cut to kShownDatumLength characters and quoted again for the summary; the key
    // still covers the whole line.
    insert(keyOf(line), readable(line), readable(kind),
           QLatin1Char('"') + cut(datum, kShownDatumLength) + QLatin1Char('"'));
}

void ErrorList::addOnRecord(const QString& line, const QString& kind, const QString& datum)
{
    // Here the caller chooses the kind, so lines quoting different extra values can still share
    // one summary.
    insert(keyOf(line), readable(line), readable(kind),
           QLatin1Char('"') + cut(datum, kShownDatumLength) + QLatin1Char('"'));
}

void ErrorList::append(const ErrorList& other)
{
    for (const Entry& entry : other.m_entries) {
        for (qsizetype i = 0; i < entry.lines.size(); ++i) {
            // Each listed line goes through insert() with its stored key, so repeats, grouping and
            // the caps apply as for new lines.
            insert(entry.keys.at(i), entry.lines.at(i), entry.kind, entry.data.at(i));
        }
        // Lines past the listed ones are known only by their count.
        if (!entry.kind.isEmpty() && entry.distinct > entry.lines.size()) {
            const auto found = m_kinds.constFind(entry.kind);
            if (found != m_kinds.constEnd()) {
                Entry& mine = m_entries[*found];
                // The listed lines brought one record and one distinct line each through insert().
                // Only the rest is added here: for records 9, distinct 7 and five lines, that is 4
                // records and 2 distinct lines.
                mine.records += entry.records - entry.lines.size();
                mine.distinct += entry.distinct - entry.lines.size();
            } else {
                // With no entry of that kind here, the list was full, so the unlisted lines only
                // add to the count of lines not shown.
                m_unshown += entry.distinct - entry.lines.size();
            }
        }
    }
    m_unshown += other.m_unshown;
    // The other list's keys, unlisted ones included, are merged so later repeats of them are
    // recognised.
    m_seen.unite(other.m_seen);
}

void ErrorList::clear()
{
    m_entries.clear();
    m_kinds.clear();
    m_seen.clear();
    m_unshown = 0;
}

QStringList ErrorList::lines() const
{
    QStringList out;
    // Lines dropped in insert() for lack of room start the "and N more" count.
    qsizetype more = m_unshown;
    for (const Entry& entry : m_entries) {
        // A kind past listedPerKind distinct lines gives one line, e.g. `Bad price in field on 9
        // records, the first 5: "a", "b", "c", "d", "e"`.
        if (entry.distinct > listedPerKind) {
            const QString summary =
                QCoreApplication::translate("lbl::report", "%1 on %L2 records, the first %3: %4")
                    .arg(entry.kind)
                    .arg(entry.records)
                    .arg(entry.data.size())
                    .arg(entry.data.join(QStringLiteral(", ")));
            if (out.size() < maxShownLines) {
                out.append(summary);
            } else {
                // A summary that does not fit counts all its distinct lines toward "more", not
                // just one.
                more += entry.distinct;
            }
            continue;
        }
        // Entries with at most listedPerKind lines, plain lines included, are listed one by one.
        for (const QString& line : entry.lines) {
            if (out.size() < maxShownLines) {
                out.append(line);
            } else {
                ++more;
            }
        }
    }
    if (more > 0) {
        // With 130 distinct plain lines, 100 are entries and 30 are unshown, so 100 lines come out
        // followed by "and 30 more".
        out.append(QCoreApplication::translate("lbl::report", "and %L1 more").arg(more));
    }
    return out;
}

QSizeF paperSizeMm(PaperSize size)
{
    switch (size) {
    case PaperSize::A4:
        return {210, 297};
    case PaperSize::A5:
        return {148, 210};
    case PaperSize::A6:
        return {105, 148};
    case PaperSize::Letter:
        // Letter is 8.5 by 11 inches expressed in mm.
        return {215.9, 279.4};
    case PaperSize::Custom:
        break;
    }
    // Custom ends here with a default QSizeF, which Qt treats as invalid (-1 by -1).
    return {};
}

void Page::setPaper(PaperSize size, Orientation orient, QSizeF customMm)
{
    paper = size;
    orientation = orient;
    const QSizeF portrait = size == PaperSize::Custom ? customMm : paperSizeMm(size);
    const bool swap = orient == Orientation::Landscape;
    // Landscape swaps the portrait size, so A4 landscape becomes 297 wide and 210 high.
    widthMm = swap ? portrait.height() : portrait.width();
    heightMm = swap ? portrait.width() : portrait.height();
}

bool operator==(const FontStyle& a, const FontStyle& b)
{
    // Equality compares only the fields named in both ties; a field added to a struct counts only
    // once added to both.
    return std::tie(a.family, a.sizePt, a.bold, a.italic, a.underline, a.color)
           == std::tie(b.family, b.sizePt, b.bold, b.italic, b.underline, b.color);
}

bool operator==(const Frame& a, const Frame& b)
{
    return std::tie(a.left, a.top, a.right, a.bottom, a.widthMm, a.color)
           == std::tie(b.left, b.top, b.right, b.bottom, b.widthMm, b.color);
}

bool operator==(const TextObject& a, const TextObject& b)
{
    return std::tie(a.text, a.font, a.hAlign, a.vAlign, a.wordWrap, a.shrinkToFit, a.rotationDeg, a.frame,
                    a.displayFormat)
           == std::tie(b.text, b.font, b.hAlign, b.vAlign, b.wordWrap, b.shrinkToFit, b.rotationDeg, b.frame,
                       b.displayFormat);
}

bool operator==(const BarcodeObject& a, const BarcodeObject& b)
{
    return std::tie(a.data, a.sampleText, a.style) == std::tie(b.data, b.sampleText, b.style);
}

bool operator==(const LineObject& a, const LineObject& b)
{
    return std::tie(a.widthMm, a.color) == std::tie(b.widthMm, b.color);
}

bool operator==(const RectObject& a, const RectObject& b)
{
    return std::tie(a.lineWidthMm, a.lineColor, a.fillColor)
           == std::tie(b.lineWidthMm, b.lineColor, b.fillColor);
}

bool operator==(const PictureObject& a, const PictureObject& b)
{
    return std::tie(a.imageData, a.keepAspect) == std::tie(b.imageData, b.keepAspect);
}

bool operator==(const ReportObject& a, const ReportObject& b)
{
    // content is a variant: equal only when both hold the same alternative and that alternative's
    // operator== holds.
    return std::tie(a.name, a.boxMm, a.content) == std::tie(b.name, b.boxMm, b.content);
}

bool operator==(const Columns& a, const Columns& b)
{
    return std::tie(a.count, a.gapMm) == std::tie(b.count, b.gapMm);
}

bool operator==(const Margins& a, const Margins& b)
{
    return std::tie(a.leftMm, a.topMm, a.rightMm, a.bottomMm)
           == std::tie(b.leftMm, b.topMm, b.rightMm, b.bottomMm);
}

bool operator==(const Band& a, const Band& b)
{
    // objects are compared element by element with ReportObject's operator==.
    return std::tie(a.type, a.name, a.dataSet, a.topMm, a.heightMm, a.objects, a.copiesField)
           == std::tie(b.type, b.name, b.dataSet, b.topMm, b.heightMm, b.objects, b.copiesField);
}

bool operator==(const Page& a, const Page& b)
{
    return std::tie(a.name, a.paper, a.widthMm, a.heightMm, a.orientation, a.margins, a.growsWithContent,
                    a.columns, a.bands)
           == std::tie(b.name, b.paper, b.widthMm, b.heightMm, b.orientation, b.margins, b.growsWithContent,
                       b.columns, b.bands);
}

qsizetype PageRange::countIn(qsizetype total) const
{
    // last 0 means up to total, and a first below 1 counts from page 1. For first 3, last 0 and 10
    // pages, that is 10 - 3 + 1 = 8 pages; first 12 gives 0.
    const qsizetype end = last == 0 ? total : std::min<qsizetype>(last, total);
    return std::max<qsizetype>(0, end - std::max(first, 1) + 1);
}

QString PageRange::text() const
{
    // Any range that isAll() covers writes as empty text, so "1-" is never written.
    if (isAll()) {
        return {};
    }
    if (last == first) {
        return QString::number(first);
    }
    // An open range leaves the second argument empty, so first 4 gives "4-"; first 2 and last 5
    // give "2-5".
    return QStringLiteral("%1-%2").arg(first).arg(last == 0 ? QString() : QString::number(last));
}

std::optional<PageRange> PageRange::fromText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        // Blank text gives the default range, all pages.
        return PageRange();
    }
    const QStringList parts = text.split(QLatin1Char('-'));
    // More than one hyphen fails, and "-3" fails too, since its empty first part is no number.
    if (parts.size() > 2) {
        return std::nullopt;
    }
    // Digits only: toInt() would also take a sign.
    const auto pageNumber = [](const QString& part) -> std::optional<int> {
        const QString digits = part.trimmed();
        bool ok = false;
        const int n = digits.toInt(&ok);
        const bool plain = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        // toInt() accepts "+3"; the digit check rejects it, and an empty part fails toInt().
        return ok && plain && n >= 1 ? std::optional<int>(n) : std::nullopt;
    };
    PageRange range;
    const auto first = pageNumber(parts.at(0));
    if (!first) {
        return std::nullopt;
    }
    range.first = *first;
    if (parts.size() == 1) {
        // A single number such as "3" gives first and last 3.
        range.last = range.first;
    } else if (!parts.at(1).trimmed().isEmpty()) {
        const auto last = pageNumber(parts.at(1));
        // "5-2" is rejected; "4-" skips this branch and keeps last 0, an open range.
        if (!last || *last < range.first) {
            return std::nullopt;
        }
        range.last = *last;
    }
    return range;
}

bool operator==(const PageRange& a, const PageRange& b)
{
    return std::tie(a.first, a.last) == std::tie(b.first, b.last);
}

bool operator==(const PrintOptions& a, const PrintOptions& b)
{
    return std::tie(a.copies, a.pages, a.printDialog, a.printerName, a.records, a.startAt)
           == std::tie(b.copies, b.pages, b.printDialog, b.printerName, b.records, b.startAt);
}

bool RecordSelection::contains(qsizetype recordNumber) const
{
    if (m_ranges.isEmpty()) {
        // An empty selection contains every record. For "5-20,31", 20 and 31 are in it and 21 is
        // not.
        return true;
    }
    return std::any_of(m_ranges.begin(), m_ranges.end(), [recordNumber](const auto& range) {
        return recordNumber >= range.first && (range.second == 0 || recordNumber <= range.second);
    });
}

std::optional<RecordSelection> RecordSelection::fromText(const QString& text)
{
    RecordSelection selection;
    // Blank text gives an empty selection with empty text, i.e. all records.
    if (text.trimmed().isEmpty()) {
        return selection;
    }
    // Digits only: a sign or a blank inside a number is a typing error, not a number.
    const auto recordNumber = [](const QString& part) -> std::optional<qsizetype> {
        const QString digits = part.trimmed();
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        const bool plain = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        return ok && plain && n >= 1 ? std::optional<qsizetype>(n) : std::nullopt;
    };
    // An empty item, as in "5,,7" or a trailing comma, fails as a number and rejects the whole
    // text.
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList ends = item.split(QLatin1Char('-'));
        if (ends.size() > 2) {
            return std::nullopt;
        }
        const auto first = recordNumber(ends.at(0));
        if (!first) {
            return std::nullopt;
        }
        qsizetype last = *first;
        if (ends.size() == 2) {
            if (ends.at(1).trimmed().isEmpty()) {
                // "7-" becomes an open range stored with last 0.
                last = 0;
            } else if (const auto end = recordNumber(ends.at(1)); end && *end >= *first) {
                last = *end;
            } else {
                return std::nullopt;
            }
        }
        // Overlapping or unordered ranges are kept as written; contains() accepts a record in any
        // of them.
        selection.m_ranges.append({*first, last});
    }
    // The text is set only on success, trimmed, so text() gives back what was read.
    selection.m_text = text.trimmed();
    return selection;
}

bool operator==(const Report& a, const Report& b)
{
    return std::tie(a.pages, a.dataSets, a.script, a.printOptions, a.fileName)
           == std::tie(b.pages, b.dataSets, b.script, b.printOptions, b.fileName);
}

Report sampleReport()
{
    Report report;
    // The band's dataSet below uses this same alias.
    report.dataSets = QStringList{defaultDataSetAlias};

    Page page;
    page.name = QStringLiteral("Page1");
    // A portrait 50 by 40 mm custom page that grows with content, so each record starts its own
    // label.
    page.setPaper(PaperSize::Custom, Orientation::Portrait, QSizeF(50, 40));
    page.growsWithContent = true;

    Band band;
    band.type = BandType::MasterData;
    band.name = QStringLiteral("MasterData1");
    band.dataSet = defaultDataSetAlias;
    band.topMm = 5;
    band.heightMm = 38;

    TextObject name;
    name.text = QStringLiteral("[rptDBDataset1.\"SPMC00\"]");
    band.objects.append({QStringLiteral("Memo1"), QRectF(3, 3, 44, 5), name});

    TextObject price;
    // The price text is prefixed with the fullwidth yen sign.
    price.text = QStringLiteral("\uFFE5[rptDBDataset1.\"DJ0000\"]");
    band.objects.append({QStringLiteral("Memo2"), QRectF(8, 9, 25, 5), price});

    BarcodeObject barcode;
    barcode.data = QStringLiteral("[rptDBDataset1.\"TXM000\"]");
    barcode.sampleText = QStringLiteral("12345678");
    barcode.style.symbology = Symbology::Code128;
    barcode.style.showText = true;
    // A font height of 12 px on a 96 dpi screen.
    barcode.style.textFont = QFont(QStringLiteral("Arial"));
    barcode.style.textFont.setPixelSize(12);
    barcode.style.rotationDeg = 0;
    barcode.style.wideToNarrow = 2;
    barcode.style.moduleMm = 1.669790126582278 * kBaseModuleWidthMm;
    barcode.style.autoSize = false;
    // The box from y 17 to 34 stays within the band's 38 mm height and 50 mm page width.
    band.objects.append({QStringLiteral("BarCode1"), QRectF(6, 17, 34.9, 17), barcode});

    page.bands.append(band);
    report.pages.append(page);
    return report;
}

} // namespace lbl::report
