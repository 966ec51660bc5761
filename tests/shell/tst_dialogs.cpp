// The message box and the unlock dialog, run modally as their callers run them.

#include "shell/orvmessagebox.h"
#include "shell/unlockdlg.h"

#include "core/globals.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialsnackbar.h"
#include "tests/support/modalanswers.h"
#include "tests/support/testenv.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

// Each slot builds its own message box or unlock dialog and drives it through its buttons, mostly
// inside runWith so the clicks land while exec() is running, as they would for the station's
// callers.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void messageBoxLooksLikeADialogPanel();
    void messageBoxButtons_data();
    void messageBoxButtons();
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBoxWrapsLongText_data();
    void messageBoxWrapsLongText();
    void messageBoxGrowsToItsText();
    void messageBoxScrollsWhatTheScreenCannotHold();
    void messageBoxTextCanBeCopied();
    void messageBoxCentresItsText_data();
    void messageBoxCentresItsText();
    void messageBoxIsAnsweredWhileShown();

    void unlockDialogLayout();
    void unlockRefusals_data();
    void unlockRefusals();
    void unlockWithTheRightPassword();
    void unlockClosedGivesRejected_data();
    void unlockClosedGivesRejected();

private:
    // Handed to testenv::useFreshHome in initTestCase; as a member it lives as long as the test
    // object, so the fresh home stays in place for every slot.
    QTemporaryDir home;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

// Runs action once the dialog's event loop is running, then returns exec()'s result.
template <class Dialog> static int runWith(Dialog &dialog, const std::function<void()> &action)
{
    // A zero-delay timer fires only once exec() below has started its event loop, so action runs
    // against a dialog that is shown and modal; with the dialog as context the timer is dropped if
    // the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        QVERIFY(dialog.isVisible());
        action();
        // Leave a dialog that is still open after the action so that the test cannot hang.
        QTimer::singleShot(2000, &dialog, [&dialog] { dialog.done(-1); });
    });
    // Returns whatever the action's click gave, or -1 if the fallback timer had to close a dialog
    // the action left open, so a missed close shows up as a wrong answer rather than a hang.
    return dialog.exec();
}

