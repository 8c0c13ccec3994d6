// Printer languages and raster streams decoded back into label images.
#include "common/LabelDecoders.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <cups/raster.h>
#include <optional>
#include <vector>

namespace lbl::test {

namespace {

// A 1-bit graphic, rows of bytesPerRow bytes, most significant bit leftmost, 1 = the printer prints.
struct Graphic
{
    int bytesPerRow = 0;
    int height = 0;
    QByteArray bits;
};

enum class Mode { Or, Overwrite, Xor };

struct Placement
{
    QPoint at;
    Graphic graphic;
    Mode mode = Mode::Or;
    int magnifyX = 1;
    int magnifyY = 1;
};

QSize placedSize(const Placement& p)
{
    return {p.graphic.bytesPerRow * 8 * p.magnifyX, p.graphic.height * p.magnifyY};
}

// Lays the graphics out on one label; the sides the stream left open reach to the farthest graphic.
DecodedLabel compose(QSize stated, const QList<Placement>& placements, QStringList& problems)
{
    DecodedLabel label;
    label.statedSize = stated;
    int width = 0;
    int height = 0;
    for (const Placement& p : placements) {
        const QRect rect(p.at, placedSize(p));
        label.graphics.append(rect);
        width = std::max(width, rect.right() + 1);
        height = std::max(height, rect.bottom() + 1);
    }
    width = stated.width() >= 0 ? stated.width() : width;
    height = stated.height() >= 0 ? stated.height() : height;
    std::vector<quint8> ink(static_cast<size_t>(width) * static_cast<size_t>(std::max(height, 0)), 0);
    bool outside = false;
    for (const Placement& p : placements) {
        const Graphic& g = p.graphic;
        for (int row = 0; row < g.height; ++row) {
            const auto* line = reinterpret_cast<const quint8*>(g.bits.constData())
                               + static_cast<qsizetype>(row) * g.bytesPerRow;
            for (int col = 0; col < g.bytesPerRow * 8; ++col) {
                const bool bit = (line[col / 8] & (0x80 >> (col % 8))) != 0;
                for (int dy = 0; dy < p.magnifyY; ++dy) {
                    for (int dx = 0; dx < p.magnifyX; ++dx) {
                        const int x = p.at.x() + col * p.magnifyX + dx;
                        const int y = p.at.y() + row * p.magnifyY + dy;
                        if (x < 0 || y < 0 || x >= width || y >= height) {
                            outside = outside || bit;
                            continue;
                        }
                        quint8& dot =
                            ink[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                        switch (p.mode) {
                        case Mode::Or:
                            dot = dot || bit;
                            break;
                        case Mode::Overwrite:
                            dot = bit;
                            break;
                        case Mode::Xor:
                            dot = dot != static_cast<quint8>(bit);
                            break;
                        }
                    }
                }
            }
        }
    }
    if (outside) {
        problems.append(
            QStringLiteral("printed dots fall outside the %1 x %2 dot label").arg(width).arg(height));
    }
    label.image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_Grayscale8);
    label.image.fill(255);
    for (int y = 0; y < height; ++y) {
        uchar* line = label.image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (ink[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0) {
                line[x] = 0;
            }
        }
    }
    return label;
}

QList<int> numbers(const QString& text, bool* ok = nullptr)
{
    QList<int> values;
    bool all = true;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool one = false;
        values.append(part.trimmed().toInt(&one));
        all = all && one;
    }
    if (ok != nullptr) {
        *ok = all;
    }
    return values;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The CRC of ZPL's :B64:/:Z64: data: CRC-16 with polynomial 0x1021, starting at 0, over the Base64 text.
quint16 crc16(const QByteArray& text)
{
    quint16 crc = 0;
    for (const char c : text) {
        crc ^= static_cast<quint16>(static_cast<quint8>(c) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                      : static_cast<quint16>(crc << 1);
        }
    }
    return crc;
}

// ZPL's ASCII hex graphic data with its compression (G-Y and g-z repeat counts, ',' and '!' fills,
// ':' for the previous row), or the :B64:/:Z64: encodings. Returns totalBytes bytes.
QByteArray zplGraphicData(const QByteArray& text, int totalBytes, int bytesPerRow, const QString& what,
                          QStringList& problems)
{
    QByteArray out;
    if (bytesPerRow <= 0 || totalBytes < 0 || totalBytes % bytesPerRow != 0) {
        problems.append(QStringLiteral("%1: %2 bytes do not make whole rows of %3")
                            .arg(what)
                            .arg(totalBytes)
                            .arg(bytesPerRow));
        return QByteArray(std::max(totalBytes, 0), '\0');
    }
    const QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith(":B64:") || trimmed.startsWith(":Z64:")) {
        const qsizetype end = trimmed.indexOf(':', 5);
        const QByteArray encoded = trimmed.mid(5, end < 0 ? -1 : end - 5);
        out = QByteArray::fromBase64(encoded);
        if (trimmed.startsWith(":Z64:")) {
            QByteArray sized(4, '\0');
            sized[0] = static_cast<char>((totalBytes >> 24) & 0xff);
            sized[1] = static_cast<char>((totalBytes >> 16) & 0xff);
            sized[2] = static_cast<char>((totalBytes >> 8) & 0xff);
            sized[3] = static_cast<char>(totalBytes & 0xff);
            out = qUncompress(sized + out);
        }
        if (end < 0) {
            problems.append(QStringLiteral("%1: the encoded data has no CRC").arg(what));
        } else if (const QByteArray crc = trimmed.mid(end + 1, 4).toUpper();
                   crc != QByteArray::number(crc16(encoded), 16).rightJustified(4, '0').toUpper()) {
            problems.append(
                QStringLiteral("%1: CRC %2 does not match the data").arg(what, QString::fromLatin1(crc)));
        }
        if (out.size() != totalBytes) {
            problems.append(QStringLiteral("%1: %2 bytes decoded, %3 declared")
                                .arg(what)
                                .arg(out.size())
                                .arg(totalBytes));
            out.resize(totalBytes, '\0');
        }
        return out;
    }

