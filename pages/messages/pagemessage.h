#pragma once
// The page "Message": the message log filtered by type, status, room and a date-time range, newest first. A row
// opens the message dialog; marked rows are deleted in two steps (and leave the message strip and the room tiles);
// the rows listed are exported to an Excel workbook.
//
// A week of a large hotel holds a hundred thousand calls, a year a million and more. The list shows its first rows at
// once and lists the rest a slice at a time after them, the window answering meanwhile; its rows are read a window at
// a time around the view (MessageLogModel), and a list view paints the rows in view (MessageRowsView). Marks, delete
// and export go over exactly the rows listed, a slice at a time.

#include "model/messagelogmodel.h"
#include "pages/messages/loglistpage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>

#include <optional>

class MessageRowsView;
class ProjectReadWatch;
class QtMaterialComboBox;

class PageMessage : public LogListPage
{
    Q_OBJECT

public:
    // readWatch: the station's watch of the project's reads, told when the log or its names could not be read;
    // pace: how many entries a listing reads per statement and a delete per transaction, and the steps of an export.
    PageMessage(const QString &id, const QString &name, ProjectReadWatch &readWatch, QWidget *parent,
                const LogPace &pace = LogPace());

    // The view of the rows and the model it shows.
    MessageRowsView *rowsView() const { return view; }
    const MessageLogModel &rowsModel() const { return model; }
    // The rows listed so far.
    int listedCount() const;
    // False while the list is still being listed after its first rows.
    bool isListed() const { return model.list().isListed(); }
    // Page Up, Page Down, Home and End move through the rows wherever the focus is that left them unused.
    bool moveListByKey(int key) override;

private slots:
    void comboBoxChange(int index);
    // A row was pressed: in delete mode it is marked or unmarked, else its message dialog opens.
    void slotsRowPressed(int row);

protected:
    bool event(QEvent *event) override;

private:
    void reload() override;
    bool completeList() override;
    void resetFilters() override;
    void markAll(bool marked) override;
    int markedCount() const override;
    bool isListEmpty() const override;
    bool deleteMarked() override;
    QStringList exportHeaders() const override;
    bool writeExport(WorkbookExport &out) override;

    // Each fills its filter with the names in the project now; names that cannot be read leave the last ones known
    // in place, to be read again once the project can be read. False when the read failed.
    bool fillNameFilters();
    bool fillRoomFilter();
    // Fills the room filter anew, keeping the room chosen where it is still offered; answers whether it is.
    bool refillRoomFilter();
    // Whether the rooms offered were read where stamp (the rooms as they stand now) says; false without a stamp.
    bool roomsReadAt(const std::optional<MessageStore::RoomFilterStamp> &stamp) const;
    // Fills the room filter once the events waiting now, the page's layout and paint among them, are handled, keeping
    // the room chosen.
    void fillRoomFilterSoon();
    // The project can be read again after a failed read: the names and the list are read anew.
    void readAgain();
    // Lists on after the rows shown, once the events waiting now (the rows' paint among them) are handled.
    void listMoreSoon();
    void listMore();

    ProjectReadWatch &watch;
    QtMaterialComboBox *comboBoxType = nullptr;
    QtMaterialComboBox *comboBoxStatus = nullptr;
    QtMaterialComboBox *comboBoxRoom = nullptr;
    class RoomEntries;
    RoomEntries *roomEntries = nullptr;
    MessageRowsView *view = nullptr;
    // What each filter text takes to draw in the boxes' font, measured once.
    QHash<QString, int> textWidths;
    MessageLogModel model;
    // The type, status and room codes of the list shown: a list that cannot be read again for the same filters
    // stays as it is rather than giving way to nothing.
    QList<int> shownFilter;
    bool namesRead = false;
    bool roomsRead = false;
    // Where the rooms offered were read from; none when that could not be asked.
    std::optional<MessageStore::RoomFilterStamp> roomsStamp;
    bool roomFillWaiting = false;
    // Since the view was last told of the rows listed.
    QElapsedTimer sinceShown;
    bool listRead = true;
};
