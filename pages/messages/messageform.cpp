/*
 * Builds and fills the form of the message dialog: a picture, a not-saved note, read-only fields
 * for receive time, room, panel and message name, a status box and an editable remark, laid out in
 * a grid that installIn wraps with a close icon, a title and buttons. show fills it from a record,
 * with names given by the caller or read from the message and device stores. showNames refreshes
 * only the names, and keeps what the fields show when a read failed for the same entry, which
 * namesShownFor tracks. collect writes deal time, remark and status code back; the remark is
 * clipped to the record's field as it is typed.
 */
#include "pages/messages/messageform.h"

#include "core/devicestore.h"
#include "core/messagestore.h"
#include "core/roomname.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "shell/mydialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QStringList>

namespace {

const QString initialPicture = QStringLiteral(":/myImages/png/message/message_01.png");

} // namespace

MessageForm::MessageForm(const char *context, int pictureSize, QObject *parent) : QObject(parent), textContext(context)
{
    // Texts are translated in the context given by the caller.
    auto text = [context](const char *source) { return QCoreApplication::translate(context, source); };

    picture = new QtMaterialLabel(nullptr, Qt::WindowFlags());
    picture->setObjectName("labelPicture");
    picture->setFixedSize(pictureSize, pictureSize);
    picture->setScaledContents(true);
    picture->setPixmap(picturePixmap(initialPicture));

    auto field = [](const char *name, bool enabled) {
        auto *edit = new QtMaterialLineEdit(nullptr);
        edit->setObjectName(name);
        edit->setEnabled(enabled);
        return edit;
    };
    recvTime = field("lineEditRecvTime", false);
    roomName = field("lineEditRoomName", false);
    panelName = field("lineEditPanelName", false);
    messageName = field("lineEditMessageName", false);
    remark = field("lineEditMessageRemark", true);
    // Each change of the remark is checked against the record's byte limit.
    connect(remark, &QLineEdit::textChanged, this, &MessageForm::limitRemark);

    status = new QtMaterialComboBox(nullptr);
    status->setObjectName("comboBoxMessageStatus");
    status->setEditable(false);
    // May leave the box empty; show and showNames try again.
    fillStatusNames();

    layout = new QGridLayout;
    layout->setSpacing(20);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(picture, 0, 0, 1, 2, Qt::AlignCenter);
    // Under the picture, never over it: a call the station could not write to the project yet is dealt with
    // knowing it. Hidden, its row takes no room.
    notSaved = new QtMaterialLabel(text("Not saved yet: kept, and stored when the project can be written"), nullptr,
                                   Qt::WindowFlags());
    notSaved->setObjectName("labelNotSaved");
    notSaved->setTextColor(QColor(227, 81, 81));
    notSaved->setWordWrap(true);
    notSaved->setAlignment(Qt::AlignCenter);
    notSaved->hide();
    // Row 1, between the picture in row 0 and the field rows from row 2.
    layout->addWidget(notSaved, 1, 0, 1, 2);
    const QList<QPair<const char *, QWidget *>> rows = {{"Recv Time:", recvTime},    {"Room Name:", roomName},
                                                        {"Panel Name:", panelName},  {"Message Name:", messageName},
                                                        {"Message Status:", status}, {"Message Remark:", remark}};
    // Six field rows from row 2, so freeRow ends at 8.
    int row = 2;
    for (const auto &entry : rows) {
        layout->addWidget(new QtMaterialLabel(text(entry.first), nullptr, Qt::WindowFlags()), row, 0);
        layout->addWidget(entry.second, row, 1);
        ++row;
    }
    // The first row after the fields, where the dialog puts its stretch.
    freeRow = row;
}

void MessageForm::installIn(MyDialog *dialog, const QString &objectName, const QString &title, QHBoxLayout *buttons)
{
    dialog->setObjectName(objectName);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->resize(400, 300);
    dialog->setMinimumSize(800, 600);
    dialog->setWindowTitle(title);

    auto *close = new QtMaterialIconButton(QtMaterialTheme::icon("navigation", "close"), nullptr);
    close->setObjectName("pushButtonClose");
    close->setColor(Qt::white);
    connect(close, &QAbstractButton::clicked, dialog, &QWidget::close);

    auto *titleLabel = new QtMaterialLabel(title, nullptr, Qt::WindowFlags());
    titleLabel->setObjectName("labelTitle");
    titleLabel->setFontIndex(5);

    buttons->setSizeConstraint(QLayout::SetNoConstraint);
    auto *outer = new QGridLayout;
    outer->setSpacing(20);
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addWidget(close, 0, 0, Qt::AlignRight | Qt::AlignTop);
    outer->addWidget(titleLabel, 1, 0, Qt::AlignCenter);
    outer->addLayout(layout, 2, 0);
    outer->addLayout(buttons, 3, 0);
    // Spare height goes to the empty row below the buttons.
    outer->setRowStretch(4, 1);
    dialog->setLayout(outer);
}

QString MessageForm::fitRemark(const QString &text)
{
    // Copying through a buffer the size of the record's remark field gives the text as the record
    // would hold it.
    char field[sizeof(messageRecord::message_log_remark)];
    copyRecordText(field, text);
    return QString::fromUtf8(field);
}

void MessageForm::limitRemark()
{
    const QString typed = remark->text();
    // The limit is counted in UTF-8 bytes, not characters: a remark within remarkBytes is left
    // alone.
    if (typed.toUtf8().size() <= remarkBytes)
        return;
    const int cursor = remark->cursorPosition();
    const QString fitted = fitRemark(typed);
    // Setting the text runs limitRemark again through textChanged.
    remark->setText(fitted);
    // The cursor stays where it was, clamped to the shorter text: a cursor at 50 in a text fitted
    // to 40 characters lands at 40.
    remark->setCursorPosition(qMin(cursor, fitted.size()));
}

