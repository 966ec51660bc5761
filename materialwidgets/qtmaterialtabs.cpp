/*
 * Horizontal strip of material tabs: the widget holds a horizontally scrolling canvas whose
 * content is a borderless group box, and the tabs sit in a one-row grid layout on that box,
 * created with the first tab. The private part keeps the settings (colours, halo, ripple style,
 * icon size), the next free column and the current index; most setters store a value and call
 * updateTabs, which pushes the settings to every tab in the grid. Clicking a tab makes it current
 * and emits currentChanged; lookups by index go through tabAt, which answers null outside the
 * grid.
 */
#include "materialwidgets/qtmaterialtabs.h"

#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtab.h"
#include "materialwidgets/qtmaterialtabs_p.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// Window colour of the strip, canvas background and default tab background.
const QColor kSurface(0x1F, 0x29, 0x33);

} // namespace

void QtMaterialTabsPrivate::init()
{
    Q_Q(QtMaterialTabs);

    q->setStyle(&QtMaterialStyle::instance());
    q->setFont(QtMaterialStyle::instance().themeFont(10));
    q->setAutoFillBackground(true);
    // autoFillBackground paints the Window role, set here for every colour group, so the strip
    // behind the canvas shows the surface colour.
    QPalette palette = q->palette();
    palette.setColor(QPalette::All, QPalette::Window, kSurface);
    q->setPalette(palette);

    // The host gets no layout until addTab creates the grid, so grid() answers null before the
    // first tab.
    tabHost = new QtMaterialGroupBox(QString(), nullptr);
    tabHost->setStyleSheet("QGroupBox{border:none;}");

    canvas = new QtMaterialCanvas(Qt::Horizontal, q);
    canvas->setBackgroundColor(kSurface);
    canvas->setWidget(tabHost);
    canvas->setWidgetResizable(true);

    auto *layout = new QVBoxLayout;
    // With no constraint the layout does not impose its size hints, leaving the height to the
    // fixed 100 pixels set below.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas);
    q->setLayout(layout);

    q->setFixedHeight(100);
}

QGridLayout *QtMaterialTabsPrivate::grid() const
{
    // Null before the first addTab, and also if the host carries another kind of layout; every
    // caller checks for it.
    return qobject_cast<QGridLayout *>(tabHost->layout());
}

QtMaterialTab *QtMaterialTabsPrivate::tabAt(int index) const
{
    QGridLayout *layout = grid();
    // A grid answers only indices from 0 up; a negative one must not reach it.
    if (!layout || index < 0 || index >= layout->count())
        return nullptr;
    // Also null when the item at that index holds no QtMaterialTab.
    return qobject_cast<QtMaterialTab *>(layout->itemAt(index)->widget());
}

QColor QtMaterialTabsPrivate::tabBackground() const
{
    // The stored background counts only while theme colours are off and it is valid; otherwise the
    // surface colour. setBackgroundColor turns theme colours off, so its colour holds until
    // setUseThemeColors(true).
    return !useThemeColors && backgroundColor.isValid() ? backgroundColor : kSurface;
}

QtMaterialTabs::QtMaterialTabs(QWidget *parent) : QWidget(parent), d_ptr(new QtMaterialTabsPrivate(this))
{
    d_func()->init();
}

QtMaterialTabs::~QtMaterialTabs() = default;

void QtMaterialTabs::setUseThemeColors(bool value)
{
    Q_D(QtMaterialTabs);
    d->useThemeColors = value;
    // updateTabs re-applies the settings to every tab, either turning theme colours on or pushing
    // the background and text colours.
    updateTabs();
    update();
}

bool QtMaterialTabs::useThemeColors() const
{
    Q_D(const QtMaterialTabs);
    return d->useThemeColors;
}

void QtMaterialTabs::setHaloVisible(bool value)
{
    Q_D(QtMaterialTabs);
    d->haloVisible = value;
    updateTabs();
}

bool QtMaterialTabs::haloVisible() const
{
    Q_D(const QtMaterialTabs);
    return d->haloVisible;
}

