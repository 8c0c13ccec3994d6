// Display formats, worked on the value's decimal digits so no binary rounding shows on a label.
#include "report/DisplayFormat.h"

#include "data/ValueText.h"

#include <QCoreApplication>
#include <QVector>

namespace lbl::report {

namespace {

enum class TokenKind { Literal, Number, DateField };

struct Token
{
    TokenKind kind = TokenKind::Literal;
    QString text;   ///< Literal
    QChar letter;   ///< DateField
    int length = 0; ///< DateField
};

struct NumberPattern
{
    int integerZeros = 0;
    bool grouping = false;
    int fractionZeros = 0;
    int fractionHashes = 0;
};

struct ParsedFormat
{
    bool isNumber = false;
    QVector<Token> tokens;
    NumberPattern number;
    int percents = 0;
    QString error;
};

QString tr(const char* text)
{
    return QCoreApplication::translate("DisplayFormat", text);
}

bool isDateLetter(QChar c)
{
    return c == u'y' || c == u'M' || c == u'd' || c == u'H' || c == u'h' || c == u'm' || c == u's';
}

bool isNumberChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// One character of the format, after quotes and escapes are taken apart.
struct Unit
{
    QChar c;
    bool literal = false;
};

ParsedFormat parse(const QString& format)
{
    ParsedFormat parsed;
    QVector<Unit> units;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            if (close < 0) {
                parsed.error = tr("A quoted text is not closed.");
                return parsed;
            }
            for (qsizetype k = i + 1; k < close; ++k) {
                units.append({format.at(k), true});
            }
            i = close;
        } else if (c == u'\\') {
            if (i + 1 >= format.size()) {
                parsed.error = tr("The format ends in \\.");
                return parsed;
            }
            units.append({format.at(++i), true});
        } else {
            units.append({c, false});
        }
    }
    for (const Unit& u : units) {
        if (!u.literal && (u.c == u'0' || u.c == u'#')) {
            parsed.isNumber = true;
        }
    }

    auto addLiteral = [&parsed](const QString& text) {
        if (!parsed.tokens.isEmpty() && parsed.tokens.last().kind == TokenKind::Literal) {
            parsed.tokens.last().text += text;
        } else {
            parsed.tokens.append({TokenKind::Literal, text, {}, 0});
        }
    };

    bool anyField = false;
    for (qsizetype i = 0; i < units.size();) {
        const Unit& u = units.at(i);
        if (u.literal) {
            addLiteral(QString(u.c));
            ++i;
            continue;
        }
        if (parsed.isNumber && isNumberChar(u.c)) {
            qsizetype end = i;
            bool digits = false;
            while (end < units.size() && !units.at(end).literal && isNumberChar(units.at(end).c)) {
                digits = digits || units.at(end).c == u'0' || units.at(end).c == u'#';
                ++end;
            }
            QString run;
            for (qsizetype k = i; k < end; ++k) {
                run += units.at(k).c;
            }
            i = end;
            // A full stop or comma away from the digits is text ("No. 0").
            if (!digits) {
                addLiteral(run);
                continue;
            }
            if (anyField) {
                parsed.error = tr("The format holds more than one number.");
                return parsed;
            }
            anyField = true;
            const QStringList parts = run.split(u'.');
            if (parts.size() > 2) {
                parsed.error = tr("The number has more than one decimal point.");
                return parsed;
            }
            NumberPattern& number = parsed.number;
            number.integerZeros = int(parts.at(0).count(u'0'));
            number.grouping = parts.at(0).contains(u',');
            if (parts.size() == 2) {
                if (parts.at(1).contains(u',')) {
                    parsed.error = tr("A thousands separator follows the decimal point.");
                    return parsed;
                }
                number.fractionZeros = int(parts.at(1).count(u'0'));
                number.fractionHashes = int(parts.at(1).count(u'#'));
            }
            parsed.tokens.append({TokenKind::Number, {}, {}, 0});
            continue;
        }
        if (parsed.isNumber && u.c == u'%') {
            ++parsed.percents;
            addLiteral(QStringLiteral("%"));
            ++i;
            continue;
        }
        if (!parsed.isNumber && isDateLetter(u.c)) {
            qsizetype end = i;
            while (end < units.size() && !units.at(end).literal && units.at(end).c == u.c) {
                ++end;
            }
            const int length = int(end - i);
            const bool valid = u.c == u'y'                  ? length == 2 || length == 4
                               : u.c == u'M' || u.c == u'd' ? length <= 4
                                                            : length <= 2;
            if (!valid) {
                parsed.error = tr("\"%1\" is not a date or time field.").arg(QString(length, u.c));
                return parsed;
            }
            anyField = true;
            parsed.tokens.append({TokenKind::DateField, {}, u.c, length});
            i = end;
            continue;
        }
        addLiteral(QString(u.c));
        ++i;
    }
    if (!anyField) {
        parsed.error =
            tr("The format holds neither a number (0 or #) nor a date field (yyyy, M, d, H, m, s).");
    }
    return parsed;
}

