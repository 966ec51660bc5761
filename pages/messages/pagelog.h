#pragma once
// The page "Log": the device log of a date-time range, newest first, with a two-step delete of the marked entries
// and the export of the entries listed to an Excel workbook.
//
// A range may hold a great many entries. The list shows its first rows at once and lists the rest a slice at a time
// after them, the window answering meanwhile; its rows are read a window at a time around the view (DeviceLogModel),
// and a list view paints the rows in view (MessageRowsView). Marks, delete and export go over exactly the entries
// listed.

#include "model/devicelogmodel.h"
#include "pages/messages/loglistpage.h"

#include <QElapsedTimer>

class MessageRowsView;

class PageLog : public LogListPage
{
    Q_OBJECT

public:
    // pace: how many entries a listing reads per statement, how long it lists within one turn of the event loop, and
    // the steps of an export.
    PageLog(const QString &id, const QString &name, QWidget *parent, const LogPace &pace = LogPace());

    // The view of the rows and the model it shows.
    MessageRowsView *rowsView() const { return view; }
    const DeviceLogModel &rowsModel() const { return model; }
    // The entries of the range listed so far, newest first.
    int listedCount() const { return model.listedCount(); }
    // The entries of the range left out of the list: their ids do not fit a log record.
    int leftOutCount() const { return model.leftOut(); }
    int markedCount() const override;
    // False while a long range is still being read.
    bool isListed() const { return model.isListed(); }
    // Reads what is left of the range at once: what acts on the whole range (export, select all, delete) waits
    // for it.
    void finishListing();
    // Page Up, Page Down, Home and End move through the rows wherever the focus is that left them unused.
    bool moveListByKey(int key) override;

signals:
    // The entries of the range are listed.
    void signalsListed();

private slots:
    // In delete mode a pressed row is marked or unmarked; otherwise a press does nothing.
    void slotsRowPressed(int row);

private:
    void reload() override;
    bool completeList() override;
    void markAll(bool marked) override;
    bool isListEmpty() const override;
    bool deleteMarked() override;
    QStringList exportHeaders() const override;
    bool writeExport(WorkbookExport &out) override;

    // Lists on for a turn of the event loop (or to the end), and asks for the next turn while there is more.
    void listSome(bool toTheEnd);
    // The range is listed: the rows are all shown and staff told of entries left out.
    void listed();

    MessageRowsView *view = nullptr;
    DeviceLogModel model;
    // Since the view was last told of the rows listed.
    QElapsedTimer sinceShown;
    bool listRead = true;
};
