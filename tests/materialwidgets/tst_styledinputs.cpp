// Line edit, combo box and date-time edit: their look, fonts and the combo box's editability.

#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialdatetimeedit.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtheme.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

// Scans every pixel and returns on the first one whose RGB equals the colour's. Alpha is dropped
// on both sides, so a translucent pixel of the same RGB still matches. An empty image gives false.
bool containsColor(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).rgb() == color.rgb())
                return true;
    return false;
}

// Widgets resolve a font against the application's, so compare what a reader sees rather than QFont identity.
bool sameFont(const QFont &a, const QFont &b)
{
    // Compares family, point size, weight, letter spacing with its type, and capitalization.
    // Style, stretch and other attributes are not checked, so fonts differing only there count as
    // the same.
    return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() && a.weight() == b.weight() &&
           a.letterSpacing() == b.letterSpacing() && a.letterSpacingType() == b.letterSpacingType() &&
           a.capitalization() == b.capitalization();
}

// Renders the widget and samples one pixel at the image's middle, e.g. (100, 20) for a 200 x 40
// field, away from the border on every side.
QColor centre(QWidget &w)
{
    const QImage image = w.grab().toImage();
    return QColor(image.pixel(image.width() / 2, image.height() / 2));
}

// The brightest grey level inside the field, its border left out.
int brightestInside(QWidget &w)
{
    const QImage image = w.grab().toImage();
    int brightest = 0;
    // A 4-pixel margin on each side keeps the border out. On a 300 x 40 field the scan covers x 4
    // to 295 and y 4 to 35. qGray reduces each pixel to one level, so 255 means pure white. A
    // widget 8 pixels or less in either direction is not scanned and gives 0.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            brightest = qMax(brightest, qGray(image.pixel(x, y)));
    return brightest;
}

} // namespace

// Each private slot is one test case that QTEST_MAIN runs in declaration order, and a slot ending
// in _data feeds the slot of the same name row by row.
class TestStyledInputs : public QObject
{
    Q_OBJECT

private slots:
    // The default constructor must set font index 8, the matching theme font, empty text and a
    // style sheet carrying the base and hover rules. The text-taking constructor must produce the
    // identical index and sheet.
    void lineEditSetUp()
    {
        QtMaterialLineEdit edit(nullptr);
        QCOMPARE(edit.fontIndex(), 8);
        QVERIFY(sameFont(edit.font(), QtMaterialStyle::instance().themeFont(8)));
        // startsWith pins the base background rule as the very first rule of the sheet, not merely
        // somewhere in it.
        QVERIFY(edit.styleSheet().startsWith("QLineEdit{background-color: #263440;"));
        QVERIFY(edit.styleSheet().contains("QLineEdit:hover{background-color: #557FA3;}"));
        QVERIFY(edit.text().isEmpty());

        QtMaterialLineEdit withText("Room 101", nullptr);
        QCOMPARE(withText.text(), QString("Room 101"));
        QCOMPARE(withText.fontIndex(), 8);
        QCOMPARE(withText.styleSheet(), edit.styleSheet());
    }

