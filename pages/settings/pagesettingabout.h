#pragma once
// The page "About": the maker, the vendor's or agent's contact kept in the user's settings, and the software
// and database versions as they were when the page was made. The contact is stored when either field finishes
// its editing and again when the page goes out of sight (left by the menu bar, or its window closed), which
// finishes no editing: nothing typed is lost.

#include "shell/mydialog.h"

class QtMaterialLineEdit;

class PageSettingAbout : public MyDialog
{
    Q_OBJECT

public:
    PageSettingAbout(const QString &id, const QString &name, QWidget *parent);

    static constexpr double softwareVersion = 3.08;

private slots:
    void editingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Writes both fields when either differs from what the settings hold.
    void storeContact();

    QString storedName;
    QString storedPhone;
    QtMaterialLineEdit *lineEditName = nullptr;
    QtMaterialLineEdit *lineEditPhone = nullptr;
};
