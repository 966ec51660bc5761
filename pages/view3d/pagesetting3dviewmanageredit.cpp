/*
 * Dialog that edits a room's 3D view. It holds a change-image icon and one placement tab each for
 * lighting, AC and floor heat, all stacked in one grid cell; the tab bar's current text decides
 * which of them shows. On page entry the room id comes as the first navigation parameter. The
 * dialog asks the stores which device kinds the room has, adds a bar entry and loads the matching
 * tab for each one, and hides the others. Pressing the icon picks a picture, shows it on all three
 * tabs and stores it; if storing fails, the stored picture is shown again.
 */
#include "pages/view3d/pagesetting3dviewmanageredit.h"

#include "core/climatestore.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/placementstore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/picturechoice.h"
#include "pages/view3d/pagesetting3dviewmanagerac.h"
#include "pages/view3d/pagesetting3dviewmanagerfloorheat.h"
#include "pages/view3d/pagesetting3dviewmanagerlighting.h"

#include <QEvent>
#include <QGridLayout>
#include <QPixmap>

PageSetting3DViewManagerEdit::PageSetting3DViewManagerEdit(const QString &id, const QString &name, QWidget *parent)
    : MyDialog(id, name, parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSetting3DViewManagerEdit");
    resize(400, 300);
    setWindowTitle(tr("Dialog"));

    tabs = new QtMaterialTabs(nullptr);
    tabs->setObjectName("tabs");
    labelChangeImage = new QtMaterialLabel(QString(), nullptr);
    labelChangeImage->setObjectName("labelChangeImage");
    labelChangeImage->setFixedSize(36, 36);
    labelChangeImage->setScaledContents(true);
    labelChangeImage->setPixmap(picturePixmap(tr(":/myImages/png/icon-system-edit.png")));
    labelChangeImage->setToolTip(tr("Change Image"));
    lightingTab = new PageSetting3DViewManagerLighting(nullptr);
    acTab = new PageSetting3DViewManagerAC(nullptr);
    floorHeatTab = new PageSetting3DViewManagerFloorHeat(nullptr);

    auto *grid = new QGridLayout;
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->setSpacing(20);
    grid->addWidget(labelChangeImage, 0, 0, Qt::AlignRight);
    // All three tabs share cell (1, 0); hiding AC and floor heat below leaves lighting as the one
    // shown at first.
    grid->addWidget(lightingTab, 1, 0);
    grid->addWidget(acTab, 1, 0);
    grid->addWidget(floorHeatTab, 1, 0);
    grid->addWidget(tabs, 2, 0);
    grid->setRowStretch(1, 1);
    setLayout(grid);
    acTab->hide();
    floorHeatTab->hide();

    connect(tabs, &QtMaterialTabs::currentChanged, this, &PageSetting3DViewManagerEdit::currentChanged);
    // The label's presses are caught through the event filter, which calls changeImage.
    labelChangeImage->installEventFilter(this);
    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &) { slotsPageEnter(prm1); });
}

void PageSetting3DViewManagerEdit::slotsPageEnter(QString roomId)
{
    // A page entry that arrives while this dialog is not shown does nothing.
    if (!isVisible())
        return;
    m_roomId = roomId.toInt();
    // Tabs are added again in the fixed order lighting, AC, floor heat, skipping any kind the room
    // lacks, so the index of a kind varies from room to room.
    tabs->clearTabs();

    const StoreRead<bool> hasLights = DeviceStore::roomHasLights(m_roomId);
    const StoreRead<bool> hasAirConditioners = ClimateStore::hasDevices(m_roomId, ClimateKind::AirConditioners);
    const StoreRead<bool> hasFloorHeatings = ClimateStore::hasDevices(m_roomId, ClimateKind::FloorHeatings);
    // A tab left out for want of a read is not a room without that kind of device.
    if (!hasLights.ok() || !hasAirConditioners.ok() || !hasFloorHeatings.ok())
        StationHub::toastReadFailed(tr("Read failed!"));
    // A failed read counts as no devices here, so its tab is hidden; the toast above is what tells
    // the user this is not a truly empty room.
    if (hasLights.ok() && *hasLights) {
        tabs->addTab(tr(":/myImages/png/edit_room/icon-room-lighting.png"), tr("Lighting"));
        lightingTab->loadRoom(m_roomId);
    } else {
        lightingTab->hide();
    }
    if (hasAirConditioners.ok() && *hasAirConditioners) {
        tabs->addTab(tr(":/myImages/png/edit_room/icon-room-ac.png"), tr("AC"));
        acTab->loadRoom(m_roomId);
    } else {
        acTab->hide();
    }
    if (hasFloorHeatings.ok() && *hasFloorHeatings) {
        tabs->addTab(tr(":/myImages/png/edit_room/icon-room-floorheat.png"), tr("Floor Heat"));
        floorHeatTab->loadRoom(m_roomId);
    } else {
        floorHeatTab->hide();
    }

    // With no kinds at all, nothing is selected and the bar itself is hidden.
    if (tabs->count() > 0)
        tabs->setCurrentTab(0);
    tabs->setVisible(tabs->count() > 0);
}

void PageSetting3DViewManagerEdit::currentChanged(int index)
{
    // The panel is chosen by the translated tab text, so these strings must match the ones passed
    // to addTab exactly. For example, with only AC present, index 0 has the text "AC" and only
    // acTab shows.
    const QString text = tabs->tabText(index);
    lightingTab->setVisible(text == tr("Lighting"));
    acTab->setVisible(text == tr("AC"));
    floorHeatTab->setVisible(text == tr("Floor Heat"));
}

// All three tabs draw the same room picture, so each one gets the same name.
void PageSetting3DViewManagerEdit::setIconName(const QString &iconName)
{
    lightingTab->setIconName(iconName);
    acTab->setIconName(iconName);
    floorHeatTab->setIconName(iconName);
}

bool PageSetting3DViewManagerEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == labelChangeImage && event->type() == QEvent::MouseButtonPress)
        changeImage();
    // The press still goes on to the base filter, so the label handles it as well.
    return MyDialog::eventFilter(watched, event);
}

void PageSetting3DViewManagerEdit::changeImage()
{
    // A gallery picture is copied into the project folder as photo_3dView_<room>.png; either way the name is
    // shown and stored at once. A name that cannot be stored is told to the user, and the tabs show the stored
    // picture again.
    const std::optional<QString> chosen = PictureChoice::choose(this, IconSelect3DView, "3dView", m_roomId);
    if (!chosen)
        return;
    // The name shown before the change, taken from the lighting tab because all three tabs hold
    // the same one.
    QString stored = lightingTab->iconName();
    setIconName(*chosen);
    QString error;
    // On failure the stored name is read again. If that read fails or finds no row, the name shown
    // before the change is put back.
    if (!PlacementStore::saveRoomPicture(m_roomId, *chosen, error)) {
        const StoreRead<std::optional<QString>> picture = PlacementStore::readRoomPicture(m_roomId);
        if (picture.ok() && picture->has_value())
            stored = **picture;
        setIconName(stored);
        StationHub::toast(tr("Save failed!"));
    }
}
