/*
 * Edits one mood of a room through a form whose device boxes, icons and stored columns all follow
 * the deviceGroups table in one index order. On page entry slotsPageEnter parses the mood and room
 * ids, resets and reloads the stored mood when asked, and always reloads the mood's commands. It
 * also sets readFailed, which saveMood checks before writing anything. Checking a box runs an
 * existence check that can uncheck it again, and a press on a group's icon toggles its box. Save
 * checks the form, writes through MoodStore::save and returns to the room editor.
 */
#include "pages/moods/pagesettingroommanagermoodsinformation.h"

#include "core/climatestore.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/moodstore.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "model/moodcommands.h"
#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/picturechoice.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QPixmap>
#include <QRegularExpression>

namespace {

// The device groups a mood restores, in the order of their boxes and of their columns in tbl_mood.
struct DeviceGroup
{
    const char *text;
    const char *objectName;
    const char *icon;
    // The StoredMood column read on entry; a value above 0 checks the group's box.
    int StoredMood::*stored;
    // Source text of the toast shown when the box is checked but the room lacks the group.
    const char *missing;
    int airConditionerNo; // -1 for the lights
};

// The index here is the index into icons and checkBoxes, and saveMood maps flags 0 to 4 onto
// light, ac1, ac2, floorHeat1 and floorHeat2 by position, so the entries cannot be reordered on
// their own.
const DeviceGroup deviceGroups[] = {
    {QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Light"), "Light",
     ":/myImages/png/edit_room/icon-room-lighting.png", &StoredMood::light,
     QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Please add light"), -1},
    {QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "AC 1"), "AC1",
     ":/myImages/png/edit_room/icon-room-ac.png", &StoredMood::ac1,
     QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Please add ac 1"), 0},
    {QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "AC 2"), "AC2",
     ":/myImages/png/edit_room/icon-room-ac.png", &StoredMood::ac2,
     QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Please add ac 2"), 1},
    {QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Floor Heat 1"), "FloorHeat1",
     ":/myImages/png/edit_room/icon-room-floorheat.png", &StoredMood::floorHeat1,
     QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Please add floor heat 1"), 2},
    {QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Floor Heat 2"), "FloorHeat2",
     ":/myImages/png/edit_room/icon-room-floorheat.png", &StoredMood::floorHeat2,
     QT_TRANSLATE_NOOP("PageSettingRoomManagerMoodsInformation", "Please add floor heat 2"), 3},
};
constexpr int groupCount = int(sizeof(deviceGroups) / sizeof(deviceGroups[0]));

// A grid with 20 pixels of spacing that does not constrain the size of the widget it is set on.
QGridLayout *formGrid()
{
    auto *grid = new QGridLayout;
    grid->setSpacing(20);
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    return grid;
}

// Whether the room has what the group restores: a light with its own address (its single row or the first row of
// an RGB light), or the air conditioner or floor heating of that slot whatever its address.
bool groupExists(const DeviceGroup &group, int roomId)
{
    // A negative slot number marks the light group; the other groups ask about slots 0 to 3 of the
    // room's climate devices.
    if (group.airConditionerNo < 0) {
        // A group whose devices cannot be read is offered as absent; the connection has said why.
        const StoreRead<bool> has = DeviceStore::roomHasAddressedLights(roomId);
        return has.ok() && *has;
    }
    const StoreRead<bool> has = ClimateStore::hasDevice(roomId, group.airConditionerNo);
    return has.ok() && *has;
}

} // namespace

PageSettingRoomManagerMoodsInformation::PageSettingRoomManagerMoodsInformation(const QString &id, const QString &name,
                                                                               QWidget *parent)
    : MyDialog(id, name, parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerMoodsInformation");
    resize(400, 300);
    setWindowTitle("Dialog");

    lineEditName = new QtMaterialLineEdit(nullptr);
    lineEditName->setObjectName("lineEditMoodName");
    // Starts on the built-in picture moods_1, with the 300 by 160 tile of the mood picture family;
    // slotsPageEnter puts it back there on a reset.
    pictureTile = new ManagerItem(MoodTile, 0, QString(), "moods_1", false, TileGrid::itemColor, 300, 160, nullptr);
    pictureTile->setObjectName("managerItemPicture");
    auto *select = new QtMaterialFlatButton(tr("Select"), 7, nullptr);
    select->setObjectName("pushButtonExtraDiyCommand");
    auto *save = new QtMaterialFlatButton(QtMaterialTheme::icon("content", "save"), tr("Save"), 7, nullptr);
    save->setObjectName("pushButtonSave");

    QGridLayout *devices = formGrid();
    // Column i of the grid holds group i: its icon in row 0 and its box in row 1.
    for (int i = 0; i < groupCount; ++i) {
        const DeviceGroup &group = deviceGroups[i];
        auto *icon = new QtMaterialLabel(nullptr);
        icon->setObjectName(QString("label%1").arg(group.objectName));
        icon->setFixedSize(48, 48);
        icon->setPixmap(picturePixmap(group.icon));
        icon->setScaledContents(true);
        // Lets eventFilter turn a press on the icon into a toggle of the box in the same column.
        icon->installEventFilter(this);
        auto *box = new QtMaterialCheckBox(tr(group.text), nullptr);
        box->setObjectName(QString("checkBox%1").arg(group.objectName));
        box->setLabelPosition(QtMaterialCheckable::LabelOnLeft);
        devices->addWidget(icon, 0, i);
        devices->addWidget(box, 1, i);
        icons.append(icon);
        checkBoxes.append(box);
        // Every change of the box runs the existence check, including the changes made by code on
        // entry.
        connect(box, &QAbstractButton::toggled, this,
                &PageSettingRoomManagerMoodsInformation::checkBoxAddDevicesInCurrentState_toggled);
    }
    devices->setRowStretch(2, 1);

    QGridLayout *page = formGrid();
    page->addWidget(save, 0, 0, Qt::AlignRight);
    page->addWidget(new QtMaterialLabel(tr("Mood Name"), nullptr), 1, 0);
    page->addWidget(lineEditName, 2, 0);
    page->addWidget(new QtMaterialLabel(tr("Mood Picture"), nullptr), 3, 0);
    page->addWidget(pictureTile, 4, 0);
    page->addWidget(new QtMaterialLabel(tr("Add Devices In Current State"), nullptr), 5, 0);
    page->addLayout(devices, 6, 0);
    page->addWidget(new QtMaterialLabel(tr("Extra Diy Command"), nullptr), 7, 0);
    page->addWidget(select, 8, 0);
    page->setRowStretch(9, 1);
    setLayout(page);

    connect(pictureTile, &ManagerItem::signalsIconEdit, this, &PageSettingRoomManagerMoodsInformation::slotsIconEdit);
    connect(select, &QtMaterialFlatButton::clicked, this,
            &PageSettingRoomManagerMoodsInformation::pushButtonExtraDiyCommand_clicked);
    connect(save, &QtMaterialFlatButton::clicked, this,
            &PageSettingRoomManagerMoodsInformation::pushButtonSave_clicked);
    // The hub passes two strings on entry: the mood and room ids, then a reset flag.
    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &prm2) { slotsPageEnter(prm1, prm2); });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageRemoveMoodsInformation, this,
            &PageSettingRoomManagerMoodsInformation::slotsPageRemoveMoodsInformation);
}

