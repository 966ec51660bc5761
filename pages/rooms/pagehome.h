#pragma once
// "Home", the start page: the strip of navigation tiles and room cards, and below it the four device-kind cards
// that open the pages "Lighting", "AC", "Floor Heat" and "Moods".

#include "shell/mydialog.h"

#include <QStringList>

class HomeManagerItem;
class ProjectReadWatch;
class QGridLayout;
class QtMaterialGroupBox;

class PageHome : public MyDialog
{
    Q_OBJECT

public:
    // readWatch: the station's watch of the project's reads, which the room cards report a failed read to.
    PageHome(const QString &id, const QString &name, ProjectReadWatch &readWatch, QWidget *parent);

    HomeManagerItem *strip() const { return homeManager; }
    QtMaterialGroupBox *deviceKindBox() const { return groupBoxItems; }

    static const int deviceKindCardSize = 192;

    // The pictures Home's first frame shows, in the order it paints them: the picture a new room starts with
    // (where rooms keep theirs, the cards' format), the strip's two tiles and the device-kind cards.
    static QStringList startPictures();

public slots:
    // Reloads the room cards when Home is the page entered.
    void slotsPageEnter();

private:
    // The device-kind cards, placed for the screen width; the returned layout belongs to the card box.
    QGridLayout *loadItems();

    HomeManagerItem *homeManager;
    QtMaterialGroupBox *groupBoxItems;
};