    const int rows = totalBytes / bytesPerRow;
    const int nibblesPerRow = bytesPerRow * 2;
    std::vector<quint8> nibbles;
    nibbles.reserve(static_cast<size_t>(totalBytes) * 2);
    QByteArray previous;
    int count = 0;
    auto rowStart = [&] { return nibbles.size() % static_cast<size_t>(nibblesPerRow) == 0; };
    auto fillRow = [&](quint8 value) {
        do {
            nibbles.push_back(value);
        } while (!rowStart());
    };
    auto lastRow = [&]() -> std::vector<quint8> {
        const auto start = nibbles.end() - nibblesPerRow;
        return {start, nibbles.end()};
    };
    for (const char c : text) {
        if (nibbles.size() >= static_cast<size_t>(rows) * static_cast<size_t>(nibblesPerRow)) {
            if (c != '\r' && c != '\n' && c != ' ') {
                problems.append(QStringLiteral("%1: data goes on past %2 rows").arg(what).arg(rows));
                break;
            }
            continue;
        }
        if (c >= 'G' && c <= 'Y') {
            count += c - 'G' + 1;
        } else if (c >= 'g' && c <= 'z') {
            count += (c - 'g' + 1) * 20;
        } else if (const int v = hexValue(c); v >= 0) {
            for (int i = 0; i < std::max(count, 1); ++i) {
                nibbles.push_back(static_cast<quint8>(v));
            }
            count = 0;
        } else if (c == ',' || c == '!') {
            if (count != 0) {
                problems.append(
                    QStringLiteral("%1: a repeat count before '%2'").arg(what).arg(QLatin1Char(c)));
                count = 0;
            }
            fillRow(c == ',' ? 0 : 15);
        } else if (c == ':') {
            if (nibbles.empty() || !rowStart()) {
                problems.append(nibbles.empty()
                                    ? QStringLiteral("%1: ':' repeats a row before the first").arg(what)
                                    : QStringLiteral("%1: ':' in the middle of a row").arg(what));
                if (!nibbles.empty()) {
                    fillRow(0);
                }
                continue;
            }
            const std::vector<quint8> row = lastRow();
            nibbles.insert(nibbles.end(), row.begin(), row.end());
        } else if (c == '\r' || c == '\n' || c == ' ') {
            continue;
        } else {
            problems.append(QStringLiteral("%1: '%2' is no graphic data").arg(what).arg(QLatin1Char(c)));
        }
    }
    const size_t wanted = static_cast<size_t>(rows) * static_cast<size_t>(nibblesPerRow);
    if (nibbles.size() > wanted) {
        problems.append(QStringLiteral("%1: data goes on past %2 rows").arg(what).arg(rows));
        nibbles.resize(wanted);
    } else if (nibbles.size() < wanted) {
        problems.append(QStringLiteral("%1: data for %2 of %3 rows")
                            .arg(what)
                            .arg(nibbles.size() / static_cast<size_t>(nibblesPerRow))
                            .arg(rows));
        nibbles.resize(wanted, 0);
    }
    out.resize(totalBytes);
    for (int i = 0; i < totalBytes; ++i) {
        out[i] = static_cast<char>((nibbles[2 * static_cast<size_t>(i)] << 4)
                                   | nibbles[2 * static_cast<size_t>(i) + 1]);
    }
    return out;
}

QString zplGraphicName(QString name)
{
    name = name.trimmed().toUpper();
    if (!name.contains(QLatin1Char(':'))) {
        name.prepend(QStringLiteral("R:"));
    }
    if (!name.contains(QLatin1Char('.'))) {
        name.append(QStringLiteral(".GRF"));
    }
    return name;
}

qsizetype nextZplCommand(const QByteArray& data, qsizetype from)
{
    for (qsizetype i = from; i < data.size(); ++i) {
        if (data[i] == '^' || data[i] == '~') {
            return i;
        }
    }
    return data.size();
}

// Splits "a,b,c,d,rest" after `count` commas; false when there are fewer.
bool splitHead(const QByteArray& text, int count, QList<QByteArray>& head, qsizetype& restAt)
{
    head.clear();
    qsizetype start = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype comma = text.indexOf(',', start);
        if (comma < 0) {
            return false;
        }
        head.append(text.mid(start, comma - start).trimmed());
        start = comma + 1;
    }
    restAt = start;
    return true;
}

} // namespace

