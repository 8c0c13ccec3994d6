// Every message box the program shows goes through this interface, so tests can read what was shown.
#pragma once

#include <QString>
#include <QStringList>

namespace lbl::preview {

class MessageBoxes
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~MessageBoxes() = default;
    /// The application's standard error box: error icon, OK. `text` is shown as given.
    virtual void showError(const QString& title, const QString& text) = 0;
    /// A plain box: no icon, one OK button.
    virtual void showPlain(const QString& title, const QString& text) = 0;
    /// The report engine's error box: error icon, a heading line, then one line per error.
    virtual void showEngineErrors(const QString& title, const QStringList& errors) = 0;
    /// A question with Yes, No and Cancel (e.g. unsaved changes).
    virtual Answer ask(const QString& title, const QString& text) = 0;
};

/// Real boxes, modal on the active window.
class QtMessageBoxes : public MessageBoxes
{
public:
    void showError(const QString& title, const QString& text) override;
    void showPlain(const QString& title, const QString& text) override;
    void showEngineErrors(const QString& title, const QStringList& errors) override;
    Answer ask(const QString& title, const QString& text) override;
};

/// The heading line of the engine's error box.
QString engineErrorHeading();

/// The caption of every message box: the program sets no title, so it is the file name of
/// `programFilePath` up to its first dot, its first character in upper case and every letter after it
/// in lower case ("/opt/lp/LabelPrint.bin" gives "Labelprint"). Empty for a name that starts with a dot.
QString applicationTitle(const QString& programFilePath);
/// applicationTitle() of the running program (QCoreApplication::applicationFilePath()).
QString applicationTitle();

/// The standard error box's text: the message, plus a full stop when its last character's code is
/// above that of the full stop.
QString errorBoxText(const QString& message);

} // namespace lbl::preview