void TestDialogs::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestDialogs::messageBoxLooksLikeADialogPanel()
{
    ORVMessageBox box("The software has been opened!", 300, 160, false, 0, nullptr);
    // The box is built at exactly the width and height passed in (300 by 160 here); equal minimum
    // and maximum sizes keep it from being resized.
    QCOMPARE(box.size(), QSize(300, 160));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(box.windowFlags() & Qt::Window);
    QVERIFY(box.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(box.windowTitle(), QString("Info"));
    QCOMPARE(box.objectName(), QString("ORVMessageBox"));
    QCOMPARE(box.text(), QString("The software has been opened!"));
    QVERIFY(!box.checked);

    QImage image(box.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    box.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // The image starts fully transparent, so a pixel left at alpha 0 in the corner means the
    // panel's rounded shape painted nothing there.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // rounded corner
    QCOMPARE(QColor(image.pixel(150, 150)), QColor("#1F2933"));
}

void TestDialogs::messageBoxButtons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hasCancel");
    QTest::addColumn<bool>("okOnTheRight");
    // Type 0 gives Ok alone, 1 puts Ok left of Cancel, 2 puts Cancel left of Ok; an unknown type
    // such as 7 falls back to Ok alone, like type 0.
    QTest::newRow("ok") << 0 << false << true;
    QTest::newRow("ok cancel") << 1 << true << false;
    QTest::newRow("cancel ok") << 2 << true << true;
    QTest::newRow("unknown type") << 7 << false << true;
}

void TestDialogs::messageBoxButtons()
{
    QFETCH(int, type);
    QFETCH(bool, hasCancel);
    QFETCH(bool, okOnTheRight);
    ORVMessageBox box("Delete?", 450, 160, false, type, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *ok = box.findChild<QtMaterialFlatButton *>("pushButtonOk");
    auto *cancel = box.findChild<QtMaterialFlatButton *>("pushButtonCancel");
    QVERIFY(ok);
    QCOMPARE(ok->text(), QString("Ok"));
    QCOMPARE(cancel != nullptr, hasCancel);
    if (!hasCancel) {
        // A lone Ok is 100 pixels wide and its right edge lies within 40 pixels of the box's right
        // edge.
        QCOMPARE(ok->width(), 100);
        QVERIFY(ok->geometry().right() > box.width() - 40); // aligned right
    } else {
        QCOMPARE(cancel->text(), QString("Cancel"));
        QCOMPARE(ok->x() > cancel->x(), okOnTheRight);
    }
}

void TestDialogs::messageBoxAnswers_data()
{
    QTest::addColumn<bool>("showCheckBox");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("checked");
    // The tick is kept in checked only when Ok accepts: Cancel and the close icon reject and leave
    // checked false even with the box ticked.
    QTest::newRow("ok") << false << false << "pushButtonOk" << int(QDialog::Accepted) << false;
    QTest::newRow("ok ticked") << true << true << "pushButtonOk" << int(QDialog::Accepted) << true;
    QTest::newRow("ok not ticked") << true << false << "pushButtonOk" << int(QDialog::Accepted) << false;
    QTest::newRow("cancel ticked") << true << true << "pushButtonCancel" << int(QDialog::Rejected) << false;
    QTest::newRow("close icon ticked") << true << true << "pushButtonClose" << int(QDialog::Rejected) << false;
}

void TestDialogs::messageBoxAnswers()
{
    QFETCH(bool, showCheckBox);
    QFETCH(bool, tick);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(bool, checked);
    ORVMessageBox box("Save to the device too?", 500, 160, showCheckBox, 2, nullptr);
    // The check box's visibility only means something once the box is shown, so the checks and the
    // click run inside exec() through runWith.
    const int answer = runWith(box, [&] {
        auto *checkBox = box.findChild<QtMaterialCheckBox *>("checkBox");
        QCOMPARE(checkBox->isVisible(), showCheckBox);
        if (tick)
            checkBox->setChecked(true);
        auto *target = box.findChild<QAbstractButton *>(button);
        QVERIFY(target);
        target->click();
    });
    QCOMPARE(answer, result);
    QCOMPARE(box.checked, checked);
}

void TestDialogs::messageBoxWrapsLongText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("showCheckBox");
    QTest::addColumn<int>("lines");
    QTest::newRow("start-up guard") << "The software has been opened!" << 300 << false << 2;
    QTest::newRow("project switch") << "Illegally formatted databases,the database will be formatted!" << 450 << false
                                    << 2;
    QTest::newRow("beside the check box")
        << "The settings are written to the gateway as well when ticked." << 500 << true << 2;
    QTest::newRow("two full lines")
        << "Deleting this room also deletes its lights, air conditioners, floor heatings and moods." << 500 << false
        << 2;
    QTest::newRow("one line") << "Delete this room?" << 450 << false << 1;
}

// The number of lines the label's text takes at the label's width, and the height they need.
static QSize wrappedText(const QLabel &label)
{
    // The bounding rectangle of the text word-wrapped inside the label's contents, so its height
    // grows by one line spacing for each wrapped line.
    const QRect room = label.contentsRect();
    const QRect needed = label.fontMetrics().boundingRect(room, Qt::TextWordWrap | label.alignment(), label.text());
    return QSize(needed.width(), needed.height());
}

void TestDialogs::messageBoxWrapsLongText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, showCheckBox);
    QFETCH(int, lines);
    ORVMessageBox box(text, width, 160, showCheckBox, 2, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.size(), QSize(width, 160));
    auto *label = box.findChild<QtMaterialLabel *>("labelText");
    QVERIFY(label->wordWrap());
    const QSize needed = wrappedText(*label);
    // Every line is there: the text needs no more than the label has, which lies inside the box and above
    // the buttons.
    const QFontMetrics metrics = label->fontMetrics();
    // n lines measure n line spacings less one leading, so adding the leading back and dividing
    // gives n: with spacing 17 and leading 1, two lines measure 33, and (33 + 1) / 17 = 2.
    QCOMPARE((needed.height() + metrics.leading()) / metrics.lineSpacing(), lines);
    QVERIFY2(needed.height() <= label->contentsRect().height(),
             qPrintable(QString("%1 > %2").arg(needed.height()).arg(label->contentsRect().height())));
    QVERIFY(needed.width() <= label->contentsRect().width());
    QVERIFY(box.rect().contains(label->geometry()));
    // The label must end above the top of Ok, so the last line is never hidden under the buttons.
    QVERIFY(label->geometry().bottom() < box.findChild<QtMaterialFlatButton *>("pushButtonOk")->y());
}