DecodedStream decodeZpl(const QByteArray& data)
{
    DecodedStream result;
    QMap<QString, Graphic> stored;
    QMap<QString, QString> settings;
    QList<Placement> placements;
    bool inFormat = false;
    bool anyField = false;
    int copies = 1;
    QPoint home(0, 0);
    QPoint fieldAt(0, 0);
    bool fieldTypeset = false;

    auto place = [&](const Graphic& graphic, int mx, int my) {
        Placement p;
        p.graphic = graphic;
        p.magnifyX = std::max(mx, 1);
        p.magnifyY = std::max(my, 1);
        p.at = home + fieldAt;
        if (fieldTypeset) {
            p.at.ry() -= placedSize(p).height();
        }
        placements.append(p);
        anyField = true;
    };

    qsizetype pos = nextZplCommand(data, 0);
    while (pos < data.size()) {
        if (pos + 2 >= data.size()) {
            result.problems.append(QStringLiteral("a command is cut off at the end"));
            break;
        }
        const QString command = QString::fromLatin1(data.mid(pos, 3)).toUpper();
        qsizetype end = nextZplCommand(data, pos + 3);
        QByteArray params = data.mid(pos + 3, end - pos - 3);

        if (command == QLatin1String("^XA")) {
            if (inFormat) {
                result.problems.append(QStringLiteral("^XA inside a format"));
            }
            inFormat = true;
            anyField = false;
            placements.clear();
            copies = 1;
            settings.remove(QStringLiteral("^PQ"));
        } else if (command == QLatin1String("^XZ")) {
            if (!inFormat) {
                result.problems.append(QStringLiteral("^XZ without ^XA"));
            }
            if (anyField) {
                const QSize stated(
                    settings.contains(QStringLiteral("^PW")) ? settings[QStringLiteral("^PW")].toInt() : -1,
                    settings.contains(QStringLiteral("^LL")) ? settings[QStringLiteral("^LL")].toInt() : -1);
                DecodedLabel label = compose(stated, placements, result.problems);
                label.copies = copies;
                label.settings = settings;
                result.labels.append(label);
            }
            inFormat = false;
            anyField = false;
            placements.clear();
        } else if (command == QLatin1String("~DG")) {
            QList<QByteArray> head;
            qsizetype restAt = 0;
            if (!splitHead(params, 3, head, restAt)) {
                result.problems.append(QStringLiteral("~DG without name, size and row width"));
            } else {
                const QString name = zplGraphicName(QString::fromLatin1(head[0]));
                Graphic g;
                const int total = head[1].toInt();
                g.bytesPerRow = head[2].toInt();
                g.bits = zplGraphicData(params.mid(restAt), total, g.bytesPerRow,
                                        QStringLiteral("~DG ") + name, result.problems);
                g.height = g.bytesPerRow > 0 ? total / g.bytesPerRow : 0;
                stored[name] = g;
            }
        } else if (command == QLatin1String("^GF")) {
            QList<QByteArray> head;
            qsizetype restAt = 0;
            if (!splitHead(params, 4, head, restAt)) {
                result.problems.append(QStringLiteral("^GF without its four parameters"));
            } else {
                const QByteArray type = head[0].toUpper();
                const int binaryCount = head[1].toInt();
                const int total = head[2].toInt();
                Graphic g;
                g.bytesPerRow = head[3].toInt();
                g.height = g.bytesPerRow > 0 ? total / g.bytesPerRow : 0;
                if (type == "B") {
                    // Binary data may hold '^' and '~': it runs for exactly its declared count.
                    const qsizetype dataAt = pos + 3 + restAt;
                    g.bits = data.mid(dataAt, binaryCount);
                    if (g.bits.size() != binaryCount || binaryCount != total) {
                        result.problems.append(
                            QStringLiteral("^GFB: %1 bytes sent, %2 declared, %3 in the graphic")
                                .arg(g.bits.size())
                                .arg(binaryCount)
                                .arg(total));
                    }
                    g.bits.resize(total, '\0');
                    end = nextZplCommand(data, dataAt + binaryCount);
                } else if (type == "A") {
                    g.bits = zplGraphicData(params.mid(restAt), total, g.bytesPerRow, QStringLiteral("^GFA"),
                                            result.problems);
                } else {
                    result.problems.append(
                        QStringLiteral("^GF type %1 is not decoded").arg(QString::fromLatin1(type)));
                    g.bits = QByteArray(total, '\0');
                }
                if (!inFormat) {
                    result.problems.append(QStringLiteral("^GF outside ^XA...^XZ"));
                }
                place(g, 1, 1);
            }
        } else if (command == QLatin1String("^XG")) {
            const QList<QByteArray> parts = params.split(',');
            const QString name = zplGraphicName(QString::fromLatin1(parts.value(0)));
            if (!stored.contains(name)) {
                result.problems.append(
                    QStringLiteral("^XG recalls %1, which was never downloaded").arg(name));
            } else {
                place(stored[name], parts.size() > 1 ? parts[1].trimmed().toInt() : 1,
                      parts.size() > 2 ? parts[2].trimmed().toInt() : 1);
            }
        } else if (command == QLatin1String("^ID")) {
            stored.remove(zplGraphicName(QString::fromLatin1(params)));
        } else if (command == QLatin1String("^FO") || command == QLatin1String("^FT")) {
            const QList<QByteArray> parts = params.split(',');
            fieldAt = QPoint(parts.value(0).trimmed().toInt(), parts.value(1).trimmed().toInt());
            fieldTypeset = command == QLatin1String("^FT");
        } else if (command == QLatin1String("^FS")) {
            fieldAt = QPoint(0, 0);
            fieldTypeset = false;
        } else if (command == QLatin1String("^LH")) {
            const QList<QByteArray> parts = params.split(',');
            home = QPoint(parts.value(0).trimmed().toInt(), parts.value(1).trimmed().toInt());
            settings[command] = QString::fromLatin1(params.trimmed());
        } else if (command == QLatin1String("^PQ")) {
            copies = std::max(1, params.split(',').value(0).trimmed().toInt());
            settings[command] = QString::fromLatin1(params.trimmed());
        } else if (command == QLatin1String("^FD") || command == QLatin1String("^GB")
                   || command.startsWith(QLatin1String("^B"))) {
            result.problems.append(QStringLiteral("%1 is not drawn by this decoder").arg(command));
            anyField = true;
        } else if (command != QLatin1String("^FX")) {
            settings[command] = QString::fromLatin1(params.trimmed());
        }
        pos = end;
    }
    if (inFormat) {
        result.problems.append(QStringLiteral("the last format has no ^XZ"));
    }
    return result;
}

