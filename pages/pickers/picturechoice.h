#pragma once
// The editors' side of a picture choice, the same for rooms, room templates, moods and 3D views: ask where the
// picture comes from, then either pick a built-in one or copy a picture file into the project as
// photo_<kind word>_<id>.png.

#include <QCoreApplication>
#include <QString>

#include <optional>

class QWidget;

class PictureChoice
{
    Q_DECLARE_TR_FUNCTIONS(PictureChoice)

public:
    // The name of the picture the user chose for the editor's tile, or nothing when the user gave up or the project
    // folder is missing (then the hub shows "Lose the dir named <project>,please reboot the application!").
    // family is the IconSelectKind of the built-in pictures; kindWord and id name the project picture
    // ("Template", 4 gives photo_Template_4). The file is written at once, replacing an older one of that name.
    // A file that is no picture gives nothing and writes nothing (the hub shows "The file is not a picture!"), as
    // does a copy that cannot be written ("Save failed!"): the editor keeps the picture it had.
    static std::optional<QString> choose(QWidget *editor, int family, const QString &kindWord, int id);

    // The built-in picture chosen in the picker of that family, or nothing when it was closed.
    static std::optional<QString> chooseBuiltIn(int family);

    // The project picture name of a kind word and id: photo_<kindWord>_<id>.
    static QString projectPictureName(const QString &kindWord, int id);
};