void PageSettingRoomManagerMoodsInformation::slotsPageEnter(QString moodRoomId, QString resetPage)
{
    // Entry is ignored while the page is hidden: ids, form and commands stay as they were.
    if (!isVisible())
        return;
    // "%d-%d": the mood id, then the room id.
    static const QRegularExpression ids(QStringLiteral("^\\s*([+-]?\\d+)(?:-([+-]?\\d+))?"));
    // Leading blanks and signs are allowed. "12-3" gives mood 12 and room 3, and "12" gives room 0
    // because the missing second group converts to 0. Text that does not start with a number gives
    // 0 for both.
    const QRegularExpressionMatch match = ids.match(moodRoomId);
    m_moodId = match.hasMatch() ? match.captured(1).toInt() : 0;
    m_roomId = match.hasMatch() ? match.captured(2).toInt() : 0;
    commandList.clear();

    // Without a positive reset flag, the form and stored keep what the last entry read. readFailed
    // keeps its value too, so a failed earlier read still blocks the save.
    if (resetPage.toInt() > 0) {
        stored = false;
        lineEditName->clear();
        pictureTile->setIconName("moods_1");
        for (QtMaterialCheckBox *box : qAsConst(checkBoxes))
            box->setChecked(false);
        readFailed = false;
        // An empty optional means there is no row for this mood and room: a new mood, left with
        // stored false and the empty form.
        const StoreRead<std::optional<StoredMood>> read = MoodStore::load(m_moodId, m_roomId);
        if (!read.ok()) {
            readFailed = true;
            StationHub::toastReadFailed(tr("Read failed!"));
        } else if (read->has_value()) {
            const StoredMood &mood = **read;
            stored = true;
            lineEditName->setText(mood.name);
            pictureTile->setIconName(mood.iconName);
            // Checking runs the existence check: a device removed since the mood was saved leaves its box off.
            for (int i = 0; i < groupCount; ++i)
                if (mood.*deviceGroups[i].stored > 0)
                    checkBoxes.at(i)->setChecked(true);
        }
    }
    const StoreRead<QList<moodCommandRecord>> commands = loadMoodCommands(m_moodId, m_roomId);
    // The toast is shown only when the mood read has not already shown one.
    if (!commands.ok() && !readFailed)
        StationHub::toastReadFailed(tr("Read failed!"));
    // Without its commands a save would store the mood without them.
    readFailed = readFailed || !commands.ok();
    // A failed read leaves the list empty.
    commandList = commands.ok() ? *commands : QList<moodCommandRecord>();
}