DecodedStream decodeEpl2(const QByteArray& data)
{
    DecodedStream result;
    QMap<QString, QString> settings;
    QList<Placement> placements;
    QPoint reference(0, 0);
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype eol = data.indexOf('\n', pos);
        if (eol < 0) {
            eol = data.size();
        }
        QByteArray line = data.mid(pos, eol - pos);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        qsizetype next = eol + 1;
        if (line.startsWith("GW")) {
            // GWp1,p2,p3,p4,DATA or GWp1,p2,p3,p4 then a line end, then DATA.
            QList<QByteArray> head;
            qsizetype restAt = 0;
            const QByteArray from = data.mid(pos + 2);
            qsizetype dataAt = -1;
            int width = 0;
            int height = 0;
            if (splitHead(from, 3, head, restAt)) {
                qsizetype i = restAt;
                while (i < from.size() && from[i] >= '0' && from[i] <= '9') {
                    ++i;
                }
                height = from.mid(restAt, i - restAt).toInt();
                width = head[2].toInt();
                if (from.mid(i, 2) == "\r\n") {
                    dataAt = pos + 2 + i + 2;
                } else if (i < from.size() && (from[i] == ',' || from[i] == '\n')) {
                    dataAt = pos + 2 + i + 1;
                }
            }
            if (dataAt < 0 || width <= 0 || height <= 0) {
                result.problems.append(QStringLiteral("a GW command without its four parameters: %1")
                                           .arg(QString::fromLatin1(line.left(30))));
            } else {
                Placement p;
                p.at = reference + QPoint(head[0].toInt(), head[1].toInt());
                p.graphic.bytesPerRow = width;
                p.graphic.height = height;
                p.graphic.bits = data.mid(dataAt, static_cast<qsizetype>(width) * height);
                if (p.graphic.bits.size() != static_cast<qsizetype>(width) * height) {
                    result.problems.append(QStringLiteral("GW data cut short"));
                    p.graphic.bits.resize(static_cast<qsizetype>(width) * height, '\xff');
                }
                // In GW data a 0 bit prints.
                for (char& byte : p.graphic.bits) {
                    byte = static_cast<char>(~byte);
                }
                placements.append(p);
                next = dataAt + static_cast<qsizetype>(width) * height;
                if (data.mid(next, 2) == "\r\n") {
                    next += 2;
                } else if (next < data.size() && data[next] == '\n') {
                    next += 1;
                }
            }
        } else if (line.isEmpty()) {
        } else if (line == "N") {
            placements.clear();
        } else if (line.startsWith('P') && line.size() > 1 && line[1] >= '0' && line[1] <= '9') {
            const QList<int> values = numbers(QString::fromLatin1(line.mid(1)));
            const QSize stated(settings.contains(QStringLiteral("q")) ? settings[QStringLiteral("q")].toInt()
                                                                      : -1,
                               settings.contains(QStringLiteral("Q"))
                                   ? settings[QStringLiteral("Q")].split(QLatin1Char(',')).value(0).toInt()
                                   : -1);
            DecodedLabel label = compose(stated, placements, result.problems);
            label.copies = std::max(values.value(0), 1) * std::max(values.value(1), 1);
            label.settings = settings;
            result.labels.append(label);
        } else if (line == "ZT" || line == "ZB") {
            settings.remove(QStringLiteral("ZT"));
            settings.remove(QStringLiteral("ZB"));
            settings[QString::fromLatin1(line)] = QString();
        } else if (line.startsWith('R')) {
            const QList<int> values = numbers(QString::fromLatin1(line.mid(1)));
            reference = QPoint(values.value(0), values.value(1));
            settings[QStringLiteral("R")] = QString::fromLatin1(line.mid(1));
        } else {
            static const QList<QByteArray> twoLetters = {"JF", "JB", "JC", "TT", "TS", "UN", "US", "OE"};
            const qsizetype keyLength = twoLetters.contains(line.left(2)) ? 2 : 1;
            settings[QString::fromLatin1(line.left(keyLength))] = QString::fromLatin1(line.mid(keyLength));
        }
        pos = next;
    }
    return result;
}

