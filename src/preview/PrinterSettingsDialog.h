// The printer settings dialog: a label printer's language, resolution, darkness, speed, media and offsets.
#pragma once

#include "print/PrinterSettings.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace lbl::preview {

/// Shows and edits one printer's settings. Its widgets are named ("language", "dpi", "darkness",
/// "speed", "sensing", "gap", "rotated", "offsetX", "offsetY") so a test can fill them in.
class PrinterSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    PrinterSettingsDialog(const QString& printer, const print::PrinterSettings& settings,
                          QWidget* parent = nullptr);

    /// What the widgets show now.
    print::PrinterSettings settings() const;
    QString printer() const { return m_printer; }

    /// The dialog's title, which the engine's refusal names: "Printer Settings".
    static QString titleText();

    /// Opens the dialog for `printer` on the settings kept in the engine's preferences, without
    /// waiting (window-modal on `parent`); OK keeps what was set there. Returns the dialog, which
    /// deletes itself once closed.
    static PrinterSettingsDialog* openFor(const QString& printer, QWidget* parent);

private:
    void updateEnabled();

    QString m_printer;
    QComboBox* m_language;
    QComboBox* m_dpi;
    QSpinBox* m_darkness;
    QSpinBox* m_speed;
    QComboBox* m_sensing;
    QDoubleSpinBox* m_gap;
    QCheckBox* m_rotated;
    QDoubleSpinBox* m_offsetX;
    QDoubleSpinBox* m_offsetY;
};

} // namespace lbl::preview
