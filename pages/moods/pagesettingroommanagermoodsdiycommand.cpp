/*
 * A dialog that edits a mood's commands one at a time: on page enter it loads the room's command
 * list, shows each record's address, type and four parameter bytes, and on Prev, Next and Save
 * encodes the form back into the record before moving on or storing the whole list. Which input
 * each parameter gets comes from parameterCase for the current type and the choices made in
 * earlier parameters, so a change in one list refills every later parameter. The loading flag
 * keeps lists filled by code from starting that cascade, and formUnread marks a form built or
 * encoded while a store read failed, which blocks keeping it.
 */
#include "pages/moods/pagesettingroommanagermoodsdiycommand.h"

#include "core/globals.h"
#include "core/moodstore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "model/moodcommands.h"
#include "panels/sliderctrl.h"
#include "panels/timectrl.h"
#include "shell/pageids.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>

namespace {

// Whole numbers from 0: a minus sign would store a negative number as its low byte, and a negative bus address
// becomes 255, the address of every device. Nine digits at most, so every text reads as an int.
QIntValidator *numberValidator(QObject *parent)
{
    return new QIntValidator(0, 999999999, parent);
}

QtMaterialLineEdit *numberField(const QString &objectName)
{
    auto *field = new QtMaterialLineEdit(nullptr);
    field->setObjectName(objectName);
    // Parented to the field, the validator is deleted with it.
    field->setValidator(numberValidator(field));
    return field;
}

QtMaterialLabel *label(const QString &text, const QString &objectName = QString())
{
    auto *widget = new QtMaterialLabel(text, nullptr);
    if (!objectName.isEmpty())
        widget->setObjectName(objectName);
    return widget;
}

QtMaterialFlatButton *button(const QString &text, const QString &objectName)
{
    auto *widget = new QtMaterialFlatButton(text, 7, nullptr);
    widget->setObjectName(objectName);
    return widget;
}

// An empty or unreadable text gives 0, which addressComplete treats as not filled in.
int fieldNumber(const QLineEdit *field)
{
    return field->text().toInt();
}

// The text's "%d:%d" in seconds; a missing or unreadable number is 0.
int secondsOf(const QString &time)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    const int minutes = parts.value(0).toInt();
    const int seconds = parts.value(1).toInt();
    // Example: "2:30" gives 150; "5" gives 300, since the missing second part reads as 0.
    return minutes * 60 + seconds;
}

// Keeps the bottom eight bits: 300 becomes 44, and -1 becomes 255.
quint8 lowByte(int number)
{
    return quint8(number & 0xFF);
}

} // namespace

