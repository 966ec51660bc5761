/*
 * Date-time field with a calendar pop-up whose calendar gets its stylesheet lazily. calendarWidget
 * styles it once, on the first call that returns a calendar. The press and key handlers make that
 * call before the base class can open the pop-up.
 */
#include "materialwidgets/qtmaterialdatetimeedit.h"

#include "materialwidgets/qtmaterialstyle.h"

#include <QCalendarWidget>

QtMaterialDateTimeEdit::QtMaterialDateTimeEdit(QWidget *parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setStyleSheet("QDateTimeEdit{background-color: #263440;border: 1px solid lightGray;height:30px;"
                  "border-radius: 5px;color: white;}");
    setFont(QtMaterialStyle::instance().themeFont(m_fontIndex));
    // A field does not take the focus from the wheel passing over it: the wheel would then step it at once.
    setFocusPolicy(Qt::StrongFocus);
}

QCalendarWidget *QtMaterialDateTimeEdit::calendarWidget()
{
    QCalendarWidget *calendar = QDateTimeEdit::calendarWidget();
    // A null calendar leaves the flag unset, so a later call tries again.
    if (calendar && !m_calendarStyled) {
        m_calendarStyled = true;
        calendar->setStyleSheet(
            "QCalendarWidget{background-color:#263440;border: 1px solid lightGray;}"
            "QCalendarWidget QAbstractItemView:enabled{color:#ABD265;background-color:#263440;selection-color: white;"
            "selection-background-color:#263440;}");
    }
    return calendar;
}

void QtMaterialDateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    // Read-only fields skip this, so their calendar is not made here.
    if (calendarPopup() && !isReadOnly())
        calendarWidget();
    // The base handler runs after the styling, so a calendar it opens already has its sheet.
    QDateTimeEdit::mousePressEvent(event);
}

void QtMaterialDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (calendarPopup() && !isReadOnly())
        calendarWidget();
    QDateTimeEdit::keyPressEvent(event);
}

void QtMaterialDateTimeEdit::setFontIndex(int index)
{
    m_fontIndex = index;
    setFont(QtMaterialStyle::instance().themeFont(index));
}
