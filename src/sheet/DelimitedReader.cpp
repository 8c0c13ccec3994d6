// Reads delimited text (.csv, .txt): comma, semicolon or tab separated values in one sheet.
#include "sheet/DelimitedReader.h"

#include "sheet/SheetBuilder.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace lbl::sheet {

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.at(0) == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    // A spreadsheet program in a Chinese locale saves text in its legacy code page.
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid()) {
        text = gb18030.decode(bytes);
        if (!gb18030.hasError()) {
            return text;
        }
    }
    return QString::fromUtf8(bytes);
}

namespace {

constexpr std::array<char16_t, 3> Candidates{u'\t', u';', u','};

// Counts of each candidate outside quotes on each of the first lines.
QChar chooseDelimiter(QStringView text)
{
    constexpr int MaxLines = 20;
    std::vector<std::array<int, 3>> lines;
    std::array<int, 3> counts{};
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size() && int(lines.size()) < MaxLines; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            if (any) {
                lines.push_back(counts);
            }
            counts = {};
            any = false;
            continue;
        } else if (!quoted) {
            for (size_t k = 0; k < Candidates.size(); ++k) {
                if (c == Candidates[k]) {
                    ++counts[k];
                }
            }
        }
        any = true;
    }
    if (any && int(lines.size()) < MaxLines) {
        lines.push_back(counts);
    }
    // The best candidate appears on the most lines the same number of times as on the first.
    int best = -1;
    int bestScore = 0;
    for (size_t k = 0; k < Candidates.size(); ++k) {
        if (lines.empty() || lines.front()[k] == 0) {
            continue;
        }
        int score = 0;
        for (const auto& line : lines) {
            score += line[k] == lines.front()[k] ? 1 : 0;
        }
        if (score > bestScore) {
            best = int(k);
            bestScore = score;
        }
    }
    return best < 0 ? QLatin1Char(',') : QChar(Candidates[size_t(best)]);
}

} // namespace

QChar detectDelimiter(QStringView text)
{
    return chooseDelimiter(text);
}

WorkbookContents readDelimited(const QByteArray& bytes, const QString& fileName)
{
    const QString text = decodeText(bytes);
    QStringView rest(text);
    QChar delimiter;
    // Spreadsheet programs write and read a first line "sep=X" naming the delimiter.
    if (rest.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) && rest.size() >= 5
        && (rest.size() == 5 || rest[5] == QLatin1Char('\n') || rest[5] == QLatin1Char('\r'))) {
        delimiter = rest[4];
        rest = rest.mid(5);
        if (rest.startsWith(QLatin1String("\r\n"))) {
            rest = rest.mid(2);
        } else if (!rest.isEmpty()) {
            rest = rest.mid(1);
        }
    } else {
        delimiter = chooseDelimiter(rest);
    }

    SheetBuilder builder(fileName);
    builder.startSheet(QFileInfo(fileName).completeBaseName());
    qsizetype row = 0;
    qsizetype column = 0;
    QString field;
    const qsizetype n = rest.size();
    qsizetype i = 0;
    bool lineHasContent = false;
    while (i < n) {
        const QChar c = rest[i];
        if (c == QLatin1Char('"') && field.isEmpty()) {
            // A quoted field runs to the quote that is not doubled; what follows it up to the
            // delimiter is kept as written.
            ++i;
            while (i < n) {
                if (rest[i] == QLatin1Char('"')) {
                    if (i + 1 < n && rest[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                const qsizetype next = rest.indexOf(QLatin1Char('"'), i);
                const qsizetype end = next < 0 ? n : next;
                field += rest.mid(i, end - i);
                i = end;
            }
            lineHasContent = true;
            continue;
        }
        if (c == delimiter) {
            builder.addText(row, column, field);
            field.clear();
            ++column;
            lineHasContent = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            builder.addText(row, column, field);
            field.clear();
            column = 0;
            ++row;
            lineHasContent = false;
            i += c == QLatin1Char('\r') && i + 1 < n && rest[i + 1] == QLatin1Char('\n') ? 2 : 1;
            continue;
        }
        const qsizetype start = i;
        while (i < n && rest[i] != delimiter && rest[i] != QLatin1Char('\n') && rest[i] != QLatin1Char('\r')
               && !(rest[i] == QLatin1Char('"') && field.isEmpty() && i == start)) {
            ++i;
        }
        field += rest.mid(start, i - start);
        lineHasContent = true;
    }
    if (lineHasContent) {
        builder.addText(row, column, field);
    }
    return builder.finish();
}

} // namespace lbl::sheet
