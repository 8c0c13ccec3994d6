// The printer settings dialog, kept in the engine's preferences.
#include "preview/PrinterSettingsDialog.h"

#include "preview/EnginePreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lbl::preview {

namespace {

QDoubleSpinBox* millimetreBox(const QString& name, double max)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(0, max);
    box->setDecimals(2);
    box->setSingleStep(0.25);
    box->setSuffix(QObject::tr(" mm"));
    return box;
}

} // namespace

QString PrinterSettingsDialog::titleText()
{
    return tr("Printer Settings");
}

PrinterSettingsDialog::PrinterSettingsDialog(const QString& printer, const print::PrinterSettings& settings,
                                             QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
    , m_language(new QComboBox)
    , m_dpi(new QComboBox)
    , m_darkness(new QSpinBox)
    , m_speed(new QSpinBox)
    , m_sensing(new QComboBox)
    , m_gap(millimetreBox(QStringLiteral("gap"), 25))
    , m_rotated(new QCheckBox(tr("Turn labels by 180°")))
    , m_offsetX(millimetreBox(QStringLiteral("offsetX"), print::maxOffsetMm))
    , m_offsetY(millimetreBox(QStringLiteral("offsetY"), print::maxOffsetMm))
{
    setObjectName(QStringLiteral("PrinterSettingsDialog"));
    setWindowTitle(titleText());
    m_language->setObjectName(QStringLiteral("language"));
    for (const print::PrinterLanguage language :
         {print::PrinterLanguage::Unknown, print::PrinterLanguage::Tspl, print::PrinterLanguage::Zpl,
          print::PrinterLanguage::Epl}) {
        m_language->addItem(print::languageText(language), int(language));
    }
    m_language->setCurrentIndex(m_language->findData(int(settings.language)));
    m_language->setToolTip(tr("For a printer without a driver: the commands the program sends it."));

    m_dpi->setObjectName(QStringLiteral("dpi"));
    m_dpi->addItem(tr("The printer's"), 0);
    for (const int dpi : {203, 300, 600}) {
        m_dpi->addItem(tr("%1 dpi").arg(dpi), dpi);
    }
    if (m_dpi->findData(settings.dpi) < 0) {
        m_dpi->addItem(tr("%1 dpi").arg(settings.dpi), settings.dpi);
    }
    m_dpi->setCurrentIndex(m_dpi->findData(settings.dpi));

    m_darkness->setObjectName(QStringLiteral("darkness"));
    m_darkness->setRange(-1, print::maxDarkness);
    m_darkness->setSpecialValueText(tr("The printer's"));
    m_darkness->setValue(settings.darkness);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->setRange(0, print::maxSpeedIps);
    m_speed->setSpecialValueText(tr("The printer's"));
    m_speed->setSuffix(tr(" in/s"));
    m_speed->setValue(settings.speedIps);

    m_sensing->setObjectName(QStringLiteral("sensing"));
    m_sensing->addItem(tr("As the printer is set"), int(print::MediaSensing::Printer));
    m_sensing->addItem(tr("Gap between labels"), int(print::MediaSensing::Gap));
    m_sensing->addItem(tr("Black mark"), int(print::MediaSensing::BlackMark));
    m_sensing->addItem(tr("Continuous"), int(print::MediaSensing::Continuous));
    m_sensing->setCurrentIndex(m_sensing->findData(int(settings.sensing)));
    m_gap->setValue(settings.gapMm);
    m_rotated->setObjectName(QStringLiteral("rotated"));
    m_rotated->setChecked(settings.rotated);
    m_offsetX->setValue(settings.offsetXMm);
    m_offsetY->setValue(settings.offsetYMm);

    auto* form = new QFormLayout;
    form->addRow(tr("Language:"), m_language);
    form->addRow(tr("Resolution:"), m_dpi);
    form->addRow(tr("Darkness (0-15):"), m_darkness);
    form->addRow(tr("Speed:"), m_speed);
    form->addRow(tr("Media sensing:"), m_sensing);
    form->addRow(tr("Gap or mark:"), m_gap);
    form->addRow(tr("Direction:"), m_rotated);
    form->addRow(tr("Offset across:"), m_offsetX);
    form->addRow(tr("Offset along:"), m_offsetY);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Printer: %1").arg(printer)));
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(m_sensing, &QComboBox::currentIndexChanged, this, &PrinterSettingsDialog::updateEnabled);
    updateEnabled();
}

void PrinterSettingsDialog::updateEnabled()
{
    const auto sensing = print::MediaSensing(m_sensing->currentData().toInt());
    m_gap->setEnabled(sensing == print::MediaSensing::Gap || sensing == print::MediaSensing::BlackMark);
}

print::PrinterSettings PrinterSettingsDialog::settings() const
{
    print::PrinterSettings settings;
    settings.language = print::PrinterLanguage(m_language->currentData().toInt());
    settings.dpi = m_dpi->currentData().toInt();
    settings.darkness = m_darkness->value();
    settings.speedIps = m_speed->value();
    settings.sensing = print::MediaSensing(m_sensing->currentData().toInt());
    settings.gapMm = m_gap->value();
    settings.rotated = m_rotated->isChecked();
    settings.offsetXMm = m_offsetX->value();
    settings.offsetYMm = m_offsetY->value();
    return settings;
}

PrinterSettingsDialog* PrinterSettingsDialog::openFor(const QString& printer, QWidget* parent)
{
    const QSettings store = enginePreferences();
    auto* dialog = new PrinterSettingsDialog(printer, print::loadPrinterSettings(store, printer), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, dialog, [dialog] {
        QSettings preferences = enginePreferences();
        print::savePrinterSettings(preferences, dialog->printer(), dialog->settings());
    });
    dialog->open();
    return dialog;
}

} // namespace lbl::preview
