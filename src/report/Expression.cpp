// Splitting and resolving expression texts.
#include "report/Expression.h"

#include "report/DisplayFormat.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdlib>

namespace lbl::report {

namespace {

// Bounds that keep start + step x labels within 64 bits for any run.
constexpr qint64 kMaxSerialStart = 1000000000000000LL;
constexpr qint64 kMaxSerialStep = 1000000000LL;
constexpr int kMaxSerialWidth = 30;

// Splits `inside` at a colon outside quotes followed by nothing but a quoted format. Without such a
// tail, nothing is split: a colon in a field name stays part of it.
bool splitFormat(const QString& inside, QString& expression, QString& format)
{
    bool quoted = false;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u':' && !quoted) {
            const QString tail = inside.mid(i + 1).trimmed();
            if (tail.size() < 2 || !tail.startsWith(u'"') || !tail.endsWith(u'"')) {
                return false;
            }
            const QString body = tail.mid(1, tail.size() - 2);
            // Every quote inside is doubled.
            if (QString(body).remove(QStringLiteral("\"\"")).contains(u'"')) {
                return false;
            }
            expression = inside.left(i);
            format = QString(body).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            return true;
        }
    }
    return false;
}

// `Serial`, `Serial(start)`, `Serial(start,step)` or `Serial(start,step,width)`.
std::optional<bool> readSerial(const QString& word, qint64& start, qint64& step, int& width)
{
    static const QRegularExpression name(QStringLiteral("^serial\\s*(\\(|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!name.match(word).hasMatch()) {
        return std::nullopt;
    }
    static const QRegularExpression form(QStringLiteral("^serial\\s*(?:\\(\\s*([-+]?\\d{1,16})\\s*(?:,\\s*([-"
                                                        "+]?\\d{1,10})\\s*(?:,\\s*(\\d{1,2})\\s*)?)?\\))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(word);
    if (!match.hasMatch()) {
        return false;
    }
    start = match.hasCaptured(1) ? match.captured(1).toLongLong() : 1;
    step = match.hasCaptured(2) ? match.captured(2).toLongLong() : 1;
    width = match.hasCaptured(3) ? match.captured(3).toInt() : 0;
    return std::abs(start) <= kMaxSerialStart && std::abs(step) <= kMaxSerialStep && width <= kMaxSerialWidth;
}

QString serialText(qint64 start, qint64 step, int width, qsizetype label)
{
    const qint64 value = start + step * qint64(label);
    QString digits = QString::number(value < 0 ? -value : value);
    if (digits.size() < width) {
        digits.prepend(QString(width - digits.size(), u'0'));
    }
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// Reads `[alias."FIELD"]` or `[alias.FIELD]` from the inside of the brackets.
bool splitField(const QString& inside, QString& alias, QString& field)
{
    const qsizetype dot = inside.indexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return false;
    }
    alias = inside.left(dot).trimmed();
    QString rest = inside.mid(dot + 1).trimmed();
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('"')) && rest.endsWith(QLatin1Char('"'))) {
        field = rest.mid(1, rest.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    } else {
        if (rest.contains(QLatin1Char('"'))) {
            return false;
        }
        field = rest;
    }
    return !alias.isEmpty() && !field.isEmpty();
}

} // namespace

Expression::Expression(const QString& text)
{
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            Piece piece;
            piece.text = literal;
            m_pieces.append(piece);
            literal.clear();
        }
    };

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // Find the closing bracket, skipping brackets inside a quoted field name.
        qsizetype j = i + 1;
        bool quoted = false;
        while (j < n && (quoted || text.at(j) != QLatin1Char(']'))) {
            if (text.at(j) == QLatin1Char('"')) {
                quoted = !quoted;
            }
            ++j;
        }
        if (j >= n) {
            m_syntaxErrors.append(QStringLiteral("Missing \"]\" in \"%1\"").arg(text));
            literal += text.mid(i);
            break;
        }
        flushLiteral();
        QString inside = text.mid(i + 1, j - i - 1);
        Piece piece;
        if (QString bare; splitFormat(inside, bare, piece.format)) {
            if (const auto problem = displayFormatError(piece.format)) {
                m_syntaxErrors.append(
                    QCoreApplication::translate("Expression", "Format \"%1\" in \"[%2]\": %3")
                        .arg(piece.format, inside, *problem));
                piece.format.clear();
            }
            inside = bare;
        }
        const QString word = inside.trimmed();
        const auto serial = readSerial(word, piece.start, piece.step, piece.width);
        if (serial && !*serial) {
            piece.kind = Kind::Invalid;
            m_syntaxErrors.append(QCoreApplication::translate(
                                      "Expression",
                                      "\"[%1]\" is no serial: write [Serial(start,step,width)] with whole "
                                      "numbers, step at most %2, width at most %3")
                                      .arg(inside)
                                      .arg(kMaxSerialStep)
                                      .arg(kMaxSerialWidth));
        } else if (serial) {
            piece.kind = Kind::Serial;
        } else if (word.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
            piece.kind = Kind::PageNumber;
        } else if (word.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0) {
            piece.kind = Kind::TotalPages;
            m_usesTotalPages = true;
        } else if (word.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0) {
            piece.kind = Kind::LineNumber;
        } else if (word.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
            piece.kind = Kind::Date;
        } else if (word.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0) {
            piece.kind = Kind::Time;
        } else if (splitField(inside, piece.alias, piece.field)) {
            piece.kind = Kind::Field;
        } else {
            piece.kind = Kind::Invalid;
            m_syntaxErrors.append(QStringLiteral("Unknown expression \"[%1]\"").arg(inside));
        }
        m_constant = false;
        m_pieces.append(piece);
        i = j + 1;
    }
    flushLiteral();
}