PageSettingRoomManagerMoodsDiyCommand::PageSettingRoomManagerMoodsDiyCommand(const QString &id, const QString &name,
                                                                             QWidget *parent)
    : MyDialog(id, name, parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerMoodsDiyCommand");
    resize(400, 300);
    setWindowTitle("Dialog");

    // Holds the ID of the record shown; encodeCommand reads it back as the record's command ID.
    labelCommandId = label(tr("1"), "labelCommandId");
    lineEditSubnet = numberField("lineEditSubnet");
    lineEditDevice = numberField("lineEditDevice");
    comboBoxType = new QtMaterialComboBox(nullptr);
    comboBoxType->setObjectName("comboBoxType");
    comboBoxType->setEditable(false);
    comboBoxType->setMinimumWidth(300);
    slider = new SliderCtrl(nullptr);
    slider->setObjectName("sliderPrm2");
    // The slider's value is stored as one parameter byte, so 0 to 100 fits it.
    slider->setRange(0, 100);
    timeCtrl = new TimeCtrl;
    timeCtrl->setObjectName("timeCtrlPrm3");

    auto *grid = new QGridLayout;
    grid->setSpacing(20);
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->addWidget(label(tr("Command ID:")), 0, 0);
    grid->addWidget(labelCommandId, 0, 1);
    grid->addWidget(label(tr("Subnet ID:")), 1, 0);
    grid->addWidget(lineEditSubnet, 1, 1);
    grid->addWidget(label(tr("Device ID:")), 2, 0);
    grid->addWidget(lineEditDevice, 2, 1);
    grid->addWidget(label(tr("Type:")), 3, 0);
    grid->addWidget(comboBoxType, 3, 1);
    const char *const prmLabels[] = {QT_TR_NOOP("Prm1:"), QT_TR_NOOP("Prm2:"), QT_TR_NOOP("Prm3:"),
                                     QT_TR_NOOP("Prm4:")};
    // Each parameter's field and list share one grid cell, and fillPrm shows at most one of them;
    // the rows of parameters 3 and 4 start hidden.
    for (int i = 0; i < 4; ++i) {
        Parameter p;
        p.label = label(tr(prmLabels[i]), QString("labelPrm%1").arg(i + 1));
        p.field = numberField(QString("lineEditPrm%1").arg(i + 1));
        p.list = new QtMaterialComboBox(nullptr);
        p.list->setObjectName(QString("comboBoxPrm%1").arg(i + 1));
        p.list->setEditable(false);
        p.list->setMinimumWidth(300);
        p.list->hide();
        p.unit = label(QString(), QString("labelUnit%1").arg(i + 1));
        grid->addWidget(p.label, 4 + i, 0);
        grid->addWidget(p.field, 4 + i, 1);
        grid->addWidget(p.list, 4 + i, 1);
        grid->addWidget(p.unit, 4 + i, 2);
        if (i >= 2) {
            p.label->hide();
            p.field->hide();
            p.unit->hide();
        }
        parameters.append(p);
    }
    // The slider shares row 5 with the second parameter's inputs and the time input shares row 6
    // with the third's; fillPrm shows each only for that parameter.
    grid->addWidget(slider, 5, 1);
    slider->hide();
    grid->addWidget(timeCtrl, 6, 1);
    timeCtrl->hide();
    QtMaterialFlatButton *prev = button(tr("Prev"), "pushButtonPrev");
    QtMaterialFlatButton *save = button(tr("Save"), "pushButtonSave");
    QtMaterialFlatButton *next = button(tr("Next"), "pushButtonNext");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(prev);
    buttons->addWidget(save);
    buttons->addWidget(next);
    grid->addLayout(buttons, 8, 0, 1, 3);
    grid->setRowStretch(9, 1);
    setLayout(grid);

    connect(prev, &QtMaterialFlatButton::clicked, this, &PageSettingRoomManagerMoodsDiyCommand::pushButtonPrev_clicked);
    connect(next, &QtMaterialFlatButton::clicked, this, &PageSettingRoomManagerMoodsDiyCommand::pushButtonNext_clicked);
    connect(save, &QtMaterialFlatButton::clicked, this, &PageSettingRoomManagerMoodsDiyCommand::pushButtonSave_clicked);
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(comboBoxType, indexChanged, this, &PageSettingRoomManagerMoodsDiyCommand::comboBoxChange);
    for (const Parameter &p : qAsConst(parameters)) {
        connect(p.list, indexChanged, this, &PageSettingRoomManagerMoodsDiyCommand::comboBoxChange);
        connect(p.field, &QLineEdit::textChanged, this, &PageSettingRoomManagerMoodsDiyCommand::textChanged);
    }
    connect(lineEditSubnet, &QLineEdit::textChanged, this, &PageSettingRoomManagerMoodsDiyCommand::textChanged);
    connect(lineEditDevice, &QLineEdit::textChanged, this, &PageSettingRoomManagerMoodsDiyCommand::textChanged);
    connect(slider, &SliderCtrl::valueChanged, this, &PageSettingRoomManagerMoodsDiyCommand::valueChanged);
    // Each entry to the page calls slotsPageEnter with the mood and the room as text.
    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &prm2) { slotsPageEnter(prm1, prm2); });

    // Fills the type list before any record is shown, so offeredTypes is set for showCommand.
    resetTypeList();
}

// Toasts once per form: later failures stay silent while formUnread is set, until showCommand or
// newCommandForm clears it.
void PageSettingRoomManagerMoodsDiyCommand::noteReadFailure() const
{
    if (!formUnread)
        StationHub::toastReadFailed(tr("Read failed!"));
    formUnread = true;
}

// A failed read counts as 0 and marks the form unread, so keepCommand refuses to store what was
// encoded from it.
int PageSettingRoomManagerMoodsDiyCommand::valueRead(const StoreRead<int> &read) const
{
    if (read.ok())
        return *read;
    noteReadFailure();
    return 0;
}

int PageSettingRoomManagerMoodsDiyCommand::typeIndexOfItem(const QString &item) const
{
    return valueRead(MoodStore::commandTypeIndex(item));
}

int PageSettingRoomManagerMoodsDiyCommand::prm1IndexOfItem(int policy, const QString &item) const
{
    return valueRead(MoodStore::vocabularyIndexOfItem(CommandVocabulary::FunctionParameters, policy, item));
}

