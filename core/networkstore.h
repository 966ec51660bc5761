#pragma once
// The project's network record (tbl_network), the history of gateways used (tbl_ip_port_mac), the servers and
// domains offered for choice (tbl_server_ip, tbl_domain) and the database version (tbl_version), as the network
// and about pages read and write them. Reads answer what they found or that they failed (StoreRead).

#include "core/storeread.h"

#include <QString>
#include <QStringList>

#include <optional>

// The columns of the one tbl_network row that the network page edits (all but id and host_ip).
struct NetworkRecord
{
    int subnetId = 0;
    int deviceId = 0;
    QString ipPortMac;
    QString password;
    QString serverIp;
    QString domainName;
    int serverType = 0;
    QString staticServerIp;
    QString staticDomain;
};

namespace NetworkStore {

// The first tbl_network row; none when there is none.
StoreRead<std::optional<NetworkRecord>> read();

// Stores the record into every tbl_network row and, when its MAC is not empty, records that MAC with the password
// in the gateway history as used now (the MAC's row updated, else a new row), as one transaction.
[[nodiscard]] bool save(const NetworkRecord &record, QString &error);

// The gateway MACs of the history, the most recently used first.
StoreRead<QStringList> gatewayMacs();
// The stored password of the MAC; none when the history does not hold it.
StoreRead<std::optional<QString>> gatewayPassword(const QString &mac);

// The aliases of the known servers and the known domains, in table order.
StoreRead<QStringList> serverAliases();
StoreRead<QStringList> serverDomains();
// The alias under which a server address is known; empty when none.
StoreRead<QString> serverAliasOfAddress(const QString &address);
// The address of the server known under the alias; none when no server is.
StoreRead<std::optional<QString>> serverAddressOfAlias(const QString &alias);

// The version text of the project database; empty without a version row.
StoreRead<QString> databaseVersion();

} // namespace NetworkStore
