// zbarimg and scan-line runs for checking printed barcodes.
#include "common/BarcodeTools.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace lbl::test {

bool zbarAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

QList<ReadSymbol> readBarcodes(const QImage& image, int scale)
{
    QList<ReadSymbol> symbols;
    if (image.isNull() || !zbarAvailable()) {
        return symbols;
    }
    scale = std::max(scale, 1);
    const int border = 10 * scale * 2;
    QImage canvas(image.width() * scale + 2 * border, image.height() * scale + 2 * border,
                  QImage::Format_Grayscale8);
    canvas.fill(255);
    {
        QPainter painter(&canvas);
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        painter.drawImage(QRect(border, border, image.width() * scale, image.height() * scale), grey);
    }
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/lbl-zbar-XXXXXX.png"));
    if (!file.open() || !canvas.save(&file, "PNG")) {
        return symbols;
    }
    file.close();

    QProcess zbar;
    // Without --raw each line is "TYPE:data".
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file.fileName()});
    if (!zbar.waitForFinished(60000)) {
        zbar.kill();
        zbar.waitForFinished(1000);
        return symbols;
    }
    const QString output = QString::fromUtf8(zbar.readAllStandardOutput());
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            symbols.append({line.left(colon), line.mid(colon + 1)});
        }
    }
    return symbols;
}

QList<Run> scanRuns(const QImage& image, int y, int fromX, int toX)
{
    QList<Run> runs;
    if (y < 0 || y >= image.height()) {
        return runs;
    }
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    const uchar* line = grey.constScanLine(y);
    toX = toX < 0 ? grey.width() : std::min(toX, grey.width());
    for (int x = std::max(fromX, 0); x < toX; ++x) {
        const bool bar = line[x] < 128;
        if (runs.isEmpty() || runs.last().bar != bar) {
            runs.append({bar, x, 0});
        }
        ++runs.last().length;
    }
    return runs;
}

QList<Run> barcodeRuns(const QImage& image, int y)
{
    QList<Run> runs = scanRuns(image, y);
    while (!runs.isEmpty() && !runs.first().bar) {
        runs.removeFirst();
    }
    while (!runs.isEmpty() && !runs.last().bar) {
        runs.removeLast();
    }
    return runs;
}

QList<Run> runsOffModule(const QList<Run>& runs, int moduleDots)
{
    QList<Run> off;
    for (const Run& run : runs) {
        if (moduleDots <= 0 || run.length % moduleDots != 0) {
            off.append(run);
        }
    }
    return off;
}

} // namespace lbl::test