void TestDialogs::messageBoxGrowsToItsText()
{
    // The notice for a project the user cannot write: a path and a command that no line break may split, at the
    // size its caller gives. Every word of it shows.
    const QString text = "The project cannot be written by this user: "
                         "/srv/hotel-station/front-desk/projects/Grand-Hotel-East/database.db3\n\n"
                         "Ask the administrator to run: chown frontdesk:frontdesk "
                         "/srv/hotel-station/front-desk/projects/Grand-Hotel-East/database.db3";
    ORVMessageBox box(text, 500, 220, false, 0, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QtMaterialLabel *>("labelText");
    // This text fits once the box grows, so no scroll area is made; one appears only when the
    // screen cannot hold the text.
    QVERIFY(!box.findChild<QWidget *>("scrollAreaText"));
    // The path cannot be broken at 500 pixels, so the box widens past the width its caller gave,
    // while its height never falls below the 220 asked for.
    QVERIFY(box.width() > 500);
    QVERIFY(box.height() >= 220);
    const QSize needed = wrappedText(*label);
    QVERIFY2(needed.width() <= label->contentsRect().width(),
             qPrintable(QString("%1 > %2").arg(needed.width()).arg(label->contentsRect().width())));
    QVERIFY2(needed.height() <= label->contentsRect().height(),
             qPrintable(QString("%1 > %2").arg(needed.height()).arg(label->contentsRect().height())));
    QVERIFY(box.rect().contains(label->geometry()));
    QVERIFY(label->geometry().bottom() < box.findChild<QtMaterialFlatButton *>("pushButtonOk")->y());
    // On the screen.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().width() >= box.width());
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().height() >= box.height());
}

void TestDialogs::messageBoxScrollsWhatTheScreenCannotHold()
{
    // 120 lines are more than the screen is assumed to hold, which forces the scrolling layout.
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QString("Line %1 of what the box says.").arg(i);
    ORVMessageBox box(lines.join('\n'), 500, 220, false, 0, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // However long the text, the box itself stays within the screen's available area.
    QVERIFY(box.width() <= screen.width());
    QVERIFY(box.height() <= screen.height());
    auto *scroll = box.findChild<QScrollArea *>("scrollAreaText");
    QVERIFY(scroll);
    auto *label = box.findChild<QtMaterialLabel *>("labelText");
    // The label itself is the scrolled widget, so its full height, and so every line, is reachable
    // by scrolling.
    QCOMPARE(scroll->widget(), label);
    QVERIFY(box.rect().contains(scroll->geometry()));
    QVERIFY(scroll->geometry().bottom() < box.findChild<QtMaterialFlatButton *>("pushButtonOk")->y());
    // The whole text lies in what scrolls, down to its last line.
    QVERIFY(wrappedText(*label).height() <= label->contentsRect().height());
    QScrollBar *bar = scroll->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Scrolled to the end, the label's bottom edge meets the viewport's bottom edge exactly, which
    // shows the last line is fully visible and nothing lies below it.
    bar->setValue(bar->maximum());
    QCOMPARE(label->mapTo(scroll->viewport(), QPoint(0, label->height())).y(), scroll->viewport()->height());
}

void TestDialogs::messageBoxTextCanBeCopied()
{
    ORVMessageBox box("Run: chown frontdesk database.db3", 500, 160, false, 0, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QtMaterialLabel *>("labelText");
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A drag across the text selects it; the label's copy puts it on the clipboard.
    const QRect ink = label->fontMetrics().boundingRect(label->contentsRect(), label->alignment(), label->text());
    const QPoint from(ink.left() + 1, ink.center().y());
    const QPoint to(ink.right() - 1, ink.center().y());
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, from);
    // The move is built by hand so that it carries the left button as held, which makes the label
    // treat it as a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY2(label->hasSelectedText(), qPrintable(label->selectedText()));
    // The selection must come from the shown text and cover more than 20 of its 33 characters, so
    // most of it was selected, not just a word.
    QVERIFY(QString("Run: chown frontdesk database.db3").contains(label->selectedText()));
    QVERIFY(label->selectedText().size() > 20);
}

// The left and right edge of the light text within area.
static QPair<int, int> textInk(ORVMessageBox &box, const QRect &area)
{
    // Grabs the whole box as painted and scans area for light pixels (gray above 160) against the
    // dark panel.
    const QImage image = box.grab().toImage();
    // Starting left at the image width and right at -1 means an area with no light pixel returns
    // right < left, which the caller's ink.second > ink.first check rejects.
    int left = image.width();
    int right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) > 160) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return {left, right};
}

