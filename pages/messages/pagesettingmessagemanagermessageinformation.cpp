/*
 * Edits one message definition. On entry it clears the fields and reads the definition for the id
 * passed in. When one is stored, it fills the name, type, picture and switch number and marks the
 * page as updating rather than adding. Saving checks the fields, refuses while the entry read has
 * failed, and checks the switch number against those in use for a new message or a changed number.
 * It asks before a renumber, then adds or updates through MessageStore and returns to the manager
 * page. m_messageId, m_existed and m_readFailed are set on entry and carry that state through to
 * the save.
 */
#include "pages/messages/pagesettingmessagemanagermessageinformation.h"

#include "core/globals.h"
#include "core/messagestore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/picturechoice.h"
#include "shell/manageritem.h"
#include "shell/orvmessagebox.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

#include <QGridLayout>
#include <QIntValidator>

namespace {

// Icon name shown for a new message, and put back on each entry before a stored icon is read.
const char defaultPicture[] = "message_01";

QGridLayout *spacedGrid()
{
    auto *grid = new QGridLayout;
    grid->setSpacing(20);
    return grid;
}

} // namespace

PageSettingMessageManagerMessageInformation::PageSettingMessageManagerMessageInformation(const QString &id,
                                                                                         const QString &name,
                                                                                         QWidget *parent)
    : MyDialog(id, name, parent)
{
    setObjectName("PageSettingMessageManagerMessageInformation");

    pushButtonSave = new QtMaterialFlatButton(QtMaterialTheme::icon("content", "save"), tr("Save"), 7, nullptr);
    pushButtonSave->setObjectName("pushButtonSave");
    lineEditName = new QtMaterialLineEdit(nullptr);
    lineEditName->setObjectName("lineEditName");
    comboBoxType = new QtMaterialComboBox(nullptr);
    comboBoxType->setObjectName("comboBoxType");
    comboBoxType->setEditable(false);
    fillTypeNames();
    lineEditNumber = new QtMaterialLineEdit(nullptr);
    lineEditNumber->setObjectName("lineEditNumber");
    // The validator allows any integer, negatives included; textChanged caps values above 255, and
    // saving refuses zero and below.
    lineEditNumber->setValidator(new QIntValidator(lineEditNumber));
    tile = new ManagerItem(MessageTile, 0, QString(), defaultPicture, false, TileGrid::itemColor, 192, 192, nullptr);
    tile->setObjectName("tileIcon");

    auto *fields = spacedGrid();
    fields->addWidget(new QtMaterialLabel(tr("Name"), nullptr), 0, 0);
    fields->addWidget(lineEditName, 1, 0);
    fields->addWidget(new QtMaterialLabel(tr("Type"), nullptr), 2, 0);
    fields->addWidget(comboBoxType, 3, 0);
    fields->addWidget(new QtMaterialLabel(tr("Universal Switch NO"), nullptr), 4, 0);
    fields->addWidget(lineEditNumber, 5, 0);
    fields->setRowStretch(6, 1);

    auto *picture = spacedGrid();
    picture->addWidget(new QtMaterialLabel(tr("Icon"), nullptr), 0, 0);
    picture->addWidget(tile, 1, 0);
    picture->setRowStretch(1, 1);

    auto *page = spacedGrid();
    page->addWidget(pushButtonSave, 0, 0, 1, 2, Qt::AlignRight);
    page->addLayout(fields, 1, 0);
    page->addLayout(picture, 1, 1);
    page->setRowStretch(2, 1);
    setLayout(page);

    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &) { slotsPageEnter(prm1); });
    connect(pushButtonSave, &QAbstractButton::clicked, this,
            &PageSettingMessageManagerMessageInformation::pushButtonSave_clicked);
    connect(lineEditNumber, &QLineEdit::textChanged, this, &PageSettingMessageManagerMessageInformation::textChanged);
    connect(tile, &ManagerItem::signalsIconEdit, this, &PageSettingMessageManagerMessageInformation::slotsIconEdit);
}

void PageSettingMessageManagerMessageInformation::fillTypeNames()
{
    // Names that could not be read leave the box empty, to be read again on the next entry.
    const StoreRead<QStringList> names = MessageStore::typeNames();
    if (names.ok())
        comboBoxType->addItems(*names);
}

