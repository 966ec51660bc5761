#include "shell/manageritem.h"

#include "core/globals.h"
#include "core/messagestore.h"
#include "core/projectlist.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "model/guestmessagefilter.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QtMath>

namespace {

const QColor alarmColor(0xE3, 0x51, 0x51);
const QColor serviceColor(0xAB, 0xD2, 0x65);
const QColor addCircleColor(0x1F, 0x29, 0x33);

// What a card of the given size in device pixels draws of a 3D view: a compiled-in view's card-size copy when that is
// as large, the view itself otherwise (a larger card, a dense screen, a picture of the project's own). The view is
// the 3D View page's whole background; decoding it for a grid's cards was most of the grid's first entry.
QPixmap cardPicture(const QString &path, const QSizeF &pixels)
{
    static const QString views = QStringLiteral(":/myImages/png/3d_view/");
    if (path.startsWith(views)) {
        const QPixmap copy = picturePixmap(views + QLatin1String("cards/") + path.mid(views.size()));
        if (!copy.isNull() && copy.width() >= pixels.width() && copy.height() >= pixels.height())
            return copy;
    }
    return picturePixmap(path);
}

// The card's picture inside the card's rounded corners, as drawing it through a rounded clip leaves it, kept in the
// pixmap cache: a card is painted again at each turn of its message line and each press, and clipping the picture
// to the corners was most of what a paint cost. Keyed by the picture's own cache key, so a picture read anew (a file
// changed on disk) is clipped anew.
QPixmap roundedPicture(const QPixmap &picture, const QSize &size, qreal ratio)
{
    if (picture.isNull() || size.isEmpty())
        return QPixmap();
    const QString key = QLatin1String("station_rounded:") + QString::number(picture.cacheKey()) + QLatin1Char(':') +
                        QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                        QLatin1Char('@') + QString::number(ratio);
    QPixmap rounded;
    if (QPixmapCache::find(key, &rounded))
        return rounded;
    rounded = QPixmap(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    rounded.setDevicePixelRatio(ratio);
    rounded.fill(Qt::transparent);
    {
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect area(QPoint(0, 0), size);
        QPainterPath clip;
        clip.addRoundedRect(area, 10, 10, Qt::AbsoluteSize);
        painter.setClipPath(clip);
        painter.drawPixmap(area, picture);
    }
    QPixmapCache::insert(key, rounded);
    return rounded;
}

} // namespace

ManagerItem::ManagerItem(int type, int id, const QString &name, const QString &iconName, bool editable,
                         const QColor &background, int width, int height, QWidget *parent)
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
    }
    setFixedSize(width, height);
    connect(this, &DynamicWidget::signalsPressed, this, &ManagerItem::slotsPressed);
}

ManagerItem::~ManagerItem() = default;

void ManagerItem::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    update();
}

bool ManagerItem::tracksMessages() const
{
    return m_type == RoomTile && !m_editable && m_id > 0;
}

void ManagerItem::setMessages(GuestMessageFilter *rows, int rotationMs)
{
    if (m_rows)
        m_rows->disconnect(this);
    m_rows = tracksMessages() ? rows : nullptr;
    if (rows && !m_rows) {
        delete rows;
        return;
    }
    if (!m_rows)
        return;
    m_rows->setParent(this);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int, int last) { rowsAdded(last); });
    connect(m_rows, &GuestMessageFilter::announced, this, [this](int row, bool) { rowAnnounced(row); });
    connect(m_rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) { rowsChanged(first.row(), last.row()); });
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &ManagerItem::rowsGone);
    connect(m_rows, &QAbstractItemModel::modelReset, this, &ManagerItem::rowsGone);
    if (!m_rotationTimer.isActive()) {
        connect(&m_rotationTimer, &QTimer::timeout, this, &ManagerItem::onPoll, Qt::UniqueConnection);
        m_rotationTimer.setInterval(rotationMs);
    }
    m_index = -1;
    keepRotating();
    showMessageLine();
}

int ManagerItem::messageCount() const
{
    return m_rows ? m_rows->rowCount() : 0;
}

QList<messageRecord> ManagerItem::messages() const
{
    QList<messageRecord> list;
    for (int i = 0; i < messageCount(); ++i)
        list.append(m_rows->message(i).record());
    return list;
}

void ManagerItem::keepRotating()
{
    // A card without messages has nothing to rotate: thousands of room cards would otherwise each wake every
    // few seconds to repaint nothing.
    if (messageCount() > 0 && !m_rotationTimer.isActive())
        m_rotationTimer.start();
}

