/*
 * Gives each test a temporary home folder for its settings and reads settings files straight from
 * disk. useFreshHome points the environment and QSettings at the folder and must run before any
 * settings are read; settingWritten then checks the resulting INI files line by line.
 */
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace testenv {

void useFreshHome(const QTemporaryDir &dir)
{
    const QString home = dir.path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(".config").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home).filePath(".local/share").toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(home).filePath(".config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir(home).filePath(".config"));
    // These two names choose the settings file's name below .config.
    QCoreApplication::setOrganizationName("ORV");
    QCoreApplication::setApplicationName("Zoduv");
}

bool settingWritten(const QString &iniFile, const QByteArray &group, const QByteArray &key)
{
    QFile ini(iniFile);
    if (!ini.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = ini.readAll().split('\n');
    // The header line must match "[group]" exactly. If it is absent, header is -1 and the loop's
    // header >= 0 check returns false.
    const int header = lines.indexOf('[' + group + ']');
    for (int i = header + 1; header >= 0 && i < lines.size() && !lines.at(i).startsWith('['); ++i) {
        // The key matches only when written as "key=", so a key of x does not match "xy=1".
        if (lines.at(i).startsWith(key + '='))
            return true;
    }
    return false;
}

const char defaultProjectList[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<general>\n"
                                  "    <project>\n"
                                  "        <name>Home</name>\n"
                                  "        <indoor_temperature_low>20</indoor_temperature_low>\n"
                                  "        <indoor_temperature_high>35</indoor_temperature_high>\n"
                                  "        <network_type>0</network_type>\n"
                                  "    </project>\n"
                                  "    <current>\n"
                                  "        <name>Home</name>\n"
                                  "    </current>\n"
                                  "</general>\n";

} // namespace testenv
