#pragma once
// What staff and the log are told of answered guest calls that are not safe yet: calls the journal could not take
// (they live in memory only until their rows are stored), and a journal set aside because the database beside it
// was replaced. A journal that cannot be written is one episode from its first failure until a write to it goes
// through again, the project is left or the station ends: staff see one toast for it, and the log names its first
// failure and, at its end, its counts, however many writes failed meanwhile.

#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

class GuestCallNotices : public QObject
{
    Q_OBJECT

public:
    GuestCallNotices() = default;
    ~GuestCallNotices() override;
    GuestCallNotices(const GuestCallNotices &) = delete;
    GuestCallNotices &operator=(const GuestCallNotices &) = delete;

    // A write to the journal of the project database `project` failed for why; failed says what failed, for the
    // log ("could not be synced to disk"). answered: the calls this failure leaves in memory only (0 for a mark, a
    // sync or a removal that failed).
    void journalFailed(const QString &project, const QString &failed, const QString &why, int answered);
    // As above, with the arrivals of the calls left in memory only: a call counted once however often its write is
    // tried again in the episode.
    void journalFailed(const QString &project, const QString &failed, const QString &why,
                       const QVector<quint64> &answered);
    // The journal of a project is written at its second place (used) because something that is not the station's
    // journal stands at its first (blocked): named in the log and told to staff, once per place blocked.
    void journalDisplaced(const QString &blocked, const QString &used);
    // A write to that journal went through: the episode, if any, ends.
    void journalWritten();
    // The project is left or the station ends: the episode, if any, ends here.
    void endEpisode();
    // Staff were told of the episode otherwise (the calls kept in memory, counted): its own toast is not shown.
    void toldOtherwise() { told = true; }

    // The journal found beside project was written for another database file and was set aside to aside (when
    // moved is false, aside says why it could not be moved, and the journal is left where it is).
    void journalSetAside(const QString &project, const QString &aside, bool moved);

    // The present episode, for tests and for what is told beside it.
    bool journalFailing() const { return failing; }
    int answeredNotDurable() const { return notDurable; }

    // The name of a project's journal as staff read it.
    static QString journalShown(const QString &project);

private:
    bool failing = false;
    bool told = false;
    QString failingProject;
    QString firstWhy;
    int notDurable = 0;
    int failures = 0;
    QSet<quint64> countedArrivals;
    QSet<QString> displacedTold;
};
