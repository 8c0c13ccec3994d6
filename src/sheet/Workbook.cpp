// Read-only access to one workbook of any format taken: sheets, used range, cell values.
#include "sheet/Workbook.h"

#include "sheet/CompoundFile.h"
#include "sheet/DelimitedReader.h"
#include "sheet/FileKind.h"
#include "sheet/HtmlTableReader.h"
#include "sheet/OdsReader.h"
#include "sheet/WorkbookReader.h"
#include "sheet/XlsxReader.h"
#include "sheet/XmlSpreadsheetReader.h"
#include "sheet/ZipPackage.h"

#include <QCoreApplication>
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
    : std::invalid_argument(
        QCoreApplication::translate("lbl::sheet", "range %1 too large: %2 cells (at most %3)")
            .arg(reference)
            .arg(cellCount)
            .arg(limit)
            .toStdString())
    , m_cellCount(cellCount)
    , m_limit(limit)
{
}

namespace {

WorkbookContents readCompoundFile(const QByteArray& data, const QString& shownName)
{
    const CompoundFile container(data, shownName);
    std::optional<QByteArray> stream = container.stream(QStringLiteral("Workbook"));
    if (!stream) {
        stream = container.stream(QStringLiteral("Book"));
    }
    if (!stream) {
        // A password-protected .xlsx is a compound file holding the encrypted package.
        if (container.stream(QStringLiteral("EncryptedPackage"))) {
            throw ImportError(shownName, QCoreApplication::translate(
                                             "lbl::sheet", "the workbook is encrypted (password-protected); "
                                                           "save it without a password and try again"));
        }
        throw ImportError(shownName, QCoreApplication::translate(
                                         "lbl::sheet", "not a workbook (no Workbook or Book stream)"));
    }
    return readWorkbookStream(*stream, shownName);
}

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
            QCoreApplication::translate(
                "lbl::sheet", "not a regular file (a folder, device or pipe cannot be read as a workbook)"));
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ImportError(
            shownName,
            QCoreApplication::translate("lbl::sheet", "cannot be opened: %1").arg(file.errorString()));
    }
    // The kind comes from the first bytes, so a large file that is no workbook is never read whole.
    const qint64 size = file.size();
    const QByteArray head = file.peek(SniffBytes);
    const FileKind kind = sniffFileKind(head);
    const auto whole = [&file, size]() {
        // No more than the size the file had when opened, whatever it turns into while being read.
        return file.read(size);
    };
    switch (kind) {
    case FileKind::Empty:
        throw ImportError(shownName,
                          QCoreApplication::translate("lbl::sheet", "not a workbook (the file is empty)"));
    case FileKind::CompoundFile:
        return std::make_unique<OpenedWorkbook>(readCompoundFile(whole(), shownName));
    case FileKind::Zip: {
        const ZipPackage package(&file, shownName);
        if (package.contains(QStringLiteral("xl/workbook.xml"))
            || package.contains(QStringLiteral("[Content_Types].xml"))) {
            return std::make_unique<OpenedWorkbook>(readXlsx(package, shownName));
        }
        if (package.contains(QStringLiteral("content.xml"))) {
            const std::optional<QByteArray> mime = package.part(QStringLiteral("mimetype"));
            if (mime && !mime->trimmed().endsWith("spreadsheet")) {
                throw ImportError(
                    shownName, QCoreApplication::translate("lbl::sheet",
                                                           "not a workbook (an OpenDocument file of type %1)")
                                   .arg(QString::fromLatin1(mime->trimmed().left(80))));
            }
            return std::make_unique<OpenedWorkbook>(readOds(package, shownName));
        }
        throw ImportError(shownName, QCoreApplication::translate(
                                         "lbl::sheet", "not a workbook (a zip archive of other files)"));
    }
    case FileKind::OldBiff:
        throw ImportError(shownName, QCoreApplication::translate(
                                         "lbl::sheet",
                                         "an Excel 2.x-4.0 worksheet (BIFF2-4), a format too old to be read; "
                                         "save it as Excel 97-2003 (.xls) or .xlsx"));
    case FileKind::Html:
        return std::make_unique<OpenedWorkbook>(readHtmlTable(whole(), shownName));
    case FileKind::XmlSpreadsheet:
        return std::make_unique<OpenedWorkbook>(readXmlSpreadsheet(whole(), shownName));
    case FileKind::Text:
        return std::make_unique<OpenedWorkbook>(readDelimited(whole(), shownName));
    case FileKind::Picture:
    case FileKind::Pdf:
    case FileKind::OtherXml:
    case FileKind::Binary:
        break;
    }
    throw ImportError(
        shownName,
        QCoreApplication::translate("lbl::sheet", "not a workbook (%1)").arg(describeKind(kind, head)));
}

} // namespace lbl::sheet
