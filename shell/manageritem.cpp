#include "shell/manageritem.h"

#include "core/globals.h"
#include "core/messagestore.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "model/guestmessagemodel.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

int &rotationMs()
{
    static int ms = 3000;
    return ms;
}

const QColor alarmColor(0xE3, 0x51, 0x51);
const QColor serviceColor(0xAB, 0xD2, 0x65);
const QColor addCircleColor(0x1F, 0x29, 0x33);

// The pending requests (status 0) received today, of one room or, for roomId 0, of every room.
// A failed read shows none: the tile fills again with the next call announced.
QList<messageRecord> pendingToday(int roomId)
{
    const StoreRead<QVector<messageRecord>> pending =
        MessageStore::pendingOfDay(QDate::currentDate().toString("yyyy-MM-dd"), roomId);
    if (!pending.ok())
        return {};
    return QList<messageRecord>(pending->begin(), pending->end());
}

} // namespace

ManagerItem::ManagerItem(int type, int id, const QString &name, const QString &iconName, bool editable,
                         const QColor &background, int width, int height, QWidget *parent)
    : ManagerItem(type, id, name, iconName, editable, background, width, height, nullptr, parent)
{
}

ManagerItem::ManagerItem(int id, const QString &name, const QString &iconName,
                         const QList<messageRecord> &todaysMessages, const QColor &background, int width, int height,
                         QWidget *parent)
    : ManagerItem(RoomTile, id, name, iconName, false, background, width, height, &todaysMessages, parent)
{
}

ManagerItem::ManagerItem(int type, int id, const QString &name, const QString &iconName, bool editable,
                         const QColor &background, int width, int height, const QList<messageRecord> *todaysMessages,
                         QWidget *parent)
    : DynamicWidget(background, parent), m_type(type), m_id(id), m_name(name), m_iconName(iconName),
      m_editable(editable)
{
    if (m_editable) {
        m_deleteButton = new QtMaterialIconButton(QtMaterialTheme::icon("navigation", "close"));
        m_deleteButton->setColor(QColor(0xFF, 0x00, 0x00));
        connect(m_deleteButton, &QAbstractButton::clicked, this, &ManagerItem::pushButtonDelete_clicked);
        auto *layout = new QGridLayout;
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->addWidget(m_deleteButton, 0, 0, Qt::AlignRight | Qt::AlignTop);
        layout->setRowStretch(1, 1);
        setLayout(layout);
    } else if (tracksMessages()) {
        const QList<messageRecord> loaded = todaysMessages ? *todaysMessages : pendingToday(m_id);
        for (const messageRecord &record : loaded)
            m_messages.append({0, record});
        loadMessages();
        connect(&m_rotationTimer, &QTimer::timeout, this, &ManagerItem::onPoll);
        m_rotationTimer.setInterval(rotationMs());
        keepRotating();
    }
    setFixedSize(width, height);

    connect(this, &DynamicWidget::signalsPressed, this, &ManagerItem::slotsPressed);
    if (!tracksMessages())
        return;
    connect(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage, this, &ManagerItem::slotsUpdateMessage);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsRemoveMessage, this, &ManagerItem::slotsRemoveMessage);
    GuestMessageModel &model = GuestMessageModel::instance();
    connect(&model, &GuestMessageModel::announced, this, &ManagerItem::modelAnnounced);
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) { modelRowsChanged(first.row(), last.row()); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &ManagerItem::modelRowsGone);
    connect(&model, &QAbstractItemModel::modelReset, this, &ManagerItem::modelRowsGone);
}

ManagerItem::~ManagerItem() = default;

void ManagerItem::setRotationInterval(int milliseconds)
{
    rotationMs() = milliseconds;
}

int ManagerItem::rotationInterval()
{
    return rotationMs();
}

void ManagerItem::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    update();
}

bool ManagerItem::tracksMessages() const
{
    return m_type == RoomTile && !m_editable && m_id > 0;
}

void ManagerItem::loadMessages()
{
    // Calls announced but not stored are in no read of the project: the model has them.
    const GuestMessageModel &model = GuestMessageModel::instance();
    for (int row = 0; row < model.rowCount(); ++row) {
        const GuestMessage &message = model.at(row);
        if (!message.saved && message.record.room_id == m_id && message.record.message_status == 0)
            m_messages.append({message.key, messageRecord()});
    }
}

QList<messageRecord> ManagerItem::messages() const
{
    QList<messageRecord> list;
    list.reserve(m_messages.size());
    for (int i = 0; i < m_messages.size(); ++i)
        list.append(recordAt(i));
    return list;
}

messageRecord ManagerItem::recordAt(int i) const
{
    const Entry &entry = m_messages.at(i);
    if (entry.key == 0)
        return entry.loaded;
    const GuestMessageModel &model = GuestMessageModel::instance();
    const int row = model.rowOfKey(entry.key);
    return row >= 0 ? model.at(row).record : entry.loaded;
}

