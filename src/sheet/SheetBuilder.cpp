// Collects the sheets and cells a reader finds into the form every workbook format is imported from.
#include "sheet/SheetBuilder.h"

#include "sheet/CellAddress.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

namespace lbl::sheet {

SheetBuilder::SheetBuilder(QString fileName)
    : m_fileName(std::move(fileName))
    , m_strings(std::make_shared<QVector<QString>>())
{
}

void SheetBuilder::fail(const QString& reason) const
{
    throw ImportError(m_fileName, reason);
}

qsizetype SheetBuilder::startSheet(QString name)
{
    m_sheets.push_back({std::move(name), {}});
    return qsizetype(m_sheets.size()) - 1;
}

StoredCell& SheetBuilder::add(qsizetype row, qsizetype column, CellType type)
{
    Q_ASSERT(!m_sheets.empty() && row >= 0 && column >= 0);
    PendingSheet& sheet = m_sheets.back();
    if (row >= MaxRow) {
        fail(QCoreApplication::translate(
                 "lbl::sheet", "sheet \"%1\" has a value in row %2, past the last row a sheet can hold (%3)")
                 .arg(sheet.name)
                 .arg(row + 1)
                 .arg(MaxRow));
    }
    if (column >= MaxColumn) {
        fail(QCoreApplication::translate(
                 "lbl::sheet",
                 "sheet \"%1\" has a value in column %2, past the last column a sheet can hold (%3)")
                 .arg(sheet.name)
                 .arg(column + 1)
                 .arg(MaxColumn));
    }
    if (qsizetype(sheet.cells.size()) >= MaxCellsPerSheet) {
        fail(QCoreApplication::translate("lbl::sheet", "sheet \"%1\" holds more than %2 cells")
                 .arg(sheet.name)
                 .arg(MaxCellsPerSheet));
    }
    StoredCell& cell = sheet.cells.emplace_back();
    cell.row = quint32(row);
    cell.column = quint16(column);
    cell.type = type;
    return cell;
}

qint64 SheetBuilder::addString(const QString& text)
{
    m_strings->append(text);
    return m_strings->size() - 1;
}

void SheetBuilder::addText(qsizetype row, qsizetype column, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    StoredCell& cell = add(row, column, CellType::Text);
    // A column often repeats a text down many rows; a full table of every text would cost more
    // than it saves on sheets of distinct texts.
    if (size_t(column) >= m_lastInColumn.size()) {
        m_lastInColumn.resize(size_t(column) + 1, -1);
    }
    qint64& last = m_lastInColumn[size_t(column)];
    if (last < 0 || m_strings->at(last) != text) {
        last = addString(text);
    }
    cell.text = last;
}

void SheetBuilder::addSharedText(qsizetype row, qsizetype column, qint64 index)
{
    Q_ASSERT(index >= 0 && index < m_strings->size());
    if (m_strings->at(index).isEmpty()) {
        return;
    }
    add(row, column, CellType::Text).text = index;
}

void SheetBuilder::addNumber(qsizetype row, qsizetype column, double value, CellType type)
{
    Q_ASSERT(type != CellType::Text && type != CellType::Boolean && type != CellType::Error
             && type != CellType::Empty);
    add(row, column, type).number = value;
}

void SheetBuilder::addBoolean(qsizetype row, qsizetype column, bool value)
{
    add(row, column, CellType::Boolean).code = value ? 1 : 0;
}

void SheetBuilder::addError(qsizetype row, qsizetype column, quint8 code)
{
    add(row, column, CellType::Error).code = code;
}

WorkbookContents SheetBuilder::finish()
{
    if (m_sheets.empty()) {
        fail(QCoreApplication::translate("lbl::sheet", "the workbook holds no sheet"));
    }
    WorkbookContents contents;
    const qsizetype count = qsizetype(m_sheets.size());
    contents.activeSheet = m_active >= 0 && m_active < count ? m_active : 0;
    for (qsizetype i = 0; i < count; ++i) {
        PendingSheet& pending = m_sheets[size_t(i)];
        std::vector<StoredCell> cells;
        if (i == contents.activeSheet) {
            cells = std::move(pending.cells);
        }
        contents.sheets.push_back(std::make_unique<StoredSheet>(pending.name, std::move(cells), m_strings));
    }
    m_sheets.clear();
    return contents;
}

CellType cellTypeOf(FormatClass format)
{
    switch (format) {
    case FormatClass::Currency:
        return CellType::Currency;
    case FormatClass::Date:
        return CellType::Date;
    case FormatClass::DateTime:
        return CellType::DateTime;
    case FormatClass::Time:
        return CellType::Time;
    case FormatClass::Number:
        break;
    }
    return CellType::Number;
}

double serialToDays(double serial, CellType type, bool date1904)
{
    if (type != CellType::Date && type != CellType::DateTime && type != CellType::Time) {
        return serial;
    }
    if (date1904) {
        if (type != CellType::Time || serial < 0 || serial >= 1) {
            return serial + 1462;
        }
    } else if (serial >= 1 && serial < 60) {
        return serial + 1;
    }
    return serial;
}

quint8 errorCodeOf(QStringView text)
{
    static const struct
    {
        const char* text;
        quint8 code;
    } known[] = {{"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
                 {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A}};
    const QStringView trimmed = text.trimmed();
    for (const auto& entry : known) {
        if (trimmed.compare(QLatin1String(entry.text), Qt::CaseInsensitive) == 0) {
            return entry.code;
        }
    }
    return 0x2A;
}

std::optional<double> isoDateDays(QStringView text, bool* hasTime)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('Z'))) {
        text.chop(1);
    }
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    const QDate date = QDate::fromString(text.left(t < 0 ? text.size() : t).toString(), Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    double days = double(QDate(1899, 12, 30).daysTo(date));
    if (hasTime) {
        *hasTime = t >= 0;
    }
    if (t >= 0) {
        QStringView clock = text.mid(t + 1);
        double fraction = 0;
        const qsizetype dot = clock.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            bool ok = false;
            fraction = (QStringLiteral("0") + clock.mid(dot).toString()).toDouble(&ok);
            if (!ok) {
                return std::nullopt;
            }
            clock = clock.left(dot);
        }
        const QTime time = QTime::fromString(
            clock.toString(), clock.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
        if (!time.isValid()) {
            return std::nullopt;
        }
        days += (time.msecsSinceStartOfDay() / 1000.0 + fraction) / 86400.0;
    }
    return days;
}

} // namespace lbl::sheet
