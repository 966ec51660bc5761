#pragma once
// The banner a page shows at its top while its device panels read their devices: it pulls down in four steps,
// spins while the panels work, tells when the same view was last refreshed, and says "Refresh Successfully"
// before it hides again. The time of every refresh is kept per view in tbl_last_update.
//
// Keys: "all_lightings", "all_airConditioners", "all_floorHeatings" for the device-kind pages and "%d_lighting",
// "%d_airConditioner", "%d_floorHeating" with the room id for a room's tabs.

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class ProgressIndicator;
class QtMaterialLabel;

class RefreshingCtrl : public QWidget
{
    Q_OBJECT

public:
    // The station's interval of the growing and hiding steps, in ms.
    static constexpr int StepInterval = 100;

    // stepMs: the interval of the growing and hiding steps; tests make it shorter or longer.
    explicit RefreshingCtrl(QWidget *parent, int stepMs = StepInterval);

    // Shows the banner from 20 px (also when it is still shown from an earlier start), the previous refresh time
    // of key (now, for the key's first refresh), and stores now as the key's refresh time.
    void startRefresh(const QString &lastUpdateId);
    // The two halves of startRefresh, for a host that puts its view on screen between them: storing the time
    // commits to the disk, which may take a while.
    void showRefreshStart(const QString &lastUpdateId);
    void storeRefreshTime(const QString &lastUpdateId);
    // As storeRefreshTime, but the time is kept to be stored later (DeviceStore::keepLastUpdateTime): the next
    // start shows it all the same.
    void keepRefreshTime(const QString &lastUpdateId);

    // The moment in the form the banner stores and shows ("Fri Dec 11 00:02:08 2026").
    static QString timeText(const QDateTime &moment);

    // Whether a growing or hiding step is still due.
    bool isStepping() const { return growTimer.isActive() || hideTimer.isActive(); }

public slots:
    // delay true: the panels have finished; "Refresh Successfully", hidden four steps later (a hidden banner
    // stays hidden). delay false: a page or tab change; hidden at once.
    void stopRefresh(bool delay);
    void stopRefresh();
    // The growing step and the hiding step, run by their timers.
    void loading();
    void delay();

private:
    QtMaterialLabel *labelStatus;
    QtMaterialLabel *labelLastUpdate;
    ProgressIndicator *spinner;
    const int stepInterval;
    int tickCount = 0;
    QTimer growTimer;
    QTimer hideTimer;
};