// The fields are reset before the read, so a failed read leaves none of the previous message's
// values on screen.
void PageSettingMessageManagerMessageInformation::slotsPageEnter(QString messageId)
{
    if (!isVisible())
        return;
    m_existed = false;
    m_readFailed = false;
    m_messageId = messageId.toInt();
    lineEditName->clear();
    lineEditNumber->clear();
    tile->setIconName(defaultPicture);
    // The type names are read again here when the read at construction left the box empty; a box
    // that is still empty counts as a failed read below.
    if (comboBoxType->count() == 0)
        fillTypeNames();
    comboBoxType->setCurrentIndex(0);
    const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(m_messageId);
    if (!read.ok() || comboBoxType->count() == 0) {
        m_readFailed = true;
        StationHub::toastReadFailed(tr("Read failed!"));
        return;
    }
    if (read->has_value()) {
        const MessageDefinition &definition = **read;
        lineEditName->setText(definition.remark);
        tile->setIconName(definition.iconName);
        // Only type 1 selects the second entry; any other stored type shows as the first. For
        // example, a stored type 2 is shown, and on save written back, as 0.
        comboBoxType->setCurrentIndex(definition.type == 1 ? 1 : 0);
        lineEditNumber->setText(QString::number(definition.switchNo));
        m_existed = true;
    }
}

// Setting the text emits textChanged again with 255, which passes the check, so the cap stops
// there; typing 300 leaves 255.
void PageSettingMessageManagerMessageInformation::textChanged(QString text)
{
    if (text.toInt() > 255)
        lineEditNumber->setText("255");
}

// The picture changes only when a choice was made and it differs from the current icon; a
// cancelled choice keeps the icon.
void PageSettingMessageManagerMessageInformation::slotsIconEdit(QString iconName)
{
    const std::optional<QString> chosen = PictureChoice::chooseBuiltIn(IconSelectMessage);
    if (chosen && *chosen != iconName)
        tile->setIconName(*chosen);
}

void PageSettingMessageManagerMessageInformation::pushButtonSave_clicked()
{
    const QString name = lineEditName->text();
    const int number = lineEditNumber->text().toInt();
    // A switch number is 1 to 255; a negative one would never be raised by a panel.
    if (name.isEmpty() || number <= 0) {
        StationHub::toast(tr("Please input the complete content!"));
        return;
    }
    const QString notSavedText = tr("The message could not be saved!");
    // Without the stored definition the page could only guess between adding and updating it.
    if (m_readFailed) {
        StationHub::toast(notSavedText);
        return;
    }
    // The type stored is the box's index, matching the 0 or 1 mapping used on entry.
    const int type = comboBoxType->currentIndex();
    const QString picture = tile->iconName();
    bool renumbered = false;
    // Whether the number is taken; a check that could not be read refuses the save, as a failed write does.
    const auto numberTaken = [number, &notSavedText] {
        const StoreRead<bool> used = MessageStore::isSwitchNumberUsed(number);
        if (!used.ok()) {
            StationHub::toast(notSavedText);
            return true;
        }
        if (*used)
            StationHub::toast(tr("The universal switch no has been used,please input new value!"));
        return *used;
    };
    if (!m_existed) {
        if (numberTaken())
            return;
    } else {
        // The stored number is read again at save time rather than taken from entry. A definition
        // no longer stored counts as number 0, so any accepted number, which is at least 1, counts
        // as renumbered.
        const StoreRead<std::optional<MessageDefinition>> stored = MessageStore::readDefinition(m_messageId);
        if (!stored.ok()) {
            StationHub::toast(notSavedText);
            return;
        }
        renumbered = number != (stored->has_value() ? (*stored)->switchNo : 0);
        // An unchanged number skips the in-use check, since the message itself holds that number.
        if (renumbered && numberTaken())
            return;
        if (renumbered) {
            ORVMessageBox box(tr("The universal switch no will be changed,the associated message records will be "
                                 "deleted,are you sure?"),
                              500, 160, false, 2, nullptr);
            // Declining the confirmation returns before anything is written, leaving the stored
            // definition as it was.
            if (box.exec() != QDialog::Accepted)
                return;
        }
    }
    if (!store(type, name, picture, number, renumbered)) {
        StationHub::toast(notSavedText);
        return;
    }
    // The page goes back to the manager only after a successful store; the manager rebuilds its
    // grid on entry, so the change shows there.
    StationHub::navigate(trPageId(PageId::MessageManager), trPageId(PageId::MessageManager), QString(), QString());
}

bool PageSettingMessageManagerMessageInformation::store(int type, const QString &name, const QString &picture,
                                                        int number, bool renumbered)
{
    MessageDefinition definition;
    // The id given on entry is used both when adding and when updating, so an added message keeps
    // the id the manager passed in.
    definition.messageId = m_messageId;
    definition.type = type;
    definition.remark = name;
    definition.iconName = picture;
    definition.switchNo = number;
    QString error;
    if (!m_existed)
        return MessageStore::addDefinition(definition, error);
    if (!MessageStore::updateDefinition(definition, renumbered, error))
        return false;
    // The strip and the room tiles drop the occurrences only once they are gone for good.
    if (renumbered)
        StationHub::removeMessages(m_messageId, 3);
    return true;
}