namespace {

// A TSPL length ("55 mm", "400 dot", "2.17" inches) in dots.
std::optional<int> tsplDots(QString text, int dpi)
{
    text = text.trimmed().toLower();
    double factor = dpi;
    if (text.endsWith(QLatin1String("mm"))) {
        text.chop(2);
        factor = dpi / 25.4;
    } else if (text.endsWith(QLatin1String("dot"))) {
        text.chop(3);
        factor = 1;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(value * factor));
}

} // namespace

DecodedStream decodeTspl(const QByteArray& data, int dpi)
{
    DecodedStream result;
    QMap<QString, QString> settings;
    QList<Placement> placements;
    QSize stated(-1, -1);
    QPoint reference(0, 0);
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype eol = data.indexOf('\n', pos);
        if (eol < 0) {
            eol = data.size();
        }
        QByteArray line = data.mid(pos, eol - pos);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        qsizetype next = eol + 1;
        const QByteArray trimmed = line.trimmed();
        const qsizetype space = trimmed.indexOf(' ');
        QString word = QString::fromLatin1(space < 0 ? trimmed : trimmed.left(space)).toUpper();
        QString params = space < 0 ? QString() : QString::fromLatin1(trimmed.mid(space + 1)).trimmed();
        if (word == QLatin1String("SET")) {
            const qsizetype second = params.indexOf(QLatin1Char(' '));
            word += QLatin1Char(' ') + (second < 0 ? params : params.left(second)).toUpper();
            params = second < 0 ? QString() : params.mid(second + 1).trimmed();
        }

        if (word == QLatin1String("BITMAP")) {
            qsizetype at = pos;
            while (at < eol && (data[at] == ' ' || data[at] == '\t')) {
                ++at;
            }
            at += 6;
            QList<QByteArray> head;
            qsizetype restAt = 0;
            if (!splitHead(data.mid(at, 80), 5, head, restAt)) {
                result.problems.append(QStringLiteral("BITMAP without its five parameters"));
            } else {
                Placement p;
                p.at = reference + QPoint(head[0].toInt(), head[1].toInt());
                p.graphic.bytesPerRow = head[2].toInt();
                p.graphic.height = head[3].toInt();
                const int mode = head[4].toInt();
                p.mode = mode == 0 ? Mode::Overwrite : mode == 2 ? Mode::Xor : Mode::Or;
                if (mode < 0 || mode > 2) {
                    result.problems.append(QStringLiteral("BITMAP mode %1").arg(mode));
                }
                const qsizetype dataAt = at + restAt;
                const qsizetype size = static_cast<qsizetype>(p.graphic.bytesPerRow) * p.graphic.height;
                p.graphic.bits = data.mid(dataAt, size);
                if (p.graphic.bits.size() != size) {
                    result.problems.append(QStringLiteral("BITMAP data cut short"));
                    p.graphic.bits.resize(size, '\xff');
                }
                // In BITMAP data a 0 bit prints.
                for (char& byte : p.graphic.bits) {
                    byte = static_cast<char>(~byte);
                }
                placements.append(p);
                next = dataAt + size;
                if (data.mid(next, 2) == "\r\n") {
                    next += 2;
                } else if (next < data.size() && data[next] == '\n') {
                    next += 1;
                }
            }
        } else if (word.isEmpty()) {
        } else if (word == QLatin1String("CLS")) {
            placements.clear();
        } else if (word == QLatin1String("PRINT")) {
            const QList<int> values = numbers(params);
            DecodedLabel label = compose(stated, placements, result.problems);
            label.copies = std::max(values.value(0), 1) * std::max(values.value(1), 1);
            label.settings = settings;
            result.labels.append(label);
        } else {
            if (word == QLatin1String("SIZE")) {
                const QStringList parts = params.split(QLatin1Char(','));
                const int w = tsplDots(parts.value(0), dpi).value_or(-1);
                const int h = parts.size() > 1 ? tsplDots(parts.value(1), dpi).value_or(-1) : -1;
                if (w < 0) {
                    result.problems.append(QStringLiteral("SIZE %1 is no size").arg(params));
                }
                stated = QSize(w, h);
            } else if (word == QLatin1String("REFERENCE")) {
                const QList<int> values = numbers(params);
                reference = QPoint(values.value(0), values.value(1));
            }
            settings[word] = params;
        }
        pos = next;
    }
    return result;
}

