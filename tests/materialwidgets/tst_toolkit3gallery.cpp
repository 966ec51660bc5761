// Renders the switches, app bar, text fields, auto-complete, avatars, badge, button list, surfaces, date-time bar,
// progress indicators, dialog, drawer, floating action button and slide layout side by side into toolkit3.png
// beside the test binary, for a look by eye; checks that each of them put something on the picture.

#include "materialwidgets/qtmaterialappbar.h"
#include "materialwidgets/qtmaterialautocomplete.h"
#include "materialwidgets/qtmaterialavatar.h"
#include "materialwidgets/qtmaterialbadge.h"
#include "materialwidgets/qtmaterialbuttonlist.h"
#include "materialwidgets/qtmaterialcircularprogress.h"
#include "materialwidgets/qtmaterialdialog.h"
#include "materialwidgets/qtmaterialdialogproxy.h"
#include "materialwidgets/qtmaterialdrawer.h"
#include "materialwidgets/qtmaterialdrawerstatemachine.h"
#include "materialwidgets/qtmaterialfloatingactionbutton.h"
#include "materialwidgets/qtmaterializerlabel.h"
#include "materialwidgets/qtmaterialpaper.h"
#include "materialwidgets/qtmaterialprogress.h"
#include "materialwidgets/qtmaterialprogressdelegate.h"
#include "materialwidgets/qtmaterialslidelayout.h"
#include "materialwidgets/qtmaterialswitch.h"
#include "materialwidgets/qtmaterialswitchthumb.h"
#include "materialwidgets/qtmaterialsystembar.h"
#include "materialwidgets/qtmaterialtextfield.h"
#include "materialwidgets/qtmaterialtextfieldstatemachine.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "materialwidgets/qtmaterialwidget.h"

#include <QAction>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QTest>

namespace {

QIcon icon(const char *category, const char *name)
{
    return QtMaterialTheme::icon(QString::fromLatin1(category), QString::fromLatin1(name));
}

QImage picture()
{
    // The constructor leaves the pixel data unset, but the gradient fill below covers the whole
    // 64×48 rectangle, so every pixel of the returned picture is painted, running diagonally from
    // one colour at the top-left to the other at the bottom-right.
    QImage image(64, 48, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 64, 48);
    gradient.setColorAt(0, QColor("#FF9800"));
    gradient.setColorAt(1, QColor("#2196F3"));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// A titled cell of the gallery.
QWidget *cell(QWidget *parent, const QString &title, QWidget **body)
{
    // The box is returned for the caller to place in its grid, while the inner body widget goes
    // back through the out-parameter for the caller to fill with its own layout or children. The
    // pointer passed must be valid, and the body is owned by the box.
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = new QLabel(title, box);
    // Recolours the caption text so it stands out against the dark window background set in the
    // test.
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, QColor("#B0BEC5"));
    caption->setPalette(p);
    column->addWidget(caption);
    *body = new QWidget(box);
    // Stretch 1 gives the body all the height the caption does not need, so a body with a minimum
    // size pushes the whole cell taller.
    column->addWidget(*body, 1);
    return box;
}

} // namespace

class TestToolkit3Gallery : public QObject
{
    Q_OBJECT

private slots:
    void renderSideBySide();
};

