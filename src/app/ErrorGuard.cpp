// The standard error box and the application title.
#include "app/ErrorGuard.h"

namespace lbl::app {

void ErrorGuard::show(const QString& message) noexcept
{
    try {
        m_boxes.showError(m_title, preview::errorBoxText(message));
    } catch (...) { // a box that fails to show must not take the program down
    }
}

} // namespace lbl::app