QString Expression::evaluate(const ExpressionContext& context, ErrorList& errors, const QString& format) const
{
    for (const QString& e : m_syntaxErrors) {
        errors.add(e);
    }
    QString out;
    for (const Piece& piece : m_pieces) {
        if (piece.kind == Kind::Literal) {
            out += piece.text;
            continue;
        }
        const QString shown = value(piece, context, errors);
        const QString& pieceFormat = piece.format.isEmpty() ? format : piece.format;
        out += pieceFormat.isEmpty() ? shown : applyDisplayFormat(pieceFormat, shown, context.locale);
    }
    return out;
}

QString Expression::value(const Piece& piece, const ExpressionContext& context, ErrorList& errors) const
{
    switch (piece.kind) {
    case Kind::Literal:
        return piece.text;
    case Kind::PageNumber:
        return QString::number(context.page);
    case Kind::TotalPages:
        return QString::number(context.totalPages);
    case Kind::LineNumber:
        return QString::number(context.line);
    case Kind::Date:
        return context.now.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Time:
        return context.now.time().toString(QStringLiteral("HH:mm:ss"));
    case Kind::Serial:
        return serialText(piece.start, piece.step, piece.width, context.label);
    case Kind::Invalid:
        return {};
    case Kind::Field:
        break;
    }
    const DataLink* link = context.links != nullptr ? context.links->find(piece.alias) : nullptr;
    if (link == nullptr) {
        errors.add(QStringLiteral("Unknown data set \"%1\"").arg(piece.alias));
        return {};
    }
    data::RecordSet* set = link->recordSet();
    if (set == nullptr) {
        errors.add(QStringLiteral("%1: no data source").arg(link->alias()));
        return {};
    }
    try {
        set->checkActive();
        const auto k = set->fieldIndex(piece.field);
        if (!k) {
            errors.add(QStringLiteral("%1: field \"%2\" not found").arg(link->alias(), piece.field));
            return {};
        }
        if (!set->eof()) {
            return set->fieldText(*k);
        }
    } catch (const data::DataError& e) {
        errors.add(QString::fromUtf8(e.what()));
    }
    return {};
}

QString evaluateText(const QString& text, const ExpressionContext& context, ErrorList& errors)
{
    return Expression(text).evaluate(context, errors);
}

} // namespace lbl::report
