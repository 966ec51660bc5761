#pragma once
// Modal chooser of where a new picture comes from: a built-in picture or a picture file of the user's.

#include "shell/mydialog.h"

class IconStyleDlg : public MyDialog
{
    Q_OBJECT

public:
    explicit IconStyleDlg(QWidget *parent);

    // After an accepted run: 0 "Select Image", 1 "Add From Gallery".
    int iconStyle = 0;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void slotsIconStyleChanged(int type);
};