void TestDialogs::messageBoxCentresItsText_data()
{
    QTest::addColumn<bool>("showCheckBox");
    QTest::newRow("plain") << false;
    QTest::newRow("with check box") << true;
}

void TestDialogs::messageBoxCentresItsText()
{
    QFETCH(bool, showCheckBox);
    ORVMessageBox box("Save the settings?", 500, 160, showCheckBox, 2, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QtMaterialLabel *>("labelText");
    auto *checkBox = box.findChild<QtMaterialCheckBox *>("checkBox");
    // The space beside the check box, or the whole width of the box's content without it.
    const int right = box.width() - box.layout()->contentsMargins().right();
    // (The check box's own size: a check box widget stretched wide would show its box at its left end all the same.)
    const int left =
        showCheckBox ? checkBox->x() + checkBox->sizeHint().width() : box.layout()->contentsMargins().left();
    if (showCheckBox)
        QVERIFY(checkBox->x() < 20);
    QVERIFY(label->x() >= left);
    QVERIFY(label->geometry().right() < right);

    // The one line of text, across the space beside the check box.
    const int middle = label->geometry().center().y();
    const int half = label->fontMetrics().height() / 2;
    // A band one font height tall around the label's vertical middle, from left to right - 1,
    // holds the single line of text.
    const QPair<int, int> ink = textInk(box, QRect(QPoint(left, middle - half), QPoint(right - 1, middle + half)));
    QVERIFY(ink.second > ink.first);
    const int inkCentre = (ink.first + ink.second) / 2;
    // The text's centre must lie within 3 pixels of the space's centre: with left 40 and right 480
    // the space's middle is 260, and ink from 200 to 318 centres on 259, a difference of 1.
    QVERIFY2(qAbs(inkCentre - (left + right) / 2) <= 3,
             qPrintable(QString("text %1-%2, space %3-%4").arg(ink.first).arg(ink.second).arg(left).arg(right)));
}

void TestDialogs::messageBoxIsAnsweredWhileShown()
{
    QStringList seen;
    bool shown = false;
    // Registers a handler for any ORVMessageBox that is run modally; it records the text, ticks
    // the check box, clicks Ok and hands back the box's result.
    modal.answer<ORVMessageBox>([&](ORVMessageBox &box) {
        seen << box.text();
        shown = shown || box.isVisible();
        box.findChild<QtMaterialCheckBox *>("checkBox")->setChecked(true);
        box.findChild<QAbstractButton *>("pushButtonOk")->click();
        return box.result();
    });
    ORVMessageBox box("Answered", 450, 160, true, 2, nullptr);
    // exec() is called directly, with no runWith, so the accepted result and the tick can only
    // come from the registered handler.
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    QVERIFY(box.checked);
    QCOMPARE(seen, QStringList({"Answered"}));
    // The box runs as staff see it: the answer comes while it is shown, and closes it.
    QVERIFY(shown);
    QVERIFY(!box.isVisible());
    // The handler is dropped so message boxes in later slots are not answered by it.
    modal.forget<ORVMessageBox>();
}

void TestDialogs::unlockDialogLayout()
{
    UnlockDlg dialog(nullptr);
    QCOMPARE(dialog.objectName(), QString("UnlockDlg"));
    // The unlock dialog has a fixed size of 400 by 210, whatever the screen.
    QCOMPARE(dialog.height(), 210);
    QCOMPARE(dialog.width(), 400);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.passwordField()->placeholderText(), QString("Unlock password"));
    QCOMPARE(dialog.findChild<QtMaterialLabel *>("labelPrompt")->text(), QString("Please input the unlock password"));
    QCOMPARE(dialog.findChild<QtMaterialFlatButton *>("pushButtonOk")->text(), QString("Confirm"));
    QCOMPARE(dialog.findChild<QtMaterialFlatButton *>("pushButtonCancel")->text(), QString("Cancel"));
}

