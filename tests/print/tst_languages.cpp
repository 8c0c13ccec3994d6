// Labels in the printer's own language on queues without a driver, as a network label printer receives
// them: one graphic each, the template's size in dots, bars of whole modules, every label scanning as its
// own record; equal labels as one quantity; an unknown language refused; and the settings as a driver's
// options on a queue with one.
#include "common/BarcodeTools.h"
#include "common/CupsServer.h"
#include "common/FakeLabelPrinter.h"
#include "common/LabelDecoders.h"
#include "data/RecordSet.h"
#include "print/LabelChecks.h"
#include "print/PrintRun.h"
#include "print/PrinterFacts.h"
#include "print/PrinterSettings.h"
#include "report/Units.h"

#include <QtTest>

using namespace lbl;
using namespace lbl::test;

Q_DECLARE_METATYPE(lbl::print::PrinterSettings)

class TstLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void languageLabels_data();
    void languageLabels();
    void equalLabelsAsQuantity_data();
    void equalLabelsAsQuantity();
    void languageUnknown();
    void settingsAsDriverOptions_data();
    void settingsAsDriverOptions();

private:
    print::RunOutcome run(const report::Report& report, data::RecordSet& records, const QString& queue,
                          report::ErrorList& errors, const print::PrinterSettings& settings = {});

    CupsServer m_server;
    FakeLabelPrinter m_printer;
};

void TstLanguages::initTestCase()
{
    LBL_START_CUPS(m_server);
    if (!test::zbarAvailable()) {
        QFAIL("zbarimg is not installed (package zbar-tools)");
    }
    QVERIFY2(m_printer.start(), qPrintable(m_printer.errorString()));
    QVERIFY2(m_server.addLabelQueue(QStringLiteral("Zpl203"), CupsServer::LabelDriver::Zpl, 203,
                                    m_printer.deviceUri()),
             qPrintable(m_server.errorString()));
    // Raw queues: the language from the device ID's command set, or, without one, from the settings.
    const struct
    {
        const char* name;
        const char* deviceId;
    } raw[] = {{"Tspl", "MFG:TSC;CMD:TSPL2;MDL:TTP-244 Pro;"},
               {"Zpl", "MFG:Zebra Technologies;CMD:ZPL;MDL:ZD420;"},
               {"Epl", "MFG:Zebra;COMMAND SET:EPL2;MDL:LP2844;"},
               {"Raw", ""}};
    for (const auto& queue : raw) {
        QVERIFY2(m_server.addRawSocketQueue(QString::fromLatin1(queue.name), m_printer.port(),
                                            QString::fromLatin1(queue.deviceId)),
                 qPrintable(m_server.errorString()));
    }
}

print::RunOutcome TstLanguages::run(const report::Report& report, data::RecordSet& records,
                                    const QString& queue, report::ErrorList& errors,
                                    const print::PrinterSettings& settings)
{
    data::DataSource source(&records);
    report::DataLink link(report::defaultDataSetAlias, &source);
    const print::PrinterFacts facts = print::lookAtPrinter(queue);
    report::PrepareOptions options;
    options.pages = report.printOptions.pages;
    return print::printRun(report, report::DataLinks{&link}, facts, options, report.printOptions.copies,
                           QStringLiteral("labels"), {}, errors, settings);
}

void TstLanguages::languageLabels_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("language"); // set by the user; empty: the device ID's
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("templateFile");
    for (const char* queue : {"Tspl", "Zpl", "Epl"}) {
        for (const int dpi : {203, 300}) {
            QTest::addRow("%s %d", queue, dpi)
                << QString::fromLatin1(queue) << QString() << dpi << QStringLiteral("label_55x30.lbt");
        }
    }
    QTest::newRow("language from the settings") << "Raw"
                                                << "epl" << 203 << "label_70x38.lbt";
    QTest::newRow("settings before the device ID") << "Epl"
                                                   << "tspl" << 300 << "label_30x40.lbt";
}

