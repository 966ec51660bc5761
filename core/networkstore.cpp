/*
 * Reads and writes the project's network settings, gateway history, server choices and database
 * version through the shared connection gDatabase. Reads go through the shared row helpers and
 * hand back the read's failure as it came. save alone writes, inside one SqlTransaction that it
 * commits only after every write has succeeded. Failures of a write step report the connection's
 * last error text.
 */
#include "core/networkstore.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "core/sqltransaction.h"

#include <QDateTime>
#include <QSqlQuery>

namespace NetworkStore {

namespace {

// Copies the connection's last error into error and answers false, so each failing write step ends
// in one return.
bool fail(QString &error)
{
    error = gDatabase.lastErrorText();
    return false;
}

// The named column of every row the statement gives, as text, in the order the statement gives
// them.
StoreRead<QStringList> column(const QString &sql, const QVariantList &values, const QString &name)
{
    return readStoreRows<QStringList>(sql, values,
                                      [&name](const QSqlQuery &query) { return queryColumnText(query, name); });
}

// The named column of the first row only; none when the statement gives no row.
StoreRead<std::optional<QString>> firstText(const QString &sql, const QVariantList &values, const QString &name)
{
    return readStoreFirstRow<QString>(sql, values,
                                      [&name](const QSqlQuery &query) { return queryColumnText(query, name); });
}

} // namespace

// Only the first row is mapped; any further tbl_network rows are ignored here, though save writes
// them all.
StoreRead<std::optional<NetworkRecord>> read()
{
    return readStoreFirstRow<NetworkRecord>("select * from tbl_network", {}, [](const QSqlQuery &row) {
        NetworkRecord record;
        record.subnetId = queryColumnInt(row, "subnet_id");
        record.deviceId = queryColumnInt(row, "device_id");
        record.ipPortMac = queryColumnText(row, "ip_port_mac");
        record.password = queryColumnText(row, "password");
        record.serverIp = queryColumnText(row, "server_ip");
        record.domainName = queryColumnText(row, "domain_name");
        record.serverType = queryColumnInt(row, "server_type");
        record.staticServerIp = queryColumnText(row, "static_server_ip");
        record.staticDomain = queryColumnText(row, "static_domain");
        return record;
    });
}

bool save(const NetworkRecord &record, QString &error)
{
    SqlTransaction transaction;
    if (!transaction.isOpen())
        return fail(error);
    // An empty MAC leaves the gateway history untouched; only tbl_network is written.
    if (!record.ipPortMac.isEmpty()) {
        // Fixed-width digits from year down to second, so comparing these texts orders them by
        // time, which the "order by update_time desc" of gatewayMacs relies on.
        const QString now = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
        const StoreRead<bool> known =
            readStoreHasRow("select id from tbl_ip_port_mac where ip_port_mac=?", {record.ipPortMac});
        // A failed lookup returns the read's own error, not the connection's last error.
        if (!known.ok()) {
            error = known.error();
            return false;
        }
        const bool written =
            *known ? gDatabase.execSql("update tbl_ip_port_mac set password=?,update_time=? where ip_port_mac=?",
                                       {record.password, now, record.ipPortMac})
                   : gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) values(?,?,?)",
                                       {record.ipPortMac, record.password, now});
        if (!written)
            return fail(error);
    }
    // No where clause: every row takes the record; on an empty table nothing is stored.
    if (!gDatabase.execSql("update tbl_network set subnet_id=?,device_id=?,ip_port_mac=?,password=?,server_ip=?,"
                           "domain_name=?,server_type=?,static_server_ip=?,static_domain=?",
                           {record.subnetId, record.deviceId, record.ipPortMac, record.password, record.serverIp,
                            record.domainName, record.serverType, record.staticServerIp, record.staticDomain}) ||
        !transaction.commit())
        return fail(error);
    return true;
}

StoreRead<QStringList> gatewayMacs()
{
    return column("select ip_port_mac from tbl_ip_port_mac order by update_time desc", {}, "ip_port_mac");
}

StoreRead<std::optional<QString>> gatewayPassword(const QString &mac)
{
    return firstText("select password from tbl_ip_port_mac where ip_port_mac=?", {mac}, "password");
}

StoreRead<QStringList> serverAliases()
{
    return column("select alias from tbl_server_ip", {}, "alias");
}

StoreRead<QStringList> serverDomains()
{
    return column("select domain from tbl_domain", {}, "domain");
}

StoreRead<QString> serverAliasOfAddress(const QString &address)
{
    // Of several servers sharing an address, the first row's alias wins; no row gives the same
    // empty text as a stored empty alias.
    const StoreRead<std::optional<QString>> alias =
        firstText("select alias from tbl_server_ip where ip=?", {address}, "alias");
    if (!alias.ok())
        return StoreFailure{alias.error()};
    return alias->value_or(QString());
}

StoreRead<std::optional<QString>> serverAddressOfAlias(const QString &alias)
{
    return firstText("select ip from tbl_server_ip where alias=?", {alias}, "ip");
}

StoreRead<QString> databaseVersion()
{
    const StoreRead<std::optional<QString>> version = firstText("select version from tbl_version", {}, "version");
    if (!version.ok())
        return StoreFailure{version.error()};
    return version->value_or(QString());
}

} // namespace NetworkStore
