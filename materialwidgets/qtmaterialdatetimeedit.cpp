#include "materialwidgets/qtmaterialdatetimeedit.h"

#include "materialwidgets/pagewheel.h"
#include "materialwidgets/qtmaterialstyle.h"

#include <QCalendarWidget>
#include <QWheelEvent>

QtMaterialDateTimeEdit::QtMaterialDateTimeEdit(QWidget *parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setStyleSheet("QDateTimeEdit{background-color: #263440;border: 1px solid lightGray;height:30px;"
                  "border-radius: 5px;color: white;}");
    setFont(QtMaterialStyle::instance().themeFont(m_fontIndex));
    calendarWidget()->setStyleSheet(
        "QCalendarWidget{background-color:#263440;border: 1px solid lightGray;}"
        "QCalendarWidget QAbstractItemView:enabled{color:#ABD265;background-color:#263440;selection-color: white;"
        "selection-background-color:#263440;}");
    // A field does not take the focus from the wheel passing over it: the wheel would then step it at once.
    setFocusPolicy(Qt::StrongFocus);
}

void QtMaterialDateTimeEdit::wheelEvent(QWheelEvent *event)
{
    if (PageWheel::belongsToPage(this)) {
        event->ignore();
        return;
    }
    QDateTimeEdit::wheelEvent(event);
}

void QtMaterialDateTimeEdit::setFontIndex(int index)
{
    m_fontIndex = index;
    setFont(QtMaterialStyle::instance().themeFont(index));
}
