// Report: the template model the engine prepares, paints and prints.
#pragma once

#include "report/Barcode.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace lbl::report {

/// A template file that cannot be opened or written. Where the user sees a fixed text, what() is
/// exactly that text and the path travels in fileName().
class TemplateError : public std::runtime_error
{
public:
    TemplateError(const QString& message, QString fileName);
    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

/// The engine's error list: what loading or preparing could not do, one line per error, each line
/// kept once, in the order first seen. The preview shows it in the engine's error box.
class ErrorList
{
public:
    /// Most lines lines() hands out; the rest are counted in a last line "and N more".
    static constexpr qsizetype maxShownLines = 100;
    /// Longest line kept, in characters; a longer one is cut and says how long it was.
    static constexpr qsizetype maxLineLength = 300;
    /// Lines of one kind listed one by one; past that, the kind is summarised in one line.
    static constexpr qsizetype listedPerKind = 5;

    /// Adds `line` unless it is already listed.
    void add(const QString& line);
    /// Adds `line`, an error about one record's `datum`, which the line quotes ("…"). Lines that
    /// are the same but for their datum are one kind: past listedPerKind of them they are shown as
    /// one line "<line without the datum> on N records, the first 5: "a", "b", …".
    void addOnRecord(const QString& line, const QString& datum);
    /// As above, for a line that names more than its datum (the record's number, a right value): past
    /// listedPerKind lines of one `kind` they are shown as "<kind> on N records, the first 5: …" with
    /// their data, which should then say what the lines said.
    void addOnRecord(const QString& line, const QString& kind, const QString& datum);
    void append(const ErrorList& other);
    void clear();
    bool isEmpty() const { return m_seen.isEmpty(); }
    /// Distinct lines added, summarised or not.
    qsizetype size() const { return m_seen.size(); }
    /// What the error box shows: at most maxShownLines lines, then "and N more" when there are more.
    QStringList lines() const;

private:
    using Key = std::pair<size_t, size_t>;

    struct Entry
    {
        QString kind;          ///< empty for a line of its own
        QStringList lines;     ///< the first listedPerKind lines, cut
        QVector<Key> keys;     ///< theirs
        QStringList data;      ///< their data, cut and quoted, for the summary
        qsizetype records = 0; ///< lines added of this kind, repeats included
        qsizetype distinct = 0;
    };

    void insert(const Key& key, const QString& line, const QString& kind, const QString& datum);

    QVector<Entry> m_entries;
    QHash<QString, qsizetype> m_kinds; ///< kind to its index in m_entries
    QSet<Key> m_seen;
    qsizetype m_unshown = 0; ///< distinct lines that came when the list was full
};

enum class PaperSize { Custom, A4, A5, A6, Letter };
enum class Orientation { Portrait, Landscape };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

/// Portrait width and height of a named paper size in mm; Custom gives an empty size.
QSizeF paperSizeMm(PaperSize size);

struct FontStyle
{
    QString family = QStringLiteral("Arial");
    qreal sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = QColor(Qt::black);
};

/// Lines drawn along the edges of an object's box.
struct Frame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    qreal widthMm = 0.2;
    QColor color = QColor(Qt::black);

    bool any() const { return left || top || right || bottom; }
};

/// Literal text with [..] expressions, resolved per record.
struct TextObject
{
    QString text;
    FontStyle font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    /// The font is made smaller, keeping the alignment, until the text fits the box.
    bool shrinkToFit = false;
    /// 0, 90, 180 or 270, clockwise, about the box's centre; at 90 and 270 the text runs along the
    /// box's height. The frame stays on the box's edges.
    int rotationDeg = 0;
    Frame frame;
    /// Applied to the resolved text where it reads as a number or a date (see DisplayFormat.h);
    /// empty: the text as the data gives it.
    QString displayFormat;
};

/// A barcode whose data is an expression text like a text object's.
struct BarcodeObject
{
    QString data;
    /// Shown by the designer in place of the data, which it cannot resolve.
    QString sampleText;
    BarcodeStyle style;
};

/// A straight line from the box's top-left corner to its bottom-right corner (a zero height gives a
/// horizontal line, a zero width a vertical one).
struct LineObject
{
    qreal widthMm = 0.2;
    QColor color = QColor(Qt::black);
};

struct RectObject
{
    qreal lineWidthMm = 0.2;
    QColor lineColor = QColor(Qt::black);
    QColor fillColor; ///< invalid: not filled
};

/// A PNG or JPEG image kept as the file's bytes.
struct PictureObject
{
    QByteArray imageData;
    bool keepAspect = true;
};

using ObjectContent = std::variant<TextObject, BarcodeObject, LineObject, RectObject, PictureObject>;

/// One object on a band; `boxMm` is relative to the band's top-left corner.
struct ReportObject
{
    QString name;
    QRectF boxMm;
    ObjectContent content;
};

enum class BandType { PageHeader, MasterData, PageFooter };

struct Band
{
    BandType type = BandType::MasterData;
    QString name;
    /// Alias of the data set a master-data band repeats over; empty: printed once.
    QString dataSet;
    /// Position in the designer's page view; preparation stacks bands by type and order instead.
    qreal topMm = 0;
    qreal heightMm = 0;
    QVector<ReportObject> objects;
    /// Master-data bands: an expression giving how many labels each record prints, like
    /// `[rptDBDataset1."QTY"]`; empty text or 0 prints none. Empty expression: one label per record.
    QString copiesField;
};

