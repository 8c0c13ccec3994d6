// In-memory record sets of text fields: definitions, records, cursor.
#include "data/RecordSet.h"

#include <algorithm>
#include <utility>

namespace lbl::data {

DataError::DataError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

RecordSet::RecordSet(QString name)
    : m_name(std::move(name))
{
}

void RecordSet::addFieldDef(const FieldDef& def)
{
    Q_ASSERT(!m_active);
    if (def.name.isEmpty()) {
        throw DataError(m_name + QStringLiteral(": Field name missing"));
    }
    const QString key = foldedName(def.name);
    if (m_index.contains(key)) {
        throw DataError(QStringLiteral("Duplicate name '%1' in TFieldDefs").arg(def.name));
    }
    m_index.insert(key, m_defs.size());
    m_defs.append(def);
}

// Names match as QString::compare without case does: code point by code point, simply folded.
QString RecordSet::foldedName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        const char32_t folded = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded)) {
            out += QChar(QChar::highSurrogate(folded));
            out += QChar(QChar::lowSurrogate(folded));
        } else {
            out += QChar(char16_t(folded));
        }
    }
    return out;
}

std::optional<qsizetype> RecordSet::fieldIndex(const QString& name) const
{
    const auto it = m_index.constFind(foldedName(name));
    if (it == m_index.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void RecordSet::createDataSet()
{
    m_values.clear();
    m_lastCut.clear();
    m_rows = 0;
    m_cursor = 0;
    m_pending = false;
    m_pendingSet = false;
    m_active = true;
}

void RecordSet::checkActive() const
{
    if (!m_active) {
        throw DataError(m_name + QStringLiteral(": Missing data provider or data packet"));
    }
}

qsizetype RecordSet::recordCount() const
{
    checkActive();
    return (m_pending && !m_pendingSet) ? m_rows - 1 : m_rows;
}

void RecordSet::settlePending()
{
    if (m_pending && !m_pendingSet) {
        --m_rows;
        m_values.resize(m_rows * m_defs.size());
    }
    m_pending = false;
    m_pendingSet = false;
}

void RecordSet::append()
{
    checkActive();
    settlePending();
    ++m_rows;
    m_values.resize(m_rows * m_defs.size());
    m_pending = true;
    m_cursor = m_rows - 1;
}

void RecordSet::setField(qsizetype k, const QString& value)
{
    checkActive();
    Q_ASSERT(k >= 0 && k < m_defs.size());
    if (m_cursor >= m_rows) {
        throw DataError(m_name + QStringLiteral(": Dataset not in edit or insert mode"));
    }
    const int size = m_defs[k].size;
    qsizetype length = value.size();
    if (size > 0 && length > size) {
        length = size;
        if (value.at(length - 1).isHighSurrogate() && value.at(length).isLowSurrogate()) {
            --length;
        }
    }
    QString stored;
    if (length > 0 && length == value.size()) {
        stored = value;
    } else if (length > 0) {
        // A sheet often names one long text in many cells: cut it once, so they all share the cut.
        if (m_lastCut.size() != m_defs.size()) {
            m_lastCut.resize(m_defs.size());
        }
        QPair<QString, QString>& last = m_lastCut[k];
        if (last.first.constData() != value.constData() || last.first.size() != value.size()) {
            last = {value, value.left(length)};
        }
        stored = last.second;
    }
    // An empty text leaves the field null, yet the record still counts as written.
    m_values[m_cursor * m_defs.size() + k] = stored;
    if (m_pending && m_cursor == m_rows - 1) {
        m_pendingSet = true;
    }
}

void RecordSet::first()
{
    checkActive();
    settlePending();
    m_cursor = 0;
}

void RecordSet::next()
{
    checkActive();
    settlePending();
    m_cursor = std::min(m_cursor + 1, m_rows);
}

bool RecordSet::eof() const
{
    return m_cursor >= recordCount();
}

void RecordSet::moveTo(qsizetype index)
{
    checkActive();
    settlePending();
    m_cursor = std::clamp<qsizetype>(index, 0, m_rows);
}

QString RecordSet::fieldText(qsizetype k) const
{
    checkActive();
    Q_ASSERT(k >= 0 && k < m_defs.size());
    if (m_cursor >= m_rows) {
        return QString();
    }
    return m_values[m_cursor * m_defs.size() + k];
}

bool RecordSet::isNull(qsizetype k) const
{
    return fieldText(k).isNull();
}

} // namespace lbl::data
