/*
 * Builds the About page in two halves: on the left the maker's logo, introduction, link and rights
 * line, and on the right an editable vendor contact above the software and database versions. The
 * two contact fields start from the ini settings, and storedName and storedPhone keep the last
 * values written so storeContact can tell whether anything changed. editingFinished writes the
 * contact whenever either field finishes editing, and hideEvent writes any unsaved text when the
 * page is hidden. paintEvent draws divider lines and a round badge before the base dialog paints.
 */
#include "pages/settings/pagesettingabout.h"

#include "core/appsettings.h"
#include "core/networkstore.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The label has no parent. Qt reparents it to the page when the layout holding it is installed by
// setLayout.
QtMaterialLabel *label(const QString &text, const QString &objectName = QString())
{
    auto *l = new QtMaterialLabel(text, nullptr, Qt::WindowFlags());
    l->setObjectName(objectName);
    return l;
}

} // namespace

PageSettingAbout::PageSettingAbout(const QString &id, const QString &name, QWidget *parent) : MyDialog(id, name, parent)
{
    auto *logo = new QtMaterialLabel(nullptr, Qt::WindowFlags());
    logo->setObjectName("labelLogo");
    logo->setPixmap(picturePixmap(":/myImages/png/logo-about-orv.png"));
    auto *introduction = label(tr("Zoduv is the hotel room station of ORV: it operates the devices of the guest "
                                  "rooms, answers the guests' calls and keeps each hotel project. How ORV treats "
                                  "personal data is set out in its privacy statement on its web site."),
                               "labelIntroduction");
    // Word wrap lets the long introduction break across lines to fit its column instead of
    // widening it.
    introduction->setWordWrap(true);
    auto *link =
        label(tr("<a href=\"https://www.orv.invalid\" style=\"color:#FF0000;\">www.orv.invalid</a>"), "labelLink");
    // With external links opened, a click goes straight to the system browser. RichText makes the
    // anchor markup render as a link rather than as literal text.
    link->setOpenExternalLinks(true);
    link->setTextFormat(Qt::RichText);
    auto *rights = label(tr("Copyright © 2026 ORV Ltd. All rights reserved."), "labelRights");

    auto *maker = new QGridLayout;
    maker->setSpacing(20);
    const QList<QWidget *> makerRows = {logo, introduction, link, rights};
    // Each of the four maker widgets gets its own centred row, and the equal row stretch shares
    // spare height evenly among them.
    for (int row = 0; row < makerRows.size(); ++row) {
        maker->addWidget(makerRows.at(row), row, 0, Qt::AlignCenter);
        maker->setRowStretch(row, 1);
    }

    // The values read here fill the fields and also serve as the baseline that storeContact
    // compares against.
    readIniSetting("about", "about_name", storedName);
    readIniSetting("about", "about_phone", storedPhone);
    lineEditName = new QtMaterialLineEdit(storedName, nullptr);
    lineEditName->setObjectName("lineEditName");
    lineEditPhone = new QtMaterialLineEdit(storedPhone, nullptr);
    lineEditPhone->setObjectName("lineEditPhone");
    // Both fields share one slot, which writes both values whichever field finished.
    connect(lineEditName, &QLineEdit::editingFinished, this, &PageSettingAbout::editingFinished);
    connect(lineEditPhone, &QLineEdit::editingFinished, this, &PageSettingAbout::editingFinished);

    // The heading sits in column 0 and the captions and fields in column 1. Equal column stretch
    // gives the fields half the block's width, and the stretch on the empty row 5 keeps rows 0 to
    // 4 at the top.
    auto *vendor = new QGridLayout;
    vendor->setSpacing(20);
    vendor->addWidget(label(tr("Vendor/Agent Information")), 0, 0, Qt::AlignCenter);
    vendor->addWidget(label(tr("Name")), 1, 1);
    vendor->addWidget(lineEditName, 2, 1);
    vendor->addWidget(label(tr("Phone")), 3, 1);
    vendor->addWidget(lineEditPhone, 4, 1);
    vendor->setColumnStretch(0, 1);
    vendor->setColumnStretch(1, 1);
    vendor->setRowStretch(5, 1);

    // Read once: the page shows the database of the project that was current when it was made.
    auto *softwareLabel = label(QString::asprintf("V%.2f", softwareVersion), "labelSoftwareVersion");
    softwareLabel->setFontIndex(4);
    // A version that cannot be read shows as none, as a database without its version row.
    const StoreRead<QString> version = NetworkStore::databaseVersion();
    // If the read fails, the label shows only "V".
    auto *databaseLabel = label("V" + (version.ok() ? *version : QString()), "labelDatabaseVersion");
    databaseLabel->setFontIndex(4);
    auto *softwareCaption = label(tr("Software Version"));
    softwareCaption->setTextColor(QColor(0xFF, 0x00, 0x00));
    auto *databaseCaption = label(tr("Database Version"));
    databaseCaption->setTextColor(QColor(0xFF, 0x00, 0x00));

    // Each version number sits in row 1 with its red caption beneath it in row 2, software in
    // column 0 and database in column 1.
    auto *software = new QGridLayout;
    software->setSpacing(20);
    software->addWidget(label(tr("Software Information")), 0, 0, Qt::AlignCenter);
    software->addWidget(softwareLabel, 1, 0, Qt::AlignCenter);
    software->addWidget(databaseLabel, 1, 1, Qt::AlignCenter);
    software->addWidget(softwareCaption, 2, 0, Qt::AlignCenter);
    software->addWidget(databaseCaption, 2, 1, Qt::AlignCenter);
    software->setRowStretch(3, 1);

    // Equal stretch factors give the vendor and software blocks about half the height each, near
    // the horizontal line that paintEvent draws at h / 2.
    auto *right = new QVBoxLayout;
    right->setSpacing(20);
    right->addLayout(vendor, 1);
    right->addLayout(software, 1);

    // Equal column stretch puts the boundary between the halves near the vertical line drawn at w
    // / 2.
    auto *mainLayout = new QGridLayout;
    mainLayout->addLayout(maker, 0, 0);
    mainLayout->addLayout(right, 0, 1);
    mainLayout->setColumnStretch(0, 1);
    mainLayout->setColumnStretch(1, 1);
    mainLayout->setRowStretch(0, 1);
    setLayout(mainLayout);
}

