#pragma once
// The message strip below the home page: the guest-message model's calls of this run (every guest request
// announced during this run, through a filter of the model), refreshed and removed as the model's rows are; each
// announcement of a call known for what it is sounds its tone, and each new alarm is queued in the alarm dialog,
// which pops up. A call shown from its frame alone (its panel and message could not be looked up yet) sounds
// nothing until it is stored and known: then it is announced as new. The dialog is made with the first alarm (or
// the first ask for it): a station that sees no alarm never builds its form.

#include "devicelink/messagerecords.h"
#include "model/guestmessagefilter.h"
#include "pages/messages/alarmdlg.h"
#include "pages/messages/messagetone.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QVector>
#include <QWidget>

#include <memory>

class MessageItem;
class QtMaterialCanvas;
class QtMaterialGroupBox;

class MessageBar : public QWidget
{
    Q_OBJECT

public:
    // The strip of model's calls; the model outlives the strip.
    MessageBar(GuestMessageModel *model, QWidget *parent);
    ~MessageBar() override;

    // The rows, top to bottom: how many, and the entry each shows.
    int rowCount() const { return rowList.size(); }
    // The strip's part of the model.
    const GuestMessageFilter &rows() const { return calls; }
    messageRecord rowRecord(int position) const;
    // The widget that draws a row while the row is around the view; none for a row far from it. Only rows near
    // the view have widgets: a busy run adds tens of thousands of rows, and every paint walks the strip's widgets.
    MessageItem *rowWidget(int position) const;
    // How many rows have widgets now.
    int rowWidgetCount() const;
    // The grid cell of a row.
    int gridRowAt(int position) const;
    // The alarm dialog, made now if no alarm has made it yet.
    AlarmDlg &alarmDialog();

    // What the rows have cost so far: row widgets put in place (when made for a row coming into view, and again
    // when their row moves or the strip's width changes) and passes that sized the rows container (at most one per
    // pass of the event loop, however many rows it added).
    int rowPlacements() const { return placements; }
    int layoutPasses() const { return passes; }

public slots:
    // Another project's stored entries are no business of this one's alarm queue; its rows go with the model's.
    // The calls not saved yet stay in the strip and the queue until they are stored in their own project.
    void slotsProjectStateChanged(QString projectName);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row of the strip, at the same position as in its filter of the model (kept inline in 8 bytes: a run of
    // months has hundreds of thousands). Its widget, while it is around the view, is found by its key.
    struct Row
    {
        quint32 key;
        qint32 gridRow;
    };

    // The model's news: rows appended, changed, removed, or all of them replaced.
    void addRows(int first, int last);
    void refreshRows(int first, int last);
    void takeModelRows();
    // A row was announced: its tone, and a new alarm for the dialog.
    void announced(int row, bool isNew);
    void popUpAlarmDialog();
    // The positions of the rows in or near the view: a screenful above and below what the strip shows, so that
    // scrolling never uncovers a row that is not drawn yet. Empty (first > last) when there are none.
    QPair<int, int> positionsInView() const;
    // Gives the rows around the view their widgets and takes them from the rows that left it. After a removal
    // every row is looked at, since the rows that had widgets have moved; otherwise only the ones that had them.
    void showRowsInView(bool afterRemoval = false);
    void makeRowWidget(int position);
    // Drops the widget of the row of key.
    void dropRowWidget(quint32 key);
    MessageItem *itemAt(int position) const { return items.value(rowList.at(position).key, nullptr); }
    QRect rowRect(int position) const;
    void placeRow(int position);
    // Takes the rows at the given positions out (positions ascending) and closes the gap they leave.
    void removeRows(const QList<int> &positions);
    // The container is sized once per pass, after the pass has added all its rows.
    void requestLayout();
    void applyLayout();

    GuestMessageModel *model;
    GuestMessageFilter calls;
    std::unique_ptr<AlarmDlg> alarmDlg;
    MessageTone tone;
    QtMaterialCanvas *canvas = nullptr;
    QtMaterialGroupBox *rowsBox = nullptr;
    // The model's rows top to bottom, with what only the strip keeps for them.
    QVector<Row> rowList;
    // The widgets of the rows around the view, by their rows' keys.
    QHash<quint32, MessageItem *> items;
    // The grid row the next new row takes: below every row ever added, so a removed middle row never leaves a
    // cell that a new row would share.
    int nextGridRow = 0;
    int placedWidth = -1;
    bool layoutRequested = false;
    bool raiseRequested = false;
    // The positions that may have widgets: the rows around the view when it last moved, and the rows added in
    // view since. A jump of the view has only these to clear.
    int shownFirst = 0;
    int shownLast = -1;
    int placements = 0;
    int passes = 0;
    // Where the rows go in the container, as the style's margins put them; asked again once the container changes.
    mutable QRect rowArea;
    mutable bool rowAreaKnown = false;
};
