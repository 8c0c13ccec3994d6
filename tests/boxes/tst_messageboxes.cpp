// The caption every message box carries, and the standard error box's text.
#include "boxes/MessageBoxes.h"

#include <QTest>

using lbl::boxes::applicationTitle;
using lbl::boxes::errorBoxText;

class TstMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void titleOfThisProgram();
    void boxText_data();
    void boxText();
};

void TstMessageBoxes::title_data()
{
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain name") << "/opt/lp/labelprint"
                                << "Labelprint";
    QTest::newRow("up to the first dot") << "/opt/lp/LabelPrint.v2.exe"
                                         << "Labelprint";
    QTest::newRow("all upper case") << "/x/LABELPRINT"
                                    << "Labelprint";
    QTest::newRow("dot in the folder only") << "/x.y/tool"
                                            << "Tool";
    QTest::newRow("non-Latin letters")
        << QString::fromUtf8("/x/ÉTIQUETTE.bin") << QString::fromUtf8("Étiquette");
    QTest::newRow("starts with a dot") << "/x/.hidden" << QString();
}

void TstMessageBoxes::title()
{
    QFETCH(QString, programFile);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(programFile), title);
}

void TstMessageBoxes::titleOfThisProgram()
{
    QCOMPARE(applicationTitle(), QStringLiteral("Tst_messageboxes"));
}

void TstMessageBoxes::boxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << "Invalid argument"
                                             << "Invalid argument.";
    QTest::newRow("full stop itself stays single") << "Done."
                                                   << "Done.";
    QTest::newRow("slash (code 47) gets one") << "/a/b/"
                                              << "/a/b/.";
    QTest::newRow("hyphen (code 45) gets none") << "a -"
                                                << "a -";
    QTest::newRow("closing quote (code 34) gets none") << "Cannot open file \"x\""
                                                       << "Cannot open file \"x\"";
    QTest::newRow("closing parenthesis (code 41) gets none") << "(x)"
                                                             << "(x)";
    QTest::newRow("closing square bracket gets one") << "[x]"
                                                     << "[x].";
    QTest::newRow("chinese gets one") << QString::fromUtf8("打印机") << QString::fromUtf8("打印机.");
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void TstMessageBoxes::boxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

QTEST_GUILESS_MAIN(TstMessageBoxes)
#include "tst_messageboxes.moc"
