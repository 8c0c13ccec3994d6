// The caption every message box carries.
#include "preview/MessageBoxes.h"

#include <QTest>

using lbl::preview::applicationTitle;

class TstMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void titleOfThisProgram();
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

QTEST_GUILESS_MAIN(TstMessageBoxes)
#include "tst_messageboxes.moc"
