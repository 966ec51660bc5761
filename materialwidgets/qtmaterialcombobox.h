#pragma once
// Drop-down list in the station's dark look; editable from the start, callers switch that off where needed.

#include <QComboBox>

class QtMaterialComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit QtMaterialComboBox(QWidget *parent = nullptr);

    void setFontIndex(int index);
    int fontIndex() const { return m_fontIndex; }

protected:
    // A box that offers a fixed list draws a choice longer than its field cut with an ellipsis at the right.
    void paintEvent(QPaintEvent *event) override;

private:
    int m_fontIndex = 8;
};