// Labels in the printer's own language: one graphic each, of the template's size in dots, whole
// modules, scanning as its record.
void TstLanguages::languageLabels()
{
    QFETCH(QString, queue);
    QFETCH(QString, language);
    QFETCH(int, dpi);
    QFETCH(QString, templateFile);

    const auto records = importRecords(8);
    const report::Report report = loadTemplate(templateFile);
    data::DataSource source(records.get());
    report::DataLink link(report::defaultDataSetAlias, &source);
    const QVector<Expected> expected = expectedLabels(report, report::DataLinks{&link});
    QCOMPARE(expected.size(), 8);

    print::PrinterSettings settings;
    settings.dpi = dpi;
    settings.language = print::languageFromKeyword(language).value_or(print::PrinterLanguage::Unknown);
    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, *records, queue, errors, settings);
    QCOMPARE(errors.lines(), QStringList());
    QCOMPARE(outcome.labelsSent, qsizetype(8));
    QVERIFY(m_printer.waitForJobs(int(outcome.jobIds.size()), std::chrono::seconds(60)));
    QList<test::DecodedLabel> labels;
    QStringList problems;
    const print::PrinterLanguage spoken = print::printerLanguage(print::lookAtPrinter(queue), settings);
    for (const FakeLabelPrinter::Job& job : m_printer.takeJobs()) {
        // The stream must be the language asked for, not whatever the decoders would take.
        const test::DecodedStream stream = spoken == print::PrinterLanguage::Zpl ? test::decodeZpl(job.data)
                                           : spoken == print::PrinterLanguage::Epl
                                               ? test::decodeEpl2(job.data)
                                               : test::decodeTspl(job.data, dpi);
        problems << stream.problems;
        labels << stream.labels;
    }
    QCOMPARE(problems, QStringList());
    QCOMPARE(labels.size(), expected.size());
    // LBL_LABEL_DIR keeps the first label and the last (in ZPL, drawn over what the labels share) as
    // PNG files, for looking at them.
    if (const QString dir = qEnvironmentVariable("LBL_LABEL_DIR"); !dir.isEmpty()) {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        QVERIFY(test::saveLabel(labels.first(), QStringLiteral("%1/%2.png").arg(dir, tag)));
        QVERIFY(test::saveLabel(labels.last(), QStringLiteral("%1/%2-last.png").arg(dir, tag)));
    }
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const test::DecodedLabel& label = labels.at(i);
        QCOMPARE(label.statedSize, QSize(report::wholeDots(expected.at(i).sizeMm.width(), dpi),
                                         report::wholeDots(expected.at(i).sizeMm.height(), dpi)));
        // One graphic; in ZPL, also the one the labels share, stored in the printer.
        QVERIFY(label.graphics.size() == 1
                || (spoken == print::PrinterLanguage::Zpl && label.graphics.size() == 2));
        const QString fault = labelFault(label, expected.at(i), dpi);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("label %1: %2").arg(i + 1).arg(fault)));
        QCOMPARE(label.copies, 1);
    }
    if (language == QLatin1String("tspl")) {
        QCOMPARE(spoken, print::PrinterLanguage::Tspl);
    }
}

void TstLanguages::equalLabelsAsQuantity_data()
{
    QTest::addColumn<QString>("queue");
    for (const char* queue : {"Tspl", "Zpl", "Epl"}) {
        QTest::newRow(queue) << QString::fromLatin1(queue);
    }
}

