#pragma once
// Modal chooser of the network style: one row per style, the preset one marked; a click on a row accepts
// the dialog with that style.

#include "core/globals.h"
#include "shell/mydialog.h"

class QtMaterialGroupBox;

class NetworkStyleDlg : public MyDialog
{
    Q_OBJECT

public:
    explicit NetworkStyleDlg(QWidget *parent);

    // Preset by the caller before initItems; after an accepted run, the style picked.
    NetStyle netStyle = LocalNetwork;

    // Adds the three rows, marking the one of netStyle.
    void initItems();

public slots:
    void slotsNetworkChanged(NetStyle netStyle);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QtMaterialGroupBox *groupBox = nullptr;
};