void PageSettingAbout::editingFinished()
{
    // Both keys are written before the stored copies are updated, so the copies always match what
    // the settings were last given.
    writeIniSetting("about", "about_name", lineEditName->text());
    writeIniSetting("about", "about_phone", lineEditPhone->text());
    storedName = lineEditName->text();
    storedPhone = lineEditPhone->text();
}

void PageSettingAbout::storeContact()
{
    // Nothing is written unless a field differs from its stored copy, so hiding an unchanged page
    // leaves the settings untouched.
    if (lineEditName->text() != storedName || lineEditPhone->text() != storedPhone)
        editingFinished();
}

void PageSettingAbout::hideEvent(QHideEvent *event)
{
    // A press on the menu bar takes no focus from the field, so its editing never finishes.
    storeContact();
    // The contact is written before the base class handles the hide.
    MyDialog::hideEvent(event);
}

void PageSettingAbout::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::lightGray);
    // Both lines stay 20 px clear of the edges. The vertical line runs from y = 20 to h - 21 at
    // mid-width, and the horizontal line spans the right half at mid-height.
    painter.drawLine(w / 2, 20, w / 2, h - 21);
    painter.drawLine(w / 2 + 20, h / 2, w - 21, h / 2);

    // For a 1200 x 700 page, size = min(150, 175) = 150, so the square lies at x = 600 + (300 -
    // 150) / 2 = 675 and y = (350 - 150) / 2 = 100. That centres it in the top-left quarter of the
    // right half.
    const int size = qMin(w / 8, h / 4);
    const QRect square(w / 2 + (w / 4 - size) / 2, (h / 2 - size) / 2, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x29, 0x33));
    painter.drawEllipse(square);
    // The icon is inset 40 px on every side, so a 150 px circle holds a 70 px icon.
    painter.drawPixmap(square.adjusted(40, 40, -40, -40), picturePixmap(":/myImages/png/icon-about-company.png"));
    // The painter is ended here because a widget takes only one active QPainter at a time, and the
    // base paintEvent may open its own.
    painter.end();

    // The base class paints after the lines and badge, so whatever it draws lies on top of them.
    MyDialog::paintEvent(event);
}
