// Collects the sheets and cells a reader finds into the form every workbook format is imported from.
#pragma once

#include "sheet/NumberFormat.h"
#include "sheet/WorkbookReader.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace lbl::sheet {

/// Positions are 0-based. A text equal to the one above it in its column is stored once and shared,
/// as are the texts of a reader's own string table. Cells of sheets other than the active one are
/// dropped by finish(), so a reader may add them all.
class SheetBuilder
{
public:
    /// At most this many cells per sheet; a file that repeats cells past it is refused.
    static constexpr qsizetype MaxCellsPerSheet = qsizetype(1) << 24;

    /// `fileName` only names the file in errors.
    explicit SheetBuilder(QString fileName);

    /// Starts a sheet; the cells added from now on belong to it. Returns its index.
    qsizetype startSheet(QString name);
    qsizetype sheetCount() const { return qsizetype(m_sheets.size()); }
    /// An index out of range leaves the first sheet active.
    void setActiveSheet(qsizetype index) { m_active = index; }

    /// An empty text adds nothing. Throws ImportError for a position past the last row or column
    /// or past MaxCellsPerSheet.
    void addText(qsizetype row, qsizetype column, const QString& text);
    /// A text of a reader's own string table, stored once: the index that addSharedText() takes.
    qint64 addString(const QString& text);
    /// A text by its index from addString(); an empty text adds nothing.
    void addSharedText(qsizetype row, qsizetype column, qint64 index);
    /// `type` is Number, Currency, Date, DateTime or Time; dates as days since 1899-12-30.
    void addNumber(qsizetype row, qsizetype column, double value, CellType type);
    void addBoolean(qsizetype row, qsizetype column, bool value);
    /// `code` as in Cell::errorCode.
    void addError(qsizetype row, qsizetype column, quint8 code);

    /// Throws ImportError "the workbook holds no sheet" when no sheet was started.
    WorkbookContents finish();

    [[noreturn]] void fail(const QString& reason) const;

private:
    StoredCell& add(qsizetype row, qsizetype column, CellType type);

    struct PendingSheet
    {
        QString name;
        std::vector<StoredCell> cells;
    };

    QString m_fileName;
    std::vector<PendingSheet> m_sheets;
    qsizetype m_active = 0;
    std::shared_ptr<QVector<QString>> m_strings;
    std::vector<qint64> m_lastInColumn; ///< per column: the index of its last text, or -1
};

/// The cell type a spreadsheet number with a format of class `format` is shown as.
CellType cellTypeOf(FormatClass format);

/// Days since 1899-12-30 of a serial number of a sheet's own date system: serials below 61 count
/// a 1900-02-29 that never was, the 1904 system starts four years later. A time of day alone
/// (Time, 0 <= serial < 1) carries no date in either system.
double serialToDays(double serial, CellType type, bool date1904);

/// The error code of an error value's text ("#N/A" 0x2A, "#DIV/0!" 0x07, ...); #N/A for texts no
/// older format knows.
quint8 errorCodeOf(QStringView text);

/// Days since 1899-12-30 of an ISO 8601 date "2024-03-15" or date-time "2024-03-15T13:45:30[.fff]"
/// (a trailing "Z" allowed), with `hasTime` set when a time part was given; std::nullopt when the
/// text is not such a date.
std::optional<double> isoDateDays(QStringView text, bool* hasTime = nullptr);

} // namespace lbl::sheet
