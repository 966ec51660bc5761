/*
 * Builds the rows and picture files of a room series from a room template. addSeries reads the
 * template's picture, lights and panels once, finds or adds the region and floor by name, then
 * adds each room with its devices inside one SqlTransaction. New room, light and panel ids come
 * from IdPools, each filled by one read of the ids in use. Room names come from numberedRoomName,
 * and picture files written on the way are listed so that a failed series can delete them after
 * its rollback.
 */
#include "core/roomcreation.h"

#include "core/cppsqlite3db.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "core/recordid.h"
#include "core/roomstore.h"
#include "core/sqltransaction.h"
#include "core/templatestore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QVector>

IdPool::IdPool(const QVector<int> &used, int start) : m_next(start)
{
    for (int id : used)
        m_used.insert(id);
}

// Skips every used id from where the last call stopped, and records the id it returns so that the
// next call moves past it. Example: used {1, 2, 4} and start 1 give 3, then 5, then 6.
int IdPool::take()
{
    while (m_used.contains(m_next))
        ++m_next;
    m_used.insert(m_next);
    return m_next;
}

namespace {

// The decimal text of digits (ASCII, leading zeros allowed) plus n >= 0, without leading zeros.
QString addDecimal(const QString &digits, int n)
{
    QString result = digits;
    qint64 carry = n;
    // Adds n into the last digit and carries leftwards, stopping once nothing is left to carry.
    // Example: "99" plus 5 makes 9+5=14, leaving 4 and carry 1, then 9+1=10, leaving 0 and carry
    // 1; the leftover carry is prepended, giving "104". Carry is 64-bit, so a digit plus an n near
    // the int limit cannot overflow.
    for (int i = result.size() - 1; i >= 0 && carry > 0; --i) {
        const qint64 sum = result.at(i).digitValue() + carry;
        result[i] = QChar('0' + int(sum % 10));
        carry = sum / 10;
    }
    if (carry > 0)
        result.prepend(QString::number(carry));
    // Leading zeros of the input are dropped down to one digit: "09" plus 0 gives "9", and "00"
    // plus 0 gives "0".
    while (result.size() > 1 && result.startsWith('0'))
        result.remove(0, 1);
    return result.isEmpty() ? QString::number(n) : result;
}

struct TemplateLight
{
    int type;
    QString remark;
    QString onPicture;
    QString offPicture;
};

// The off picture of a light's on picture: the text before the first "on" followed by "off".
QString offPictureOf(const QString &onPicture)
{
    // Example: "lamp_on" gives "lamp_off". A name without "on" comes back unchanged, so the light
    // then shows the same picture on and off.
    const int at = onPicture.indexOf("on");
    return at < 0 ? onPicture : onPicture.left(at) + "off";
}

// A picture of the series. Not through QSaveFile: its flush to disk per file made a series of a thousand rooms
// take seconds, and a series that fails removes the pictures it wrote (the rows never commit without them).
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write fails the file. Close flushes the buffer, so error() is checked only after it,
    // which also catches a failure of that flush.
    const bool whole = file.write(bytes) == bytes.size();
    file.close();
    return whole && file.error() == QFileDevice::NoError;
}

} // namespace

QString numberedRoomName(const QString &name, int i)
{
    int start = name.size();
    while (start > 0 && name.at(start - 1).isDigit())
        --start;
    if (start == name.size())
        return i == 0 ? name : QString::asprintf("%s%d", name.toUtf8().constData(), i);
    QString digits;
    // Each trailing digit is rewritten as ASCII from its digit value, as addDecimal expects.
    // Example: "A09" with i 1 has start 1 and becomes "A" plus "10".
    for (int k = start; k < name.size(); ++k)
        digits += QChar('0' + name.at(k).digitValue());
    return name.left(start) + addDecimal(digits, i);
}

