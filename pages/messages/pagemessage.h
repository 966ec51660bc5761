#pragma once
// The page "Message": the message log filtered by type, status, room and a date-time range, newest first. A row
// opens the message dialog; marked rows are deleted in two steps (and leave the message strip and the room tiles);
// the rows shown are exported to an Excel workbook.

#include "pages/messages/loglistpage.h"

#include <QHash>
#include <QList>
#include <QPointer>

class MessageItem;
class QtMaterialComboBox;

class PageMessage : public LogListPage
{
    Q_OBJECT

public:
    PageMessage(const QString &id, const QString &name, QWidget *parent);

    // The rows, top to bottom.
    QList<MessageItem *> rows() const;

private slots:
    void comboBoxChange(int index);

private:
    void reload() override;
    void resetFilters() override;
    int markedCount() const override;
    bool isListEmpty() const override;
    bool deleteMarked() override;
    QStringList exportHeaders() const override;
    bool writeExport(WorkbookExport &out) override;

    QList<int> markedIds() const;
    // Each fills its filter with the names in the project now; names that cannot be read leave the last ones known
    // in place, to be read again once the project can be read. False when the read failed.
    bool fillNameFilters();
    bool fillRoomFilter();
    // The project can be read again after a failed read: the names and the list are read anew.
    void readAgain();

    QtMaterialComboBox *comboBoxType = nullptr;
    QtMaterialComboBox *comboBoxStatus = nullptr;
    QtMaterialComboBox *comboBoxRoom = nullptr;
    // What each filter text takes to draw in the boxes' font, measured once.
    QHash<QString, int> textWidths;
    QList<QPointer<MessageItem>> built;
    // The type, status and room codes of the list shown: a list that cannot be read again for the same filters
    // stays as it is rather than giving way to nothing.
    QList<int> shownFilter;
    bool namesRead = false;
    bool roomsRead = false;
    bool listRead = true;
};