// Builds every member into one window on a grid, shows it, and drives the animated members to
// fixed states. It then grabs and saves the picture and checks each widget listed in checked
// against that grab.
void TestToolkit3Gallery::renderSideBySide()
{
    // The window lives on the stack and every widget is parented to it, directly or through a
    // cell, so all are destroyed when the test returns.
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor("#263440"));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&window);
    grid->setSpacing(16);
    grid->setContentsMargins(20, 20, 20, 20);
    // Widgets whose area on the grab must show at least two colours. A host is listed instead of
    // the overlay it carries, so the overlay is judged through its host's rectangle.
    QList<QWidget *> checked;
    QWidget *body = nullptr;

    // Row 0: app bar and date-time bar across the width.
    auto *bar = new QtMaterialAppBar(QStringLiteral("Rooms"), &window);
    bar->setFont(QFont(QStringLiteral("Roboto"), 18));
    bar->setNavIconType(Material::NavButtonMenu);
    bar->addAction(new QAction(icon("content", "add"), QStringLiteral("Add"), bar));
    bar->addAction(new QAction(icon("content", "save"), QStringLiteral("Save"), bar));
    // Spans all four columns of row 0. The system bar below does the same in row 1.
    grid->addWidget(bar, 0, 0, 1, 4);
    checked << bar;
    auto *clock = new QtMaterialSystemBar(&window);
    grid->addWidget(clock, 1, 0, 1, 4);
    checked << clock;

    // Row 2: switches on a paper sheet.
    auto *paper = new QtMaterialPaper(&window);
    auto *switches = new QGridLayout(paper);
    auto *off = new QtMaterialSwitch(paper);
    off->setText(QStringLiteral("Off"));
    auto *on = new QtMaterialSwitch(paper);
    on->setText(QStringLiteral("On"));
    on->setChecked(true);
    auto *disabled = new QtMaterialSwitch(paper);
    disabled->setText(QStringLiteral("Disabled"));
    disabled->setChecked(true);
    disabled->setEnabled(false);
    auto *vertical = new QtMaterialSwitch(Qt::Vertical, paper);
    vertical->setText(QStringLiteral("Vertical"));
    switches->addWidget(off, 0, 0);
    switches->addWidget(on, 1, 0);
    switches->addWidget(disabled, 2, 0);
    // The vertical switch spans the three rows taken by the horizontal ones, sitting beside them
    // in column 1.
    switches->addWidget(vertical, 0, 1, 3, 1);
    grid->addWidget(paper, 2, 0);
    checked << paper;

    // Text fields.
    grid->addWidget(cell(&window, QStringLiteral("Text fields"), &body), 2, 1);
    // body was overwritten by the cell call just before, so this layout goes into the text-field
    // cell. The same variable is reused for later cells.
    auto *fields = new QVBoxLayout(body);
    auto *labelled = new QtMaterialTextField(body);
    labelled->setLabelText(QStringLiteral("Room name"));
    labelled->setTextColor(Qt::white);
    // A minimum height of 60 leaves room for the floating label above the text line.
    labelled->setMinimumHeight(60);
    auto *filled = new QtMaterialTextField(body);
    filled->setLabelText(QStringLiteral("Floor"));
    filled->setTextColor(Qt::white);
    filled->setText(QStringLiteral("Third floor"));
    filled->setMinimumHeight(60);
    fields->addWidget(labelled);
    fields->addWidget(filled);
    checked << labelled << filled;

    // Auto-complete with its menu open: menu and frame live in the cell.
    QWidget *completeBody = nullptr;
    // Spans rows 2 and 3 and is held at 220×260 at least, so the menu that opens below the field
    // has room inside the cell.
    grid->addWidget(cell(&window, QStringLiteral("Auto-complete"), &completeBody), 2, 2, 2, 1);
    completeBody->setMinimumSize(220, 260);
    auto *complete = new QtMaterialAutoComplete(completeBody);
    complete->setTextColor(Qt::white);
    // completeBody has no layout, so the field gets an explicit geometry across the top of the
    // cell.
    complete->setGeometry(0, 0, 220, 40);
    complete->setDataSource(
        {QStringLiteral("Lobby"), QStringLiteral("Lounge"), QStringLiteral("Laundry"), QStringLiteral("Gym")});
    checked << complete;

    // Avatars and a badge.
    grid->addWidget(cell(&window, QStringLiteral("Avatars, badge"), &body), 2, 3);
    auto *avatars = new QHBoxLayout(body);
    auto *letter = new QtMaterialAvatar(QChar('R'), body);
    auto *iconAvatar = new QtMaterialAvatar(icon("navigation", "menu"), body);
    auto *image = new QtMaterialAvatar(picture(), body);
    image->setSize(48);
    auto *badged = new QPushButton(QStringLiteral("Alarms"), body);
    badged->setMinimumSize(90, 48);
    // Each badge is parented to the button, which owns it and is the widget it is drawn on. This
    // one is created and left without a local name.
    new QtMaterialBadge(QStringLiteral("3"), badged);
    auto *moved = new QtMaterialBadge(icon("content", "add"), badged);
    // The second badge is moved 35 pixels right and 10 pixels up relative to its default place, so
    // the two badges do not cover each other.
    moved->setRelativePosition(35, -10);
    moved->setBackgroundColor(QColor("#2196F3"));
    avatars->addWidget(letter);
    avatars->addWidget(iconAvatar);
    avatars->addWidget(image);
    avatars->addWidget(badged);
    checked << letter << iconAvatar << image << badged;

    // Row 3: button list, progress, plain widget and a materialised label.
    auto *list = new QtMaterialButtonList(&window);
    list->addButton(icon("content", "add"), QStringLiteral("Add room"));
    list->addButton(icon("content", "save"), QStringLiteral("Save project"));
    list->addButton(QStringLiteral("About"));
    // The list is wrapped in a plain material widget with its own layout, and the wrapper is the
    // one placed in the grid and checked.
    auto *listBack = new QtMaterialWidget(&window);
    auto *listLayout = new QVBoxLayout(listBack);
    listLayout->addWidget(list);
    list->setMinimumHeight(150);
    grid->addWidget(listBack, 3, 0);
    checked << listBack;

    grid->addWidget(cell(&window, QStringLiteral("Progress"), &body), 3, 1);
    auto *progressGrid = new QGridLayout(body);
    auto *endless = new QtMaterialCircularProgress(body);
    auto *byValue = new QtMaterialCircularProgress(body);
    // Switches this indicator from endless to by-value, drawn at 65.
    byValue->setProgressType(Material::ProgressByValue);
    byValue->setValue(65);
    auto *crossed = new QtMaterialCircularProgress(body);
    crossed->setEnabled(false);
    auto *linearEndless = new QtMaterialProgress(body);
    auto *linearValue = new QtMaterialProgress(body);
    linearValue->setProgressType(Material::ProgressByValue);
    linearValue->setValue(40);
    auto *linearEmpty = new QtMaterialProgress(body);
    linearEmpty->setProgressType(Material::ProgressByValue);
    // An empty range on a by-value bar. It and the other linear bars except linearValue are laid
    // out but not in checked.
    linearEmpty->setRange(0, 0);
    auto *linearOff = new QtMaterialProgress(body);
    linearOff->setEnabled(false);
    progressGrid->addWidget(endless, 0, 0);
    progressGrid->addWidget(byValue, 0, 1);
    progressGrid->addWidget(crossed, 0, 2);
    progressGrid->addWidget(linearEndless, 1, 0, 1, 3);
    progressGrid->addWidget(linearValue, 2, 0, 1, 3);
    progressGrid->addWidget(linearEmpty, 3, 0, 1, 3);
    progressGrid->addWidget(linearOff, 4, 0, 1, 3);
    checked << endless << byValue << crossed << linearValue;

    auto *materialized = new QLabel(QStringLiteral("A plain label, materialised"), &window);
    // Applies the material look to an ordinary QLabel. Auto-fill is turned on so the label's
    // window colour is painted behind its text.
    materializeLabel(materialized);
    materialized->setAutoFillBackground(true);
    grid->addWidget(materialized, 5, 3, Qt::AlignTop);
    checked << materialized;

    // Row 4: dialog, drawer, floating action button and slide layout, each over a host of its own.
    QWidget *dialogHost = nullptr;
    // The dialog host spans two columns and gets a light palette, so the dialog's dimming and
    // surface show against it.
    grid->addWidget(cell(&window, QStringLiteral("Dialog"), &dialogHost), 4, 0, 1, 2);
    dialogHost->setMinimumSize(480, 200);
    dialogHost->setAutoFillBackground(true);
    QPalette light = dialogHost->palette();
    light.setColor(QPalette::Window, QColor("#ECEFF1"));
    dialogHost->setPalette(light);
    auto *dialog = new QtMaterialDialog(dialogHost);
    // Created without a parent and handed over whole through setSurfaceLayout.
    auto *dialogLayout = new QVBoxLayout;
    dialogLayout->addWidget(new QLabel(QStringLiteral("Delete the room?")));
    dialogLayout->addWidget(new QPushButton(QStringLiteral("Confirm")));
    dialog->setSurfaceLayout(dialogLayout);
    // The host is checked, not the dialog, since the dialog draws over the host's area.
    checked << dialogHost;

    QWidget *drawerHost = nullptr;
    grid->addWidget(cell(&window, QStringLiteral("Drawer (overlay)"), &drawerHost), 4, 2);
    drawerHost->setMinimumSize(260, 200);
    drawerHost->setAutoFillBackground(true);
    drawerHost->setPalette(light);
    // An unnamed button under the drawer, so the overlay's dimming has something to darken.
    new QPushButton(QStringLiteral("Under the dimming"), drawerHost);
    auto *drawer = new QtMaterialDrawer(drawerHost);
    // In overlay mode the drawer dims the host behind its 150-pixel panel.
    drawer->setOverlayMode(true);
    drawer->setPanelWidth(150);
    auto *drawerLayout = new QVBoxLayout;
    drawerLayout->addWidget(new QLabel(QStringLiteral("Settings")));
    drawerLayout->addWidget(new QLabel(QStringLiteral("About")));
    drawerLayout->addStretch();
    drawer->setContentLayout(drawerLayout);
    checked << drawerHost;

    QWidget *fabHost = nullptr;
    grid->addWidget(cell(&window, QStringLiteral("Floating action buttons"), &fabHost), 4, 3);
    fabHost->setMinimumSize(220, 200);
    fabHost->setAutoFillBackground(true);
    fabHost->setPalette(light);
    // fab keeps the default corner and offset. It is referenced afterwards only by Q_UNUSED.
    auto *fab = new QtMaterialFloatingActionButton(icon("content", "add"), fabHost);
    auto *mini = new QtMaterialFloatingActionButton(icon("content", "save"), fabHost);
    mini->setMini(true);
    // The mini button is moved to the top-left corner, 20 pixels in from each side, so it does not
    // land on fab.
    mini->setCorner(Qt::TopLeftCorner);
    mini->setOffset(20, 20);
    checked << fabHost;

    QWidget *slideHost = nullptr;
    grid->addWidget(cell(&window, QStringLiteral("Slide layout (mid-slide)"), &slideHost), 5, 0, 1, 2);
    slideHost->setMaximumHeight(120);
    slideHost->setMinimumSize(220, 200);
    auto *slides = new QtMaterialSlideLayout(slideHost);
    // Two coloured pages, so a slide between them shows a visible boundary.
    for (const char *colour : {"#FF9800", "#2196F3"}) {
        auto *page = new QtMaterialWidget;
        page->setBackgroundColor(QColor(colour));
        slides->addWidget(page);
    }
    checked << slideHost;

    window.resize(1180, 1040);
    window.show();
    window.activateWindow();
    // Focus and the key click below only act on an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Bring the animated members to a state worth a look.
    complete->setFocus();
    // Typing into the focused field is what opens the menu. The check waits until the menu is
    // shown.
    QTest::keyClicks(complete, QStringLiteral("l"));
    QTRY_VERIFY(complete->menu()->isVisible());
    // Moving focus away lets the labelled field animate to its focused state and the auto-complete
    // field to its unfocused one. Both are awaited below.
    labelled->setFocus();
    dialog->showDialog();
    drawer->openDrawer();
    QTRY_VERIFY(drawer->stateMachine()->openedStateActive());
    QtMaterialDialogProxy *proxy = dialog->findChild<QtMaterialDialogProxy *>();
    // Waits for the dialog's proxy to reach its opaque mode, which ends the dialog's opening.
    QTRY_COMPARE(proxy->mode(), int(QtMaterialDialogProxy::Opaque));
    // Waits for the checked switch's thumb to finish sliding to the on side, a shift of 1.0.
    QTRY_COMPARE(on->findChild<QtMaterialSwitchThumb *>()->shift(), 1.0);
    // Fixes the endless bar's moving segment at 0.6, so it appears at that point in the grab
    // rather than wherever its animation happened to be.
    linearEndless->delegate()->setOffset(0.6);
    // The menu's fade-in and the focus passing from the auto-complete field to the labelled one run to their end.
    auto *menuFade = qobject_cast<QGraphicsOpacityEffect *>(complete->menu()->graphicsEffect());
    QVERIFY(menuFade);
    QTRY_COMPARE(menuFade->opacity(), 1.0);
    QTRY_COMPARE(labelled->findChild<QtMaterialTextFieldStateMachine *>()->progress(), 1.0);
    // FindDirectChildrenOnly limits the search to the auto-complete's own state machine, not one
    // deeper in its tree.
    QTRY_COMPARE(
        complete->findChild<QtMaterialTextFieldStateMachine *>(QString(), Qt::FindDirectChildrenOnly)->progress(), 0.0);
    // Linear over 3000 ms, so half the time means half the distance.
    slides->setAnimationType(QEasingCurve::Linear);
    slides->setAnimationDuration(3000);
    slides->slideToIndex(1);
    // Halfway through the slide, however far the machine's pace would have taken it.
    auto *slide = slides->findChild<QParallelAnimationGroup *>();
    QVERIFY(slide);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    // Jumping the running group to 1500 ms sets the halfway frame at once. With a linear curve the
    // first page has then moved out by about half the host width. For a 300-pixel host that puts x
    // near -150, below the -100 bound.
    slide->setCurrentTime(1500);
    QVERIFY(slides->widget(0)->x() < -slideHost->width() / 3);

    const QImage shot = window.grab().toImage();
    // The picture is saved as toolkit3.png in the directory of the test binary.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("toolkit3.png"));
    QVERIFY(shot.save(path));
    slides->setAnimationDuration(1);

    // Each widget's rectangle is mapped into window coordinates. Every second pixel in both
    // directions is compared with its top-left pixel, so a 100×50 area gives 50×25 = 1250 samples.
    // An empty area, or one with all samples matching, fails with the widget's class name.
    for (QWidget *w : qAsConst(checked)) {
        const QRect area(w->mapTo(&window, QPoint(0, 0)), w->size());
        QVERIFY2(!area.isEmpty(), w->metaObject()->className());
        const QColor first(shot.pixel(area.topLeft()));
        bool varied = false;
        for (int y = area.top(); y <= area.bottom() && !varied; y += 2) {
            for (int x = area.left(); x <= area.right() && !varied; x += 2) {
                varied = QColor(shot.pixel(x, y)) != first;
            }
        }
        QVERIFY2(varied, w->metaObject()->className());
    }
    Q_UNUSED(fab);
}

QTEST_MAIN(TestToolkit3Gallery)
#include "tst_toolkit3gallery.moc"
