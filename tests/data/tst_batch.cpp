// labelprint-batch records: the imported records as escaped tab-separated text, errors as the window shows
// them; render and print of a template over a workbook; the printer settings shown, set and used.
#include "common/CupsServer.h"
#include "common/FakeLabelPrinter.h"
#include "common/LabelDecoders.h"
#include "common/PdfTools.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `configHome` is where the printer settings are kept; empty: the user's own folder.
Run runBatch(const QStringList& arguments, const QString& configHome = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    if (!configHome.isEmpty()) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LBL_BATCH_PATH), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString fixture(const char* name)
{
    return QStringLiteral(LBL_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

class TstBatch : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void failures_data();
    void failures();
    void render();
    void renderSummarisesErrors();
    void print_data();
    void print();
    void help();
    void printerCommand_data();
    void printerCommand();
    void printWithSettings();
};

void TstBatch::records_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("escapes, empty and error rows")
        << fixture("import_escapes.xls")
        << QByteArray("Name\tNote\tPrice\tEAN\tDay\n"
                      "康师傅\ttab\\there\t3.5\t6901234567892\t15 Mar 2023\n"
                      "line\tone\\ntwo\\r\\nthree\t12\t\t\n"
                      "back\\\\slash\t\t4\t4006381333931\t16 Mar 2023\n");
    QTest::newRow("header only") << fixture("f05_header_only.xls") << QByteArray("Code\tName\tPrice\n");

    const QByteArray labels("Article\tName\tEAN\tCode\tPrice\tMade\tInStock\n"
                            "A-001\t苹果汁 1L\t6901234567892\t00123\t12.5\t15 Mar 2024\tTrue\n"
                            "A-002\t绿茶 500ml\t4006381333931\t0456\t3.99\t2 Jan 2024\tFalse\n"
                            "A-003\t\t\t7\t0.5\t\t\n");
    QTest::newRow(".xlsx") << fixture("fmt_labels.xlsx") << labels;
    QTest::newRow(".ods") << fixture("fmt_labels.ods") << labels;
    QTest::newRow("GB18030 .csv") << fixture("fmt_labels_gb18030.csv") << labels;
    QTest::newRow("HTML table named .xls") << fixture("fmt_labels_html.xls") << labels;
}

void TstBatch::records()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, expected);

    const Run run = runBatch({QStringLiteral("records"), file});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

void TstBatch::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("single cell gets a full stop")
        << QStringList{"records", fixture("f06_single_cell.xls")} << 1 << QByteArray("Invalid argument.\n");
    QTest::newRow("duplicate header") << QStringList{"records", fixture("import_duplicate.xls")} << 1
                                      << QByteArray("Duplicate name 'NAME' in TFieldDefs.\n");
    QTest::newRow("closing parenthesis is below the full stop")
        << QStringList{"records", fixture("import_error_header.xls")} << 1
        << QByteArray("Could not convert variant of type (Error) into type (String)\n");
    QTest::newRow("no command")
        << QStringList{} << 1
        << QByteArray(
               "usage:\n  labelprint-batch records WORKBOOK\n"
               "  labelprint-batch render TEMPLATE WORKBOOK -o OUT.pdf [--dpi N] [--records LIST]\n"
               "  labelprint-batch print TEMPLATE WORKBOOK [--printer NAME] [--records LIST] [--wait]\n"
               "  labelprint-batch printer NAME [--language auto|tspl|zpl|epl] [--dpi N|queue] "
               "[--darkness 0-15|printer] [--speed N|printer]\n"
               "        [--sensing printer|gap|mark|continuous] [--gap-mm MM] [--direction 0|180]\n"
               "        [--offset-x-mm MM] [--offset-y-mm MM]\n");
    QTest::newRow("missing workbook argument")
        << QStringList{"records"} << 1 << QByteArray("usage:\n  labelprint-batch records WORKBOOK\n");
    QTest::newRow("records backwards")
        << QStringList{"render",
                       fixture("window_name_label.lbt"),
                       fixture("import_twenty.xls"),
                       "-o",
                       "unused.pdf",
                       "--records",
                       "5-2"}
        << 1 << QByteArray("Not a list of record numbers (like 5-20,31): 5-2\n");
    QTest::newRow("unknown option") << QStringList{"print", "a.lbt", "b.xls", "--copies", "2"} << 1
                                    << QByteArray("usage:\n  labelprint-batch print TEMPLATE WORKBOOK "
                                                  "[--printer NAME] [--records LIST] [--wait]\n");
}

void TstBatch::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);

    const Run run = runBatch(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QByteArray());
}

