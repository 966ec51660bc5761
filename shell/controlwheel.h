#pragma once
// The station's one rule for the mouse wheel over a control it could change (combo box, spin box, date and time
// field, slider, dial, tab bar, and the toolkit's versions of these): the control takes the wheel only once staff
// have given it the focus. Over any other control the wheel goes on to what lies under it, which scrolls if it
// scrolls and otherwise leaves everything as it was. A porter scrolling with the pointer over a dialog would
// otherwise step an alarm's status, a device's value or a date filter with each notch, and store it with Ok.
//
// Installed once on the application by the program, before any window is made; it also keeps every widget from
// taking the focus by the wheel alone (the wheel would then focus a control and change it in the same notch).

#include <QObject>

class QWidget;

class ControlWheel : public QObject
{
    Q_OBJECT

public:
    // Watches every event of the application from now on; the filter is a child of the application.
    static ControlWheel *install();

    // The control the wheel would change for a wheel sent to widget (the widget itself or the control it is part
    // of, such as a combo box's line edit), or none.
    static QWidget *controlOf(QWidget *widget);
    // True when the wheel over widget is the control's to take: no such control, or the control has the focus.
    static bool controlTakesWheel(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ControlWheel(QObject *parent);
};
