// The printer settings dialog: it shows the settings it is given, returns what the user set, and keeps
// them in the engine's preferences on OK only.
#include "preview/EnginePreferences.h"
#include "preview/PrinterSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using lbl::preview::PrinterSettingsDialog;
namespace print = lbl::print;

class TstPrinterSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsAndReturns();
    void keptOnOkOnly_data();
    void keptOnOkOnly();

private:
    QTemporaryDir m_config;
};

void TstPrinterSettingsDialog::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QStandardPaths::setTestModeEnabled(true);
}

// Every widget shows what it was given, and every change reaches settings().
void TstPrinterSettingsDialog::showsAndReturns()
{
    print::PrinterSettings given;
    given.language = print::PrinterLanguage::Epl;
    given.dpi = 300;
    given.darkness = 7;
    given.speedIps = 3;
    given.sensing = print::MediaSensing::BlackMark;
    given.gapMm = 3.5;
    given.rotated = true;
    given.offsetXMm = 1.5;
    given.offsetYMm = 0.75;
    PrinterSettingsDialog dialog(QStringLiteral("Zebra"), given);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Printer Settings"));
    QCOMPARE(dialog.settings(), given);

    auto* language = dialog.findChild<QComboBox*>(QStringLiteral("language"));
    language->setCurrentIndex(language->findData(int(print::PrinterLanguage::Tspl)));
    auto* dpi = dialog.findChild<QComboBox*>(QStringLiteral("dpi"));
    dpi->setCurrentIndex(dpi->findData(0));
    dialog.findChild<QSpinBox*>(QStringLiteral("darkness"))->setValue(-1);
    dialog.findChild<QSpinBox*>(QStringLiteral("speed"))->setValue(0);
    auto* sensing = dialog.findChild<QComboBox*>(QStringLiteral("sensing"));
    sensing->setCurrentIndex(sensing->findData(int(print::MediaSensing::Continuous)));
    QVERIFY(!dialog.findChild<QDoubleSpinBox*>(QStringLiteral("gap"))->isEnabled());
    dialog.findChild<QCheckBox*>(QStringLiteral("rotated"))->setChecked(false);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("offsetX"))->setValue(0);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("offsetY"))->setValue(2);
    print::PrinterSettings wanted;
    wanted.language = print::PrinterLanguage::Tspl;
    wanted.sensing = print::MediaSensing::Continuous;
    wanted.gapMm = 3.5;
    wanted.offsetYMm = 2;
    QCOMPARE(dialog.settings(), wanted);
}

void TstPrinterSettingsDialog::keptOnOkOnly_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The dialog does not wait: it is found, changed and closed as a user would.
void TstPrinterSettingsDialog::keptOnOkOnly()
{
    QFETCH(bool, ok);
    const QString printer = ok ? QStringLiteral("Kept") : QStringLiteral("Dropped");
    QPointer<PrinterSettingsDialog> dialog = PrinterSettingsDialog::openFor(printer, nullptr);
    QVERIFY(dialog->isVisible());
    dialog->findChild<QSpinBox*>(QStringLiteral("darkness"))->setValue(12);
    if (ok) {
        dialog->accept();
    } else {
        dialog->reject();
    }
    QTRY_VERIFY(dialog.isNull());
    const QSettings store = lbl::preview::enginePreferences();
    QCOMPARE(print::loadPrinterSettings(store, printer).darkness, ok ? 12 : -1);
}

QTEST_MAIN(TstPrinterSettingsDialog)
#include "tst_printersettingsdialog.moc"
