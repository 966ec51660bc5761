/*
 * Offers two IconStyleItem rows and a close button; choosing a row stores its style and accepts
 * the dialog.
 */
#include "pages/pickers/iconstyledlg.h"

#include "materialwidgets/qtmaterialiconbutton.h"
#include "pages/pickers/iconstyleitem.h"
#include "shell/chooserparts.h"

#include <QGridLayout>

IconStyleDlg::IconStyleDlg(QWidget *parent) : MyDialog(parent)
{
    setObjectName("IconStyleDlg");
    setWindowTitle(tr("Picture"));
    makeFramelessPanel();

    QtMaterialIconButton *closeButton = makeCloseButton(this);

    auto *layout = new QGridLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(closeButton, 0, 0, Qt::AlignRight | Qt::AlignTop);
    // Rows 1 and 2 carry styles 0 and 1. PictureChoice treats 1 as a gallery file and any other
    // value as a built-in picture.
    for (int style = 0; style <= 1; ++style) {
        auto *row = new IconStyleItem(style, nullptr);
        connect(row, &IconStyleItem::signalsIconStyleChanged, this, &IconStyleDlg::slotsIconStyleChanged);
        layout->addWidget(row, 1 + style, 0);
    }
    layout->setRowStretch(3, 1);
    setLayout(layout);
    // Fixed at 400 by 180: room for the close button and both rows.
    setFixedHeight(180);
    setFixedWidth(400);
}

void IconStyleDlg::slotsIconStyleChanged(int type)
{
    iconStyle = type;
    accept();
}

void IconStyleDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