// A number as decimal digits: the value is ±0.<digits> × 10^pointAt.
struct Decimal
{
    bool negative = false;
    QString digits;
    qsizetype pointAt = 0;
};

std::optional<Decimal> readDecimal(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    Decimal d;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        d.negative = t.at(i) == u'-';
        ++i;
    }
    const QString point = locale.decimalPoint();
    bool seenPoint = false;
    bool anyDigit = false;
    qsizetype integerDigits = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            d.digits += c;
            anyDigit = true;
            if (!seenPoint) {
                ++integerDigits;
            }
        } else if (!seenPoint && (c == u'.' || QStringView(t).mid(i).startsWith(point))) {
            seenPoint = true;
            if (c != u'.') {
                i += point.size() - 1;
            }
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    qsizetype exponent = 0;
    if (i < t.size() && (t.at(i) == u'E' || t.at(i) == u'e')) {
        bool ok = false;
        exponent = t.mid(i + 1).toInt(&ok);
        // Past this the digits would fill memory, and no label shows such a number.
        if (!ok || exponent > 400 || exponent < -400) {
            return std::nullopt;
        }
        i = t.size();
    }
    if (i != t.size()) {
        return std::nullopt;
    }
    d.pointAt = integerDigits + exponent;
    return d;
}

QString formatNumber(const ParsedFormat& format, Decimal value)
{
    const NumberPattern& pattern = format.number;
    value.pointAt += qsizetype(2) * format.percents;
    const qsizetype decimals = pattern.fractionZeros + pattern.fractionHashes;

    // Digits up to the last shown decimal, padded with zeros, then rounded on the next digit.
    QString digits = value.digits;
    qsizetype pointAt = value.pointAt;
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    }
    const qsizetype keep = pointAt + decimals;
    if (digits.size() < keep) {
        digits.append(QString(keep - digits.size(), u'0'));
    }
    const bool roundUp = digits.size() > keep && digits.at(keep) >= u'5';
    digits.truncate(keep);
    if (roundUp) {
        qsizetype k = keep - 1;
        while (k >= 0 && digits.at(k) == u'9') {
            digits[k] = u'0';
            --k;
        }
        if (k >= 0) {
            digits[k] = QChar(digits.at(k).unicode() + 1);
        } else {
            digits.prepend(u'1');
            ++pointAt;
        }
    }
    QString integer = digits.left(pointAt);
    QString fraction = digits.mid(pointAt);
    while (!integer.isEmpty() && integer.startsWith(u'0')) {
        integer.remove(0, 1);
    }
    if (integer.size() < pattern.integerZeros) {
        integer.prepend(QString(pattern.integerZeros - integer.size(), u'0'));
    }
    while (fraction.size() > pattern.fractionZeros && fraction.endsWith(u'0')) {
        fraction.chop(1);
    }
    const bool zero = !std::any_of(digits.begin(), digits.end(), [](QChar c) { return c != u'0'; });
    if (pattern.grouping) {
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3) {
            integer.insert(at, u',');
        }
    }
    QString number = integer;
    if (!fraction.isEmpty() || pattern.fractionZeros > 0) {
        number += u'.' + fraction;
    }

    QString out = value.negative && !zero ? QStringLiteral("-") : QString();
    for (const Token& token : format.tokens) {
        out += token.kind == TokenKind::Number ? number : token.text;
    }
    return out;
}

QString formatDate(const ParsedFormat& format, const QDateTime& value, const QLocale& locale)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const auto padded = [](int n, int width) {
        return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    };
    QString out;
    for (const Token& token : format.tokens) {
        if (token.kind != TokenKind::DateField) {
            out += token.text;
            continue;
        }
        const int n = token.length;
        switch (token.letter.unicode()) {
        case u'y':
            out += n == 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            break;
        case u'M':
            out += n <= 2
                       ? padded(date.month(), n)
                       : locale.monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'd':
            out += n <= 2 ? padded(date.day(), n)
                          : locale.dayName(date.dayOfWeek(),
                                           n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'H':
        case u'h':
            out += padded(time.hour(), n);
            break;
        case u'm':
            out += padded(time.minute(), n);
            break;
        default:
            out += padded(time.second(), n);
            break;
        }
    }
    return out;
}

} // namespace

QString applyDisplayFormat(const QString& format, const QString& valueText, const QLocale& locale)
{
    if (format.isEmpty()) {
        return valueText;
    }
    const ParsedFormat parsed = parse(format);
    if (!parsed.error.isEmpty()) {
        return valueText;
    }
    if (parsed.isNumber) {
        const auto value = readDecimal(valueText, locale);
        return value ? formatNumber(parsed, *value) : valueText;
    }
    const auto value = data::dateTimeFromText(valueText, locale);
    return value ? formatDate(parsed, *value, locale) : valueText;
}

std::optional<QString> displayFormatError(const QString& format)
{
    if (format.isEmpty()) {
        return std::nullopt;
    }
    ParsedFormat parsed = parse(format);
    if (parsed.error.isEmpty()) {
        return std::nullopt;
    }
    return parsed.error;
}

} // namespace lbl::report