QHash<int, QList<messageRecord>> ManagerItem::todaysMessagesByRoom()
{
    QHash<int, QList<messageRecord>> byRoom;
    for (const messageRecord &record : pendingToday(0))
        byRoom[record.room_id].append(record);
    return byRoom;
}

void ManagerItem::keepRotating()
{
    // A card without messages has nothing to rotate: thousands of room cards would otherwise each wake every
    // few seconds to repaint nothing.
    if (!m_messages.isEmpty() && !m_rotationTimer.isActive())
        m_rotationTimer.start();
}

int ManagerItem::indexOfLogId(int logId) const
{
    if (logId == 0)
        return -1;
    for (int i = 0; i < m_messages.size(); ++i) {
        if (recordAt(i).id == logId)
            return i;
    }
    return -1;
}

int ManagerItem::indexOfKey(quint64 key) const
{
    for (int i = 0; i < m_messages.size(); ++i) {
        if (m_messages.at(i).key == key)
            return i;
    }
    return -1;
}

void ManagerItem::clampIndex()
{
    if (m_index >= m_messages.size())
        m_index = 0;
}

void ManagerItem::onPoll()
{
    if (!tracksMessages())
        return;
    const int n = m_messages.size();
    if (n == 0) {
        m_index = -1;
        // Nothing left to show: the next message starts the rotation again.
        m_rotationTimer.stop();
    } else if (m_index >= n)
        m_index = 0;
    else
        m_index = (m_index + 1) % n;
    showMessageLine();
}

void ManagerItem::slotsPressed()
{
    emit signalsEdit(m_type, m_id);
    emit signalsIconEdit(m_iconName);
}

void ManagerItem::pushButtonDelete_clicked()
{
    emit signalsDelete(m_type, m_id);
}

void ManagerItem::modelAnnounced(int row, bool)
{
    const GuestMessage &message = GuestMessageModel::instance().at(row);
    if (message.record.room_id != m_id)
        return;
    // A re-opened request comes back with the id of its row: the entry is refreshed, not listed twice.
    int at = indexOfKey(message.key);
    if (at < 0)
        at = indexOfLogId(message.record.id);
    if (message.record.message_status != 0) {
        // Withdrawn at the panel: no longer pending.
        if (at >= 0)
            m_messages.removeAt(at);
        clampIndex();
        showMessageLine();
        return;
    }
    if (at >= 0) {
        m_messages[at].key = message.key;
        m_index = at;
        showMessageLine();
        return;
    }
    m_messages.append({message.key, messageRecord()});
    keepRotating();
    m_index = m_messages.size() - 1;
    showMessageLine();
}

void ManagerItem::modelRowsChanged(int first, int last)
{
    // A row dealt with is pending no more; any other change (a call stored, a name) shows on the next line read.
    const GuestMessageModel &model = GuestMessageModel::instance();
    bool changed = false;
    for (int i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages.at(i).key == 0)
            continue;
        const int row = model.rowOfKey(m_messages.at(i).key);
        if (row < first || row > last)
            continue;
        changed = true;
        if (model.at(row).record.message_status != 0)
            m_messages.removeAt(i);
    }
    if (!changed)
        return;
    clampIndex();
    showMessageLine();
}

void ManagerItem::modelRowsGone()
{
    const GuestMessageModel &model = GuestMessageModel::instance();
    const int before = m_messages.size();
    for (int i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages.at(i).key != 0 && model.rowOfKey(m_messages.at(i).key) < 0)
            m_messages.removeAt(i);
    }
    if (m_messages.size() == before)
        return;
    clampIndex();
    showMessageLine();
}

void ManagerItem::slotsRemoveMessage(int value, int type)
{
    // The entries the model holds leave with its rows.
    bool changed = false;
    for (int i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages.at(i).key != 0)
            continue;
        const messageRecord &m = m_messages.at(i).loaded;
        const int field = type == 1 ? m.room_id : type == 2 ? m.panel_id : type == 3 ? m.message_id : m.id;
        if (field == value) {
            m_messages.removeAt(i);
            changed = true;
        }
    }
    if (!changed)
        return;
    clampIndex();
    showMessageLine();
}

void ManagerItem::slotsUpdateMessage(messageRecord _messageRecord)
{
    if (_messageRecord.room_id != m_id || _messageRecord.id == 0)
        return;
    for (int i = 0; i < m_messages.size(); ++i) {
        Entry &entry = m_messages[i];
        if (entry.key != 0 || entry.loaded.id != _messageRecord.id)
            continue;
        if (_messageRecord.message_status == 0) {
            entry.loaded = _messageRecord;
            terminateRecordTexts(entry.loaded);
        } else {
            m_messages.removeAt(i);
        }
        clampIndex();
        showMessageLine();
        return;
    }
}

