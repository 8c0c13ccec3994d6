// Templates with absurd contents, through the same path as a slot press (load, prepare, paint the
// preview) and a print (PDF at 300 dpi): wall time until the engine's box is up, and peak memory.
#include "BenchSupport.h"
#include "preview/PreviewPane.h"
#include "preview/ReportEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

namespace {

using lbl::bench::peakRssMb;
using lbl::bench::SilentBoxes;

const QByteArray head = "<?xml version=\"1.0\"?>\n<label-template version=\"1\">\n"
                        "<page paper=\"custom\" width=\"50\" height=\"40\">\n"
                        "<band type=\"master-data\" data-set=\"rptDBDataset1\" height=\"38\">\n";
const QByteArray tail = "</band></page></label-template>\n";

QByteArray textObject(const QByteArray& content)
{
    return "<text name=\"T\" left=\"3\" top=\"3\" width=\"44\" height=\"5\" word-wrap=\"true\"><content>"
           + content + "</content></text>\n";
}

QByteArray barcode(const char* symbology, const QByteArray& data)
{
    return QByteArray("<barcode name=\"B\" left=\"3\" top=\"10\" width=\"44\" height=\"20\" symbology=\"")
           + symbology + "\"><data>" + data + "</data></barcode>\n";
}

// A valid PNG whose header declares 100,000 x 100,000 pixels over one pixel's data.
const QByteArray pictureBomb = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d49484452000186a0000186a0080200000027309c9f0000000c49444154789c63f8ffff3f0005fe02"
    "fe0def46b80000000049454e44ae426082");

// One element with `count` attributes, named as no template attribute is.
QByteArray manyAttributes(const char* element, int count)
{
    QByteArray out = QByteArray("<") + element;
    for (int i = 0; i < count; ++i) {
        out += " a" + QByteArray::number(i) + "=\"1\"";
    }
    return out + "/>\n";
}

QByteArray unwrappedText(const QByteArray& content)
{
    return "<text name=\"T\" left=\"3\" top=\"3\" width=\"44\" height=\"5\" word-wrap=\"false\"><content>"
           + content + "</content></text>\n";
}

QByteArray qrCodes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += "<barcode name=\"Q" + QByteArray::number(i)
               + "\" left=\"1\" top=\"1\" width=\"10\" height=\"10\" symbology=\"qrcode\"><data>item "
               + QByteArray::number(i) + "</data></barcode>\n";
    }
    return out;
}

struct Case
{
    const char* name;
    std::function<QByteArray()> make;
    int records = 20;
    /// Characters of each record's NAME; 0 for "Label N".
    int datumLength = 0;
};

const Case cases[] = {
    {"page of 10^9 mm",
     [] {
         return QByteArray("<label-template version=\"1\"><page paper=\"custom\" width=\"1000000000\" "
                           "height=\"1e9\"><band type=\"master-data\" data-set=\"rptDBDataset1\" "
                           "height=\"1e9\">")
                + textObject("A") + tail;
     }},
    {"page and band of 10,000 mm",
     [] {
         return QByteArray("<label-template version=\"1\"><page paper=\"custom\" width=\"10000\" "
                           "height=\"10000\"><band type=\"master-data\" data-set=\"rptDBDataset1\" "
                           "height=\"10000\">")
                + textObject("[rptDBDataset1.\"NAME\"]") + tail;
     }},
    {"band taller than its page",
     [] {
         return QByteArray("<label-template version=\"1\"><page paper=\"custom\" width=\"50\" height=\"40\">"
                           "<band type=\"master-data\" data-set=\"rptDBDataset1\" height=\"9000\">")
                + textObject("A") + tail;
     }},
    {"a million objects (7 MB)", [] { return head + QByteArray("<line/>").repeated(1000000) + tail; }},
    {"a million text objects (120 MB)",
     [] { return head + textObject("[rptDBDataset1.\"NAME\"]").repeated(1000000) + tail; }},
    {"code 128 of 100,000 characters",
     [] { return head + barcode("code128", QByteArray(100000, '7')) + tail; }},
    {"QR code of 100,000 characters",
     [] { return head + barcode("qrcode", QByteArray(100000, 'A')) + tail; }},
    {"PDF417 of 100,000 characters", [] { return head + barcode("pdf417", QByteArray(100000, 'A')) + tail; }},
    {"text of 1,000,000 characters",
     [] { return head + textObject(QByteArray("word ").repeated(200000)) + tail; }},
    {"elements nested 100,000 deep",
     [] { return head + QByteArray("<g>").repeated(100000) + QByteArray("</g>").repeated(100000) + tail; }},
    {"picture declaring 100,000 x 100,000 px",
     [] {
         return head + "<picture name=\"P\" left=\"3\" top=\"3\" width=\"40\" height=\"30\">"
                + pictureBomb.toBase64() + "</picture>" + tail;
     }},
    {"100 label columns of 0.01 mm",
     [] {
         return QByteArray(
                    "<label-template version=\"1\"><page paper=\"custom\" width=\"10000\" height=\"10000\" "
                    "columns=\"100\" column-width=\"0.01\"><band type=\"master-data\" "
                    "data-set=\"rptDBDataset1\" height=\"0.01\">")
                + textObject("[rptDBDataset1.\"NAME\"]") + tail;
     }},
    {"element of 100,000 attributes", [] { return head + manyAttributes("line", 100000) + tail; }},
    {"unknown element of 70,000 attributes", [] { return head + manyAttributes("gadget", 70000) + tail; }},
    {"unwrapped text of 1,000,000 characters",
     [] { return head + unwrappedText(QByteArray("word ").repeated(200000)) + tail; }},
    {"10,000 QR codes on one label", [] { return head + qrCodes(10000) + tail; }},
    {"1,000 QR codes on one label", [] { return head + qrCodes(1000) + tail; }},
    {"EAN-13 of letters on 65,535 records",
     [] { return head + barcode("ean13", "[rptDBDataset1.\"NAME\"]") + tail; }, 65535},
    {"Code 128 on 65,535 records",
     [] { return head + barcode("code128", "[rptDBDataset1.\"NAME\"]") + tail; }, 65535},
    {"EAN-13 of 20,000 letters on 3,000 records",
     [] { return head + barcode("ean13", "[rptDBDataset1.\"NAME\"]") + tail; }, 3000, 20000},
};