void ManagerItem::clampIndex()
{
    if (m_index >= messageCount())
        m_index = 0;
}

void ManagerItem::onPoll()
{
    if (!tracksMessages())
        return;
    const int n = messageCount();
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

void ManagerItem::rowsAdded(int last)
{
    // The newest message shows at once.
    m_index = last;
    keepRotating();
    showMessageLine();
}

void ManagerItem::rowAnnounced(int row)
{
    // A request re-opened is shown again.
    m_index = row;
    showMessageLine();
}

void ManagerItem::rowsChanged(int first, int last)
{
    if (m_index >= first && m_index <= last)
        showMessageLine();
}

void ManagerItem::rowsGone()
{
    clampIndex();
    keepRotating();
    showMessageLine();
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

int ManagerItem::shownWidth() const
{
    // The card's right edge as far as its parents leave it on screen, each cutting off what lies outside it.
    int right = width();
    QPoint offset(0, 0);
    for (const QWidget *w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        right = qMin(right, w->parentWidget()->width() - offset.x());
    }
    return right;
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
        if (!path.isEmpty()) {
            const QPixmap picture = roundedPicture(picturePixmap(path), r.size(), devicePixelRatioF());
            if (!picture.isNull())
                painter.drawPixmap(r.topLeft(), picture);
        }
        if (m_type != MoodTile && m_line.shown)
            paintMessageLine(painter);
        break;
    }
    case View3DTile:
        if (!path.isEmpty())
            painter.drawPixmap(r, cardPicture(path, r.size() * devicePixelRatioF()));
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
        // A grid laid out for the screen's width may be wider than the window shows it (a small screen): a card at
        // its edge is cut there, and its title then ends with an ellipsis at the cut, not in the middle of a letter.
        const int shownRight = qMin(w, shownWidth());
        // A cut that moved since the title was drawn (a parent grew) leaves the old ellipsis outside this paint's
        // region: the whole title is drawn again.
        const QRect titleBand(0, 0, w, 40);
        if (shownRight != m_titleRight && m_titleRight >= 0 && !event->region().contains(titleBand))
            update(titleBand);
        m_titleRight = shownRight;
        // The delete cross stands in the top right corner: a long title ends with its ellipsis before it.
        int titleRight = shownRight;
        if (m_deleteButton && layout()) {
            const int crossLeft = w - layout()->contentsMargins().right() - m_deleteButton->sizeHint().width();
            titleRight = qMin(titleRight, crossLeft);
        }
        const QString text = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, titleRight - 10);
        painter.drawText(QRect(10, 10, w - 10, h - 10), Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        const QString text = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, w);
        painter.drawText(QRect(0, h - 31, w, 30), Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter, text);
    }
}

void ManagerItem::showEvent(QShowEvent *event)
{
    DynamicWidget::showEvent(event);
    if (m_lineStale)
        showMessageLine();
}

void ManagerItem::showMessageLine()
{
    // A card on a page out of sight (the window shown, the card not) reads its line when it shows again: the calls
    // coming in while staff work on another page do not each read the project for a card nobody sees.
    if (!isVisible() && window() != this && window()->isVisible()) {
        m_lineStale = true;
        return;
    }
    m_lineStale = false;
    m_line = MessageLine();
    if (tracksMessages() && m_index >= 0 && m_index < messageCount()) {
        const GuestMessage &entry = m_rows->message(m_index);
        m_line.alarm = entry.isAlarm();
        // The model's names of the row, read once and shared by every view of it: what the line shows while the
        // project cannot be read.
        const QModelIndex row = m_rows->index(m_index);
        const bool named = row.data(GuestMessageModel::HasDefinitionRole).toBool();
        // A definition that no longer exists shows no line; the entry stays. A definition changed since shows from
        // the next turn on.
        const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(entry.messageId);
        if (read.ok() && read->has_value()) {
            const MessageDefinition &definition = **read;
            QString icon = definition.iconName;
            if (!icon.contains(".png"))
                icon += ".png";
            m_line.shown = true;
            m_line.text = definition.remark;
            m_line.picture = tr(":/myImages/png/message/") + icon;
        } else if (!read.ok()) {
            m_line.shown = named;
            m_line.text = row.data(GuestMessageModel::MessageNameRole).toString();
            m_line.picture = row.data(GuestMessageModel::PictureRole).toString();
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
