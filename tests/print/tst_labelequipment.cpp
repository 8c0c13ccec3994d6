// The printing tests' equipment: label queues on CUPS's own label drivers, the fake network label
// printer, the decoders of what label printers receive, and the barcode checks.
#include "common/BarcodeTools.h"
#include "common/CupsServer.h"
#include "common/FakeLabelPrinter.h"
#include "common/LabelDecoders.h"
#include "report/Barcode.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cups/cups.h>
#include <cups/raster.h>
#include <functional>

using lbl::test::CupsServer;
using lbl::test::DecodedLabel;
using lbl::test::DecodedStream;
using lbl::test::FakeLabelPrinter;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(CupsServer::LabelDriver)
Q_DECLARE_METATYPE(cups_mode_t)
Q_DECLARE_METATYPE(cups_cspace_t)

namespace {

constexpr qreal mmPerInch = 25.4;
const QSizeF labelMm(55, 30);

int dots(qreal mm, int dpi)
{
    return static_cast<int>(std::lround(mm * dpi / mmPerInch));
}

// A 55 x 30 mm label at `dpi` with a Code 128 of `data` whose bars are whole modules of `moduleDots`.
// The barcode's rows are barTop..barTop+barHeight.
QImage barcodeLabel(const QString& data, int dpi, int moduleDots, int* barRow = nullptr)
{
    QImage image(dots(labelMm.width(), dpi), dots(labelMm.height(), dpi), QImage::Format_Grayscale8);
    image.fill(255);
    const lbl::report::BarcodeSymbol symbol = lbl::report::encodeBarcode(lbl::report::BarcodeStyle(), data);
    if (!symbol.isValid()) {
        return {};
    }
    const int left = (image.width() - static_cast<int>(symbol.sizeModules.width()) * moduleDots) / 2;
    const int top = dots(4, dpi);
    const int height = dots(15, dpi);
    QPainter painter(&image);
    for (const QRectF& rect : symbol.rects) {
        painter.fillRect(QRect(left + static_cast<int>(std::lround(rect.x())) * moduleDots, top,
                               static_cast<int>(std::lround(rect.width())) * moduleDots, height),
                         Qt::black);
    }
    // Something off the barcode that shows the label's orientation: a block in the bottom-left corner.
    painter.fillRect(QRect(dots(2, dpi), image.height() - dots(6, dpi), dots(4, dpi), dots(4, dpi)),
                     Qt::black);
    if (barRow != nullptr) {
        *barRow = top + height / 2;
    }
    return image;
}

// CUPS raster of `pages` at `dpi`, written with libcups' raster writer.
bool writeRaster(const QString& path, const QList<QImage>& pages, int dpi,
                 cups_mode_t mode = CUPS_RASTER_WRITE_COMPRESSED, cups_cspace_t space = CUPS_CSPACE_K,
                 int bits = 1, const std::function<void(cups_page_header2_t&)>& adjust = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    cups_raster_t* raster = cupsRasterOpen(file.handle(), mode);
    if (raster == nullptr) {
        return false;
    }
    bool ok = true;
    for (const QImage& page : pages) {
        cups_page_header2_t header{};
        header.HWResolution[0] = header.HWResolution[1] = static_cast<unsigned>(dpi);
        header.PageSize[0] = static_cast<unsigned>(std::lround(page.width() * 72.0 / dpi));
        header.PageSize[1] = static_cast<unsigned>(std::lround(page.height() * 72.0 / dpi));
        header.cupsPageSize[0] = static_cast<float>(page.width() * 72.0 / dpi);
        header.cupsPageSize[1] = static_cast<float>(page.height() * 72.0 / dpi);
        header.cupsWidth = static_cast<unsigned>(page.width());
        header.cupsHeight = static_cast<unsigned>(page.height());
        header.cupsBitsPerColor = static_cast<unsigned>(bits);
        header.cupsBitsPerPixel = static_cast<unsigned>(bits);
        header.cupsBytesPerLine = static_cast<unsigned>((page.width() * bits + 7) / 8);
        header.cupsColorOrder = CUPS_ORDER_CHUNKED;
        header.cupsColorSpace = space;
        header.cupsNumColors = 1;
        header.NumCopies = 1;
        // What the ZPL driver's PPD puts in the header when nothing is chosen: the printer's own darkness,
        // label top and tear-off position.
        header.cupsCompression = static_cast<unsigned>(-1);
        header.cupsRowStep = 200;
        header.AdvanceDistance = 1000;
        if (adjust) {
            adjust(header);
        }
        ok = ok && cupsRasterWriteHeader2(raster, &header) != 0;
        const bool whiteBased = space != CUPS_CSPACE_K;
        QByteArray line(static_cast<qsizetype>(header.cupsBytesPerLine), '\0');
        for (int y = 0; y < page.height() && ok; ++y) {
            line.fill('\0');
            const uchar* in = page.constScanLine(y);
            for (int x = 0; x < page.width(); ++x) {
                const bool ink = in[x] < 128;
                if (bits == 1) {
                    if (ink != whiteBased) {
                        line[x / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
                    }
                } else {
                    line[x] = static_cast<char>(ink != whiteBased ? 255 : 0);
                }
            }
            ok = cupsRasterWritePixels(raster, reinterpret_cast<unsigned char*>(line.data()),
                                       header.cupsBytesPerLine)
                 == header.cupsBytesPerLine;
        }
    }
    cupsRasterClose(raster);
    return ok;
}

// The label image as a one-page PDF of the label's size, drawn at `dpi`.
bool writePdf(const QString& path, const QImage& image, int dpi)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(labelMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(dpi);
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    painter.drawImage(QRect(0, 0, image.width(), image.height()), image);
    return painter.end();
}

// A literal with its NUL bytes kept.
template <size_t N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

QString artOf(const QImage& image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            row += image.constScanLine(y)[x] < 128 ? QLatin1Char('#') : QLatin1Char('.');
        }
        rows.append(row);
    }
    return rows.join(QLatin1Char('\n'));
}