namespace {

struct Reader
{
    const QByteArray* data;
    qsizetype at = 0;
};

ssize_t readFromArray(void* context, unsigned char* buffer, size_t length)
{
    auto* reader = static_cast<Reader*>(context);
    const qsizetype n =
        std::min<qsizetype>(static_cast<qsizetype>(length), reader->data->size() - reader->at);
    if (n <= 0) {
        return 0;
    }
    std::memcpy(buffer, reader->data->constData() + reader->at, static_cast<size_t>(n));
    reader->at += n;
    return n;
}

} // namespace

DecodedStream decodeRaster(const QByteArray& data)
{
    DecodedStream result;
    Reader reader{&data};
    cups_raster_t* raster = cupsRasterOpenIO(readFromArray, &reader, CUPS_RASTER_READ);
    if (raster == nullptr) {
        result.problems.append(QStringLiteral("no CUPS or PWG raster stream"));
        return result;
    }
    cups_page_header2_t header;
    while (cupsRasterReadHeader2(raster, &header) != 0) {
        DecodedLabel label;
        const int width = static_cast<int>(header.cupsWidth);
        const int height = static_cast<int>(header.cupsHeight);
        label.statedSize = QSize(width, height);
        label.copies = std::max<int>(1, static_cast<int>(header.NumCopies));
        auto set = [&](const char* key, const QString& value) { label.settings[QLatin1String(key)] = value; };
        auto number = [&](const char* key, unsigned value) { set(key, QString::number(value)); };
        set("HWResolution", QStringLiteral("%1,%2").arg(header.HWResolution[0]).arg(header.HWResolution[1]));
        set("PageSize", QStringLiteral("%1,%2").arg(header.PageSize[0]).arg(header.PageSize[1]));
        set("cupsPageSize", QStringLiteral("%1,%2").arg(header.cupsPageSize[0]).arg(header.cupsPageSize[1]));
        set("ImagingBoundingBox", QStringLiteral("%1,%2,%3,%4")
                                      .arg(header.ImagingBoundingBox[0])
                                      .arg(header.ImagingBoundingBox[1])
                                      .arg(header.ImagingBoundingBox[2])
                                      .arg(header.ImagingBoundingBox[3]));
        set("MediaClass", QString::fromUtf8(header.MediaClass));
        set("MediaColor", QString::fromUtf8(header.MediaColor));
        set("MediaType", QString::fromUtf8(header.MediaType));
        set("OutputType", QString::fromUtf8(header.OutputType));
        set("cupsPageSizeName", QString::fromUtf8(header.cupsPageSizeName));
        number("NumCopies", header.NumCopies);
        number("Orientation", header.Orientation);
        number("MediaPosition", header.MediaPosition);
        number("CutMedia", header.CutMedia);
        number("cupsWidth", header.cupsWidth);
        number("cupsHeight", header.cupsHeight);
        number("cupsMediaType", header.cupsMediaType);
        number("cupsBitsPerColor", header.cupsBitsPerColor);
        number("cupsBitsPerPixel", header.cupsBitsPerPixel);
        number("cupsBytesPerLine", header.cupsBytesPerLine);
        number("cupsColorOrder", header.cupsColorOrder);
        number("cupsColorSpace", header.cupsColorSpace);
        number("cupsCompression", header.cupsCompression);
        number("cupsRowCount", header.cupsRowCount);
        number("cupsRowFeed", header.cupsRowFeed);
        number("cupsRowStep", header.cupsRowStep);
        number("cupsNumColors", header.cupsNumColors);
        for (int i = 0; i < 16; ++i) {
            if (header.cupsInteger[i] != 0) {
                set(qPrintable(QStringLiteral("cupsInteger%1").arg(i)),
                    QString::number(header.cupsInteger[i]));
            }
        }

        const unsigned bits = header.cupsBitsPerPixel;
        const unsigned space = header.cupsColorSpace;
        const bool whiteBased = space == CUPS_CSPACE_W || space == CUPS_CSPACE_SW;
        const bool known = (bits == 1 || bits == 8) && header.cupsBitsPerColor == bits
                           && (whiteBased || space == CUPS_CSPACE_K)
                           && header.cupsColorOrder == CUPS_ORDER_CHUNKED;
        if (!known) {
            result.problems.append(
                QStringLiteral("a raster page of %1 bits per pixel in colour space %2 is not decoded")
                    .arg(bits)
                    .arg(space));
        }
        if (header.cupsBytesPerLine < (static_cast<unsigned>(width) * bits + 7) / 8) {
            result.problems.append(QStringLiteral("cupsBytesPerLine %1 is short of %2 dots")
                                       .arg(header.cupsBytesPerLine)
                                       .arg(width));
        }
        label.image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_Grayscale8);
        label.image.fill(255);
        std::vector<unsigned char> line(header.cupsBytesPerLine);
        for (int y = 0; y < height; ++y) {
            if (cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine)
                != header.cupsBytesPerLine) {
                result.problems.append(QStringLiteral("page %1 ends after %2 of %3 lines")
                                           .arg(result.labels.size() + 1)
                                           .arg(y)
                                           .arg(height));
                break;
            }
            if (!known) {
                continue;
            }
            uchar* out = label.image.scanLine(y);
            for (int x = 0; x < width && static_cast<unsigned>(x) * bits / 8 < header.cupsBytesPerLine; ++x) {
                bool ink = false;
                if (bits == 1) {
                    const bool on = (line[static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) != 0;
                    ink = whiteBased ? !on : on;
                } else {
                    const unsigned char v = line[static_cast<size_t>(x)];
                    ink = whiteBased ? v < 128 : v >= 128;
                }
                if (ink) {
                    out[x] = 0;
                }
            }
        }
        label.graphics.append(QRect(0, 0, width, height));
        result.labels.append(label);
    }
    cupsRasterClose(raster);
    if (result.labels.isEmpty()) {
        result.problems.append(QStringLiteral("no raster page"));
    }
    return result;
}

DecodedStream decodeLabels(const QByteArray& data, int dpi)
{
    static const QList<QByteArray> syncWords = {"RaSt", "tSaR", "RaS2", "2SaR", "RaS3", "3SaR"};
    if (syncWords.contains(data.left(4))) {
        return decodeRaster(data);
    }
    const QByteArray head = data.left(4096).trimmed();
    if (head.startsWith('^') || head.startsWith('~') || head.contains("^XA")) {
        return decodeZpl(data);
    }
    static const QRegularExpression tspl(
        QStringLiteral(R"(^\s*(SIZE|GAP|BLINE|CLS|BITMAP|DIRECTION|DENSITY|SPEED)\b)"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    if (tspl.match(QString::fromLatin1(data.left(1024))).hasMatch()) {
        return decodeTspl(data, dpi);
    }
    return decodeEpl2(data);
}

bool saveLabel(const DecodedLabel& label, const QString& path)
{
    return label.image.save(path, "PNG");
}

} // namespace lbl::test