void TestDialogs::unlockRefusals_data()
{
    QTest::addColumn<QString>("lockPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("toast");
    // An empty entry asks for the password instead of calling it wrong, even when the lock
    // password is also empty, so the empty check comes before any comparison.
    QTest::newRow("empty entry") << "1234"
                                 << ""
                                 << "Please input the unlock password!";
    // The comparison is exact: a difference in letter case, or a space added before or after, is
    // refused as a wrong password.
    QTest::newRow("letter case") << "Secret"
                                 << "secret"
                                 << "Password error!";
    QTest::newRow("trailing space") << "1234"
                                    << "1234 "
                                    << "Password error!";
    QTest::newRow("leading space") << "1234"
                                   << " 1234"
                                   << "Password error!";
    QTest::newRow("empty lock password") << ""
                                         << ""
                                         << "Please input the unlock password!";
}

void TestDialogs::unlockRefusals()
{
    QFETCH(QString, lockPassword);
    QFETCH(QString, typed);
    QFETCH(QString, toast);
    // The global lock password is set before the dialog is built; each unlock slot sets its own,
    // so no slot depends on an earlier one.
    gLockPassword = lockPassword;
    UnlockDlg dialog(nullptr);
    bool stillOpen = false;
    const int answer = runWith(dialog, [&] {
        dialog.passwordField()->setText(typed);
        dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
        // Read right after Ok: a refusal leaves the dialog open, shows exactly one toast and keeps
        // the typed text, and only then does Cancel close it.
        stillOpen = dialog.isVisible();
        QCOMPARE(dialog.toast()->messages(), QStringList({toast}));
        QCOMPARE(dialog.passwordField()->text(), typed); // the entry stays for a correction
        dialog.findChild<QAbstractButton *>("pushButtonCancel")->click();
    });
    QVERIFY(stillOpen);
    QCOMPARE(answer, int(QDialog::Rejected));
}

void TestDialogs::unlockWithTheRightPassword()
{
    gLockPassword = "Secret 1";
    UnlockDlg dialog(nullptr);
    const int answer = runWith(dialog, [&] {
        // A wrong try first does not stop the dialog from accepting the right password on the next
        // Ok.
        dialog.passwordField()->setText("wrong");
        dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
        dialog.passwordField()->setText("Secret 1");
        dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
    });
    QCOMPARE(answer, int(QDialog::Accepted));
}

void TestDialogs::unlockClosedGivesRejected_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "pushButtonCancel";
    QTest::newRow("close icon") << "pushButtonClose";
}

void TestDialogs::unlockClosedGivesRejected()
{
    QFETCH(QString, button);
    gLockPassword = "1234";
    UnlockDlg dialog(nullptr);
    const int answer = runWith(dialog, [&] {
        // The right password is typed but never confirmed, so closing through Cancel or the close
        // icon still rejects.
        dialog.passwordField()->setText("1234");
        dialog.findChild<QAbstractButton *>(button)->click();
    });
    QCOMPARE(answer, int(QDialog::Rejected));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
