/*
 * Fills a placement tab with one kind of climate device in a room. appendDevices reads the rows
 * through ClimateStore and turns each row into a zeroed position record. The index accessors then
 * read those records back for the list: keyed by air_conditioner_no, labelled by the remark, each
 * with the tab's one icon.
 */
#include "pages/view3d/climateplacementtab.h"

#include "core/climatestore.h"
#include "core/placementstore.h"
#include "devicelink/messagerecords.h"
#include "devicelink/stationhub.h"

#include <cstring>

namespace {

PlacementTab::Statements climateStatements()
{
    return {
        PlacementStore::loadClimatePosition,
        PlacementStore::saveClimatePosition,
    };
}

} // namespace

ClimatePlacementTab::ClimatePlacementTab(ClimateKind kind, const QString &iconPath, QWidget *parent)
    : PlacementTabOf(climateStatements(), parent), m_kind(kind), m_iconPath(iconPath)
{
}

void ClimatePlacementTab::appendDevices(int roomId)
{
    const StoreRead<QList<ClimateRow>> rows = ClimateStore::loadRows(roomId, m_kind);
    // The devices that cannot be read are not placed; the tab says so when the room is loaded.
    if (!rows.ok()) {
        // On a failed read nothing is appended, so the list keeps only what was already in it.
        StationHub::toastReadFailed(tr("Read failed!"));
        return;
    }
    for (const ClimateRow &row : *rows)
        append(row);
}

void ClimatePlacementTab::append(const ClimateRow &row)
{
    airConditionerPositionRecord record;
    // Zeroing first leaves at 0 every field the row does not set.
    std::memset(&record, 0, sizeof(record));
    record.air_conditioner_no = row.number;
    record.room_id = row.roomId;
    copyRecordText(record.remark, row.remark);
    m_records.append(record);
}

int ClimatePlacementTab::keyAt(int index) const
{
    return m_records.at(index).air_conditioner_no;
}

QString ClimatePlacementTab::textAt(int index) const
{
    return QString::fromUtf8(m_records.at(index).remark);
}

QString ClimatePlacementTab::iconPathAt(int) const
{
    return m_iconPath;
}