int PageSettingRoomManagerMoodsDiyCommand::comp2IndexOfItem(int policy, const QString &item) const
{
    return valueRead(MoodStore::vocabularyIndexOfItem(CommandVocabulary::Comp2Items, policy, item));
}

int PageSettingRoomManagerMoodsDiyCommand::comp3IndexOfItem(int policy, const QString &item) const
{
    return valueRead(MoodStore::vocabularyIndexOfItem(CommandVocabulary::Comp3Items, policy, item));
}

// Comp3Items, and any value the switch does not list, falls through to the Comp3 lookup after it.
int PageSettingRoomManagerMoodsDiyCommand::listIndexOfItem(const ParameterList &list, const QString &item) const
{
    switch (list.vocabulary) {
    case CommandVocabulary::FunctionParameters:
        return prm1IndexOfItem(list.policy, item);
    case CommandVocabulary::Comp2Items:
        return comp2IndexOfItem(list.policy, item);
    case CommandVocabulary::Comp3Items:
        break;
    }
    return comp3IndexOfItem(list.policy, item);
}

int PageSettingRoomManagerMoodsDiyCommand::listValueOfItem(const ParameterList &list, const QString &item) const
{
    return valueRead(MoodStore::vocabularyValueOfItem(list.vocabulary, list.policy, item));
}

int PageSettingRoomManagerMoodsDiyCommand::currentType() const
{
    return typeIndexOfItem(comboBoxType->currentText());
}

// -1 when the parameter is not a list or its list is empty; a pair list is indexed by its own
// texts, any other through the store.
int PageSettingRoomManagerMoodsDiyCommand::chosenIndex(int prm, const ParameterCase &c) const
{
    const QtMaterialComboBox *list = parameters.at(prm - 1).list;
    if (c.input != ParameterCase::List || list->count() == 0)
        return -1;
    if (c.list.isPair())
        return c.list.pair.indexOf(list->currentText());
    return listIndexOfItem(c.list, list->currentText());
}

// Rebuilds the choices of parameters 1 to prm-1 in order, each case depending on those before it:
// the case for parameter 3 is found from the type, then the index chosen in parameter 1, then the
// one in parameter 2.
ParameterCase PageSettingRoomManagerMoodsDiyCommand::caseOf(int prm) const
{
    const int type = currentType();
    QVector<int> chosen;
    for (int earlier = 1; earlier < prm; ++earlier)
        chosen.append(chosenIndex(earlier, parameterCase(type, earlier, chosen)));
    return parameterCase(type, prm, chosen);
}

void PageSettingRoomManagerMoodsDiyCommand::hideParameter(int prm)
{
    const Parameter &p = parameters.at(prm - 1);
    // The unit first: with its "%" gone the slider's reset below leaves it alone.
    p.unit->clear();
    p.field->clear();
    p.field->hide();
    p.field->setEnabled(true);
    p.list->clear();
    p.list->hide();
    // Only the second parameter owns the slider and only the third owns the time input.
    if (prm == 2) {
        slider->setValue(0);
        slider->hide();
    }
    if (prm == 3) {
        timeCtrl->setTime("0:0");
        timeCtrl->hide();
    }
    // Parameters 3 and 4 are hidden whole; 1 and 2 keep their labels shown.
    if (prm >= 3) {
        p.unit->hide();
        p.label->hide();
    } else {
        p.label->show();
    }
}

