#pragma once
// Base of the device log page and the message log page: a list of log rows over a date-time range (the last
// seven days on every entry), a two-step delete of the marked rows with Select All and Cancel, and the export
// to an Excel workbook. A page brings its filters, its rows, what a delete removes and what an export writes.

#include "pages/messages/logpace.h"
#include "pages/messages/logpageframe.h"
#include "shell/mydialog.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

class QtMaterialDateTimeEdit;

class LogListPage : public MyDialog
{
    Q_OBJECT

public:
    // The texts of the page are translated in context, the page's class name: the toast of an export without
    // rows, the question before a delete (with "%d" for the count) and the kind of the export file's name.
    struct Texts
    {
        const char *context;
        const char *nothingToExport;
        const char *deleteQuestion;
        const char *exportKind;
    };

    // pace: the steps of the page's listing, delete and export.
    LogListPage(const QString &id, const QString &name, const Texts &texts, const LogPace &pace, QWidget *parent);

signals:
    // Every row is marked or unmarked.
    void signalsLogsChecked(bool checked);
    // Every row shows or hides its check box.
    void signalsLogsVisible(bool visible);

protected:
    // Lays the page out: the page's own filters (a label and its field) one a row at the left, the range to their
    // right, the page's rows (rowsArea) below. Sets the range to the last seven days and connects the buttons, the
    // range and the page entry. Called once by the page's constructor.
    void buildPage(const QList<QPair<QString, QWidget *>> &filters, QWidget *rowsArea);
    // Lists the rows for the filters and the range; leaves delete mode.
    virtual void reload() = 0;
    // Puts the page's own filters back as a page entry finds them; nothing by default.
    virtual void resetFilters();
    // Reads what is left of a listing under way, before anything acts on the whole list; false when it could not be
    // read (staff have been told), and nothing acts. Nothing to read by default.
    virtual bool completeList();
    // Marks or unmarks every listed entry, also those without a row yet; nothing by default.
    virtual void markAll(bool marked);
    virtual int markedCount() const = 0;
    virtual bool isListEmpty() const = 0;
    // Deletes the marked entries, together or not at all (or a slice at a time, each slice together, when the page
    // lets the window answer meanwhile: deleting() then holds).
    virtual bool deleteMarked() = 0;
    // The headers of the export's sheet.
    virtual QStringList exportHeaders() const = 0;
    // Hands the export its rows, a batch at a time (each batch gives the window its turn); false when a row could
    // not be read or the export was given up.
    virtual bool writeExport(WorkbookExport &out) = 0;

    QString pageText(const char *source) const;
    // A delete runs: the presses of delete mode wait for its end, and so does listing anew.
    bool deleting() const { return deletingNow; }
    // The range's start and end as the log tables store times.
    QVariantList storedRange() const;

    const LogPace pace;
    // Times the next turn of a listing under way, single shot and due at once. A turn asked for by a posted event
    // would run ahead of the timers that came due during the turn before it, so that two turns held the window as
    // one; a timer's turn comes after them.
    QTimer listingTurn;
    QtMaterialDateTimeEdit *dateTimeEditStart = nullptr;
    QtMaterialDateTimeEdit *dateTimeEditEnd = nullptr;
    LogPageFrame frame;

private slots:
    void dateTimeChanged();
    void slotsPageEnter();
    void labelExport_pressed();
    void labelDelete_pressed();
    void pushButtonCancel_clicked();
    void pushButtonSelectAll_clicked();

private:
    Texts texts;
    // An export under way turns the event loop while it runs; a press meanwhile adds none.
    bool exporting = false;
    bool deletingNow = false;
};