void TstBatch::render()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    const Run run =
        runBatch({"render", fixture("window_name_label.lbt"), fixture("import_twenty.xls"), "-o", pdf});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);

    QCOMPARE(lbl::test::pdfInfo(pdf).pages, 20);
    QCOMPARE(lbl::test::pdfText(pdf, 20).trimmed(), QString::fromUtf8("商品20"));

    // A selection of records, numbered as in the workbook.
    const Run some = runBatch({"render", fixture("window_name_label.lbt"), fixture("import_twenty.xls"), "-o",
                               pdf, "--records", "2-3,20"});
    QCOMPARE(some.err, QByteArray());
    QCOMPARE(some.exitCode, 0);
    QCOMPARE(lbl::test::pdfInfo(pdf).pages, 3);
    QCOMPARE(lbl::test::pdfText(pdf, 1).trimmed(), QString::fromUtf8("商品02"));
    QCOMPARE(lbl::test::pdfText(pdf, 3).trimmed(), QString::fromUtf8("商品20"));

    const Run missing =
        runBatch({"render", dir.filePath("none.lbt"), fixture("import_twenty.xls"), "-o", pdf});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.startsWith("Cannot open file \""), missing.err.constData());
}

// An EAN-13 bound to the product names fails on every record: one line says so, with the first five.
void TstBatch::renderSummarisesErrors()
{
    QTemporaryDir dir;
    const QString lbt = dir.filePath("ean.lbt");
    QFile file(lbt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<label-template version=\"1\"><page paper=\"custom\" width=\"50\" height=\"30\">"
               "<band type=\"master-data\" data-set=\"rptDBDataset1\" height=\"30\">"
               "<barcode name=\"B\" left=\"2\" top=\"2\" width=\"40\" height=\"20\" symbology=\"ean13\">"
               "<data>[rptDBDataset1.\"SPMC00\"]</data></barcode></band></page></label-template>");
    file.close();
    const Run run = runBatch({"render", lbt, fixture("labels_300.xls"), "-o", dir.filePath("labels.pdf")});
    const QStringList lines = QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Barcode \"EAN-13\": invalid data: ")),
             run.err.constData());
    QVERIFY2(lines.at(1).contains(QStringLiteral(" on 300 records, the first 5: \"康师傅红烧牛肉面 00001\", "
                                                 "\"统一老坛酸菜牛肉面 00002\", ")),
             run.err.constData());
}

void TstBatch::print_data()
{
    QTest::addColumn<QString>("queue"); ///< "takes", "refuses", "fails" (its filter) or "dymo" (fixed sizes)
    QTest::addColumn<QString>("printer"); ///< what --printer names
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); ///< a fragment of standard error; empty: nothing at all

    QTest::newRow("queue takes the job") << "takes"
                                         << "Labels" << QStringList() << 0 << "";
    QTest::newRow("named in other letters") << "takes"
                                            << "LABELS" << QStringList() << 0 << "";
    QTest::newRow("waits until the job is done") << "takes"
                                                 << "Labels" << QStringList{"--wait"} << 0 << "";
    QTest::newRow("queue rejects jobs")
        << "refuses"
        << "Labels" << QStringList() << 1 << "does not accept jobs: Out of labels";
    QTest::newRow("unknown printer is not a fallback")
        << "takes"
        << "Godex" << QStringList() << 1 << "Printer \"Godex\" is not installed.";
    QTest::newRow("size the printer cannot take")
        << "dymo"
        << "Labels" << QStringList() << 1 << "cannot take labels of 50 x 30 mm";
    QTest::newRow("failed job") << "fails"
                                << "Labels" << QStringList{"--wait"} << 1 << "failed";
}

// Through a private CUPS scheduler: one page per record on the named queue, or the queue's refusal on
// standard error and nothing printed.
void TstBatch::print()
{
    QFETCH(QString, queue);
    QFETCH(QString, printer);
    QFETCH(QStringList, more);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    lbl::test::CupsServer server;
    LBL_START_CUPS(server);
    const QString name = QStringLiteral("Labels");
    const bool added = queue == QLatin1String("fails") ? server.addFailingQueue(name)
                       : queue == QLatin1String("dymo")
                           ? server.addLabelQueue(name, lbl::test::CupsServer::LabelDriver::Dymo, 203)
                           : server.addFileQueue(name);
    QVERIFY2(added, qPrintable(server.errorString()));
    if (queue == QLatin1String("refuses")) {
        QVERIFY2(server.reject(name, QStringLiteral("Out of labels")), qPrintable(server.errorString()));
    }
    const Run run = runBatch(QStringList{"print", fixture("window_name_label.lbt"),
                                         fixture("import_twenty.xls"), "--printer", printer}
                             + more);
    const QString shown = QString::fromUtf8(run.err);
    QVERIFY2(err.isEmpty() ? shown.isEmpty() : shown.contains(err), qPrintable(shown));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QByteArray());
    if (more.contains(QStringLiteral("--wait")) && exitCode == 0) {
        // Done means done: nothing of the run is left in the queue.
        const int job = server.lastJob(name);
        QCOMPARE(server.jobAttribute(job, QStringLiteral("job-state")), QStringList{"9"});
    }
    QVERIFY2(server.waitForJobs(), qPrintable(server.errorString()));

    const QStringList files = server.outputFiles(name);
    if (exitCode != 0) {
        QCOMPARE(files, QStringList());
        return;
    }
    QCOMPARE(files.size(), 1);
    QCOMPARE(lbl::test::pdfInfo(files.first()).pages, 20);
    QCOMPARE(lbl::test::pdfText(files.first(), 20).trimmed(), QString::fromUtf8("商品20"));
}