// One process per case, so each peak is its own; the parent wrote the file.
int runCase(const QString& name, const QString& path, int records, int datumLength)
{
    QTemporaryDir dir;
    lbl::data::RecordSet cdsMain(QStringLiteral("cdsMain"));
    lbl::data::FieldDef def;
    def.name = QStringLiteral("NAME");
    def.size = std::max(def.size, datumLength);
    cdsMain.addFieldDef(def);
    cdsMain.createDataSet();
    for (int i = 0; i < records; ++i) {
        cdsMain.append();
        const QString label = QStringLiteral("Label %1").arg(i + 1);
        cdsMain.setField(0, datumLength > 0 ? label.leftJustified(datumLength, QLatin1Char('x')) : label);
    }
    cdsMain.first();
    lbl::data::DataSource dsMain(&cdsMain);
    SilentBoxes boxes;
    boxes.quiet = true;
    lbl::preview::ReportEngine engine(boxes);
    engine.dataLink().setSource(&dsMain);
    lbl::preview::PreviewPane pane;
    pane.resize(273, 252);
    pane.show();
    const double beforeMb = peakRssMb();

    QElapsedTimer timer;
    timer.start();
    engine.loadFromFile(path);
    const double loadS = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const int loadBoxes = boxes.engineBoxes;

    timer.restart();
    QEventLoop ready;
    QObject::connect(&engine, &lbl::preview::ReportEngine::previewReady, &ready, &QEventLoop::quit);
    engine.showPreview(&pane);
    ready.exec();
    QImage target(pane.size(), QImage::Format_ARGB32_Premultiplied);
    pane.render(&target);
    // The 50 ms preview timer is waiting, not work.
    const double previewS = std::max(0.0, static_cast<double>(timer.nsecsElapsed()) / 1e9 - 0.050);
    const int previewBoxes = boxes.engineBoxes - loadBoxes;

    timer.restart();
    engine.exportPdf(dir.filePath(QStringLiteral("labels.pdf")), 300);
    const double exportS = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const int exportBoxes = boxes.engineBoxes - loadBoxes - previewBoxes;

    std::printf("%-42s %6.1f MB  load %6.3f s (%d)  preview %6.3f s (%d)  %d labels to PDF %6.3f s (%d)  "
                "peak RSS %6.1f MB (%.1f before)  error lines %lld, longest %lld\n",
                qPrintable(name), static_cast<double>(QFile(path).size()) / 1e6, loadS, loadBoxes, previewS,
                previewBoxes, records, exportS, exportBoxes, peakRssMb(), beforeMb,
                static_cast<long long>(boxes.errorLines), static_cast<long long>(boxes.longestLine));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    lbl::bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 6 && arguments.at(1) == QLatin1String("--case")) {
        return runCase(arguments.at(2), arguments.at(3), arguments.at(4).toInt(), arguments.at(5).toInt());
    }
    // A name picks the cases to run.
    const QString only = arguments.size() >= 2 ? arguments.at(1) : QString();
    std::printf("Each case: seconds until the engine's box is up or the step is done, (boxes shown)\n");
    std::fflush(stdout);
    QTemporaryDir dir;
    int status = 0;
    for (const Case& hostile : cases) {
        if (!QString::fromLatin1(hostile.name).contains(only)) {
            continue;
        }
        const QString path = dir.filePath(QStringLiteral("hostile.lbt"));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(hostile.make()) < 0) {
                return 1;
            }
        }
        // The parent wrote the file, so its memory stays out of the child's peak.
        status =
            std::max(status, lbl::bench::runEachInChild(
                                 {{QStringLiteral("--case"), QString::fromLatin1(hostile.name), path,
                                   QString::number(hostile.records), QString::number(hostile.datumLength)}}));
    }
    return status;
}
