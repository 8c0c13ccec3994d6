// The one guard every event handler runs in, and the texts of the application's message boxes.
#pragma once

#include "boxes/MessageBoxes.h"

#include <QCoreApplication>
#include <QString>

#include <exception>
#include <utility>

namespace lbl::boxes {

/// Runs a handler and shows anything it throws in the standard error box; nothing escapes.
class ErrorGuard
{
public:
    ErrorGuard(boxes::MessageBoxes& boxes, QString title)
        : m_boxes(boxes)
        , m_title(std::move(title))
    {
    }

    template <typename Handler> void run(Handler&& handler) noexcept
    {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception& e) {
            show(QString::fromUtf8(e.what()));
        } catch (...) {
            show(QCoreApplication::translate("lbl::boxes", "Unknown error"));
        }
    }

private:
    void show(const QString& message) noexcept;

    boxes::MessageBoxes& m_boxes;
    QString m_title;
};

} // namespace lbl::boxes
