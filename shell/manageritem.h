#pragma once
// The picture tile of every grid: room and template cards, 3D-view cards, the device, mood, panel and message
// tiles of the managers, the add tile and the icon picker's tiles. Room cards of the home and rooms pages also
// show the room's pending guest messages of the day, one at a time: the rows of the guest-message model that the
// card's filter hands it (the grid gives each card one for its room); the card keeps no message of its own. The
// message line a card shows is taken from the model whenever the message on show is set (a new or changed
// message, a removal, each turn of the rotation); painting only draws what was taken.

#include "devicelink/messagerecords.h"
#include "model/guestmessagefilter.h"
#include "shell/dynamicwidget.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

class QPainter;
class QtMaterialIconButton;

// What a tile stands for, and so what it paints.
enum ManagerItemKind {
    AddTile = 0,
    RoomTemplateTile = 1,
    RoomTile = 2,
    View3DTile = 3,
    MessageTile = 4,
    LightTile = 5,
    AirConditionerTile = 6,
    FloorHeatTile = 7,
    MoodTile = 8,
    PanelTile = 9
};

class ManagerItem : public DynamicWidget
{
    Q_OBJECT

public:
    ManagerItem(int type, int id, const QString &name, const QString &iconName, bool editable, const QColor &background,
                int width, int height, QWidget *parent);
    ~ManagerItem() override;

    int id() const { return m_id; }
    int type() const { return m_type; }
    QString name() const { return m_name; }
    QString iconName() const { return m_iconName; }
    void setIconName(const QString &iconName);

    // A room card of the home or rooms page: the only tiles that show guest messages.
    bool tracksMessages() const;
    // The period in which a room card turns to its next message.
    static constexpr int RotationInterval = 3000;
    // The room's pending messages the card shows, one at a time, turning every rotationMs: a filter of the
    // guest-message model, which the card owns from now on. A card given none shows none.
    void setMessages(GuestMessageFilter *rows, int rotationMs = RotationInterval);
    GuestMessageFilter *messageRows() const { return m_rows; }
    // The messages the card rotates through, as they stand now.
    QList<messageRecord> messages() const;
    // Index of the message shown, -1 for none.
    int currentMessageIndex() const { return m_index; }
    QtMaterialIconButton *deleteButton() const { return m_deleteButton; }

    // The path the tile draws its picture from; empty when the kind has no picture or a user photo is missing.
    QString picturePath() const { return picturePathOf(m_type, m_iconName); }
    // The same for any tile kind and picture name. A name containing "photo" is the user's picture in the current
    // project's folder (".png" added when missing), drawn only when the folder and the file exist; other names are
    // the built-in pictures of the kind. Mood cards draw their pictures by the same rule (kind MoodTile).
    static QString picturePathOf(int type, const QString &iconName);

    // The rotation period setMessages gave.
    int rotationInterval() const { return m_rotationTimer.interval(); }
    // Whether the rotation timer runs: only while the card has messages to show, and until the tick that finds
    // none left.
    bool isRotating() const { return m_rotationTimer.isActive(); }

signals:
    // The tile was clicked (then signalsIconEdit follows).
    void signalsEdit(int type, int id);
    // The tile was clicked, with the name of its picture.
    void signalsIconEdit(QString iconName);
    // The delete button of an editable tile was clicked.
    void signalsDelete(int type, int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onPoll();
    void slotsPressed();
    // The filter's news: rows added (the newest is shown), a row announced again (shown), rows changed or gone.
    void rowsAdded(int last);
    void rowAnnounced(int row);
    void rowsChanged(int first, int last);
    void rowsGone();
    void pushButtonDelete_clicked();

private:
    int messageCount() const;
    void keepRotating();
    void clampIndex();
    // Takes the line of the message on show (its definition's text and picture) from the model, or clears it, then
    // repaints.
    void showMessageLine();
    // How much of the card's width, from its left edge, its parents show (all of it unless a parent cuts it off).
    int shownWidth() const;
    void paintMessageLine(QPainter &painter);

    int m_type;
    int m_id;
    QString m_name;
    QString m_iconName;
    bool m_editable;
    int m_index = -1;
    QPointer<GuestMessageFilter> m_rows;
    // What the message line draws: nothing while no message is on show or its definition is gone.
    struct MessageLine
    {
        bool shown = false;
        bool alarm = false;
        QString text;
        QString picture;
    };
    MessageLine m_line;
    // Where the title was last cut (shownWidth), -1 before the first paint.
    int m_titleRight = -1;
    // The line was not read while the card was out of sight: it is read when the card shows again.
    bool m_lineStale = false;
    QTimer m_rotationTimer;
    QtMaterialIconButton *m_deleteButton = nullptr;
};
