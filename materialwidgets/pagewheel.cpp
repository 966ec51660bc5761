/*
 * Walks up from an unfocused control to its window, answering true once any ancestor is a scroll
 * area.
 */
#include "materialwidgets/pagewheel.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace PageWheel {

bool belongsToPage(const QWidget *control)
{
    if (control->hasFocus())
        return false;
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return true;
        // A scroll area beyond the control's own window does not count.
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace PageWheel
