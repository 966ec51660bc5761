#include "shell/controlwheel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace {

bool changesWithWheel(const QWidget *widget)
{
    // A scroll bar's wheel scrolls what it belongs to: it is the scrolling the wheel is for, never a setting.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTabBar *>(widget) ||
           qobject_cast<const QCalendarWidget *>(widget);
}

bool hasFocusWithin(const QWidget *control)
{
    if (control->hasFocus())
        return true;
    const QWidget *focused = QApplication::focusWidget();
    return focused && control->isAncestorOf(focused);
}

} // namespace

ControlWheel::ControlWheel(QObject *parent) : QObject(parent) {}

ControlWheel *ControlWheel::install()
{
    auto *filter = new ControlWheel(qApp);
    qApp->installEventFilter(filter);
    return filter;
}

QWidget *ControlWheel::controlOf(QWidget *widget)
{
    // The parts of a control (a combo box's line edit, a spin box's field, a slider's thumb) hand it the wheel.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (changesWithWheel(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool ControlWheel::controlTakesWheel(QWidget *widget)
{
    const QWidget *control = controlOf(widget);
    return !control || hasFocusWithin(control);
}

bool ControlWheel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Polished before it first shows, after its constructor chose its policy: a control asking for the wheel's
        // focus keeps the focus by click and by tab.
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::Wheel:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            if (!controlTakesWheel(widget)) {
                // Ignored, the wheel goes on to the control's parents as the application hands on a wheel nobody
                // took: the page or list under it scrolls, a dialog stays as it is.
                event->ignore();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
