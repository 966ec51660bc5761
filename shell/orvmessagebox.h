#pragma once
// The station's modal message and confirmation box: a text, an optional check box and one or two buttons. The box
// grows to show its whole text (scrolling when the screen is too small for it), and the text can be copied.
// Accepted only through "Ok"; "Cancel" and the close icon give Rejected.

#include "shell/mydialog.h"

class QGridLayout;
class QtMaterialCheckBox;
class QtMaterialLabel;

namespace Ui {
class ORVMessageBox;
}

class ORVMessageBox : public MyDialog
{
    Q_OBJECT

public:
    // type 0: "Ok"; 1: "Ok" "Cancel"; 2: "Cancel" "Ok"; any other value as 0.
    ORVMessageBox(const QString &text, int width, int height, bool showCheckBox, int type, QWidget *parent);
    ~ORVMessageBox() override;

    QString text() const;

    // The warning a project switch shows before it replaces a file that is no project database of this station
    // (the user cannot decline; the switch goes on however the box is closed).
    static void warnIllegalDatabase();

    // Whether the check box was ticked when "Ok" was pressed; false after a rejected run.
    bool checked = false;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void okPressed();
    // Grows the box to its text, up to the screen, and lets the text scroll when even that is too small.
    void fitText();

    QtMaterialCheckBox *checkBox = nullptr;
    QtMaterialLabel *label = nullptr;
    QGridLayout *contentLayout = nullptr;
    Ui::ORVMessageBox *ui = nullptr;
};
