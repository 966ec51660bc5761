#pragma once
// The exchange with the gateway of the local network over the bus: the search (the frame the module sends while
// its PRG button is held), Get (read its server settings, sub-command 0x08, then its domain, 0xBC) and Set (write
// them, 0x09, then for a domain 0xBD), each step resent every retry interval until it is answered or its tries
// are spent. The settings it writes and the address it talks to are the form's as they stand at each send and
// each reply (the form reader); what it finds, its waiting and its outcome it announces by the signals below.
//
// The exchange reads the bus itself, and only while its form is shown (setFormShown): frames that come while no form
// is in front of the user are not taken, whatever they are. A Get or Set under way when the form goes out of view
// keeps its retries and ends as it would with a gateway that stopped answering.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class BusFrame;

class GatewayExchange : public QObject
{
    Q_OBJECT

public:
    // The gateway's server setting.
    enum ServerType { Disable = 0, ServerIp = 1, Domain = 2 };
    enum class Failure {
        GetRefused,    // the gateway answered the read with a failing status
        SetRefused,    // the gateway answered the write with a failing status
        DomainRefused, // the gateway answered the domain write with a failing status
        GetTimedOut,   // Get's tries are spent
        SetTimedOut    // Set's tries are spent
    };
    Q_ENUM(Failure)

    // What the form holds when the exchange asks: the gateway's bus address and the settings a Set writes.
    struct Form
    {
        int subnetId = 0;
        int deviceId = 0;
        // The server as typed or chosen: an alias is written as its address.
        QString server;
        QString password;
        ServerType serverType = Disable;
        QString domain;
    };

    static constexpr quint16 defaultPort = 6000;

    explicit GatewayExchange(QObject *parent = nullptr);
    ~GatewayExchange() override;

    // Read at every send and at every reply, so that what the user or a reply changed counts from then on.
    void setFormReader(std::function<Form()> reader);

    // Back to the start: the port of the last read forgotten, the search disarmed, no wait.
    void reset();
    // The next search frame with a gateway's mark fills the form and starts Get.
    void armSearch();
    // Writes the form to the gateway; the database is the caller's once the gateway has confirmed.
    void startSet();
    // Ends any wait: both timers stopped, counters and flags cleared.
    void stopWaiting();

    // Whether the form the exchange works for is in front of the user; the exchange listens to the bus exactly
    // then. Nothing else changes: the search stays armed, and a Get or Set under way goes on with its retries.
    void setFormShown(bool shown);
    bool isListening() const { return formShown; }

    // Test seam: the period of the Get and Set retries (2000 ms).
    void setRetryInterval(int milliseconds);

    bool isSearchArmed() const { return searchArmed; }
    // The gateway's server port as last read (6000 until then); a Set writes it back.
    quint16 gatewayPort() const { return port; }
    const QTimer &getTimer() const { return getNetworkTimer; }
    const QTimer &setTimer() const { return setNetworkTimer; }

public slots:
    // One tick of Get and of Set: a send, or the end of the wait.
    void getTick();
    void setTick();

signals:
    // The wait for the gateway starts (true) or ends (false).
    void waitingChanged(bool waiting);
    // An armed search heard the gateway at this address with this MAC ("XX-XX-XX-XX-XX-XX-XX-XX"); Get starts
    // right after, with the form as the receivers left it.
    void gatewayFound(int subnetId, int deviceId, const QString &mac);
    // Get read the server settings (the password ends at its first zero byte).
    void serverSettingsRead(const QString &address, const QString &password, int serverType);
    // Get read the domain.
    void domainRead(const QString &domain);
    // The gateway holds what Set wrote.
    void setConfirmed();
    void failed(GatewayExchange::Failure failure);

private:
    // A block of received bus data, as the hub hands it out; taken only while the exchange listens.
    void dataIsComming(quint8 *recvBuff, qlonglong recvLength);
    void handleSearchFrame(const BusFrame &frame);
    void handleGatewayReply(const BusFrame &frame);
    void completeSet();
    Form form() const;
    QString serverAddress(const QString &server) const;

    std::function<Form()> formReader;
    quint16 port = defaultPort;
    bool formShown = false;
    bool searchArmed = false;
    bool stepOneDone = false;
    bool finished = false;
    quint8 retries = 0;
    QTimer getNetworkTimer;
    QTimer setNetworkTimer;
};