QString ManagerItem::picturePathOf(int type, const QString &iconName)
{
    switch (type) {
    case AddTile:
        return tr(":/myImages/png/add_new_room.png");
    case RoomTemplateTile:
    case RoomTile:
    case View3DTile:
    case MoodTile: {
        if (iconName.contains("photo")) {
            QString file = iconName;
            if (!file.contains(".png"))
                file += ".png";
            QString project;
            getCurrentProjectName(project);
            const QString folder = gAppDirPath + "/database/" + project;
            if (!QFileInfo(folder).isDir() || !QFileInfo::exists(folder + "/" + file))
                return QString();
            return folder + "/" + file;
        }
        QString folder;
        QString extension;
        if (type == View3DTile) {
            folder = tr(":/myImages/png/3d_view/");
            extension = ".png";
        } else if (type == MoodTile) {
            folder = tr(":/myImages/jpg/moods/");
            extension = ".jpg";
        } else {
            folder = tr(":/myImages/jpg/room/");
            extension = ".jpg";
        }
        QString file = iconName;
        if (!file.contains(extension))
            file += extension;
        return folder + file;
    }
    case MessageTile:
    case LightTile: {
        QString file = iconName;
        if (!file.contains(".png"))
            file += ".png";
        return (type == MessageTile ? tr(":/myImages/png/message/") : tr(":/myImages/png/light/")) + file;
    }
    case AirConditionerTile:
        return tr(":/myImages/png/edit_room/icon-room-ac.png");
    case FloorHeatTile:
        return tr(":/myImages/png/edit_room/icon-room-floorheat.png");
    case PanelTile:
        return tr(":/myImages/png/edit_room/icon-room-panel.png");
    default:
        return QString();
    }
}

void ManagerItem::paintEvent(QPaintEvent *event)
{
    DynamicWidget::paintEvent(event);

    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r(0, 0, w, h);
    const QRect square((w - 96) / 2, (h - 96) / 2, 96, 96);
    const QString path = picturePath();

    switch (m_type) {
    case AddTile:
        painter.setPen(addCircleColor);
        painter.setBrush(addCircleColor);
        painter.drawEllipse(square);
        painter.drawPixmap(square.adjusted(15, 15, -15, -15), picturePixmap(path));
        break;
    case RoomTemplateTile:
    case RoomTile:
    case MoodTile: {
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(r, 10, 10, Qt::AbsoluteSize);
        painter.setClipPath(clip);
        if (!path.isEmpty())
            painter.drawPixmap(r, picturePixmap(path));
        painter.restore();
        if (m_type != MoodTile && m_line.shown)
            paintMessageLine(painter);
        break;
    }
    case View3DTile:
        if (!path.isEmpty())
            painter.drawPixmap(r, picturePixmap(path));
        break;
    case MessageTile:
    case LightTile:
    case AirConditionerTile:
    case FloorHeatTile:
    case PanelTile:
        painter.drawPixmap(square, picturePixmap(path));
        break;
    default:
        break;
    }

    painter.setBrush(Qt::NoBrush);
    painter.setFont(QtMaterialStyle::instance().themeFont(8));
    painter.setPen(Qt::white);
    if (m_type == RoomTemplateTile || m_type == RoomTile || m_type == View3DTile || m_type == MoodTile) {
        const QString text = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, w - 10);
        painter.drawText(QRect(10, 10, w - 10, h - 10), Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        const QString text = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, w);
        painter.drawText(QRect(0, h - 31, w, 30), Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter, text);
    }
}

void ManagerItem::showMessageLine()
{
    m_line = MessageLine();
    if (tracksMessages() && m_index >= 0 && m_index < m_messages.size()) {
        const messageRecord entry = recordAt(m_index);
        // A definition that no longer exists, or could not be read, shows no line; the entry stays.
        const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(entry.message_id);
        if (read.ok() && read->has_value()) {
            const MessageDefinition &definition = **read;
            QString icon = definition.iconName;
            if (!icon.contains(".png"))
                icon += ".png";
            m_line.shown = true;
            m_line.alarm = entry.message_type == 1;
            m_line.text = definition.remark;
            m_line.picture = tr(":/myImages/png/message/") + icon;
        }
    }
    update();
}

void ManagerItem::paintMessageLine(QPainter &painter)
{
    const int h = height();
    const int w = width();
    painter.drawPixmap(QRect(10, h - 31, 30, 30), picturePixmap(m_line.picture));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(QtMaterialStyle::instance().themeFont(8));
    painter.setPen(m_line.alarm ? alarmColor : serviceColor);
    const QString text = painter.fontMetrics().elidedText(m_line.text, Qt::ElideRight, w);
    painter.drawText(QRect(50, h - 31, w, 30), Qt::AlignLeft | Qt::AlignBottom, text);
}