QString describe(const QList<lbl::test::Run>& runs)
{
    QStringList parts;
    for (const lbl::test::Run& run : runs) {
        parts.append(QStringLiteral("%1%2@%3")
                         .arg(run.bar ? QLatin1Char('B') : QLatin1Char('s'))
                         .arg(run.length)
                         .arg(run.start));
    }
    return parts.join(QLatin1Char(' '));
}

QString printerAttribute(const QString& queue, const char* name)
{
    http_t* http = httpConnect2(cupsServer(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 3000, nullptr);
    if (http == nullptr) {
        return {};
    }
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* attribute =
        response != nullptr ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
    QString value = attribute != nullptr ? QString::fromUtf8(ippGetString(attribute, 0, nullptr)) : QString();
    ippDelete(response);
    httpClose(http);
    return value;
}

} // namespace

class TstLabelEquipment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void driverQueue_data();
    void driverQueue();
    void queueOptions();
    void driverSettings_data();
    void driverSettings();
    void hand_data();
    void hand();
    void raster_data();
    void raster();
    void fakePrinterTakesSocketQueueJob();
    void rawQueueWithDeviceId();
    void fakePrinterCutsJob();
    void fakePrinterHoldsJobWhilePaused();
    void barRuns();

private:
    QString file(const QString& name) const { return m_files.filePath(name); }

    CupsServer m_server;
    QTemporaryDir m_files;
};

void TstLabelEquipment::initTestCase()
{
    QVERIFY(m_files.isValid());
    if (!lbl::test::zbarAvailable()) {
        if (qEnvironmentVariableIsSet("LBL_REQUIRE_CUPS")) {
            QFAIL("zbarimg is not installed (package zbar-tools), and the printing tests are required");
        }
        QTest::qSkip("zbarimg is not installed (package zbar-tools)", __FILE__, __LINE__);
        return;
    }
    LBL_START_CUPS(m_server);
}

void TstLabelEquipment::driverQueue_data()
{
    QTest::addColumn<CupsServer::LabelDriver>("driver");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("language");

    QTest::newRow("ZPL 203 dpi, raster") << CupsServer::LabelDriver::Zpl << 203 << false << "^XA";
    QTest::newRow("ZPL 300 dpi, raster") << CupsServer::LabelDriver::Zpl << 300 << false << "^XA";
    QTest::newRow("EPL2 203 dpi, raster") << CupsServer::LabelDriver::Epl2 << 203 << false << "GW";
    QTest::newRow("ZPL 203 dpi, PDF") << CupsServer::LabelDriver::Zpl << 203 << true << "^XA";
    QTest::newRow("ZPL 300 dpi, PDF") << CupsServer::LabelDriver::Zpl << 300 << true << "^XA";
    QTest::newRow("EPL2 203 dpi, PDF") << CupsServer::LabelDriver::Epl2 << 203 << true << "GW";
}

