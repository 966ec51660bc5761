#pragma once
// Date and time input with a calendar pop-up, both in the station's dark look.

#include <QDateTimeEdit>

class QCalendarWidget;

class QtMaterialDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit QtMaterialDateTimeEdit(QWidget *parent = nullptr);

    void setFontIndex(int index);
    int fontIndex() const { return m_fontIndex; }

    // The pop-up's calendar in the station's look. It is made when first asked for, here or by a press on the
    // field that may open it: a calendar of six weeks costs a page its first show, and most fields are never
    // opened.
    QCalendarWidget *calendarWidget();

protected:
    // The pop-up opens from a press or a key: its calendar is styled before it shows.
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_fontIndex = 8;
    bool m_calendarStyled = false;
};
