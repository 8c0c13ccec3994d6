// Read-only access to one workbook of any format taken: sheets, used range, cell values.
#pragma once

#include <QString>
#include <QVector>

#include <memory>
#include <stdexcept>
#include <vector>

namespace lbl::sheet {

/// A workbook that cannot be read: not a workbook, truncated, damaged, password-protected.
/// what() is "<file name>: <reason>"; the parts travel in fileName() and reason().
class ImportError : public std::runtime_error
{
public:
    ImportError(QString fileName, QString reason);
    const QString& fileName() const { return m_fileName; }
    const QString& reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};

enum class CellType { Empty, Text, Number, Currency, Date, DateTime, Time, Boolean, Error };

/// One cell value. Number, Currency, Date, DateTime and Time keep the raw value in `number`
/// (dates and times as days since 1899-12-30, already corrected for the 1904 system).
struct Cell
{
    CellType type = CellType::Empty;
    QString text;         ///< Text only
    double number = 0;    ///< Number, Currency, Date, DateTime, Time
    bool boolean = false; ///< Boolean only
    quint8 errorCode = 0; ///< Error only: the BIFF error code (0x07 #DIV/0!, 0x2A #N/A, ...)

    bool hasValue() const { return type != CellType::Empty; }
};

/// A rectangular block of values, indexed from 1 like the sheet's own [row, column]. Only cells that
/// were set are held; a position costs four bytes, so a huge, mostly empty range stays cheap.
class CellGrid
{
public:
    CellGrid() = default;
    /// At most 2^31 - 1 positions.
    CellGrid(qsizetype rows, qsizetype columns);
    qsizetype rowCount() const { return m_rows; }
    qsizetype columnCount() const { return m_columns; }
    /// 1-based; out-of-range indexes are a programmer error. An Empty cell where nothing was set.
    const Cell& at(qsizetype row, qsizetype column) const;
    /// 1-based, for filling the grid: a position first reached here is held from now on. The
    /// reference stays valid until the next call.
    Cell& at(qsizetype row, qsizetype column);
    /// Makes room for that many cells to be set.
    void reserve(qsizetype cells) { m_cells.reserve(cells); }
    /// How many positions hold a cell of their own.
    qsizetype storedCount() const { return m_cells.size(); }

private:
    qsizetype position(qsizetype row, qsizetype column) const;

    qsizetype m_rows = 0;
    qsizetype m_columns = 0;
    std::vector<qint32> m_slots; ///< per position: index into m_cells, or -1
    QVector<Cell> m_cells;
};

/// A range with more cells than a sheet hands out at once.
class RangeTooLarge : public std::invalid_argument
{
public:
    RangeTooLarge(const QString& reference, qsizetype cellCount, qsizetype limit);
    qsizetype cellCount() const { return m_cellCount; }
    qsizetype limit() const { return m_limit; }

private:
    qsizetype m_cellCount;
    qsizetype m_limit;
};

/// One worksheet, its cells held sparsely.
class Sheet
{
public:
    virtual ~Sheet() = default;
    virtual QString name() const = 0;
    /// The smallest rectangle holding every cell with a value, as "$A$1:$D$20", or "$A$1" when the
    /// rectangle is one cell or the sheet holds no value at all.
    virtual QString usedRangeAddress() const = 0;
    /// One cell, 1-based row and column; Empty outside the stored cells.
    virtual Cell cell(qsizetype row, qsizetype column) const = 0;
    /// The values of a range given as "A1:D20" (absolute markers allowed). Throws std::invalid_argument
    /// for a reference that cannot be parsed, RangeTooLarge for a range of too many cells.
    virtual CellGrid values(const QString& reference) const = 0;
    /// How many cells the sheet holds in memory: those with a value, never the empty rest of a range.
    virtual qsizetype storedCellCount() const = 0;
};

/// An opened workbook. Never writes to the file.
class Workbook
{
public:
    /// Reads the workbook's active sheet. The format comes from the content, never the name: .xls
    /// (BIFF5/8), .xlsx, .ods, delimited text, an HTML table, the 2003 XML spreadsheet. Throws
    /// ImportError, also for anything but a regular file and for a file of another kind, naming it.
    static std::unique_ptr<Workbook> open(const QString& fileName);

    virtual ~Workbook() = default;
    virtual qsizetype sheetCount() const = 0;
    /// Only the active sheet's cells are read; the other sheets carry their names and hold no cell.
    virtual const Sheet& sheet(qsizetype index) const = 0;
    /// The sheet that was selected when the workbook was saved.
    virtual qsizetype activeSheetIndex() const = 0;
    const Sheet& activeSheet() const { return sheet(activeSheetIndex()); }
};

} // namespace lbl::sheet
