/*
 * Lighting kind of the placement tab. It reads the room's light channel rows and turns each into a
 * zeroed light position record carrying id, room, remark and on-state icon. The base class's key,
 * text and icon questions are answered from these records, and positions go through
 * PlacementStore's light statements.
 */
#include "pages/view3d/pagesetting3dviewmanagerlighting.h"

#include "core/devicestore.h"
#include "core/placementstore.h"
#include "devicelink/messagerecords.h"

#include <cstring>

namespace {

const PlacementTab::Statements lightStatements = {
    PlacementStore::loadLightPosition,
    PlacementStore::saveLightPosition,
};

} // namespace

PageSetting3DViewManagerLighting::PageSetting3DViewManagerLighting(QWidget *parent)
    : PlacementTabOf(lightStatements, parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSetting3DViewManagerLighting");
}

void PageSetting3DViewManagerLighting::appendDevices(int roomId)
{
    // Lights that cannot be read are not placed; the connection has logged why.
    const StoreRead<QVector<LightChannelRow>> lights = DeviceStore::roomLightRows(roomId);
    if (!lights.ok())
        return;
    for (const LightChannelRow &light : *lights) {
        lightPositionRecord record;
        // Zeroing leaves the position at (0, 0) and dragging false until loadRoom sets the stored
        // position.
        std::memset(&record, 0, sizeof(record));
        record.light_id = light.lightId;
        record.room_id = light.roomId;
        copyRecordText(record.light_remark, light.remark);
        copyRecordText(record.icon_name_of_light_on, light.iconOn);
        m_records.append(record);
    }
}

int PageSetting3DViewManagerLighting::keyAt(int index) const
{
    return m_records.at(index).light_id;
}

QString PageSetting3DViewManagerLighting::textAt(int index) const
{
    return QString::fromUtf8(m_records.at(index).light_remark);
}

QString PageSetting3DViewManagerLighting::iconPathAt(int index) const
{
    QString name = QString::fromUtf8(m_records.at(index).icon_name_of_light_on);
    // Icon names may come with or without the extension: "lamp_on" becomes
    // ":/myImages/png/light/lamp_on.png".
    if (!name.contains(".png"))
        name += ".png";
    return tr(":/myImages/png/light/") + name;
}
