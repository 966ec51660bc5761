#include "pages/pickers/picturechoice.h"

#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "devicelink/stationhub.h"
#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/iconstyledlg.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace {

enum class Copy { Written, NoPicture, NotWritten };

// Replaces the picture atomically, so that a failed write never leaves half a picture under the name. A file that
// is no picture (or a picture cut short) writes nothing: the name must keep the picture it stands for.
Copy savePicture(const QString &source, const QString &target)
{
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return Copy::NoPicture;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Copy::NotWritten;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return Copy::NotWritten;
    }
    return file.commit() ? Copy::Written : Copy::NotWritten;
}

} // namespace

QString PictureChoice::projectPictureName(const QString &kindWord, int id)
{
    return QString("photo_%1_%2").arg(kindWord).arg(id);
}

std::optional<QString> PictureChoice::chooseBuiltIn(int family)
{
    IconSelectDlg picker(nullptr);
    picker.iconType = family;
    picker.initIcons();
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.iconName;
}

std::optional<QString> PictureChoice::choose(QWidget *editor, int family, const QString &kindWord, int id)
{
    IconStyleDlg source(nullptr);
    if (source.exec() != QDialog::Accepted)
        return std::nullopt;
    if (source.iconStyle != 1)
        return chooseBuiltIn(family);

    const QString file =
        QFileDialog::getOpenFileName(editor, tr("Open"), QString(), tr("Image Files(*.bmp *.png *.gif *.jpg)"));
    if (file.isEmpty())
        return std::nullopt;

    // Without a current project there is no folder of its own, and the database folder above must not fill up
    // with pictures nobody refers to.
    QString project;
    const bool listed = getCurrentProjectName(project) && !project.isEmpty();
    const QString folder = projectFolderPath(project);
    if (!listed || !QDir(folder).exists()) {
        StationHub::toast(
            QString::asprintf("Lose the dir named %s,please reboot the application!", project.toUtf8().constData()));
        return std::nullopt;
    }

    const QString name = projectPictureName(kindWord, id);
    switch (savePicture(file, folder + "/" + name + ".png")) {
    case Copy::Written:
        return name;
    case Copy::NoPicture:
        StationHub::toast(tr("The file is not a picture!"));
        return std::nullopt;
    case Copy::NotWritten:
        StationHub::toast(tr("Save failed!"));
        return std::nullopt;
    }
    return std::nullopt;
}