void PageSettingRoomManagerMoodsDiyCommand::fillPrm(int prm)
{
    // The lists filled here must not start the cascade themselves: the caller refills the later parameters.
    const bool wasLoading = loading;
    loading = true;
    hideParameter(prm);
    const ParameterCase c = caseOf(prm);
    const Parameter &p = parameters.at(prm - 1);
    const quint8 bytes[4] = {m_command.prm1, m_command.prm2, m_command.prm3, m_command.prm4};
    // c.byte names the stored byte that feeds this input; -1 means none, which gives 0.
    const int stored = c.byte >= 0 ? bytes[c.byte] : 0;
    // A word spans two bytes with c.byte as the high one: stored 1 with a low byte of 44 gives
    // 1*256+44 = 300.
    const int word = c.lowByte >= 0 ? stored * 256 + bytes[c.lowByte] : stored;

    switch (c.input) {
    case ParameterCase::None:
        break;
    case ParameterCase::Field:
        p.field->setText(QString::number(word));
        p.field->show();
        break;
    case ParameterCase::Fixed:
        p.field->setText(c.fixedText);
        p.field->setEnabled(false);
        p.field->show();
        break;
    case ParameterCase::List: {
        int at = 0;
        if (c.list.isPair()) {
            p.list->addItems(c.list.pair);
            // A pair list shows its second item for any nonzero byte and its first for zero.
            at = stored != 0 ? 1 : 0;
        } else {
            const StoreRead<QStringList> read = MoodStore::vocabularyItems(c.list.vocabulary, c.list.policy);
            if (!read.ok())
                noteReadFailure();
            const QStringList items = read.ok() ? *read : QStringList();
            p.list->addItems(items);
            at = valueRead(MoodStore::vocabularyIndexOfValue(c.list.vocabulary, c.list.policy, stored));
            // A stored value the vocabulary does not know, or a failed read, shows the first item.
            if (at < 0 || at >= items.size())
                at = 0;
        }
        p.list->setCurrentIndex(at);
        p.list->show();
        break;
    }
    case ParameterCase::Slider:
        if (prm == 2) {
            slider->setValue(stored);
            slider->show();
        }
        break;
    case ParameterCase::Time:
        if (prm == 3) {
            // Seconds shown as minutes:seconds, as secondsOf reads them back: 150 gives "2:30".
            timeCtrl->setTime(QString::asprintf("%d:%d", word / 60, word % 60));
            timeCtrl->show();
        }
        break;
    }

    if (c.input == ParameterCase::Slider)
        p.unit->setText(QString::asprintf(c.unit.toUtf8().constData(), slider->value()));
    else
        p.unit->setText(c.unit);
    if (c.input != ParameterCase::None) {
        p.label->show();
        p.unit->show();
    }
    // Only the second parameter's label follows hideLabel; set last, it overrides the show above.
    if (prm == 2)
        p.label->setVisible(!c.hideLabel);
    // Restored rather than cleared, in case the caller was loading too.
    loading = wasLoading;
}

void PageSettingRoomManagerMoodsDiyCommand::fillPrm1()
{
    fillPrm(1);
}

void PageSettingRoomManagerMoodsDiyCommand::fillPrm2()
{
    fillPrm(2);
}

void PageSettingRoomManagerMoodsDiyCommand::fillPrm3()
{
    fillPrm(3);
}

void PageSettingRoomManagerMoodsDiyCommand::fillPrm4()
{
    fillPrm(4);
}

void PageSettingRoomManagerMoodsDiyCommand::encodeCommand()
{
    // Built fresh from the form; m_command is replaced only at the end.
    moodCommandRecord command{};
    command.command_id = labelCommandId->text().toInt();
    int type = 0;
    // Type index 0 is used when the item is unknown or its read fails; the type byte then stays 0.
    const StoreRead<std::optional<CommandTypeCode>> code = MoodStore::commandTypeOfItem(comboBoxType->currentText());
    if (!code.ok()) {
        noteReadFailure();
    } else if (code->has_value()) {
        type = (*code)->index;
        command.command_type = lowByte((*code)->value);
    }
    command.subnet_id = lowByte(fieldNumber(lineEditSubnet));
    command.device_id = lowByte(fieldNumber(lineEditDevice));

    quint8 bytes[4] = {0, 0, 0, 0};
    QVector<int> chosen;
    // Follows caseOf, but builds the chosen indices in one pass instead of once per parameter.
    for (int prm = 1; prm <= 4; ++prm) {
        const ParameterCase c = parameterCase(type, prm, chosen);
        chosen.append(chosenIndex(prm, c));
        const Parameter &p = parameters.at(prm - 1);
        int number = 0;
        switch (c.input) {
        case ParameterCase::None:
            continue;
        case ParameterCase::Field:
            number = fieldNumber(p.field);
            break;
        case ParameterCase::Fixed:
            // A fixed input always stores 255, whatever text it shows.
            number = 255;
            break;
        case ParameterCase::List:
            if (c.list.isPair())
                number = p.list->currentIndex() == 1 ? 1 : 0;
            else
                number = listValueOfItem(c.list, p.list->currentText());
            break;
        case ParameterCase::Slider:
            number = slider->value();
            break;
        case ParameterCase::Time:
            number = secondsOf(timeCtrl->time());
            break;
        }
        // Example: 300 seconds in a two-byte case gives a high byte of 1 and a low byte of 44; in
        // a single byte only 44 would be kept.
        if (c.lowByte >= 0) {
            bytes[c.byte] = lowByte(number / 256);
            bytes[c.lowByte] = lowByte(number % 256);
        } else {
            bytes[c.byte] = lowByte(number);
        }
    }
    command.prm1 = bytes[0];
    command.prm2 = bytes[1];
    command.prm3 = bytes[2];
    command.prm4 = bytes[3];
    m_command = command;
}