// A known label through CUPS's own driver comes back from the decoder with its size in dots, its
// barcode readable, and (from raster, which CUPS does not rescale) every bar whole modules.
void TstLabelEquipment::driverQueue()
{
    QFETCH(CupsServer::LabelDriver, driver);
    QFETCH(int, dpi);
    QFETCH(bool, pdf);
    QFETCH(QString, language);

    const QString queue = QStringLiteral("label%1-%2-%3")
                              .arg(static_cast<int>(driver))
                              .arg(dpi)
                              .arg(pdf ? QStringLiteral("pdf") : QStringLiteral("raster"));
    QVERIFY2(m_server.addLabelQueue(queue, driver, dpi), qPrintable(m_server.errorString()));
    const int module = dpi >= 300 ? 3 : 2;
    int barRow = 0;
    const QString text = QStringLiteral("LBL-%1").arg(dpi);
    const QImage page = barcodeLabel(text, dpi, module, &barRow);
    QVERIFY(!page.isNull());
    const QString input = file(queue + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".ras")));
    QVERIFY(pdf ? writePdf(input, page, dpi) : writeRaster(input, {page}, dpi));
    QStringList options{QStringLiteral("media=Custom.55x30mm")};
    if (!pdf) {
        options << QStringLiteral("document-format=application/vnd.cups-raster");
    }
    const int job = m_server.submit(queue, input, options);
    QVERIFY2(job > 0, qPrintable(m_server.errorString()));
    QVERIFY2(m_server.waitForJobs(60s), qPrintable(m_server.errorString()));
    QCOMPARE(m_server.jobAttribute(job, QStringLiteral("job-state")),
             QStringList{QString::number(IPP_JSTATE_COMPLETED)});

    QFile out(m_server.labelOutput(queue));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    QVERIFY(bytes.contains(language.toLatin1()));
    const DecodedStream decoded = lbl::test::decodeLabels(bytes, dpi);
    QVERIFY2(decoded.problems.isEmpty(), qPrintable(decoded.problems.join(QLatin1Char('\n'))));
    QCOMPARE(decoded.labels.size(), 1);
    const DecodedLabel& label = decoded.labels.first();
    // LBL_LABEL_DIR keeps the decoded labels as PNG files, for looking at them.
    if (const QString dir = qEnvironmentVariable("LBL_LABEL_DIR"); !dir.isEmpty()) {
        QVERIFY(lbl::test::saveLabel(label, QDir(dir).filePath(queue + QStringLiteral(".png"))));
    }

    // Raster keeps the page's dots; from PDF the driver's width may be off by a fraction of a millimetre.
    // EPL2 states no length, so its label ends with the last printed row.
    const int slack = pdf ? dots(0.5, dpi) : 0;
    QVERIFY2(
        std::abs(label.image.width() - page.width()) <= slack,
        qPrintable(QStringLiteral("%1 dots wide, the page %2").arg(label.image.width()).arg(page.width())));
    QCOMPARE(label.statedSize.width(), label.image.width());
    if (label.statedSize.height() >= 0) {
        QVERIFY2(
            std::abs(label.image.height() - page.height()) <= slack,
            qPrintable(
                QStringLiteral("%1 dots high, the page %2").arg(label.image.height()).arg(page.height())));
    } else {
        QVERIFY(label.image.height() <= page.height());
        QVERIFY(label.image.height() >= page.height() - dots(6, dpi));
    }
    const QList<lbl::test::ReadSymbol> symbols = lbl::test::readBarcodes(label.image);
    QCOMPARE(symbols.size(), 1);
    QCOMPARE(symbols.first().type, QStringLiteral("CODE-128"));
    QCOMPARE(symbols.first().data, text);
    if (!pdf) {
        // Raster reaches the driver dot for dot: the decoded label is the page, mirrored or not.
        const QList<lbl::test::Run> want = lbl::test::barcodeRuns(page, barRow);
        QList<lbl::test::Run> got = lbl::test::barcodeRuns(label.image, barRow);
        QCOMPARE(got.size(), want.size());
        QVERIFY2(lbl::test::runsOffModule(got, module).isEmpty(), qPrintable(describe(got)));
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].length, want[i].length);
        }
    }
}

void TstLabelEquipment::queueOptions()
{
    QVERIFY2(m_server.addLabelQueue(QStringLiteral("options"), CupsServer::LabelDriver::Zpl, 300),
             qPrintable(m_server.errorString()));
    QVERIFY2(
        m_server.setQueueOption(QStringLiteral("options"), QStringLiteral("Darkness"), QStringLiteral("12")),
        qPrintable(m_server.errorString()));
    QMap<QString, CupsServer::QueueOption> byKey;
    for (const CupsServer::QueueOption& option : m_server.queueOptions(QStringLiteral("options"))) {
        byKey.insert(option.keyword, option);
    }
    QCOMPARE(byKey.value(QStringLiteral("Resolution")).defaultChoice, QStringLiteral("300dpi"));
    QCOMPARE(byKey.value(QStringLiteral("Darkness")).defaultChoice, QStringLiteral("12"));
    QVERIFY(byKey.value(QStringLiteral("PageSize")).choices.contains(QStringLiteral("Custom.WIDTHxHEIGHT")));
    // The DYMO driver has fixed sizes only: the queue for refusing a label size it cannot take.
    QVERIFY2(m_server.addLabelQueue(QStringLiteral("dymo"), CupsServer::LabelDriver::Dymo, 300),
             qPrintable(m_server.errorString()));
    bool custom = false;
    for (const CupsServer::QueueOption& option : m_server.queueOptions(QStringLiteral("dymo"))) {
        if (option.keyword == QLatin1String("PageSize")) {
            QVERIFY(!option.choices.isEmpty());
            custom = option.choices.contains(QStringLiteral("Custom.WIDTHxHEIGHT"));
        }
        if (option.keyword == QLatin1String("Resolution")) {
            QCOMPARE(option.defaultChoice, QStringLiteral("300dpi"));
        }
    }
    QVERIFY(!custom);
    // A dpi the driver does not offer is refused, not silently taken.
    QVERIFY(!m_server.addLabelQueue(QStringLiteral("badDpi"), CupsServer::LabelDriver::Epl2, 250));
}

