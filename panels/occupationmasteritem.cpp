/*
 * Shows a room's occupancy sensor and master switch as a picture and a text each, both drawn from
 * an OccupancySession. The strip either makes its own session, which listens only while the strip
 * is visible, or draws a session that its maker keeps. Each statusChanged redraws the pictures of
 * the configured parts. setDevices hides the parts that are not configured. A press on the master
 * picture asks the session to switch the master, and the picture changes only when the session
 * reports the new status.
 */
#include "panels/occupationmasteritem.h"

#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmateriallabel.h"

#include <QGridLayout>
#include <QPixmap>

OccupationMasterItem::OccupationMasterItem(int iconWidth, int iconHeight, FrameDispatcher &dispatcher, QWidget *parent)
    : OccupationMasterItem(new OccupancySession(dispatcher), true, iconWidth, iconHeight, parent)
{
    // The rule captures this strip, so the destructor has to clear it.
    parts.setListeningRule([this] { return isVisible(); });
}

OccupationMasterItem::OccupationMasterItem(OccupancySession &session, int iconWidth, int iconHeight, QWidget *parent)
    : OccupationMasterItem(&session, false, iconWidth, iconHeight, parent)
{
    // A borrowed session may already hold devices and status, so they are drawn at once.
    showConfiguredParts();
}

OccupationMasterItem::~OccupationMasterItem()
{
    // A borrowed session outlives the strip: it must not call back into it.
    parts.disconnect(this);
    // An owned session lives on until the members are destroyed after this body; clearing its rule
    // stops it from calling the lambda on a strip being torn down. A borrowed session's rule is
    // left to its maker.
    if (owned)
        parts.setListeningRule({});
}

OccupationMasterItem::OccupationMasterItem(OccupancySession *session, bool ownsSession, int iconWidth, int iconHeight,
                                           QWidget *parent)
    : QWidget(parent), owned(ownsSession ? session : nullptr), parts(*session),
      occupationIcon(new QtMaterialLabel(this)), occupationText(new QtMaterialLabel(tr("Unknown"), this)),
      masterIcon(new QtMaterialLabel(this)), masterText(new QtMaterialLabel(tr("Unknown"), this))
{
    occupationIcon->setObjectName("occupationIcon");
    occupationText->setObjectName("occupationText");
    masterIcon->setObjectName("masterIcon");
    masterText->setObjectName("masterText");
    for (QtMaterialLabel *icon : {occupationIcon, masterIcon}) {
        icon->setFixedSize(iconWidth, iconHeight);
        icon->setScaledContents(true);
    }
    // Both parts show the unknown picture until the session first reports.
    occupationIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/occupation_unknown.png")));
    masterIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/master_unknown.png")));

    auto *grid = new QGridLayout(this);
    grid->setSpacing(20);
    grid->addWidget(occupationIcon, 0, 0);
    grid->addWidget(occupationText, 0, 1);
    grid->addWidget(masterIcon, 0, 2);
    grid->addWidget(masterText, 0, 3);
    // The stretching empty column and row keep the four items packed at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(1, 1);

    connect(masterIcon, &QtMaterialLabel::signalsPressed, this, &OccupationMasterItem::labelMaster_pressed);
    connect(&parts, &OccupancySession::statusChanged, this, &OccupationMasterItem::updateIcons);
}

void OccupationMasterItem::setDevices(occupationMasterRecord devices)
{
    parts.setDevices(devices);
    // The session gets the new devices first, so the configured checks here already see them.
    showConfiguredParts();
}

void OccupationMasterItem::showConfiguredParts()
{
    occupationIcon->setVisible(isOccupationConfigured());
    occupationText->setVisible(isOccupationConfigured());
    masterIcon->setVisible(isMasterConfigured());
    masterText->setVisible(isMasterConfigured());
    updateIcons();
}

void OccupationMasterItem::labelMaster_pressed()
{
    parts.switchMaster();
}

// Parts that are not configured are hidden and skipped. Any status other than off or on shows as
// unknown.
void OccupationMasterItem::updateIcons()
{
    const occupationMasterRecord &record = parts.state();
    if (isOccupationConfigured()) {
        switch (record.occupation_status) {
        case OccupationMasterOff:
            occupationIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/occupation_off.png")));
            occupationText->setText(tr("Unoccupied"));
            break;
        case OccupationMasterOn:
            occupationIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/occupation_on.png")));
            occupationText->setText(tr("Occupied"));
            break;
        default:
            occupationIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/occupation_unknown.png")));
            occupationText->setText(tr("Unknown"));
            break;
        }
    }
    if (isMasterConfigured()) {
        switch (record.master_status) {
        case OccupationMasterOff:
            masterIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/master_off.png")));
            masterText->setText(tr("Off"));
            break;
        case OccupationMasterOn:
            masterIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/master_on.png")));
            masterText->setText(tr("On"));
            break;
        default:
            masterIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/master_unknown.png")));
            masterText->setText(tr("Unknown"));
            break;
        }
    }
}
