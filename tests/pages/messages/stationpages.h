#pragma once
// The station's own window with the pages of the program's page table, in the private network, and the answers a
// test gives to the message box and the save dialog. What the pages tell the hub (toasts, removals,
// navigation) is recorded, and the rooms the database deleted as removals of a room.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "pages/messages/messagebar.h"
#include "shell/mainwindow.h"
#include "shell/mydialog.h"
#include "shell/orvmessagebox.h"
#include "tests/pages/messages/messagefixture.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"

#include <QtTest>

#include <functional>

class StationPages : public QObject
{
public:
    // Once per test program.
    void prepare()
    {
        messagefixture::prepareTestProgram(home);
        registerPages();
        connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, this,
                [this](QString text) { toasts << text; });
        connect(&gBroadcastSocket, &BroadcastSocket::signalsRemoveMessage, this,
                [this](int value, int type) { removals << qMakePair(value, type); });
        connect(&gDatabase, &CppSQLite3DB::roomDeleted, this, [this](int roomId) { removals << qMakePair(roomId, 1); });
        connect(
            &gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, this,
            [this](QString id, QString, QString prm1, QString prm2) { navigations << id + "/" + prm1 + "/" + prm2; });
    }

    // Registers the station's pages in the program's table, the log pages at logPace: the next window makes its
    // pages so.
    void registerPages(const LogPace &logPace = LogPace())
    {
        PagePaces paces;
        paces.logs = logPace;
        registerStationPages(
            testpages::table(), &testmessages::model(), testmessages::readWatch(), testframes::dispatcher(),
            testdisk::disk(),
            [this] {
                if (calls)
                    calls->finishProject(QStringLiteral("the project is left"));
            },
            paces);
    }

    // Before each test: a fresh project "Home" with the rooms, panels and messages of messagefixture, and a window.
    bool open()
    {
        if (!privatenetwork::inside())
            return false;
        stationfixture::prepareProject(home.path(), LocalNetwork);
        // The calls another test announced, kept or waited for belong to its project.
        testmessages::model().clear();
        calls.reset(new GuestCalls(&testmessages::model()));
        calls->setClock(guestClock);
        calls->forgetUnsaved("a test starts");
        messagefixture::fill();
        gScreenWidth = 1920;
        tones.clear();
        toasts.clear();
        removals.clear();
        navigations.clear();
        boxTexts.clear();
        boxAnswer = QDialog::Accepted;
        saveAsked.clear();
        savePaths.clear();
        whenAnswered = nullptr;
        modal.answer<ORVMessageBox>([this](ORVMessageBox &box) {
            boxTexts << box.text();
            answered();
            return boxAnswer;
        });
        modal.answer<QFileDialog>([this](QFileDialog &dialog) {
            saveAsked << dialog.windowTitle() + "|" + proposedPath(dialog) + "|" + dialog.nameFilters().join(";;");
            const int chosen =
                ModalAnswers::chooseFile(dialog, savePaths.isEmpty() ? QString() : savePaths.takeFirst());
            answered();
            return chosen;
        });
        window.reset(new MainWindow(testpages::table(), *calls, messageBarMaker(&testmessages::model(), silentTones),
                                    {}, periods));
        window->resize(1920, 1080);
        window->show();
        return true;
    }

    void close()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modal.forget<ORVMessageBox>();
        modal.forget<QFileDialog>();
        gBroadcastSocket.shutDown();
        calls.reset();
    }

    void go(const QString &id, const QString &prm1 = QString())
    {
        emit gBroadcastSocket.signalsPageIdChanged(id, id, prm1, QString());
    }
    MyDialog *page(const QString &id) const { return window->page(id); }
    MessageBar *strip() const { return qobject_cast<MessageBar *>(window->messageStrip()); }

    static void pressLabel(MyDialog *page, const QString &name)
    {
        auto *label = page->findChild<QtMaterialLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        emit label->signalsPressed();
    }

    // What a save dialog was offered: the folder and name, or the name alone when none came with it (the dialog
    // then opens in the working folder).
    // After the dialog's own loop is left: at the first turn of the event loop of what it asked for.
    void answered()
    {
        if (whenAnswered)
            QMetaObject::invokeMethod(this, whenAnswered, Qt::QueuedConnection);
    }

    static QString proposedPath(QFileDialog &dialog)
    {
        const QString name = dialog.findChild<QLineEdit *>("fileNameEdit")->text();
        const QString folder = dialog.directory().absolutePath();
        return folder == QDir::currentPath() ? name : folder + "/" + name;
    }

    QTemporaryDir home;
    // The guest calls of one test, made afresh by open() and handed to the window, on guestClock when one is set.
    QScopedPointer<GuestCalls> calls;
    std::function<qint64()> guestClock;
    // The periods of the window's timers.
    MainWindow::Periods periods;
    // The strip sounds nothing in tests: its tones are only noted.
    QStringList tones;
    ToneRecorder silentTones{tones};
    QScopedPointer<MainWindow> window;
    QStringList toasts;
    QList<QPair<int, int>> removals;
    QStringList navigations;
    QStringList boxTexts;
    int boxAnswer = QDialog::Accepted;
    // "caption|proposed|filter" of every save dialog asked for, and the answers to give, in order.
    QStringList saveAsked;
    QStringList savePaths;
    // Run once a box or a save dialog is answered, at the first turn of the event loop of what it asked for.
    std::function<void()> whenAnswered;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

#define OPEN_STATION_PAGES(pages)                                                                                      \
    do {                                                                                                               \
        REQUIRE_PRIVATE_NETWORK();                                                                                     \
        QVERIFY((pages).open());                                                                                       \
    } while (0)