void PageSettingRoomManagerMoodsInformation::slotsPageRemoveMoodsInformation()
{
    // A mood id of 0 or below has nothing that could be removed.
    if (m_moodId <= 0)
        return;
    // Commands the DIY editor wrote for a mood that was never saved. When they could not be removed the page keeps
    // the mood, so that its next removal from the history tries again.
    QString error;
    if (!MoodStore::deleteCommandsOfUnsaved(m_moodId, m_roomId, error))
        return;
    // Clearing the id makes later removals do nothing until the next entry sets a mood again.
    m_moodId = 0;
}

void PageSettingRoomManagerMoodsInformation::slotsIconEdit(QString iconName)
{
    // A gallery picture is written to the project folder at once; the mood row names it only when saved.
    const std::optional<QString> chosen = PictureChoice::choose(this, IconSelectMood, "Mood", m_moodId);
    // Giving up leaves the tile's picture unchanged.
    if (!chosen)
        return;
    // A gallery picture for this mood is always named photo_Mood_<id>, so choosing one again
    // returns the name the tile already has; the tile is then only repainted.
    if (*chosen != iconName)
        pictureTile->setIconName(*chosen);
    else
        pictureTile->update();
}

void PageSettingRoomManagerMoodsInformation::checkBoxAddDevicesInCurrentState_toggled(bool checked)
{
    // Only a box being checked is tested; unchecking is always allowed.
    if (!checked)
        return;
    // The box is found from the sender; at is -1 when the slot is not run by one of the boxes.
    const int at = checkBoxes.indexOf(qobject_cast<QtMaterialCheckBox *>(sender()));
    if (at < 0 || groupExists(deviceGroups[at], m_roomId))
        return;
    StationHub::toast(tr(deviceGroups[at].missing));
    // Unchecking emits toggled again with false, which returns at once.
    checkBoxes.at(at)->setChecked(false);
}

bool PageSettingRoomManagerMoodsInformation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Only presses on the group icons toggle a box; the event is still passed on to MyDialog,
        // not consumed here.
        const int at = icons.indexOf(qobject_cast<QtMaterialLabel *>(watched));
        if (at >= 0)
            checkBoxes.at(at)->setChecked(!checkBoxes.at(at)->isChecked());
    }
    return MyDialog::eventFilter(watched, event);
}

void PageSettingRoomManagerMoodsInformation::pushButtonExtraDiyCommand_clicked()
{
    // The DIY command page gets the mood id and room id as its two entry strings, so it reads and
    // writes the commands of this mood.
    StationHub::navigate(trPageId(PageId::DiyCommand), trPageId(PageId::DiyCommand), QString::asprintf("%d", m_moodId),
                         QString::asprintf("%d", m_roomId));
}

bool PageSettingRoomManagerMoodsInformation::saveMood()
{
    // Each box becomes 1 or 0, in the order of deviceGroups.
    int flags[groupCount];
    for (int i = 0; i < groupCount; ++i)
        flags[i] = checkBoxes.at(i)->isChecked() ? 1 : 0;
    MoodForm form;
    form.name = lineEditName->text();
    form.iconName = pictureTile->iconName();
    form.light = flags[0];
    form.ac1 = flags[1];
    form.ac2 = flags[2];
    form.floorHeat1 = flags[3];
    form.floorHeat2 = flags[4];
    // What could not be read on entry is not written over.
    if (readFailed)
        return false;
    QString error;
    // stored chooses between updating the mood row and adding it; the command list is converted to
    // rows and written with it.
    return MoodStore::save(m_moodId, m_roomId, stored, form, moodCommandRows(commandList), error);
}

void PageSettingRoomManagerMoodsInformation::pushButtonSave_clicked()
{
    // A mood needs a name and something to restore: at least one checked group or at least one
    // command. A name with no box checked and an empty command list is refused with a toast, and
    // nothing is written.
    bool anyGroup = false;
    for (const QtMaterialCheckBox *box : qAsConst(checkBoxes))
        anyGroup = anyGroup || box->isChecked();
    if (lineEditName->text().isEmpty() || (!anyGroup && commandList.isEmpty())) {
        StationHub::toast(tr("Please input the complete content!"));
        return;
    }
    if (!saveMood()) {
        StationHub::toast(tr("Save failed!"));
        return;
    }
    // The row exists now: a second save must update it, not add another.
    stored = true;
    // Returns to the room editor with the room id and "0" as its entry strings.
    StationHub::navigate(trPageId(PageId::EditRoom), trPageId(PageId::EditRoom), QString::asprintf("%d", m_roomId),
                         tr("0"));
}