// The template's copies, and records that make the same label one after another, go as one graphic
// with the language's quantity.
void TstLanguages::equalLabelsAsQuantity()
{
    QFETCH(QString, queue);
    const auto three = importRecords(3);
    data::RecordSet records(QStringLiteral("cdsMain"));
    for (const data::FieldDef& def : three->fieldDefs()) {
        records.addFieldDef(def);
    }
    records.createDataSet();
    // Records 1, 1, 1, 2, 3, 3: the same label three times, then one, then twice.
    for (const int from : {0, 0, 0, 1, 2, 2}) {
        three->first();
        for (int k = 0; k < from; ++k) {
            three->next();
        }
        records.append();
        for (qsizetype k = 0; k < three->fieldDefs().size(); ++k) {
            records.setField(k, three->fieldText(k));
        }
    }
    records.first();
    report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    report.printOptions.copies = 2;
    print::PrinterSettings settings;
    settings.dpi = 203;
    // One job: the merging happens within a document.
    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, records, queue, errors, settings);
    QCOMPARE(errors.lines(), QStringList());
    QStringList problems;
    const QList<test::DecodedLabel> labels =
        receivedLabels(m_printer, int(outcome.jobIds.size()), 203, problems);
    QCOMPARE(problems, QStringList());
    QList<int> copies;
    QStringList read;
    for (const test::DecodedLabel& label : labels) {
        copies << label.copies;
        const QList<test::ReadSymbol> symbols = test::readBarcodes(label.image);
        read << (symbols.isEmpty() ? QString() : symbols.first().data);
    }
    // Jobs of 1, 2 and 3 labels: records 1 | 1 1 | 2 3 3.
    QCOMPARE(copies, (QList<int>{2, 4, 2, 4}));
    QCOMPARE(read.size(), qsizetype(4));
    QCOMPARE(read.at(0), read.at(1));
    QVERIFY(read.at(1) != read.at(2) && read.at(2) != read.at(3));
}

// A queue without a driver whose language nobody named gets nothing, and the run says what to do.
void TstLanguages::languageUnknown()
{
    const auto records = importRecords(2);
    const report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    const int jobBefore = m_server.lastJob(QStringLiteral("Raw"));
    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, *records, QStringLiteral("Raw"), errors);
    QVERIFY(outcome.failed);
    QCOMPARE(errors.lines(), QStringList{print::languageUnknownText(QStringLiteral("Raw"))});
    QVERIFY(errors.lines().first().contains(QLatin1String("Printer Settings")));
    QCOMPARE(m_server.lastJob(QStringLiteral("Raw")), jobBefore);
    QVERIFY(m_printer.waitForQuiet(std::chrono::milliseconds(300), std::chrono::seconds(5)));
    QCOMPARE(m_printer.takeJobs().size(), qsizetype(0));
}

void TstLanguages::settingsAsDriverOptions_data()
{
    QTest::addColumn<print::PrinterSettings>("settings");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    print::PrinterSettings speed;
    speed.speedIps = 4;
    QTest::newRow("speed") << speed << "^PR"
                           << "4,4,4";
    print::PrinterSettings continuous;
    continuous.sensing = print::MediaSensing::Continuous;
    QTest::newRow("continuous media") << continuous << "^MN"
                                      << "N";
    print::PrinterSettings mark;
    mark.sensing = print::MediaSensing::BlackMark;
    QTest::newRow("black mark") << mark << "^MN"
                                << "M";
    print::PrinterSettings darkest;
    darkest.darkness = print::maxDarkness;
    QTest::newRow("darkness") << darkest << "~SD"
                              << "30";
}

// One dialog serves every label printer: on a driver's queue the settings go as its options.
void TstLanguages::settingsAsDriverOptions()
{
    QFETCH(print::PrinterSettings, settings);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const auto records = importRecords(1);
    const report::Report report = loadTemplate(QStringLiteral("label_55x30.lbt"));
    report::ErrorList errors;
    const print::RunOutcome outcome = run(report, *records, QStringLiteral("Zpl203"), errors, settings);
    QCOMPARE(errors.lines(), QStringList());
    QStringList problems;
    const QList<test::DecodedLabel> labels =
        receivedLabels(m_printer, int(outcome.jobIds.size()), 203, problems);
    QCOMPARE(labels.size(), qsizetype(1));
    QCOMPARE(labels.first().settings.value(key), value);
}

QTEST_MAIN(TstLanguages)
#include "tst_languages.moc"
