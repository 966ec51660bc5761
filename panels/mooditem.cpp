/*
 * Draws a rounded card of one mood: its picture fills the card and its name is written at the
 * left. A press on the card plays the stored mood at the given pace and then shows a status
 * message.
 */
#include "panels/mooditem.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "model/moodplayback.h"
#include "shell/manageritem.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

MoodItem::MoodItem(moodRecord mood, const SessionPace &playbackPace, QWidget *parent)
    : QWidget(parent), record(mood), pace(playbackPace)
{
    // The card filters its own events so that a mouse press reaches play.
    installEventFilter(this);
    setFixedSize(500, 320);
}

QString MoodItem::picturePath() const
{
    return ManagerItem::picturePathOf(MoodTile, QString::fromUtf8(record.mood_icon_name));
}

void MoodItem::play()
{
    playMood(record, pace);
    StationHub::toast(tr("Send successfully"));
}

bool MoodItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        play();
    return QWidget::eventFilter(watched, event);
}

void MoodItem::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // Clipping to a 10 px rounded rectangle rounds the picture's corners as well.
    clip.addRoundedRect(rect(), 10, 10);
    painter.setClipPath(clip);

    const QString path = picturePath();
    // An empty path, such as a missing user picture, leaves the card without a picture under the
    // name.
    if (!path.isEmpty())
        painter.drawPixmap(rect(), picturePixmap(path));

    painter.setFont(QtMaterialStyle::instance().themeFont(8));
    painter.setPen(Qt::white);
    const QString name =
        painter.fontMetrics().elidedText(QString::fromUtf8(record.mood_name), Qt::ElideRight, width() - 20);
    painter.drawText(QRect(20, 0, width() - 20, height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.end();
    QWidget::paintEvent(event);
}