/// Label columns across the page (a sheet of labels). Master-data bands fill a column top-down,
/// then the next column.
struct Columns
{
    int count = 1;
    qreal gapMm = 0;
};

struct Margins
{
    qreal leftMm = 0;
    qreal topMm = 0;
    qreal rightMm = 0;
    qreal bottomMm = 0;
};

struct Page
{
    QString name;
    PaperSize paper = PaperSize::A4;
    /// The paper as laid out, orientation applied; for a named size kept in step by setPaper().
    qreal widthMm = 210;
    qreal heightMm = 297;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    /// Each record starts a new page, which grows downward when its bands need more height.
    bool growsWithContent = false;
    Columns columns;
    QVector<Band> bands;

    /// Sets paper, orientation and the laid-out size; for Custom, `customMm` is the portrait size.
    void setPaper(PaperSize size, Orientation orient, QSizeF customMm = {});
};

/// The pages of a run that are printed, numbered from 1 in the order they are prepared. By default
/// all of them.
struct PageRange
{
    int first = 1;
    int last = 0; ///< 0: up to the run's last page

    bool isAll() const { return first <= 1 && last == 0; }
    bool contains(qsizetype pageNumber) const
    {
        return pageNumber >= first && (last == 0 || pageNumber <= last);
    }
    /// How many of a run's `total` pages lie in the range.
    qsizetype countIn(qsizetype total) const;
    /// As template files write it: "" (all), "3", "2-5" or "4-" (from page 4 on).
    QString text() const;
    /// The range a text as text() writes it gives; blanks around the numbers are allowed. std::nullopt
    /// for any other text, a page number below 1, or a last page before the first.
    static std::optional<PageRange> fromText(const QString& text);
};

/// Which records of the master data print, by their numbers from 1: "5-20,31", "7-" (from 7 on).
/// Empty: all of them.
class RecordSelection
{
public:
    bool isAll() const { return m_ranges.isEmpty(); }
    bool contains(qsizetype recordNumber) const;
    /// The text it was read from, trimmed.
    const QString& text() const { return m_text; }
    /// Numbers, ranges "a-b" and open ranges "a-" joined by commas; blanks allowed around them.
    /// std::nullopt for any other text, a number below 1 or a range that ends before it starts.
    static std::optional<RecordSelection> fromText(const QString& text);

private:
    QVector<std::pair<qsizetype, qsizetype>> m_ranges; ///< first, last; last 0: no end
    QString m_text;
};

struct PrintOptions
{
    int copies = 1;
    /// Which prepared pages a print run sends; each of them `copies` times.
    PageRange pages;
    bool printDialog = true;
    QString printerName;
    /// The records printed, as RecordSelection::fromText() reads it; empty: all.
    QString records;
    /// The label position the first label goes to, from 1: on a part-used sheet the positions
    /// before it stay blank.
    int startAt = 1;
};

/// A whole template. Plain values throughout, so a copy is a snapshot (the designer's undo).
struct Report
{
    QVector<Page> pages;
    /// Aliases of the data sets the template uses.
    QStringList dataSets;
    QString script;
    PrintOptions printOptions;
    /// Path last loaded from or saved to; empty when none.
    QString fileName;

    /// No pages, no data sets, empty script, default print options, empty file name.
    void clear() { *this = Report(); }

    /// Clears the report, then reads the template at `path`; an empty path leaves it cleared.
    /// What cannot be read (bad XML, wrong root, bad numbers) is listed in `errors` and the
    /// report keeps what was read, with `path` as file name. Throws TemplateError
    /// `Cannot open file "<path>". <reason>` when the file cannot be opened; the file name is
    /// then empty.
    void loadFromFile(const QString& path, ErrorList& errors);
    /// Writes the template to `path` and makes it the file name. Throws TemplateError
    /// `Cannot create file "<path>". <reason>`, also when a text holds a character a template file
    /// cannot hold (see templateToXml()); the file on disk is then unchanged.
    void saveToFile(const QString& path);
};

bool operator==(const FontStyle& a, const FontStyle& b);
bool operator==(const Frame& a, const Frame& b);
bool operator==(const TextObject& a, const TextObject& b);
bool operator==(const BarcodeObject& a, const BarcodeObject& b);
bool operator==(const LineObject& a, const LineObject& b);
bool operator==(const RectObject& a, const RectObject& b);
bool operator==(const PictureObject& a, const PictureObject& b);
bool operator==(const ReportObject& a, const ReportObject& b);
bool operator==(const Columns& a, const Columns& b);
bool operator==(const Margins& a, const Margins& b);
bool operator==(const Band& a, const Band& b);
bool operator==(const Page& a, const Page& b);
bool operator==(const PageRange& a, const PageRange& b);
bool operator==(const PrintOptions& a, const PrintOptions& b);
bool operator==(const Report& a, const Report& b);

/// The alias templates use for the program's data link.
inline const QString defaultDataSetAlias = QStringLiteral("rptDBDataset1");

/// The sample the window starts with: one 50 x 40 mm growing label per record of rptDBDataset1
/// with the name, the price after "￥" and a Code 128 of the bar code number.
Report sampleReport();

} // namespace lbl::report
