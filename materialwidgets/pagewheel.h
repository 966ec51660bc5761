#pragma once
// Who the mouse wheel belongs to over a value control (slider, combo box, date field) that lies on a scrolling
// page: the page, until staff have picked the control. A page of thousands of cards is scrolled by the wheel, and
// each control passing under the pointer would otherwise take the notches left and change a device.

class QWidget;

namespace PageWheel {

// True when control lies inside a scroll area and does not have the focus: its wheel event is to be ignored, so
// that it goes on to the page, which scrolls.
bool belongsToPage(const QWidget *control);

} // namespace PageWheel
