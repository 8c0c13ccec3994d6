// The property panel: the selected objects' values in millimetres, applied at once as undoable edits.
#pragma once

#include "designer/DesignDocument.h"
#include "report/DataLink.h"

#include <QByteArray>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace lbl::designer {

/// Shows the first selected object's values; an edit applies to every selected object of that kind.
/// With nothing selected it shows the current band.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    enum class Field { Left, Top, Width, Height };

    /// `links` give the sample values of display formats and the fields a band's copies can come from.
    explicit PropertyPanel(DesignDocument& document, report::DataLinks links = {}, QWidget* parent = nullptr);

    void setImageLoader(std::function<QByteArray()> loader) { m_imageLoader = std::move(loader); }
    /// Shows the document's current state again.
    void reload();
    /// Auto-sized barcodes take their symbol's size in whole dots of a printer of this resolution.
    void setPrinterDpi(int dpi) { m_printerDpi = dpi > 0 ? dpi : DesignDefaults::kPrinterDpi; }
    QDoubleSpinBox* geometryBox(Field field) const { return m_geometry[int(field)]; }
    QPlainTextEdit* textBox() const { return m_text; }
    QComboBox* symbologyBox() const { return m_symbology; }
    QLineEdit* barcodeDataBox() const { return m_data; }
    QLineEdit* nameBox() const { return m_name; }
    /// A text's display format: presets to choose from, or typed.
    QComboBox* formatBox() const { return m_format; }
    /// The format applied to the text's first field in the current record, or to a stock value; says
    /// why when the typed format is refused.
    QLabel* formatSample() const { return m_formatSample; }
    /// A master-data band's copies per record: a field of its data set or an expression; empty for one.
    QComboBox* copiesBox() const { return m_bandCopies; }
    QLabel* copiesMessage() const { return m_copiesMessage; }
    /// Says why the last name typed was refused; hidden when there is nothing to say.
    QLabel* nameMessage() const { return m_nameMessage; }
    QComboBox* textRotationBox() const { return m_textRotation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void apply(const QString& key, const std::function<void(report::ReportObject&)>& change);
    void applyText(const std::function<void(report::TextObject&)>& change, const QString& key);
    void applyBarcode(const std::function<void(report::BarcodeObject&)>& change, const QString& key);
    QPushButton* colourButton(const std::function<void(const QColor&)>& picked);
    static void showColour(QPushButton* button, const QColor& colour);
    /// Refuses an empty name or one another object or band already has.
    void rename();
    /// Sets an auto-sized barcode's box to its symbol's size.
    void fitToSymbol(report::ReportObject& object) const;
    /// Applies the format to the selected texts when it is one, and shows what it makes of the sample
    /// either way.
    void commitFormat(const QString& format);
    void showFormatSample(const QString& format);
    /// The current record's value of the first field in the selected text; empty when there is none.
    QString firstFieldValue() const;
    void copiesChosen();
    /// The field names of the data set `alias` leads to; empty when it has none open.
    QStringList fieldsOf(const QString& alias) const;

    DesignDocument& m_doc;
    report::DataLinks m_links;
    std::function<QByteArray()> m_imageLoader;
    bool m_loading = false;
    int m_printerDpi = DesignDefaults::kPrinterDpi;
    bool m_applying = false;

    QLabel* m_heading = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameMessage = nullptr;
    QGroupBox* m_geometryGroup = nullptr;
    QDoubleSpinBox* m_geometry[4] = {};

    QGroupBox* m_textGroup = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QFontComboBox* m_font = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QPushButton* m_textColour = nullptr;
    QComboBox* m_hAlign = nullptr;
    QComboBox* m_vAlign = nullptr;
    QCheckBox* m_wrap = nullptr;
    QCheckBox* m_frame[4] = {};
    QDoubleSpinBox* m_frameWidth = nullptr;
    QComboBox* m_format = nullptr;
    QLabel* m_formatSample = nullptr;

    QGroupBox* m_barcodeGroup = nullptr;
    QLineEdit* m_data = nullptr;
    QLineEdit* m_sample = nullptr;
    QComboBox* m_symbology = nullptr;
    QCheckBox* m_showText = nullptr;
    QFontComboBox* m_barcodeFont = nullptr;
    QSpinBox* m_barcodeFontPx = nullptr;
    QComboBox* m_rotation = nullptr;
    QDoubleSpinBox* m_ratio = nullptr;
    QCheckBox* m_autoSize = nullptr;
    QCheckBox* m_shrink = nullptr;
    QComboBox* m_textRotation = nullptr;
    QLabel* m_moduleLabel = nullptr;
    QDoubleSpinBox* m_module = nullptr;
    QCheckBox* m_fitToBox = nullptr;
    QCheckBox* m_textFromSymbol = nullptr;

    QGroupBox* m_lineGroup = nullptr;
    QDoubleSpinBox* m_lineWidth = nullptr;
    QPushButton* m_lineColour = nullptr;
    QCheckBox* m_fill = nullptr;
    QPushButton* m_fillColour = nullptr;

    QGroupBox* m_pictureGroup = nullptr;
    QCheckBox* m_keepAspect = nullptr;

    QGroupBox* m_bandGroup = nullptr;
    QLabel* m_bandKind = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_bandDataSet = nullptr;
    QComboBox* m_bandCopies = nullptr;
    QLabel* m_copiesMessage = nullptr;
};

} // namespace lbl::designer
