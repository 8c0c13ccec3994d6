// The launcher on a private CUPS server: a report without pages opens on the chosen printer's paper.
#include "common/CupsServer.h"
#include "common/RecordingMessageBoxes.h"
#include "designer/Designer.h"
#include "designer/DesignerLauncher.h"
#include "designer/FileDialogs.h"
#include "preview/ReportEngine.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lbl;

namespace {

class NoDialogs : public designer::FileDialogs
{
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

} // namespace

class TstDesignerLauncher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blankPageOnChosenPrinter();

private:
    test::CupsServer m_server;
    QTemporaryDir m_config;
};

void TstDesignerLauncher::initTestCase()
{
    // The designer keeps its preferences in the user's configuration: never the real user's here.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QStandardPaths::setTestModeEnabled(true);
    LBL_START_CUPS(m_server);
    // The default printer takes 50 x 40 mm labels, the other one A4.
    QVERIFY2(m_server.addFileQueue(QStringLiteral("Labels")), qPrintable(m_server.errorString()));
    QVERIFY2(m_server.addPdfQueue(QStringLiteral("Office")), qPrintable(m_server.errorString()));
    QVERIFY2(m_server.setDefault(QStringLiteral("Labels")), qPrintable(m_server.errorString()));
}

void TstDesignerLauncher::blankPageOnChosenPrinter()
{
    test::RecordingMessageBoxes boxes;
    NoDialogs dialogs;
    preview::ReportEngine engine(boxes);
    // As the window's printer list names it, in another case.
    engine.setPrinterName(QStringLiteral("office"));
    designer::ModalDesignerLauncher launcher(boxes, dialogs);

    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [] {
        if (auto* open = qobject_cast<designer::Designer*>(QApplication::activeModalWidget())) {
            open->reject();
        }
    });
    closer.start();
    launcher.design(engine, nullptr);

    QCOMPARE(engine.report().pages.size(), qsizetype(1));
    const report::Page& page = engine.report().pages[0];
    QCOMPARE(page.paper, report::PaperSize::A4);
    QCOMPARE(QSizeF(page.widthMm, page.heightMm), QSizeF(210, 297));
    QCOMPARE(page.margins.leftMm, 10.0);
    QVERIFY(boxes.shown.isEmpty());
}

QTEST_MAIN(TstDesignerLauncher)
#include "tst_designerlauncher.moc"
