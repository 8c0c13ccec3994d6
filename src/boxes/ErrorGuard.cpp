// The standard error box and the application title.
#include "boxes/ErrorGuard.h"

namespace lbl::boxes {

void ErrorGuard::show(const QString& message) noexcept
{
    try {
        m_boxes.showError(m_title, boxes::errorBoxText(message));
    } catch (...) { // a box that fails to show must not take the program down
    }
}

} // namespace lbl::boxes