void PageSettingRoomManagerMoodsDiyCommand::showCommand()
{
    // Cleared before the reads below, which set it again if any of them fails.
    formUnread = false;
    labelCommandId->setText(QString::number(m_command.command_id));
    lineEditSubnet->setText(QString::number(m_command.subnet_id));
    lineEditDevice->setText(QString::number(m_command.device_id));

    // Two types share a value: the broadcast forms are the ones kept with prm1 255 (all areas, all channels),
    // which the plain forms cannot hold; so each command comes back under the form it was made with.
    QString item;
    const int wantedFlag = m_command.prm1 == 255 ? 1 : 0;
    const StoreRead<QList<CommandTypeEntry>> types = MoodStore::commandTypesOfValue(m_command.command_type);
    if (!types.ok())
        noteReadFailure();
    for (const CommandTypeEntry &entry : types.ok() ? *types : QList<CommandTypeEntry>()) {
        // The first entry is kept as a fallback, and the loop stops at the first entry whose flag
        // matches; with no match the first entry's item stays.
        if (item.isEmpty() || entry.flag == wantedFlag) {
            item = entry.item;
            if (entry.flag == wantedFlag)
                break;
        }
    }

    if (!item.isEmpty()) {
        const bool wasLoading = loading;
        loading = true;
        // A type the list does not offer (dim up, dim down) is listed only while a command of it is shown.
        while (comboBoxType->count() > offeredTypes)
            comboBoxType->removeItem(comboBoxType->count() - 1);
        // An item not among the offered types is appended after them, and the loop above removes
        // it again when the next command is shown.
        int at = comboBoxType->findText(item);
        if (at < 0) {
            comboBoxType->addItem(item);
            at = comboBoxType->count() - 1;
        }
        comboBoxType->setCurrentIndex(at);
        loading = wasLoading;
    }
    // The type was set with loading on, so its change did not cascade; the parameters are filled
    // here in order instead.
    fillPrm1();
    fillPrm2();
    fillPrm3();
    fillPrm4();
}

void PageSettingRoomManagerMoodsDiyCommand::comboBoxChange(int index)
{
    // Ignores changes made by code while loading, and the -1 a cleared list sends.
    if (loading || index < 0)
        return;
    // Only the parameters after the changed list are refilled, since only their cases depend on
    // it; a change in the fourth list refills nothing.
    QObject *list = sender();
    if (list == comboBoxType) {
        fillPrm1();
        fillPrm2();
        fillPrm3();
        fillPrm4();
    } else if (list == parameters.at(0).list) {
        fillPrm2();
        fillPrm3();
        fillPrm4();
    } else if (list == parameters.at(1).list) {
        fillPrm3();
        fillPrm4();
    } else if (list == parameters.at(2).list) {
        fillPrm4();
    }
}

void PageSettingRoomManagerMoodsDiyCommand::textChanged(QString text)
{
    auto *field = qobject_cast<QLineEdit *>(sender());
    if (!field)
        return;
    // The subnet and device fields, and fields whose case is not Field, are capped at 255: typing
    // 300 there leaves 255.
    int maximum = 255;
    for (int prm = 1; prm <= 4; ++prm) {
        if (field != parameters.at(prm - 1).field)
            continue;
        const ParameterCase c = caseOf(prm);
        if (c.input == ParameterCase::Field)
            maximum = c.maximum;
    }
    // Setting the text emits textChanged again; the second pass finds it within range.
    if (text.toInt() > maximum)
        field->setText(QString::number(maximum));
}

void PageSettingRoomManagerMoodsDiyCommand::valueChanged(int value)
{
    QtMaterialLabel *unit = parameters.at(1).unit;
    const QString text = unit->text();
    const int percent = text.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return;
    // Keeps the text before the % and writes the value after it with a closing parenthesis: a unit
    // reading "(%40)" becomes "(%55)" for 55.
    unit->setText(text.left(percent) + QString::asprintf("%%%d)", value));
}