void TstLabelEquipment::driverSettings_data()
{
    QTest::addColumn<CupsServer::LabelDriver>("driver");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("option"); // a job option
    QTest::addColumn<QString>("header"); // raster only: "FIELD=VALUE" of the page header
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const auto zpl = CupsServer::LabelDriver::Zpl;
    const auto epl2 = CupsServer::LabelDriver::Epl2;
    QTest::newRow("ZPL Darkness, PDF") << zpl << true << "Darkness=12"
                                       << ""
                                       << "~SD"
                                       << "12";
    QTest::newRow("ZPL zePrintRate, PDF") << zpl << true << "zePrintRate=4"
                                          << ""
                                          << "^PR"
                                          << "4,4,4";
    QTest::newRow("ZPL zeMediaTracking, PDF") << zpl << true << "zeMediaTracking=Continuous"
                                              << ""
                                              << "^MN"
                                              << "N";
    QTest::newRow("ZPL copies, PDF") << zpl << true << "copies=3"
                                     << ""
                                     << "^PQ"
                                     << "3, 0, 0, N";
    QTest::newRow("EPL2 Darkness, PDF") << epl2 << true << "Darkness=12"
                                        << ""
                                        << "D"
                                        << "6";
    QTest::newRow("EPL2 zePrintRate, PDF") << epl2 << true << "zePrintRate=3"
                                           << ""
                                           << "S"
                                           << "3";
    QTest::newRow("EPL2 MediaType, PDF") << epl2 << true << "MediaType=Direct"
                                         << ""
                                         << "O"
                                         << "D";
    // From raster the driver takes darkness, copies and media type from the page header (where the PPD
    // puts them for PDF jobs), the print rate and media tracking from the job's options.
    QTest::newRow("ZPL darkness, raster") << zpl << false << ""
                                          << "cupsCompression=40"
                                          << "~SD"
                                          << "12";
    QTest::newRow("ZPL zePrintRate, raster") << zpl << false << "zePrintRate=4"
                                             << ""
                                             << "^PR"
                                             << "4,4,4";
    QTest::newRow("ZPL zeMediaTracking, raster") << zpl << false << "zeMediaTracking=Continuous"
                                                 << ""
                                                 << "^MN"
                                                 << "N";
    QTest::newRow("ZPL label top, raster") << zpl << false << ""
                                           << "cupsRowStep=5"
                                           << "^LT"
                                           << "5";
    QTest::newRow("ZPL tear-off, raster") << zpl << false << ""
                                          << "AdvanceDistance=10"
                                          << "~TA"
                                          << "010";
    QTest::newRow("ZPL copies, raster") << zpl << false << ""
                                        << "NumCopies=3"
                                        << "^PQ"
                                        << "3, 0, 0, N";
    QTest::newRow("EPL2 darkness, raster") << epl2 << false << ""
                                           << "cupsCompression=40"
                                           << "D"
                                           << "6";
    QTest::newRow("EPL2 zePrintRate, raster") << epl2 << false << "zePrintRate=3"
                                              << ""
                                              << "S"
                                              << "3";
    QTest::newRow("EPL2 media type, raster") << epl2 << false << ""
                                             << "MediaType=Direct"
                                             << "O"
                                             << "D";
}