void TstBatch::help()
{
    const Run run = runBatch({"--help"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY2(run.out.startsWith("usage:\n  labelprint-batch records WORKBOOK\n"), run.out.constData());
    QVERIFY(run.out.contains("--wait"));
}

void TstBatch::printerCommand_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out"); ///< lines standard output must hold
    QTest::addColumn<QString>("err");     ///< a fragment of standard error; empty: nothing at all

    QTest::newRow("shows the defaults and the device ID's language")
        << "Tsc" << QStringList() << 0
        << QStringList{"printer: Tsc", "language: auto", "darkness: printer", "route: tspl at 203 dpi"} << "";
    QTest::newRow("sets and shows") << "tsc" << QStringList{"--darkness", "9", "--sensing", "mark",
                                                            "--gap-mm",   "3", "--dpi",     "300"}
                                    << 0
                                    << QStringList{"printer: Tsc", "darkness: 9", "sensing: mark",
                                                   "gap-mm: 3", "route: tspl at 300 dpi"}
                                    << "";
    QTest::newRow("the language set wins") << "Tsc" << QStringList{"--language", "zpl"} << 0
                                           << QStringList{"language: zpl", "route: zpl at 203 dpi"} << "";
    QTest::newRow("a raw queue without a language")
        << "Bare" << QStringList() << 0 << QStringList{"route: none: the language must be set"} << "";
    QTest::newRow("darkness out of range")
        << "Tsc" << QStringList{"--darkness", "16"} << 1 << QStringList() << "Not a value for --darkness: 16";
    QTest::newRow("unknown language") << "Tsc" << QStringList{"--language", "pcl"} << 1 << QStringList()
                                      << "Not a value for --language: pcl";
    QTest::newRow("unknown printer") << "Godex" << QStringList() << 1 << QStringList()
                                     << "Printer \"Godex\" is not installed.";
    QTest::newRow("unknown option") << "Tsc" << QStringList{"--colour", "red"} << 1 << QStringList()
                                    << "usage:";
}

// Each row starts from no settings kept.
void TstBatch::printerCommand()
{
    QFETCH(QString, printer);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, err);

    lbl::test::CupsServer server;
    LBL_START_CUPS(server);
    QVERIFY2(server.addRawSocketQueue(QStringLiteral("Tsc"), 9, QStringLiteral("MFG:TSC;CMD:TSPL2;")),
             qPrintable(server.errorString()));
    QVERIFY2(server.addRawSocketQueue(QStringLiteral("Bare"), 9, QString()),
             qPrintable(server.errorString()));
    QTemporaryDir home;
    const Run run = runBatch(QStringList{"printer", printer} + arguments, home.path());
    const QString shown = QString::fromUtf8(run.err);
    QVERIFY2(err.isEmpty() ? shown.isEmpty() : shown.contains(err), qPrintable(shown));
    QCOMPARE(run.exitCode, exitCode);
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    for (const QString& line : out) {
        QVERIFY2(lines.contains(line), qPrintable(QString::fromUtf8(run.out)));
    }
    if (exitCode != 0) {
        QCOMPARE(run.out, QByteArray());
    }
}

// What the printer command keeps, print uses: the settings go to the printer as its commands.
void TstBatch::printWithSettings()
{
    lbl::test::CupsServer server;
    LBL_START_CUPS(server);
    lbl::test::FakeLabelPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.errorString()));
    QVERIFY2(
        server.addRawSocketQueue(QStringLiteral("Tsc"), printer.port(), QStringLiteral("MFG:TSC;CMD:TSPL2;")),
        qPrintable(server.errorString()));
    QTemporaryDir home;
    QCOMPARE(
        runBatch({"printer", "Tsc", "--darkness", "9", "--sensing", "mark", "--gap-mm", "3"}, home.path())
            .exitCode,
        0);
    const Run run = runBatch({"print", fixture("window_name_label.lbt"), fixture("import_twenty.xls"),
                              "--printer", "Tsc", "--wait"},
                             home.path());
    QCOMPARE(QString::fromUtf8(run.err), QString());
    QCOMPARE(run.exitCode, 0);
    // Jobs of 1, 2, 4, 8 and 5 labels.
    QVERIFY(printer.waitForJobs(5, std::chrono::seconds(60)));
    QList<lbl::test::DecodedLabel> labels;
    for (const lbl::test::FakeLabelPrinter::Job& job : printer.takeJobs()) {
        const lbl::test::DecodedStream stream = lbl::test::decodeTspl(job.data, 203);
        QCOMPARE(stream.problems, QStringList());
        labels << stream.labels;
    }
    QCOMPARE(labels.size(), qsizetype(20));
    QCOMPARE(labels.last().settings.value(QStringLiteral("DENSITY")), QStringLiteral("9"));
    QCOMPARE(labels.last().settings.value(QStringLiteral("BLINE")), QStringLiteral("3 mm,0 mm"));
}

QTEST_GUILESS_MAIN(TstBatch)
#include "tst_batch.moc"
