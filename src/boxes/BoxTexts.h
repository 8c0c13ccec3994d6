// The texts every box shares: the caption, the error box's full stop and the engine box's heading.
// Header-only, so the command-line tool writes its errors by the same rules without linking Widgets.
#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace lbl::boxes {

/// The heading line of the engine's error box.
inline QString engineErrorHeading()
{
    return QCoreApplication::translate("lbl::boxes", "The following errors occurred:");
}

/// The caption of every message box: the program sets no title, so it is the file name of
/// `programFilePath` up to its first dot, its first character in upper case and every letter after it
/// in lower case ("/opt/lp/LabelPrint.bin" gives "Labelprint"). Empty for a name that starts with a dot.
inline QString applicationTitle(const QString& programFilePath)
{
    const QString fileName = QFileInfo(programFilePath).fileName();
    const QString name = fileName.left(fileName.indexOf(QLatin1Char('.')));
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1).toLower();
}

/// applicationTitle() of the running program (QCoreApplication::applicationFilePath()).
inline QString applicationTitle()
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

/// The standard error box's text: the message, plus a full stop when its last character's code is
/// above that of the full stop.
inline QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + QLatin1Char('.');
    }
    return message;
}

} // namespace lbl::boxes