// The driver's settings come back as the language's commands.
void TstLabelEquipment::driverSettings()
{
    QFETCH(CupsServer::LabelDriver, driver);
    QFETCH(bool, pdf);
    QFETCH(QString, option);
    QFETCH(QString, header);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QString queue = driver == CupsServer::LabelDriver::Zpl ? QStringLiteral("settingszpl")
                                                                 : QStringLiteral("settingsepl");
    if (m_server.queueOptions(queue).isEmpty()) {
        QVERIFY2(m_server.addLabelQueue(queue, driver, 203), qPrintable(m_server.errorString()));
    }
    const QImage page = barcodeLabel(QStringLiteral("SETTINGS"), 203, 2);
    const QString input = file(queue + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".ras")));
    const QString field = header.section(QLatin1Char('='), 0, 0);
    const QString fieldValue = header.section(QLatin1Char('='), 1);
    QVERIFY(pdf ? writePdf(input, page, 203)
                : writeRaster(input, {page}, 203, CUPS_RASTER_WRITE_COMPRESSED, CUPS_CSPACE_K, 1,
                              [&](cups_page_header2_t& h) {
                                  if (field == QLatin1String("cupsCompression")) {
                                      h.cupsCompression = fieldValue.toUInt();
                                  } else if (field == QLatin1String("cupsRowStep")) {
                                      h.cupsRowStep = fieldValue.toUInt();
                                  } else if (field == QLatin1String("AdvanceDistance")) {
                                      h.AdvanceDistance = fieldValue.toUInt();
                                  } else if (field == QLatin1String("NumCopies")) {
                                      h.NumCopies = fieldValue.toUInt();
                                  } else if (field == QLatin1String("MediaType")) {
                                      qstrncpy(h.MediaType, qPrintable(fieldValue), sizeof h.MediaType);
                                  }
                              }));
    QStringList options{QStringLiteral("media=Custom.55x30mm")};
    if (!option.isEmpty()) {
        options << option;
    }
    if (!pdf) {
        options << QStringLiteral("document-format=application/vnd.cups-raster");
    }
    const int job = m_server.submit(queue, input, options);
    QVERIFY2(job > 0, qPrintable(m_server.errorString()));
    QVERIFY2(m_server.waitForJobs(60s), qPrintable(m_server.errorString()));
    QFile out(m_server.labelOutput(queue));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const DecodedStream decoded = lbl::test::decodeLabels(out.readAll(), 203);
    QVERIFY2(decoded.problems.isEmpty(), qPrintable(decoded.problems.join(QLatin1Char('\n'))));
    QCOMPARE(decoded.labels.size(), 1);
    const DecodedLabel& label = decoded.labels.first();
    QCOMPARE(label.settings.value(key, QStringLiteral("(none)")), value);
    // Nothing the row did not ask for: the header's defaults leave the printer's own settings alone.
    QVERIFY(key == QLatin1String("~TA") || !label.settings.contains(QStringLiteral("~TA")));
    QVERIFY(key == QLatin1String("^LT") || !label.settings.contains(QStringLiteral("^LT")));
    if (key == QLatin1String("^PQ")) {
        QCOMPARE(label.copies, 3);
    }
}