void QtMaterialTabs::setRippleStyle(int style)
{
    Q_D(QtMaterialTabs);
    d->rippleStyle = Material::RippleStyle(style);
    updateTabs();
}

Material::RippleStyle QtMaterialTabs::rippleStyle() const
{
    Q_D(const QtMaterialTabs);
    return d->rippleStyle;
}

void QtMaterialTabs::setInkColor(const QColor &color)
{
    Q_D(QtMaterialTabs);
    // Only stored for inkColor to read back; unlike the other colour setters it is not pushed to
    // the tabs.
    d->inkColor = color;
    d->useThemeColors = false;
    update();
}

QColor QtMaterialTabs::inkColor() const
{
    Q_D(const QtMaterialTabs);
    if (!d->useThemeColors && d->inkColor.isValid())
        return d->inkColor;
    // Theme colour 4 whenever theme colours are on or no valid ink colour is set.
    return QtMaterialStyle::instance().themeColor(4);
}

void QtMaterialTabs::setBackgroundColor(const QColor &color)
{
    Q_D(QtMaterialTabs);
    d->backgroundColor = color;
    d->useThemeColors = false;
    updateTabs();
    update();
}

QColor QtMaterialTabs::backgroundColor() const
{
    Q_D(const QtMaterialTabs);
    return d->tabBackground();
}

void QtMaterialTabs::setTextColor(const QColor &color)
{
    Q_D(QtMaterialTabs);
    d->textColor = color;
    d->useThemeColors = false;
    updateTabs();
    update();
}

QColor QtMaterialTabs::textColor() const
{
    Q_D(const QtMaterialTabs);
    if (!d->useThemeColors && d->textColor.isValid())
        return d->textColor;
    // Theme colour 10 whenever theme colours are on or no valid text colour is set.
    return QtMaterialStyle::instance().themeColor(10);
}

void QtMaterialTabs::setIconSize(const QSize &size)
{
    Q_D(QtMaterialTabs);
    // addTab gives this size only to tabs created with an icon; updateTabs gives it to every tab
    // in the grid.
    d->iconSize = size;
    updateTabs();
}

void QtMaterialTabs::setIconSize(int width, int height)
{
    setIconSize(QSize(width, height));
}

QSize QtMaterialTabs::iconSize() const
{
    Q_D(const QtMaterialTabs);
    return d->iconSize;
}

void QtMaterialTabs::addTab(const QString &iconPath, const QString &text)
{
    // An empty path adds a tab without icon; a non-empty one is loaded as the QIcon and also kept
    // as the file the tab draws.
    addTab(iconPath.isEmpty() ? QIcon() : QIcon(iconPath), iconPath, text);
}

void QtMaterialTabs::addTab(const QString &text)
{
    addTab(QIcon(), QString(), text);
}

void QtMaterialTabs::addTab(const QIcon &icon, const QString &iconPath, const QString &text)
{
    Q_D(QtMaterialTabs);

    // Parented to the strip for now; addWidget below reparents it to the tab host, where clearTabs
    // looks for it.
    auto *tab = new QtMaterialTab(this);
    tab->setText(text);
    tab->setHaloVisible(d->haloVisible);
    tab->setRippleStyle(d->rippleStyle);
    // A new tab takes the current background at once; the text colour reaches tabs only through
    // updateTabs.
    tab->setBackgroundColor(d->tabBackground());

    if (!icon.isNull()) {
        tab->setIcon(icon);
        tab->setIconSize(d->iconSize);
        // With a path the tab draws the image file untinted; an icon without a path is tinted with
        // the foreground colour.
        if (!iconPath.isEmpty())
            tab->setIconPath(iconPath);
    }

    // Created with the first tab and kept afterwards, also by clearTabs.
    QGridLayout *layout = d->grid();
    if (!layout) {
        layout = new QGridLayout;
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        d->tabHost->setLayout(layout);
    }
    // Row 0, and d->count is the column for the new tab.
    layout->addWidget(tab, 0, d->count);
    // Every tab keeps the width it asks for; the column after the last one takes what is left. A stretch left
    // on a column a tab now stands in would widen that tab and not the others.
    layout->setColumnStretch(d->count, 0);
    ++d->count;
    // Example: with two tabs, columns 0 and 1 have stretch 0 and column 2 has 1; a third tab
    // clears column 2 and puts the stretch on column 3.
    layout->setColumnStretch(d->count, 1);

    // The index is read at click time: tabs cleared before a click are no longer in the grid.
    connect(tab, &QAbstractButton::clicked, this, [this, tab]() {
        Q_D(QtMaterialTabs);
        QGridLayout *grid = d->grid();
        // indexOf answers -1 for a tab no longer in the grid, and such a click changes nothing.
        const int index = grid ? grid->indexOf(tab) : -1;
        if (index >= 0)
            setCurrentTab(index);
    });

    // The first tab of an empty strip becomes current without a currentChanged signal.
    if (d->currentIndex == -1) {
        d->currentIndex = 0;
        tab->setActive(true);
    }
}