void MessageForm::fillStatusNames()
{
    // Names that could not be read leave the box empty, to be read again when a record is shown.
    const StoreRead<QStringList> names = MessageStore::statusNames();
    if (names.ok())
        status->addItems(*names);
}

void MessageForm::show(const messageRecord &record, const GuestMessageNames *names)
{
    // A call kept for another project than the one open waits for that one, which may well be writable.
    notSaved->setText(
        names && !names->keptFor.isEmpty()
            ? QCoreApplication::translate(textContext, "Not saved yet: kept for project %1, and stored there when it "
                                                       "is open and can be written")
                  .arg(names->keptFor)
            : QCoreApplication::translate(textContext, "Not saved yet: kept, and stored when the project can be "
                                                       "written"));
    // An id of 0 or below marks a call that is not stored yet.
    notSaved->setVisible(record.id <= 0);
    // The note takes a row of its own: the dialog grows to hold it rather than squeeze the picture under it.
    if (QWidget *dialog = picture->window(); dialog && dialog->layout()) {
        QLayout *outer = dialog->layout();
        // The first activation gives the note its width in the layout; the second takes in its new
        // minimum height.
        outer->activate();
        // The note wraps: the lines it needs at the width the form gives it, which its one-line minimum does not
        // tell the layout.
        notSaved->setMinimumHeight(notSaved->isVisibleTo(dialog) ? notSaved->heightForWidth(notSaved->width()) : 0);
        outer->activate();
        const int needed = outer->totalMinimumSize().height();
        // The dialog only grows here, never shrinks.
        if (needed > dialog->height())
            dialog->resize(dialog->width(), needed);
    }
    recvTime->setText(QString::fromUtf8(record.recv_time));
    remark->setText(QString::fromUtf8(record.message_log_remark));

    // Retries the status names that could not be read earlier.
    if (status->count() == 0)
        fillStatusNames();
    const StoreRead<QString> statusName = MessageStore::statusName(record.message_status);
    // When the status name cannot be read, the box keeps its current choice.
    if (statusName.ok())
        status->setCurrentText(*statusName);

    if (names) {
        // Names given by the caller replace the store reads below.
        showNames(record, *names);
        return;
    }

    const StoreRead<std::optional<MessageDefinition>> definition = MessageStore::readDefinition(record.message_id);
    // Any failed read or a missing definition clears the names rather than showing part of them.
    if (!statusName.ok() || status->count() == 0 || !definition.ok() || !definition->has_value()) {
        clearNames();
        return;
    }
    const QString messageRemark = (*definition)->remark;
    QString iconName = (*definition)->iconName;
    // A name that cannot be read is left empty, as one without its row; the connection has said why.
    const StoreRead<QString> panel = DeviceStore::readPanelRemark(record.panel_id);
    const QString panelRemark = panel.ok() ? *panel : QString();
    // An icon name stored without its extension gets one: "bell" becomes "bell.png".
    if (!iconName.contains(".png"))
        iconName += ".png";
    picture->setPixmap(picturePixmap(":/myImages/png/message/" + iconName));
    roomName->setText(roomFullName(record.room_id));
    panelName->setText(panelRemark);
    messageName->setText(messageRemark);
    // Remembers whose names are shown, for showNames to compare against.
    namesShownFor = {{record.message_id, record.panel_id}, record.room_id};
}

void MessageForm::clearNames()
{
    picture->setPixmap(picturePixmap(initialPicture));
    roomName->clear();
    panelName->clear();
    messageName->clear();
    // -1 for every id marks that no entry's names are shown.
    namesShownFor = {{-1, -1}, -1};
}

void MessageForm::showNames(const messageRecord &record, const GuestMessageNames &names)
{
    // Status names missing so far are read here too, with the record's status chosen once they
    // come.
    if (status->count() == 0) {
        fillStatusNames();
        const StoreRead<QString> statusName = MessageStore::statusName(record.message_status);
        if (statusName.ok())
            status->setCurrentText(*statusName);
    }
    // An entry is told by its message, panel and room ids together.
    const QPair<QPair<int, int>, int> entry{{record.message_id, record.panel_id}, record.room_id};
    if (!names.hasDefinition) {
        // Names that could not be read: the fields of the same entry keep what they show.
        if (!(names.readFailed && entry == namesShownFor))
            clearNames();
        return;
    }
    picture->setPixmap(picturePixmap(names.picture));
    // A room name not read yet stays as shown for the same entry.
    if (!names.roomName.isEmpty() || entry != namesShownFor || !names.readFailed)
        roomName->setText(names.roomName);
    panelName->setText(names.panelName);
    messageName->setText(names.messageName);
    namesShownFor = entry;
}

bool MessageForm::collect(messageRecord &record) const
{
    // Deal time and remark go into record before the status check, so they change even when
    // collect returns false.
    copyRecordText(record.deal_time, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
    copyRecordText(record.message_log_remark, remark->text());
    // An index below 0 means no status is chosen, as in an empty box.
    if (status->currentIndex() < 0)
        return false;
    // The chosen name is mapped back to its status code; a name that cannot be looked up fails the
    // collect.
    const StoreRead<int> chosen = MessageStore::statusByName(status->currentText());
    if (!chosen.ok())
        return false;
    record.message_status = *chosen;
    return true;
}
