#pragma once
// What the device log page and the message log page share: their frame (the filters with the export icon on
// top, the rows' view, the delete-mode buttons around the delete icon below) and the file an export goes to.

#include <QCoreApplication>
#include <QString>
#include <QVariantList>

class MyDialog;
class QDateTimeEdit;
class QGridLayout;
class QLayout;
class QWidget;
class QtMaterialDateTimeEdit;
class QtMaterialFlatButton;
class QtMaterialLabel;
class QtMaterialProgress;

class LogPageFrame
{
    Q_DECLARE_TR_FUNCTIONS(LogPageFrame)

public:
    // Lays out page around filters, with the page's rows (rowsArea) between them and the delete-mode buttons; the
    // texts are translated in the page's context.
    void build(MyDialog *page, QLayout *filters, const char *context, QWidget *rowsArea);

    // The bar of an export under way, made on the first call: rows written of total (0 while the rows are still
    // being counted). Hiding it ends it.
    void showExportProgress(int written, int total);
    void hideExportProgress();

    // Delete mode: both buttons shown. Normal mode hides them.
    bool inDeleteMode() const;
    void showDeleteButtons(bool shown);

    // "Read failed!" over the rows' area, in place of a list that could not be read (an empty list would say the
    // log holds no such rows). Hidden by false.
    void showReadFailed(bool shown);
    bool readFailedShown() const;

    // A start or end time of the listed range, shown in the form the log tables store times in. Made on its page:
    // moved there by the layout later, a styled field would be styled anew.
    static QtMaterialDateTimeEdit *rangeEdit(const QString &objectName, QWidget *page);
    // Sets the range to the last seven days up to now.
    static void showLastWeek(QDateTimeEdit *start, QDateTimeEdit *end);
    // The range's start and end in the form the log tables store times in, to bind to a statement.
    static QVariantList storedRange(const QDateTimeEdit *start, const QDateTimeEdit *end);

    // Asks for the export file, offering "<now>_<kind>.xlsx" in the folder of the last export, and remembers the
    // chosen file's folder. Empty when the user gave up.
    static QString chooseExportFile(QWidget *parent, const QString &kind);

    QtMaterialLabel *labelExport = nullptr;
    QtMaterialLabel *labelDelete = nullptr;
    QtMaterialLabel *labelReadFailed = nullptr;
    QtMaterialFlatButton *pushButtonCancel = nullptr;
    QtMaterialFlatButton *pushButtonSelectAll = nullptr;
    // Only while an export runs.
    QtMaterialProgress *progressExport = nullptr;

private:
    QGridLayout *topGrid = nullptr;
};
