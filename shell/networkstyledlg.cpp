/*
 * Shows a frameless modal panel listing the three network styles as rows. The caller presets
 * netStyle, calls initItems, then runs the dialog; a row's change signal stores the picked style
 * and accepts.
 */
#include "shell/networkstyledlg.h"

#include "materialwidgets/qtmaterialgroupbox.h"
#include "shell/chooserparts.h"
#include "shell/networkstyleitem.h"

#include <QGridLayout>

NetworkStyleDlg::NetworkStyleDlg(QWidget *parent) : MyDialog(parent)
{
    setObjectName("NetworkStyleDlg");
    resize(400, 300);
    makeFramelessPanel();

    groupBox = addChooserFrame(this, "groupBoxStyles");
    setFixedHeight(240);
}

void NetworkStyleDlg::initItems()
{
    auto *rows = new QGridLayout;
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    const NetStyle styles[] = {LocalNetwork, CloudServer, DnsServer};
    for (int i = 0; i < 3; ++i) {
        // The row matching netStyle starts marked; rows have no parent until the group box takes
        // the layout.
        auto *item = new NetworkStyleItem(styles[i], styles[i] == netStyle, nullptr);
        connect(item, &NetworkStyleItem::signalsNetworkChanged, this, &NetworkStyleDlg::slotsNetworkChanged);
        rows->addWidget(item, i, 0);
    }
    rows->setRowStretch(3, 1);
    groupBox->setLayout(rows);
}

void NetworkStyleDlg::slotsNetworkChanged(NetStyle style)
{
    netStyle = style;
    accept();
}

void NetworkStyleDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