void QtMaterialTabs::clearTabs()
{
    Q_D(QtMaterialTabs);
    // Reset first, so the next addTab starts at column 0 again even when there is no grid yet.
    d->count = 0;
    QGridLayout *layout = d->grid();
    if (!layout)
        return;
    // Every tab is a child of the host since addWidget; deleteLater rather than delete lets a tab
    // outlive a call that comes from its own signal.
    const QList<QtMaterialTab *> tabs = d->tabHost->findChildren<QtMaterialTab *>();
    for (QtMaterialTab *tab : tabs) {
        layout->removeWidget(tab);
        tab->deleteLater();
    }
    // Every column loses its stretch, the trailing one included, so no stretch stays on a column a
    // later tab takes.
    for (int column = 0; column < layout->columnCount(); ++column)
        layout->setColumnStretch(column, 0);
}

QString QtMaterialTabs::tabText(int index) const
{
    Q_D(const QtMaterialTabs);
    QtMaterialTab *tab = d->tabAt(index);
    return tab ? tab->text() : QString();
}

void QtMaterialTabs::setTabText(int index, const QString &text)
{
    Q_D(QtMaterialTabs);
    if (QtMaterialTab *tab = d->tabAt(index))
        tab->setText(text);
}

QIcon QtMaterialTabs::tabIcon(int index) const
{
    Q_D(const QtMaterialTabs);
    QtMaterialTab *tab = d->tabAt(index);
    return tab ? tab->icon() : QIcon();
}

void QtMaterialTabs::setTabIcon(int index, const QIcon &icon)
{
    Q_D(QtMaterialTabs);
    if (QtMaterialTab *tab = d->tabAt(index))
        tab->setIcon(icon);
}

void QtMaterialTabs::setCurrentTab(int index)
{
    Q_D(QtMaterialTabs);
    if (QtMaterialTab *old = d->tabAt(d->currentIndex))
        old->setActive(false);
    // The index is stored and signalled even when no tab stands there; only tabs inside the grid
    // change their active mark.
    d->currentIndex = index;
    if (QtMaterialTab *tab = d->tabAt(index))
        tab->setActive(true);
    emit currentChanged(index);
}

int QtMaterialTabs::currentIndex() const
{
    Q_D(const QtMaterialTabs);
    return d->currentIndex;
}

int QtMaterialTabs::count() const
{
    Q_D(const QtMaterialTabs);
    QGridLayout *layout = d->grid();
    // Counts the grid's items; 0 before the first tab.
    return layout ? layout->count() : 0;
}

void QtMaterialTabs::updateTabs()
{
    Q_D(QtMaterialTabs);
    QGridLayout *layout = d->grid();
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        // Items holding anything other than a flat button are skipped.
        auto *button = qobject_cast<QtMaterialFlatButton *>(layout->itemAt(i)->widget());
        if (!button)
            continue;
        button->setRippleStyle(d->rippleStyle);
        button->setHaloVisible(d->haloVisible);
        if (d->useThemeColors) {
            button->setUseThemeColors(true);
        } else {
            button->setBackgroundColor(d->tabBackground());
            button->setForegroundColor(textColor());
        }
        button->setIconSize(d->iconSize);
    }
}
