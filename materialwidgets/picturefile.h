#pragma once
// The station's pictures, read from its resources and from project folders.
//
// Left to find out a file's format itself, the image reader asks every installed image plugin whether it knows the
// contents, and that loads each plugin, with the libraries it needs (SVG, GIF, ICO...), into the process for the
// rest of its run. These read a picture in the format its name ends with, so only the plugin of that format is
// loaded, and none for PNG. A name without a suffix, or contents of another format than the name says, are still
// read by asking the plugins.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The picture at path; a null image when there is none or it cannot be read.
QImage readPicture(const QString &path);

// Reads the compiled-in pictures at paths (":/..." only: they never change) on a thread of its own, in that order,
// while the caller goes on: a start decodes the pictures of its first frame while it connects to the display and
// builds its window. readPicture hands each one over, waiting for it while the thread reads it and reading it itself
// when the thread has not come to it yet; a path listed n times is handed over n times, then read as any other. Call it
// after the application object exists (the reader of a format may be a plugin). A second call first ends the one before
// as dropPrefetchedPictures does.
void prefetchPictures(const QStringList &paths);

// Waits for the prefetch thread and lets go of what it read and nobody took.
void dropPrefetchedPictures();

// How many hand-overs the prefetch still owes, all paths together.
int prefetchedPicturesOwed();

// readPicture as a pixmap, kept in the pixmap cache as QPixmap(path) keeps it: a second call for the same unchanged
// file does not read it again, and a file changed on disk (time or size) is read anew.
QPixmap picturePixmap(const QString &path);