void TstLabelEquipment::hand_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("art"); // the first label, '#' printed
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("copies");       // of the first label
    QTest::addColumn<QString>("settings"); // "KEY=VALUE;..." that the first label must carry
    QTest::addColumn<QString>("problem");  // a text the problems must contain, or empty for none

    const QString box = QStringLiteral("################\n"
                                       "#..............#\n"
                                       "#....####......#\n"
                                       "################");
    QTest::newRow("ZPL ^GFA plain hex")
        << QByteArray("^XA^PW16^LL4^FO0,0^GFA,8,8,2,FFFF\n8001\n8781\nFFFF^FS^XZ") << box << 1 << 1
        << "^PW=16"
        << "";
    QTest::newRow("ZPL ^GFA compressed")
        << QByteArray("^XA^PW16^LL4^FO0,0^GFA,8,8,2,!8H018781!^FS^XZ") << box << 1 << 1 << ""
        << "";
    QTest::newRow("ZPL g-z counts") << QByteArray("^XA^PW88^LL1^FO0,0^GFA,11,11,11,gFH0^FS^XZ")
                                    << QString(80, QLatin1Char('#')) + QString(8, QLatin1Char('.')) << 1 << 1
                                    << ""
                                    << "";
    QTest::newRow("ZPL data past the graphic")
        << QByteArray("^XA^PW8^LL1^FO0,0^GFA,1,1,1,hI3^FS^XZ") << QStringLiteral("..##..##") << 1 << 1 << ""
        << "goes on past";
    QTest::newRow("ZPL ',' and ':'") << QByteArray(
        "^XA^PW8^LL4^PQ3,0,1,Y~SD15^FO0,0^GFA,4,4,1,F0\n:,\n,^FS^XZ")
                                     << QStringLiteral("####....\n####....\n........\n........") << 1 << 3
                                     << "^PQ=3,0,1,Y;~SD=15"
                                     << "";
    QTest::newRow("ZPL ~DG and ^XG, home and magnification")
        << QByteArray("~DGR:TEST.GRF,2,1,80C0\n^XA^LH1,1^PW8^LL6^MNY^POI^FO2,0^XGTEST.GRF,2,2^FS^XZ\n^XA^IDR:"
                      "TEST.GRF^FS^XZ")
        << QStringLiteral("........\n...##...\n...##...\n...####.\n...####.\n........") << 1 << 1
        << "^MN=Y;^PO=I;^LH=1,1"
        << "";
    QTest::newRow("ZPL ^GFB binary with a caret") << QByteArray("^XA^PW8^LL2^FO0,0^GFB,2,2,1,\x5e\x81^FS^XZ")
                                                  << QStringLiteral(".#.####.\n#......#") << 1 << 1 << ""
                                                  << "";
    QTest::newRow("ZPL :Z64:") << QByteArray(
        "^XA^PW16^LL4^FO0,0^GFA,8,8,2,:Z64:eJz7/7+Bsb3x/38AGJoFhg==:517E^FS^XZ")
                               << box << 1 << 1 << ""
                               << "";
    QTest::newRow("ZPL :B64:") << QByteArray("^XA^PW16^LL4^FO0,0^GFA,8,8,2,:B64://+AAYeB//8=:3146^FS^XZ")
                               << box << 1 << 1 << ""
                               << "";
    QTest::newRow("ZPL :B64: with a wrong CRC")
        << QByteArray("^XA^PW16^LL4^FO0,0^GFA,8,8,2,:B64://+AAYeB//8=:3147^FS^XZ") << box << 1 << 1 << ""
        << "CRC 3147 does not match";
    QTest::newRow("ZPL settings carry to the next format")
        << QByteArray("^XA^PW8^LL1^PR4,4,4^FO0,0^GFA,1,1,1,F0^FS^XZ^XA^FO0,0^GFA,1,1,1,0F^FS^PQ2^XZ")
        << QStringLiteral("####....") << 2 << 1 << "^PR=4,4,4"
        << "";
    QTest::newRow("ZPL short data") << QByteArray("^XA^PW8^LL2^FO0,0^GFA,2,2,1,FF^FS^XZ")
                                    << QStringLiteral("########\n........") << 1 << 1 << ""
                                    << "1 of 2 rows";
    QTest::newRow("ZPL unknown graphic")
        << QByteArray("^XA^PW8^LL1^FO0,0^XGR:NONE.GRF,1,1^FS^FO0,0^GFA,1,1,1,01^FS^XZ")
        << QStringLiteral(".......#") << 1 << 1 << ""
        << "never downloaded";
    QTest::newRow("EPL2 GW, both forms, R and P")
        << raw("\nN\nq16\nQ3,24\nD7\nS3\nZB\nR1,0\nGW0,0,1,1,\x0f\nGW7,1,1,2\n\x7e\x00\nP2,3\n")
        << QStringLiteral(".####...........\n........#......#\n........########") << 1 << 6
        << "q=16;Q=3,24;D=7;S=3;ZB="
        << "";
    QTest::newRow("EPL2 data cut short") << raw("N\nq8\nQ1,0\nGW0,0,1,2,\x00") << QString() << 0 << 1 << ""
                                         << "cut short";
    QTest::newRow("TSPL BITMAP overwrite and xor, PRINT m,n")
        << raw("SIZE 2 mm, 1 mm\r\nGAP 2 mm, 0\r\nDENSITY 8\r\nSPEED 4\r\nDIRECTION 1\r\nCLS\r\n"
               "BITMAP 0,0,2,2,0,\x00\x0d\x0a\xff\r\nBITMAP 4,1,1,1,2,\x0f\r\nPRINT 2,3\r\n")
        << QStringLiteral("############..#.\n#####.#.........\n................\n................\n"
                          "................\n................\n................\n................")
        << 1 << 6 << "SIZE=2 mm, 1 mm;GAP=2 mm, 0;DENSITY=8;SPEED=4;DIRECTION=1"
        << "";
    QTest::newRow("TSPL SIZE in dots, CLS clears")
        << raw("SIZE 8 dot,2 dot\nBLINE 3 mm,0\nCLS\nBITMAP 0,0,1,1,1,\x00\nPRINT 1\nCLS\nBITMAP "
               "0,1,1,1,1,\x0f\nPRINT 1\n")
        << QStringLiteral("########\n........") << 2 << 1 << "BLINE=3 mm,0"
        << "";
    QTest::newRow("TSPL in lower case, indented")
        << raw("size 8 dot,1 dot\r\ncls\r\n  bitmap 0,0,1,1,0,\xf0\r\nprint 1\r\n")
        << QStringLiteral("....####") << 1 << 1 << "SIZE=8 dot,1 dot"
        << "";
}