bool RoomStore::addSeries(const RoomSeries &series, QString &error)
{
    // A failed read passes on the store's error, while a template row that is missing names the
    // template id instead.
    const StoreRead<std::optional<RoomTemplateRow>> templateRow = TemplateStore::read(series.templateId);
    if (!templateRow.ok()) {
        error = templateRow.error();
        return false;
    }
    if (!templateRow->has_value()) {
        error = QStringLiteral("no room template %1").arg(series.templateId);
        return false;
    }
    const QString templatePicture = (*templateRow)->iconName;

    // The template is read once for the whole series; rooms made from what could not be read would lack devices.
    const StoreRead<QVector<TemplateLightRow>> lightRows = TemplateStore::lights(series.templateId);
    const StoreRead<QVector<TemplatePanelRow>> panelRows = TemplateStore::panels(series.templateId);
    if (!lightRows.ok() || !panelRows.ok()) {
        error = lightRows.ok() ? panelRows.error() : lightRows.error();
        return false;
    }
    QVector<TemplateLight> lights;
    for (const TemplateLightRow &row : *lightRows)
        lights.append({row.type, row.remark, row.iconName, offPictureOf(row.iconName)});
    QStringList panels;
    for (const TemplatePanelRow &row : *panelRows)
        panels.append(row.remark);

    // A project picture is copied to every room: decoded and encoded once, written per room.
    bool copyPicture = false;
    QString folder;
    QByteArray pictureBytes;
    // Only a template picture whose name contains "photo" is copied from the project folder; any
    // other picture name is stored as it is on every room. Once the folder exists, each room is
    // named photo_Room_<id> even when the source did not load, but a file is written only when
    // bytes were encoded.
    if (templatePicture.contains("photo")) {
        QString project;
        getCurrentProjectName(project);
        folder = projectFolderPath(project);
        if (QDir(folder).exists()) {
            copyPicture = true;
            const QString source =
                folder + "/" + (templatePicture.contains(".png") ? templatePicture : templatePicture + ".png");
            QImage image;
            if (QFile::exists(source) && image.load(source)) {
                QBuffer buffer(&pictureBytes);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
            }
        }
    }

    SqlTransaction transaction;
    if (!transaction.isOpen()) {
        error = gDatabase.lastErrorText();
        return false;
    }
    QStringList written;
    // A lookup that fails is not taken for a missing name: that would add the region or floor twice.
    bool ok = true;

    // A new region gets the lowest free region id only when the lookup worked and found no region
    // of that name. The floor below is looked up within that region.
    int regionId = 0;
    const StoreRead<std::optional<int>> region = RoomStore::findRegion(series.regionName);
    ok = region.ok();
    if (!ok) {
        error = region.error();
    } else if (region->has_value()) {
        regionId = **region;
    } else {
        const StoreRead<int> next = nextRegionId();
        ok = next.ok();
        if (ok) {
            regionId = *next;
            ok = RoomStore::addRegion(series.regionName, regionId, error);
        } else {
            error = next.error();
        }
    }
    int floorId = 0;
    if (ok) {
        const StoreRead<std::optional<int>> floor = RoomStore::findFloor(series.floorName, regionId);
        ok = floor.ok();
        if (!ok) {
            error = floor.error();
        } else if (floor->has_value()) {
            floorId = **floor;
        } else {
            const StoreRead<int> next = nextFloorId();
            ok = next.ok();
            if (ok) {
                floorId = *next;
                ok = RoomStore::addFloor(series.floorName, floorId, regionId, error);
            } else {
                error = next.error();
            }
        }
    }

    if (ok && series.count > 0) {
        // Ids that could not be read could be handed out twice.
        const StoreRead<QVector<int>> usedRooms = RoomStore::usedIds();
        // A pool whose read failed gets no ids, but ok then turns false and the loop takes nothing
        // from it.
        IdPool roomIds(usedRooms.ok() ? *usedRooms : QVector<int>(), 1);
        const StoreRead<QVector<int>> usedLights = DeviceStore::usedLightIds();
        const StoreRead<QVector<int>> usedPanels = DeviceStore::usedPanelIds();
        IdPool lightIds(usedLights.ok() ? *usedLights : QVector<int>(), 1);
        IdPool panelIds(usedPanels.ok() ? *usedPanels : QVector<int>(), 1);
        ok = usedRooms.ok() && usedLights.ok() && usedPanels.ok();
        if (!ok)
            error = !usedRooms.ok() ? usedRooms.error() : !usedLights.ok() ? usedLights.error() : usedPanels.error();
        for (int i = 0; ok && i < series.count; ++i) {
            const int roomId = roomIds.take();
            QString picture = templatePicture;
            if (copyPicture) {
                picture = QString("photo_Room_%1").arg(roomId);
                if (!pictureBytes.isEmpty()) {
                    const QString path = folder + "/" + picture + ".png";
                    // Each path is recorded as soon as it is written, so the failure path removes
                    // exactly the files this series made and no other pictures.
                    ok = writeFile(path, pictureBytes);
                    if (ok)
                        written << path;
                    else
                        error = QStringLiteral("%1 could not be written").arg(path);
                }
            }
            const QString name = series.numbered ? numberedRoomName(series.roomName, i) : series.roomName;
            ok = ok && RoomStore::add({roomId, name, picture, floorId, regionId, series.templateId}, error);
            for (const TemplateLight &light : qAsConst(lights)) {
                // The id is taken even when ok is false, but no row is written then. A type 2
                // light writes three rows, rgb 1, 2 and 3, under one id, and any other light
                // writes one row with rgb 0. Example: one type 2 light and one other light give
                // each room four rows and two light ids.
                const int lightId = lightIds.take();
                const QList<int> channels = light.type == 2 ? QList<int>{1, 2, 3} : QList<int>{0};
                for (int rgb : channels)
                    ok = ok && DeviceStore::addUnaddressedLightRow(roomId, lightId, light.type, light.remark,
                                                                   light.onPicture, light.offPicture, rgb, error);
            }
            for (const QString &remark : qAsConst(panels))
                ok = ok && DeviceStore::addPanel(roomId, panelIds.take(), remark, 0, 0, error);
        }
    }

    // A failed commit rolls back by itself, and so does the guard of a series that failed.
    if (ok && transaction.commit())
        return true;
    // Only a failed commit reaches here with error unset, so the database's text is used; any
    // earlier failure has already set error.
    if (ok)
        error = gDatabase.lastErrorText();
    transaction.rollback();
    for (const QString &path : qAsConst(written))
        QFile::remove(path);
    return false;
}
