#pragma once
// Asks for the lock password before the settings open; Accepted means unlocked (the typed text equals the lock
// password); "Cancel" and the close icon give Rejected.

#include "shell/mydialog.h"

class QtMaterialLineEdit;

namespace Ui {
class UnlockDlg;
}

class UnlockDlg : public MyDialog
{
    Q_OBJECT

public:
    explicit UnlockDlg(QWidget *parent);
    ~UnlockDlg() override;

    QtMaterialLineEdit *passwordField() const { return passwordEdit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void pushButtonOk_clicked();

private:
    QtMaterialLineEdit *passwordEdit = nullptr;
    Ui::UnlockDlg *ui = nullptr;
};