// Hand-written streams decode to the dots the manuals describe.
void TstLabelEquipment::hand()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, art);
    QFETCH(int, labels);
    QFETCH(int, copies);
    QFETCH(QString, settings);
    QFETCH(QString, problem);

    const DecodedStream decoded = lbl::test::decodeLabels(data, 203);
    if (problem.isEmpty()) {
        QVERIFY2(decoded.problems.isEmpty(), qPrintable(decoded.problems.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(decoded.problems.join(QLatin1Char('\n')).contains(problem),
                 qPrintable(decoded.problems.join(QLatin1Char('\n'))));
    }
    QCOMPARE(decoded.labels.size(), labels);
    if (labels == 0) {
        return;
    }
    const DecodedLabel& label = decoded.labels.first();
    QCOMPARE(artOf(label.image), art);
    QCOMPARE(label.copies, copies);
    for (const QString& pair : settings.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        QVERIFY2(label.settings.contains(key), qPrintable(key));
        QCOMPARE(label.settings.value(key), pair.section(QLatin1Char('='), 1));
    }
}

void TstLabelEquipment::raster_data()
{
    QTest::addColumn<cups_mode_t>("mode");
    QTest::addColumn<cups_cspace_t>("space");
    QTest::addColumn<int>("bits");

    QTest::newRow("CUPS raster v1, K 1 bit") << CUPS_RASTER_WRITE << CUPS_CSPACE_K << 1;
    QTest::newRow("CUPS raster v2, K 1 bit") << CUPS_RASTER_WRITE_COMPRESSED << CUPS_CSPACE_K << 1;
    QTest::newRow("CUPS raster v2, W 8 bits") << CUPS_RASTER_WRITE_COMPRESSED << CUPS_CSPACE_W << 8;
    QTest::newRow("PWG raster, SW 8 bits") << CUPS_RASTER_WRITE_PWG << CUPS_CSPACE_SW << 8;
    QTest::newRow("PWG raster, K 1 bit") << CUPS_RASTER_WRITE_PWG << CUPS_CSPACE_K << 1;
}

// Every raster flavour decodes to the pages written, black where ink goes.
void TstLabelEquipment::raster()
{
    QFETCH(cups_mode_t, mode);
    QFETCH(cups_cspace_t, space);
    QFETCH(int, bits);

    const QImage first = barcodeLabel(QStringLiteral("FIRST"), 203, 2);
    const QImage second = barcodeLabel(QStringLiteral("SECOND"), 203, 2);
    const QString path = file(QStringLiteral("roundtrip-%1.ras").arg(QTest::currentDataTag()));
    QVERIFY(writeRaster(path, {first, second}, 203, mode, space, bits));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const DecodedStream decoded = lbl::test::decodeLabels(in.readAll());
    QVERIFY2(decoded.problems.isEmpty(), qPrintable(decoded.problems.join(QLatin1Char('\n'))));
    QCOMPARE(decoded.labels.size(), 2);
    QCOMPARE(decoded.labels[0].image, first);
    QCOMPARE(decoded.labels[1].image, second);
    QCOMPARE(decoded.labels[0].statedSize, first.size());
    QCOMPARE(decoded.labels[0].settings.value(QStringLiteral("HWResolution")), QStringLiteral("203,203"));
}

// A label queue on a network printer: the fake printer gets the driver's job whole, with times.
void TstLabelEquipment::fakePrinterTakesSocketQueueJob()
{
    FakeLabelPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    QVERIFY(printer.deviceUri().startsWith(QStringLiteral("socket://127.0.0.1:")));
    QVERIFY2(m_server.addLabelQueue(QStringLiteral("netzpl"), CupsServer::LabelDriver::Zpl, 203,
                                    printer.deviceUri()),
             qPrintable(m_server.errorString()));
    const QImage page = barcodeLabel(QStringLiteral("NETWORK"), 203, 2);
    const QString input = file(QStringLiteral("net.ras"));
    QVERIFY(writeRaster(input, {page, page}, 203));
    const FakeLabelPrinter::Clock::time_point sent = FakeLabelPrinter::Clock::now();
    QVERIFY2(m_server.submit(QStringLiteral("netzpl"), input,
                             {QStringLiteral("document-format=application/vnd.cups-raster")})
                 > 0,
             qPrintable(m_server.errorString()));
    QVERIFY(printer.waitForJobs(1, 60s));
    QVERIFY2(m_server.waitForJobs(30s), qPrintable(m_server.errorString()));
    const QList<FakeLabelPrinter::Job> jobs = printer.takeJobs();
    QCOMPARE(jobs.size(), 1);
    const FakeLabelPrinter::Job& job = jobs.first();
    QVERIFY(!job.cut);
    QVERIFY(job.connected >= sent);
    QVERIFY(job.firstByte >= job.connected);
    QVERIFY(job.lastByte >= job.firstByte);
    const DecodedStream decoded = lbl::test::decodeZpl(job.data);
    QVERIFY2(decoded.problems.isEmpty(), qPrintable(decoded.problems.join(QLatin1Char('\n'))));
    QCOMPARE(decoded.labels.size(), 2);
    for (const DecodedLabel& label : decoded.labels) {
        const QList<lbl::test::ReadSymbol> symbols = lbl::test::readBarcodes(label.image);
        QCOMPARE(symbols.size(), 1);
        QCOMPARE(symbols.first().data, QStringLiteral("NETWORK"));
    }
    QVERIFY(printer.takeJobs().isEmpty());
}

// A raw queue passes the bytes unchanged and reports the device ID it was given.
void TstLabelEquipment::rawQueueWithDeviceId()
{
    FakeLabelPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    const QString id = QStringLiteral("MFG:TSC;MDL:TE200;CMD:TSPL2;CLS:PRINTER;");
    QVERIFY2(m_server.addRawSocketQueue(QStringLiteral("rawtspl"), printer.port(), id),
             qPrintable(m_server.errorString()));
    QVERIFY2(m_server.addRawSocketQueue(QStringLiteral("rawplain"), printer.port()),
             qPrintable(m_server.errorString()));
    QCOMPARE(printerAttribute(QStringLiteral("rawtspl"), "printer-device-id"), id);
    QCOMPARE(printerAttribute(QStringLiteral("rawplain"), "printer-device-id"), QString());

    const QByteArray tspl("SIZE 8 dot,1 dot\r\nCLS\r\nBITMAP 0,0,1,1,0,\x0f\r\nPRINT 1\r\n");
    const QString input = file(QStringLiteral("raw.tspl"));
    QFile out(input);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(tspl);
    out.close();
    for (const QString& queue : {QStringLiteral("rawtspl"), QStringLiteral("rawplain")}) {
        QVERIFY2(m_server.submit(queue, input, {QStringLiteral("document-format=application/vnd.cups-raw")})
                     > 0,
                 qPrintable(m_server.errorString()));
        QVERIFY(printer.waitForJobs(1, 30s));
        const QList<FakeLabelPrinter::Job> jobs = printer.takeJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().data, tspl);
    }
    const DecodedStream decoded = lbl::test::decodeTspl(tspl, 203);
    QCOMPARE(artOf(decoded.labels.value(0).image), QStringLiteral("####...."));
}