void PageSettingRoomManagerMoodsDiyCommand::resetTypeList()
{
    const bool wasLoading = loading;
    loading = true;
    const StoreRead<QStringList> read = MoodStore::offeredCommandTypes();
    if (!read.ok())
        noteReadFailure();
    const QStringList items = read.ok() ? *read : QStringList();
    comboBoxType->clear();
    comboBoxType->addItems(items);
    // offeredTypes marks where the store's list ends, so showCommand can drop items appended after
    // it.
    offeredTypes = items.size();
    comboBoxType->setCurrentIndex(0);
    loading = wasLoading;
}

void PageSettingRoomManagerMoodsDiyCommand::newCommandForm(int commandId)
{
    formUnread = false;
    // Zeroed so that parameters filled after a type change start from 0.
    m_command = moodCommandRecord{};
    labelCommandId->setText(QString::number(commandId));
    lineEditSubnet->clear();
    lineEditDevice->clear();
    resetTypeList();
    for (int prm = 1; prm <= 4; ++prm)
        hideParameter(prm);
    // The first type's inputs, left empty.
    parameters.at(0).field->show();
    parameters.at(1).field->show();
}

void PageSettingRoomManagerMoodsDiyCommand::slotsPageEnter(QString mood, QString room)
{
    // Only a visible dialog reloads on page enter; a hidden one keeps its state.
    if (!isVisible())
        return;
    m_position = 0;
    moodId = mood.toInt();
    roomId = room.toInt();
    commandList.clear();
    // The form starts as a new command 1, which stays when the room has no commands or the read
    // fails.
    newCommandForm(1);

    const StoreRead<QList<moodCommandRecord>> commands = loadMoodCommands(moodId, roomId);
    // A failed read leaves an empty list to edit, but Save will refuse to store it.
    readFailed = !commands.ok();
    if (readFailed)
        StationHub::toastReadFailed(tr("Read failed!"));
    commandList = commands.ok() ? *commands : QList<moodCommandRecord>();
    if (!commandList.isEmpty()) {
        m_command = commandList.first();
        showCommand();
    }
}

bool PageSettingRoomManagerMoodsDiyCommand::addressComplete()
{
    // A 0 or empty subnet or device counts as not filled in.
    if (fieldNumber(lineEditSubnet) != 0 && fieldNumber(lineEditDevice) != 0)
        return true;
    StationHub::toast(tr("Please input the complete content!"));
    return false;
}

bool PageSettingRoomManagerMoodsDiyCommand::keepCommand()
{
    // A form built from lists that could not be read, or encoded without them, would store other bytes than those
    // it shows.
    if (formUnread) {
        StationHub::toastReadFailed(tr("Read failed!"));
        return false;
    }
    encodeCommand();
    if (formUnread) {
        // Told by the read; the form itself stays as it was read.
        formUnread = false;
        return false;
    }
    // The first record with the same command ID is replaced in place; an ID not in the list is
    // appended at its end.
    for (moodCommandRecord &entry : commandList) {
        if (entry.command_id == m_command.command_id) {
            entry = m_command;
            return true;
        }
    }
    commandList.append(m_command);
    return true;
}

void PageSettingRoomManagerMoodsDiyCommand::pushButtonNext_clicked()
{
    if (!addressComplete() || !keepCommand())
        return;
    // Past the last record, Next opens a new command numbered one above the ID shown.
    ++m_position;
    if (m_position < commandList.size()) {
        m_command = commandList.at(m_position);
        showCommand();
        return;
    }
    newCommandForm(labelCommandId->text().toInt() + 1);
}

void PageSettingRoomManagerMoodsDiyCommand::pushButtonPrev_clicked()
{
    if (!addressComplete())
        return;
    // Prev at the first record stays put and only says so, without keeping the form.
    if (m_position <= 0) {
        StationHub::toast(tr("End!"));
        return;
    }
    if (!keepCommand())
        return;
    --m_position;
    // Clamped to the list's last record.
    m_command = commandList.at(qMin(m_position, commandList.size() - 1));
    showCommand();
}

void PageSettingRoomManagerMoodsDiyCommand::pushButtonSave_clicked()
{
    if (!addressComplete() || !keepCommand())
        return;
    // The list replaces the stored commands: one that could not be read would lose them.
    QString error;
    if (readFailed || !replaceMoodCommands(moodId, roomId, commandList, error)) {
        StationHub::toast(tr("Save failed!"));
        return;
    }
    // After a save the page goes to the mood's information page, with mood and room joined as its
    // parameter, such as "3-2".
    StationHub::navigate(trPageId(PageId::MoodsInformation), trPageId(PageId::MoodsInformation),
                         QString::asprintf("%d-%d", moodId, roomId), tr("0"));
}
