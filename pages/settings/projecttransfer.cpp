/*
 * Helpers shared by the upload and download dialogs. A transfer's archive and an import's unpack
 * folder are both hidden temporaries made inside the database folder, beside the projects they
 * carry. importProjectArchive drives the receiving side: it unpacks, sorts folders into usable and
 * skipped, then gives each usable one a free name and hands it to adoptProjectFolder.
 * exchangeServerUrl reads the server address from the ini settings on every call.
 * layOutTransferDialog builds the common frame, which callers extend at grid row 3.
 */
#include "pages/settings/projecttransfer.h"

#include "core/appsettings.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "shell/mydialog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <chrono>

namespace {

// Hidden names, which no project can have; start-up removes them when a transfer was cut off.
const char transferFileTemplate[] = ".transfer-XXXXXX.zip";
// QTemporaryDir and QTemporaryFile replace the XXXXXX in these templates with random characters.
const char importFolderTemplate[] = ".import-XXXXXX";

// A folder is usable when its name passes isValidProjectName and it holds a regular file named
// after it, for example root/Pump/Pump.db3.
bool isUsableProjectFolder(const QString &root, const QString &folder)
{
    return isValidProjectName(folder) && QFileInfo(QString("%1/%2/%2.db3").arg(root, folder)).isFile();
}

} // namespace

QString exchangeServerUrl(const QString &path)
{
    QString address;
    readIniSetting("project", "exchange_server", address);
    address = address.trimmed();
    if (address.isEmpty())
        return QString();
    return QString("http://%1:%2%3").arg(address).arg(ExchangeServerPort).arg(path);
}

QString makeTransferCode()
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // right(4) keeps the last four characters of the decimal count, so a count ending in ...0042
    // gives "0042". Two codes made at different times can still be equal.
    return QString::number(micros).right(4);
}

std::unique_ptr<QTemporaryFile> makeTransferArchive()
{
    QDir().mkpath(databaseFolderPath());
    std::unique_ptr<QTemporaryFile> file(new QTemporaryFile(databaseFolderPath() + transferFileTemplate));
    // open() creates the file under its random name. Closing it leaves the file in place for a
    // packer to write by name, and the QTemporaryFile deletes it when destroyed.
    if (!file->open())
        return nullptr;
    file->close();
    return file;
}

QStringList findProjectDirs(const QString &dir)
{
    // QDir::Hidden is not given, so hidden folders are left out.
    return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

ImportResult importProjectArchive(const QString &zipPath, Disk &disk, QStringList *added, QStringList *skipped)
{
    const QString databaseFolder = databaseFolderPath();
    // Every failure to write below is told as a full disk when the disk has no room left.
    const auto writeFailure = [&databaseFolder, &disk] {
        return noRoomForArchives(databaseFolder, disk) ? ImportResult::DiskFull : ImportResult::WriteFailed;
    };
    QDir().mkpath(databaseFolder);
    // The QTemporaryDir removes the unpack folder, with whatever is still in it, on every return
    // below.
    QTemporaryDir unpacked(databaseFolder + importFolderTemplate);
    if (!unpacked.isValid())
        return writeFailure();
    ArchiveFailure failure = ArchiveFailure::None;
    // failure separates a lack of room from other write errors; any other extraction failure
    // counts as an invalid archive.
    if (!extractProjectArchive(zipPath, unpacked.path(), disk, &failure)) {
        if (failure == ArchiveFailure::NoRoom)
            return ImportResult::DiskFull;
        return failure == ArchiveFailure::WriteFailed ? writeFailure() : ImportResult::InvalidArchive;
    }

    QStringList folders;
    const QStringList entries =
        QDir(unpacked.path())
            .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &folder : entries) {
        if (isUsableProjectFolder(unpacked.path(), folder))
            folders.append(folder);
        else if (skipped)
            skipped->append(folder);
    }
    // An archive that holds only skipped folders adds nothing.
    if (folders.isEmpty())
        return ImportResult::InvalidArchive;

    for (const QString &folder : folders) {
        const QString name = unusedProjectName(folder);
        const QString prepared = unpacked.path() + "/" + folder;
        // When unusedProjectName picks another name, the database file is renamed first to match
        // it. For example, Pump/Pump.db3 becomes Pump/Pump_2.db3 before the folder is adopted as
        // Pump_2.
        bool ok = name == folder ||
                  QFile::rename(QString("%1/%2.db3").arg(prepared, folder), QString("%1/%2.db3").arg(prepared, name));
        ok = ok && adoptProjectFolder(prepared, name, disk);
        if (!ok) {
            qWarning() << "Could not import the project" << folder << "as" << name;
            // Stopping at the first failure keeps the projects already adopted; the rest stay in
            // the unpack folder and are removed with it.
            return writeFailure();
        }
        if (added)
            added->append(name);
    }
    return ImportResult::Imported;
}

QGridLayout *layOutTransferDialog(MyDialog *dialog, QtMaterialLabel *status, const QString &picture, QWidget *hint,
                                  QWidget *first, QWidget *second)
{
    status->setObjectName("labelStatus");
    // The widgets are created without a parent; installing the layout on the dialog reparents
    // them.
    auto *closeButton = new QtMaterialIconButton(QtMaterialTheme::icon("navigation", "close"), nullptr);
    closeButton->setObjectName("pushButtonClose");
    closeButton->setColor(Qt::white);
    QObject::connect(closeButton, &QtMaterialIconButton::clicked, dialog, &MyDialog::close);
    auto *top = new QGridLayout;
    top->setSizeConstraint(QLayout::SetNoConstraint);
    top->setSpacing(20);
    top->addWidget(status, 0, 0);
    top->addWidget(closeButton, 0, 1, Qt::AlignRight | Qt::AlignTop);
    top->setRowStretch(1, 1);

    auto *pictureLabel = new QLabel(nullptr);
    pictureLabel->setFixedSize(40, 40);
    pictureLabel->setScaledContents(true);
    pictureLabel->setPixmap(picturePixmap(picture));

    // Only a flat button gets the red background; any other widget is placed as it is.
    if (auto *button = qobject_cast<QtMaterialFlatButton *>(first))
        button->setBackgroundColor(QColor("#E35151"));
    auto *buttons = new QHBoxLayout;
    buttons->setSizeConstraint(QLayout::SetNoConstraint);
    buttons->addWidget(first);
    buttons->addWidget(second);

    auto *mainLayout = new QGridLayout;
    mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mainLayout->setSpacing(20);
    mainLayout->addLayout(top, 0, 0);
    mainLayout->addWidget(pictureLabel, 1, 0, Qt::AlignCenter);
    mainLayout->addWidget(hint, 2, 0, Qt::AlignCenter);
    // Row 3 is left empty for the caller, and row 5 takes the spare height.
    mainLayout->addLayout(buttons, 4, 0);
    mainLayout->setRowStretch(5, 1);
    dialog->setLayout(mainLayout);
    return mainLayout;
}