// A printer that drops the connection mid-job: it keeps exactly the bytes it took, and CUPS does not
// call the job done.
void TstLabelEquipment::fakePrinterCutsJob()
{
    FakeLabelPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    printer.setCutAfter(1000);
    QVERIFY2(m_server.addRawSocketQueue(QStringLiteral("cutting"), printer.port()),
             qPrintable(m_server.errorString()));
    QByteArray big(static_cast<qsizetype>(4) * 1024 * 1024, 'x');
    for (qsizetype i = 0; i < big.size(); i += 97) {
        big[i] = static_cast<char>('a' + i % 26);
    }
    const QString input = file(QStringLiteral("big.raw"));
    QFile out(input);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(big);
    out.close();
    const int job = m_server.submit(QStringLiteral("cutting"), input,
                                    {QStringLiteral("document-format=application/vnd.cups-raw")});
    QVERIFY2(job > 0, qPrintable(m_server.errorString()));
    QVERIFY(printer.waitForJobs(1, 30s));
    const QList<FakeLabelPrinter::Job> jobs = printer.jobs();
    QVERIFY(jobs.first().cut);
    QCOMPARE(jobs.first().data, big.left(1000));
    QVERIFY2(m_server.waitForJobs(30s), qPrintable(m_server.errorString()));
    QVERIFY(m_server.jobAttribute(job, QStringLiteral("job-state"))
            != QStringList{QString::number(IPP_JSTATE_COMPLETED)});
}

// A printer that stops reading holds the job "processing" until it reads on.
void TstLabelEquipment::fakePrinterHoldsJobWhilePaused()
{
    FakeLabelPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    printer.setPaused(true);
    QVERIFY2(m_server.addRawSocketQueue(QStringLiteral("paused"), printer.port()),
             qPrintable(m_server.errorString()));
    QByteArray big(static_cast<qsizetype>(8) * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7 % 251);
    }
    const QString input = file(QStringLiteral("held.raw"));
    QFile out(input);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(big);
    out.close();
    const int job = m_server.submit(QStringLiteral("paused"), input,
                                    {QStringLiteral("document-format=application/vnd.cups-raw")});
    QVERIFY2(job > 0, qPrintable(m_server.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.jobAttribute(job, QStringLiteral("job-state")),
                              QStringList{QString::number(IPP_JSTATE_PROCESSING)}, 10000);
    QVERIFY(!printer.waitForJobs(1, 1500ms));
    QCOMPARE(m_server.jobAttribute(job, QStringLiteral("job-state")),
             QStringList{QString::number(IPP_JSTATE_PROCESSING)});
    QVERIFY(!printer.waitForQuiet(200ms, 500ms));
    printer.setPaused(false);
    QVERIFY(printer.waitForJobs(1, 60s));
    QVERIFY(printer.waitForQuiet(200ms, 10s));
    const QList<FakeLabelPrinter::Job> jobs = printer.takeJobs();
    QCOMPARE(jobs.first().data.size(), big.size());
    QVERIFY(jobs.first().data == big);
    QVERIFY2(m_server.waitForJobs(30s), qPrintable(m_server.errorString()));
    QCOMPARE(m_server.jobAttribute(job, QStringLiteral("job-state")),
             QStringList{QString::number(IPP_JSTATE_COMPLETED)});
}

// The run lengths along a scan line, and the check for whole modules.
void TstLabelEquipment::barRuns()
{
    QImage image(12, 1, QImage::Format_Grayscale8);
    image.fill(255);
    for (const int x : {2, 3, 6, 7, 8, 9}) {
        image.scanLine(0)[x] = 0;
    }
    const QList<lbl::test::Run> all = lbl::test::scanRuns(image, 0);
    QCOMPARE(describe(all), QStringLiteral("s2@0 B2@2 s2@4 B4@6 s2@10"));
    const QList<lbl::test::Run> bars = lbl::test::barcodeRuns(image, 0);
    QCOMPARE(describe(bars), QStringLiteral("B2@2 s2@4 B4@6"));
    QVERIFY(lbl::test::runsOffModule(bars, 2).isEmpty());
    QCOMPARE(describe(lbl::test::runsOffModule(bars, 4)), QStringLiteral("B2@2 s2@4"));
}

QTEST_MAIN(TstLabelEquipment)
#include "tst_labelequipment.moc"