    // Two rows stay inside the theme's fonts and keep their own font. The "past the end" row shows
    // that index 13 is stored as given while the font falls back to theme font 8.
    void fontIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expectedFont");
        QTest::newRow("caption") << 12 << 12;
        QTest::newRow("button") << 10 << 10;
        QTest::newRow("past the end") << 13 << 8;
    }

    // The same rows drive all three widget types, so line edit, combo box and date-time edit must
    // resolve an index to a font the same way, fallback included.
    void fontIndex()
    {
        QFETCH(int, index);
        QFETCH(int, expectedFont);
        const QFont expected = QtMaterialStyle::instance().themeFont(expectedFont);

        QtMaterialLineEdit edit(nullptr);
        edit.setFontIndex(index);
        QCOMPARE(edit.fontIndex(), index);
        QVERIFY(sameFont(edit.font(), expected));

        QtMaterialComboBox combo(nullptr);
        combo.setFontIndex(index);
        QCOMPARE(combo.fontIndex(), index);
        QVERIFY(sameFont(combo.font(), expected));

        QtMaterialDateTimeEdit date(nullptr);
        date.setFontIndex(index);
        QCOMPARE(date.fontIndex(), index);
        QVERIFY(sameFont(date.font(), expected));
    }

    void lineEditHoverAndFocusColours()
    {
        QWidget window;
        // Both edits are children of window and are deleted with it when the test returns. The
        // plain QLineEdit only serves as a second focus target.
        auto *edit = new QtMaterialLineEdit(&window);
        edit->setGeometry(10, 10, 200, 40);
        auto *other = new QLineEdit(&window);
        other->setGeometry(10, 60, 200, 40);
        window.resize(220, 110);
        window.show();
        window.activateWindow();
        // Focus only moves inside an active window, so the test waits for activation before it
        // calls setFocus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        QCOMPARE(centre(*edit), QColor("#263440"));
        // Setting WA_UnderMouse directly makes the sheet's :hover rule apply without moving a real
        // cursor, and the next grab repaints with the hover colour.
        edit->setAttribute(Qt::WA_UnderMouse, true);
        QCOMPARE(centre(*edit), QColor("#557FA3"));

        // WA_UnderMouse stays set, yet the focused field shows the base colour again, so the
        // focused look must win over hover.
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(centre(*edit), QColor("#263440"));
    }

    void placeholderIsDimmed()
    {
        QtMaterialLineEdit edit(nullptr);
        edit.setPlaceholderText("Unlock password");
        edit.resize(300, 40);
        edit.show();
        // The palette is read only after the widget is shown and exposed, once the style sheet's
        // polish has run.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // The palette's dimmed white survives the style sheet's polish; typed text stays white.
        QCOMPARE(edit.palette().color(QPalette::PlaceholderText),
                 QtMaterialTheme::paletteColor(QtMaterialLineEdit::DimmedTextPaletteIndex));
        QCOMPARE(edit.palette().color(QPalette::Text), QColor(Qt::white));
        // The placeholder is measured first. setText then draws the same string as typed text, so
        // a change in brightness can come only from its colour.
        const int placeholder = brightestInside(edit);
        edit.setText("Unlock password");
        const int typed = brightestInside(edit);
        // Typed text must reach full white (255), and the placeholder must stay below 200. On
        // failure the message prints the measured placeholder level.
        QCOMPARE(typed, 255);
        QVERIFY2(placeholder < 200, qPrintable(QString::number(placeholder)));
    }

    void comboBoxIsEditableWithItsOwnViews()
    {
        QWidget window;
        auto *combo = new QtMaterialComboBox(&window);
        QCOMPARE(combo->fontIndex(), 8);
        const QFont body = QtMaterialStyle::instance().themeFont(8);
        QVERIFY(sameFont(combo->font(), body));
        // The widget turns editing on by itself, which gives it a line edit. That line edit and
        // the list view must carry the same theme font as the combo.
        QVERIFY(combo->isEditable());
        QVERIFY(combo->lineEdit());
        QVERIFY(sameFont(combo->lineEdit()->font(), body));
        QVERIFY(qobject_cast<QListView *>(combo->view()));
        QVERIFY(sameFont(combo->view()->font(), body));
        // startsWith and endsWith fix the sheet's first rule (background and white border) and its
        // last one (the list item's hover colours).
        QVERIFY(combo->styleSheet().startsWith("QComboBox{background-color: #263440;border: 1px solid #ffffff;"));
        QVERIFY(combo->styleSheet().endsWith(
            "QComboBox QAbstractItemView::item:hover{background-color: #557FA3;color:#ffffff;}"));

        // Adding items to an empty combo makes the first one current, here "Service".
        combo->addItems({"Service", "Alarm"});
        QCOMPARE(combo->currentText(), QString("Service"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // selectAll makes the typed keys replace the current text instead of being added to it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), "Laundry");
        QCOMPARE(combo->currentText(), QString("Laundry"));

        // Pages that only offer a fixed list switch the editing off again.
        combo->setEditable(false);
        // Leaving edit mode drops the typed text, and currentText goes back to the selected item,
        // which is still "Service".
        QCOMPARE(combo->currentText(), QString("Service"));
    }

    void comboBoxEndsALongChoiceWithAnEllipsis()
    {
        // A fixed list's choice wider than the field: drawn as the same choice cut with an ellipsis would be.
        const QString name = QString("Presidential Suite of the North Tower ").repeated(5).trimmed();
        QWidget window;
        auto *combo = new QtMaterialComboBox(&window);
        combo->setEditable(false);
        combo->addItem(name);
        combo->setGeometry(0, 0, 240, 32);
        // The option is initialised from the combo, so subControlRect measures the edit field for
        // this style at the 240-pixel width. Subtracting 2 gives the width the elided text may
        // use, e.g. a 200-pixel field leaves 198.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() -
            2;
        // The second combo shows the pre-cut string, so its rendering is the reference the long
        // choice must match pixel for pixel.
        auto *cut = new QtMaterialComboBox(&window);
        cut->setEditable(false);
        cut->addItem(combo->fontMetrics().elidedText(name, Qt::ElideRight, room));
        cut->setGeometry(0, 40, 240, 32);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // U+2026 is the ellipsis character, and finding it proves that the name really was wider
        // than the room measured above.
        QVERIFY(cut->currentText().endsWith(QChar(0x2026)));
        // The model keeps the full text, so only the painting may shorten it.
        QCOMPARE(combo->currentText(), name);
        // Both combos have the same size and are both non-editable, so any difference between the
        // grabs comes from how the long text is drawn.
        QCOMPARE(combo->grab().toImage(), cut->grab().toImage());
    }

    void comboBoxListPaintsItsOwnOpaqueBackground()
    {
        // The drop-down list is a window of its own. Where nothing composes windows on the screen, one that leaves
        // any pixel see-through shows black there: every pixel of it is painted, and its items read light on dark.
        QWidget window;
        auto *combo = new QtMaterialComboBox(&window);
        combo->setEditable(false);
        combo->addItems({"suspend", "user cancel", "processing", "processed", "secured"});
        combo->resize(300, 30);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // showPopup shows the list's top-level container, and view()->window() returns that
        // container, which must not be the test window.
        combo->showPopup();
        QWidget *popup = combo->view()->window();
        QVERIFY(popup != &window);
        QTRY_VERIFY(popup->isVisible());
        // Either attribute would let the popup leave pixels unpainted, so both must be off.
        QVERIFY(!popup->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!popup->testAttribute(Qt::WA_NoSystemBackground));

        // The image starts fully transparent. Any pixel that render leaves untouched keeps alpha 0
        // and is counted below.
        QImage shown(popup->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        // DrawWindowBackground with DrawChildren paints the popup's own background plus its view
        // and items into the image, without going through the screen.
        popup->render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        int seeThrough = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                seeThrough += qAlpha(shown.pixel(x, y)) < 255 ? 1 : 0;
        QCOMPARE(seeThrough, 0);
        // The items' letters stand out from the list behind them.
        const QRect first = combo->view()->visualRect(combo->model()->index(0, 0));
        QVERIFY(!first.isEmpty());
        int brightest = 0;
        int darkest = 255;
        const QPoint at = combo->view()->viewport()->mapTo(popup, first.topLeft());
        for (int y = at.y(); y < at.y() + first.height(); ++y)
            for (int x = at.x(); x < at.x() + first.width(); ++x) {
                brightest = qMax(brightest, qGray(shown.pixel(x, y)));
                darkest = qMin(darkest, qGray(shown.pixel(x, y)));
            }
        // A spread of more than 128 grey levels between the darkest and brightest pixels of the
        // first item means its text contrasts with the background. The message shows both levels.
        QVERIFY2(brightest - darkest > 128, qPrintable(QString("%1 to %2").arg(darkest).arg(brightest)));
        combo->hidePopup();
    }

    void dateTimeEditHasStyledCalendarPopup()
    {
        QtMaterialDateTimeEdit edit(nullptr);
        // The calendar popup is on from construction. calendarWidget is called directly, giving a
        // calendar to inspect without pressing the arrow.
        QVERIFY(edit.calendarPopup());
        QCOMPARE(edit.fontIndex(), 8);
        QVERIFY(sameFont(edit.font(), QtMaterialStyle::instance().themeFont(8)));
        QVERIFY(edit.styleSheet().startsWith("QDateTimeEdit{background-color: #263440;"));

        QCalendarWidget *calendar = edit.calendarWidget();
        QVERIFY(calendar);
        QVERIFY(calendar->styleSheet().contains("QAbstractItemView:enabled{color:#ABD265;"));
        // A fixed size and a selected date give the grab a full month to paint, and the sheet's
        // enabled-view colour must appear among its pixels.
        calendar->resize(400, 300);
        calendar->setSelectedDate(QDate(2026, 12, 10));
        QVERIFY(containsColor(calendar->grab().toImage(), QColor("#ABD265")));
    }

    void dateTimeEditStylesTheCalendarItOpens()
    {
        QtMaterialDateTimeEdit edit(nullptr);
        edit.resize(300, 40);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // Made only when the field may open it.
        QVERIFY(!edit.findChild<QCalendarWidget *>());

        // A press on the arrow, where the field opens its calendar.
        QStyleOptionComboBox option;
        // The field is described as an editable combo box with all sub-controls, which is how the
        // style is asked for the arrow's rectangle. The press then lands at its centre.
        option.initFrom(&edit);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow = edit.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &edit);
        // Only a press is sent, and the calendar child must exist straight after it.
        QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, arrow.center());
        auto *calendar = edit.findChild<QCalendarWidget *>();
        QVERIFY(calendar);
        // QTRY_VERIFY polls, so the popup may become visible after the press returns.
        QTRY_VERIFY(calendar->isVisible());
        QVERIFY(calendar->styleSheet().contains("QAbstractItemView:enabled{color:#ABD265;"));
        QVERIFY(containsColor(calendar->grab().toImage(), QColor("#ABD265")));
        // Hiding the calendar's top-level window closes the popup before the field is destroyed at
        // the end of the scope.
        calendar->window()->hide();
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need and runs every slot.
// The moc include compiles the Q_OBJECT code for the class defined in this .cpp.
QTEST_MAIN(TestStyledInputs)
#include "tst_styledinputs.moc"
