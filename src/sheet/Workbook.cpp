// Read-only access to one .xls workbook (BIFF5/BIFF8 in a compound file): sheets, used range, cell values.
#include "sheet/Workbook.h"

#include "sheet/CompoundFile.h"
#include "sheet/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace lbl::sheet {

ImportError::ImportError(QString fileName, QString reason)
    : std::runtime_error((fileName + QStringLiteral(": ") + reason).toStdString())
    , m_fileName(std::move(fileName))
    , m_reason(std::move(reason))
{
}

CellGrid::CellGrid(qsizetype rows, qsizetype columns)
    : m_rows(rows)
    , m_columns(columns)
{
    Q_ASSERT(rows >= 0 && columns >= 0);
    Q_ASSERT(columns == 0 || rows <= std::numeric_limits<qint32>::max() / columns);
    m_slots.assign(static_cast<size_t>(rows * columns), -1);
}

qsizetype CellGrid::position(qsizetype row, qsizetype column) const
{
    Q_ASSERT(row >= 1 && row <= m_rows && column >= 1 && column <= m_columns);
    return (row - 1) * m_columns + (column - 1);
}

const Cell& CellGrid::at(qsizetype row, qsizetype column) const
{
    static const Cell empty;
    const qint32 slot = m_slots[static_cast<size_t>(position(row, column))];
    return slot < 0 ? empty : m_cells[slot];
}

Cell& CellGrid::at(qsizetype row, qsizetype column)
{
    qint32& slot = m_slots[static_cast<size_t>(position(row, column))];
    if (slot < 0) {
        slot = static_cast<qint32>(m_cells.size());
        m_cells.append(Cell());
    }
    return m_cells[slot];
}

RangeTooLarge::RangeTooLarge(const QString& reference, qsizetype cellCount, qsizetype limit)
    : std::invalid_argument(QStringLiteral("range %1 too large: %2 cells (at most %3)")
                                .arg(reference)
                                .arg(cellCount)
                                .arg(limit)
                                .toStdString())
    , m_cellCount(cellCount)
    , m_limit(limit)
{
}

namespace {

class OpenedWorkbook final : public Workbook
{
public:
    explicit OpenedWorkbook(WorkbookContents contents)
        : m_contents(std::move(contents))
    {
    }

    qsizetype sheetCount() const override { return qsizetype(m_contents.sheets.size()); }
    const Sheet& sheet(qsizetype index) const override
    {
        Q_ASSERT(index >= 0 && index < sheetCount());
        return *m_contents.sheets[static_cast<size_t>(index)];
    }
    qsizetype activeSheetIndex() const override { return m_contents.activeSheet; }

private:
    WorkbookContents m_contents;
};

} // namespace

std::unique_ptr<Workbook> Workbook::open(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString shownName = info.fileName().isEmpty() ? fileName : info.fileName();
    // A device never ends, a pipe blocks on opening, a folder holds no bytes: only a regular file can
    // be a workbook.
    if (info.exists() && !info.isFile()) {
        throw ImportError(
            shownName,
            QStringLiteral("not a regular file (a folder, device or pipe cannot be read as a workbook)"));
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ImportError(shownName, QStringLiteral("cannot be opened: %1").arg(file.errorString()));
    }
    // No more than the size the file had when opened, whatever it turns into while being read.
    const QByteArray data = file.read(file.size());
    file.close();
    if (data.isEmpty()) {
        throw ImportError(shownName, QStringLiteral("not a workbook (the file is empty)"));
    }
    if (data.startsWith("PK\x03\x04")) {
        throw ImportError(
            shownName, QStringLiteral("not an .xls workbook (a newer .xlsx file; save it as Excel 97-2003)"));
    }
    const CompoundFile container(data, shownName);
    std::optional<QByteArray> stream = container.stream(QStringLiteral("Workbook"));
    if (!stream) {
        stream = container.stream(QStringLiteral("Book"));
    }
    if (!stream) {
        throw ImportError(shownName, QStringLiteral("not a workbook (no Workbook or Book stream)"));
    }
    return std::make_unique<OpenedWorkbook>(readWorkbookStream(*stream, shownName));
}

} // namespace lbl::sheet
