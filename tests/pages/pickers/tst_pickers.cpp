// The picture pickers: every family's names and tiles, the source chooser, and the editors' side of a choice
// with the gallery copy into the project folder.

#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/iconstyledlg.h"
#include "pages/pickers/iconstyleitem.h"
#include "pages/pickers/picturechoice.h"

#include "core/globals.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "resources/stationresources.h"
#include "shell/manageritem.h"
#include "shell/tilegrid.h"
#include "tests/support/modalanswers.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QtTest>

namespace {

// Presses the tile at a 1-based position of the picker. The canvas's kinetic scroller holds a mouse press back
// until it knows it is no drag, so the tile's completed click is given directly; clicks themselves are the
// tile's own concern.
int pressTile(IconSelectDlg &picker, int position)
{
    // The list is taken once, so the position counts from the first tile that initIcons made:
    // position 7 presses tiles.at(6).
    const QList<ManagerItem *> tiles = picker.tiles();
    // A position outside 1 to the tile count presses nothing and answers Rejected, so a caller
    // asking for a tile the family lacks gets a refusal instead of an index past the list.
    if (position < 1 || position > tiles.size())
        return QDialog::Rejected;
    emit tiles.at(position - 1)->signalsPressed();
    // The result is read after the press, so it shows whether the tile's press ended the dialog
    // with Accepted.
    return picker.result();
}

// Clicks every style row whose style matches, at a point inside the row; if no row has that style,
// nothing is clicked and the dialog's result is returned as it stood.
int pressStyle(IconStyleDlg &dialog, int style)
{
    for (IconStyleItem *row : dialog.findChildren<IconStyleItem *>()) {
        if (row->style() == style)
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    return dialog.result();
}

// Built from gAppDirPath, which initTestCase points at the temporary home, so the path is only
// meaningful once initTestCase has run.
QString projectFolder()
{
    return gAppDirPath + "/database/Home";
}

} // namespace

// Checks the picture picker and the source chooser on their own, then drives PictureChoice::choose
// through scripted answers to both dialogs and the file dialog, observing the names it returns and
// the files it leaves in the project folder.
class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void familiesNameTheirPictures_data();
    void familiesNameTheirPictures();
    void pickerLaysOutItsFamily_data();
    void pickerLaysOutItsFamily();
    void pressedTileAcceptsWithItsName_data();
    void pressedTileAcceptsWithItsName();
    void closingThePickerRejects();
    void styleRowsAcceptWithTheirStyle_data();
    void styleRowsAcceptWithTheirStyle();

    void choiceStopsWhenTheSourceIsClosed();
    void selectImageGivesTheBuiltInPicture();
    void selectImageClosedGivesNothing();
    void galleryCopiesThePictureAsPng();
    void galleryReplacesAnEarlierCopy();
    void galleryWithoutFileGivesNothing();
    void galleryWithoutProjectFolderToasts();
    void galleryRefusesAFileThatIsNoPicture_data();
    void galleryRefusesAFileThatIsNoPicture();

private:
    // The fresh home; its path becomes gAppDirPath, so the project folder and every gallery copy
    // land inside it.
    QTemporaryDir home;
    // Source pictures for the gallery cases, kept outside the project folder so that the folder's
    // file counts only see the copies choose makes.
    QTemporaryDir files;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestPickers::initTestCase()
{
    // The fresh home is set up before the station resources are loaded, and gAppDirPath follows,
    // so projectFolder resolves inside it.
    testenv::useFreshHome(home);
    initStationResources();
    gAppDirPath = home.path();
}

void TestPickers::init()
{
    // Each case starts from an emptied project folder, so a copy left by an earlier case cannot
    // satisfy or upset the file counts and byte comparisons that follow.
    QDir(projectFolder()).removeRecursively();
    QVERIFY(QDir(home.path()).mkpath("database/Home"));
    // createProjectXml must succeed for the case to go on; its result is checked rather than
    // assumed.
    QVERIFY(createProjectXml());
}

void TestPickers::cleanup()
{
    // Scripted answers are dropped after each case, so a case that installs none does not get the
    // previous case's choices.
    modal.forget<IconSelectDlg>();
    modal.forget<IconStyleDlg>();
    modal.forget<QFileDialog>();
}

// Each row gives a family number, its picture count, a 1-based position, the name at that
// position, the tile kind and size, and the compiled-in path of that picture.
void TestPickers::familiesNameTheirPictures_data()
{
    QTest::addColumn<int>("iconType");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tileKind");
    QTest::addColumn<QSize>("tileSize");
    QTest::addColumn<QString>("path");
    // Family 2 has 8 pictures at 300x160; the 8th is 3d_view_08, a PNG.
    QTest::newRow("3D views") << 2 << 8 << 8 << "3d_view_08" << int(View3DTile) << QSize(300, 160)
                              << ":/myImages/png/3d_view/3d_view_08.png";
    QTest::newRow("messages") << 3 << 11 << 7 << "message_07" << int(MessageTile) << QSize(192, 192)
                              << ":/myImages/png/message/message_07.png";
    // Family 4 has 52 pictures at 192x192; the 7th is light_07_on.
    QTest::newRow("lights") << 4 << 52 << 7 << "light_07_on" << int(LightTile) << QSize(192, 192)
                            << ":/myImages/png/light/light_07_on.png";
    // Family 5 has 23 pictures at 300x160, stored as JPG; its names carry no leading zero, so the
    // 7th is moods_7.
    QTest::newRow("moods") << 5 << 23 << 7 << "moods_7" << int(MoodTile) << QSize(300, 160)
                           << ":/myImages/jpg/moods/moods_7.jpg";
    // Every number outside 2 to 5 that is tried here, including 0, 1, 9 and -1, gives the room
    // family: 52 pictures, the last named room_52, stored as JPG.
    for (int other : {0, 1, 9, -1})
        QTest::addRow("rooms for %d", other)
            << other << 52 << 52 << "room_52" << int(RoomTile) << QSize(300, 160) << ":/myImages/jpg/room/room_52.jpg";
}

void TestPickers::familiesNameTheirPictures()
{
    QFETCH(int, iconType);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(int, tileKind);
    QFETCH(QSize, tileSize);
    QFETCH(QString, path);

    // The static description of the family is checked first, then the tiles the picker builds from
    // it, so the two must agree on count, names, kind and size.
    const PictureFamily family = IconSelectDlg::family(iconType);
    QCOMPARE(family.names.size(), count);
    QCOMPARE(family.names.at(position - 1), name);
    QCOMPARE(family.tileKind, tileKind);
    QCOMPARE(QSize(family.tileWidth, family.tileHeight), tileSize);

    IconSelectDlg picker(nullptr);
    // iconType is set before initIcons, because initIcons builds the tiles for whatever family is
    // set at that moment.
    picker.iconType = iconType;
    picker.initIcons();
    const QList<ManagerItem *> tiles = picker.tiles();
    QCOMPARE(tiles.size(), count);
    ManagerItem *tile = tiles.at(position - 1);
    QCOMPARE(tile->iconName(), name);
    QCOMPARE(tile->type(), tileKind);
    QCOMPARE(tile->size(), tileSize);
    // Picker tiles stand for pictures only: id 0, no name, no delete button and the grid's usual
    // colour.
    QCOMPARE(tile->id(), 0);
    QVERIFY(tile->name().isEmpty());
    QVERIFY(!tile->deleteButton());
    QCOMPARE(tile->color(), TileGrid::itemColor);
    // Every name of the family is a compiled-in picture.
    QCOMPARE(tile->picturePath(), path);
    // Every tile of the family, not just the sampled one, must decode from its compiled-in path; a
    // failure names the path that did not read.
    for (ManagerItem *each : tiles)
        QVERIFY2(!QImageReader(each->picturePath()).read().isNull(), qPrintable(each->picturePath()));
}

// The last cell follows from the count and the columns: 52 lights in 4 columns put index 51 at row
// 51/4 = 12, column 51%4 = 3; 23 moods in 2 columns put index 22 at row 11, column 0.
void TestPickers::pickerLaysOutItsFamily_data()
{
    QTest::addColumn<int>("iconType");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QPoint>("lastCell");
    QTest::newRow("52 squares fill 13 rows of 4") << 4 << 4 << 6 << QPoint(3, 12);
    QTest::newRow("23 cards, 2 a row") << 5 << 2 << 66 << QPoint(0, 11);
}

// The checks cover the picker's fixed size and name, the grid spacing for the family, where the
// last tile lands, and the stretch placed on the first column after the tiles.
void TestPickers::pickerLaysOutItsFamily()
{
    QFETCH(int, iconType);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(QPoint, lastCell);

    IconSelectDlg picker(nullptr);
    QCOMPARE(picker.objectName(), QString("IconSelectDlg"));
    QCOMPARE(picker.width(), 800);
    QCOMPARE(picker.minimumSize(), QSize(800, 600));
    picker.iconType = iconType;
    picker.initIcons();
    // The grid is found as the layout of the widget that holds the tiles.
    auto *grid = qobject_cast<QGridLayout *>(picker.tiles().first()->parentWidget()->layout());
    QVERIFY(grid);
    QCOMPARE(grid->horizontalSpacing(), spacing);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(picker.tiles().last()), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QPoint(column, row), lastCell);
    // Column index columns is the first unused one; giving it stretch 1 leaves the tile columns at
    // their own width.
    QCOMPARE(grid->columnStretch(columns), 1);
}

// The room row uses family 0, whose fifth name is room_5, with no leading zero, unlike message_07
// or 3d_view_08.
void TestPickers::pressedTileAcceptsWithItsName_data()
{
    QTest::addColumn<int>("iconType");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::newRow("7th light") << 4 << 7 << "light_07_on";
    QTest::newRow("7th mood") << 5 << 7 << "moods_7";
    QTest::newRow("7th message") << 3 << 7 << "message_07";
    QTest::newRow("8th 3D view") << 2 << 8 << "3d_view_08";
    QTest::newRow("room") << 0 << 5 << "room_5";
}

void TestPickers::pressedTileAcceptsWithItsName()
{
    QFETCH(int, iconType);
    QFETCH(int, position);
    QFETCH(QString, name);
    IconSelectDlg picker(nullptr);
    picker.iconType = iconType;
    picker.initIcons();
    // Pressing a tile both accepts the picker and leaves the tile's name in iconName, which choose
    // reads afterwards.
    QCOMPARE(pressTile(picker, position), int(QDialog::Accepted));
    QCOMPARE(picker.iconName, name);
}

void TestPickers::closingThePickerRejects()
{
    IconSelectDlg picker(nullptr);
    picker.initIcons();
    // The picker is shown before its close button is clicked, as a user would see it.
    picker.show();
    picker.findChild<QtMaterialIconButton *>("pushButtonClose")->click();
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    // A rejected picker leaves iconName empty, so no name can be taken from a closed picker.
    QVERIFY(picker.iconName.isEmpty());
}

// Style 0 is the built-in picture, style 1 the gallery; each row's text names it.
void TestPickers::styleRowsAcceptWithTheirStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    QTest::newRow("built-in") << 0 << "Select Image";
    QTest::newRow("gallery") << 1 << "Add From Gallery";
}

void TestPickers::styleRowsAcceptWithTheirStyle()
{
    QFETCH(int, style);
    QFETCH(QString, text);
    IconStyleDlg dialog(nullptr);
    QCOMPARE(dialog.objectName(), QString("IconStyleDlg"));
    QCOMPARE(dialog.size(), QSize(400, 180));
    QCOMPARE(dialog.iconStyle, 0);
    // iconStyle is set to a value no row carries, so an accepted press must write the row's own
    // style; with style 0 a press that wrote nothing would otherwise pass unnoticed.
    dialog.iconStyle = 7;
    QCOMPARE(pressStyle(dialog, style), int(QDialog::Accepted));
    QCOMPARE(dialog.iconStyle, style);
    // A row built alone has the same text and a height of 40.
    IconStyleItem row(style, nullptr);
    QCOMPARE(row.text(), text);
    QCOMPARE(row.height(), 40);
}

void TestPickers::choiceStopsWhenTheSourceIsClosed()
{
    // Rejecting the source chooser must end the choice before the picker is asked.
    modal.answer<IconStyleDlg>([](IconStyleDlg &) { return int(QDialog::Rejected); });
    bool asked = false;
    modal.answer<IconSelectDlg>([&asked](IconSelectDlg &) {
        asked = true;
        return int(QDialog::Rejected);
    });
    // choose answers an empty optional when no picture is chosen.
    QVERIFY(!PictureChoice::choose(nullptr, IconSelectRoomTemplate, "Template", 1));
    QVERIFY(!asked);
}

void TestPickers::selectImageGivesTheBuiltInPicture()
{
    // Style 0 leads to the built-in picker, which picks the third tile.
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 0); });
    int shownFamily = -1;
    modal.answer<IconSelectDlg>([&shownFamily](IconSelectDlg &picker) {
        shownFamily = picker.iconType;
        return pressTile(picker, 3);
    });
    // For a built-in picture the result is the tile's name, moods_3; the label and number passed
    // in play no part in it.
    QCOMPARE(PictureChoice::choose(nullptr, IconSelectMood, "Mood", 2), std::optional<QString>("moods_3"));
    // The picker is shown on the family that was passed to choose.
    QCOMPARE(shownFamily, int(IconSelectMood));
}

void TestPickers::selectImageClosedGivesNothing()
{
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 0); });
    modal.answer<IconSelectDlg>([](IconSelectDlg &) { return int(QDialog::Rejected); });
    // A source chosen but a picker closed still gives no name.
    QVERIFY(!PictureChoice::choose(nullptr, IconSelectRoom, "Room", 2));
}

void TestPickers::galleryCopiesThePictureAsPng()
{
    // A 40x30 JPG, so the copy's format and size can be told apart from the source.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QString source = files.filePath("holiday.jpg");
    QVERIFY(image.save(source, "JPG"));

    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    QWidget editor;
    QWidget *parentSeen = nullptr;
    QString captionSeen;
    QString filterSeen;
    // The file dialog's parent, caption and filters are recorded from inside the answer, while the
    // dialog is still open.
    modal.answer<QFileDialog>([&](QFileDialog &dialog) {
        parentSeen = dialog.parentWidget();
        captionSeen = dialog.windowTitle();
        filterSeen = dialog.nameFilters().join(";;");
        return ModalAnswers::chooseFile(dialog, source);
    });
    // A gallery picture is named photo_<label>_<number>: "Template" and 4 give photo_Template_4.
    QCOMPARE(PictureChoice::choose(&editor, IconSelectRoomTemplate, "Template", 4),
             std::optional<QString>("photo_Template_4"));
    QCOMPARE(parentSeen, &editor);
    QCOMPARE(captionSeen, QString("Open"));
    QCOMPARE(filterSeen, QString("Image Files(*.bmp *.png *.gif *.jpg)"));

    const QString copy = projectFolder() + "/photo_Template_4.png";
    QImageReader reader(copy);
    // The reader's format is taken from the file's content, so a JPG copied under a .png name
    // would not pass.
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.read().size(), QSize(40, 30));
    // The tiles find it by the name without its extension.
    ManagerItem tile(RoomTemplateTile, 0, "", "photo_Template_4", false, TileGrid::itemColor, 300, 160, nullptr);
    QCOMPARE(tile.picturePath(), copy);
}

void TestPickers::galleryReplacesAnEarlierCopy()
{
    const QString first = files.filePath("first.png");
    const QString second = files.filePath("second.bmp");
    QVERIFY(QImage(10, 10, QImage::Format_RGB32).save(first));
    QVERIFY(QImage(20, 5, QImage::Format_RGB32).save(second));
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    // next is captured by reference, so the one installed answer hands out whichever file next
    // holds when the dialog opens.
    QString next = first;
    modal.answer<QFileDialog>([&next](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, next); });
    QCOMPARE(PictureChoice::choose(nullptr, IconSelectRoom, "Room", 5), std::optional<QString>("photo_Room_5"));
    next = second;
    // The same label and number give the same name twice, so the second choice lands on the first
    // copy's file.
    QCOMPARE(PictureChoice::choose(nullptr, IconSelectRoom, "Room", 5), std::optional<QString>("photo_Room_5"));
    // The 20x5 size shows the BMP's picture replaced the 10x10 PNG's.
    QCOMPARE(QImageReader(projectFolder() + "/photo_Room_5.png").read().size(), QSize(20, 5));
    // One file remains: the second choice replaced the first and left nothing beside it.
    QCOMPARE(QDir(projectFolder()).entryList(QDir::Files).size(), 1);
}

void TestPickers::galleryWithoutFileGivesNothing()
{
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    // An empty choice stands for the file dialog being cancelled.
    modal.answer<QFileDialog>([](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, QString()); });
    QVERIFY(!PictureChoice::choose(nullptr, IconSelectRoom, "Room", 5));
    // Nothing is copied when no file is chosen.
    QVERIFY(QDir(projectFolder()).isEmpty());
}

void TestPickers::galleryWithoutProjectFolderToasts()
{
    const QString source = files.filePath("any.png");
    QVERIFY(QImage(10, 10, QImage::Format_RGB32).save(source));
    // The project folder is removed after the source is written, so only the copy's target is
    // missing.
    QVERIFY(QDir(projectFolder()).removeRecursively());
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    modal.answer<QFileDialog>([&source](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, source); });
    QSignalSpy toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QVERIFY(!PictureChoice::choose(nullptr, IconSelect3DView, "3dView", 2));
    QCOMPARE(toasts.size(), 1);
    // The user is told once, through the broadcast socket's information signal.
    QCOMPARE(toasts.at(0).at(0).toString(), QString("Lose the dir named Home,please reboot the application!"));
    // The folder is not recreated by the attempt.
    QVERIFY(!QFileInfo::exists(projectFolder()));
    // Nor is the copy written one level up, beside where the folder was.
    QVERIFY(QDir(gAppDirPath + "/database").entryList(QStringList("*.png")).isEmpty());
}

void TestPickers::galleryRefusesAFileThatIsNoPicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("picture");
    QByteArray png;
    {
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 3));
        QVERIFY(image.save(&buffer, "PNG"));
    }
    QByteArray jpg;
    {
        QBuffer buffer(&jpg);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(&buffer, "JPG"));
    }
    // The extension alone does not make a picture: a .png holding text and an empty .jpg both
    // count as no picture.
    QTest::newRow("a text file") << "notes.png" << QByteArray("not a picture") << false;
    QTest::newRow("an empty file") << "empty.jpg" << QByteArray() << false;
    // The first half of a real PNG serves as a file cut short.
    QTest::newRow("a PNG cut short") << "cut.png" << png.left(png.size() / 2) << false;
    QTest::newRow("a PNG") << "whole.png" << png << true;
    QTest::newRow("a JPG") << "whole.jpg" << jpg << true;
}

void TestPickers::galleryRefusesAFileThatIsNoPicture()
{
    // The mood's earlier picture stands for the name: a file that is no picture must neither replace it nor be
    // taken as chosen, and the user is told why nothing changed.
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, picture);
    // An earlier copy under the same name is made first, and its bytes kept, so the case can tell
    // whether it was replaced.
    const QString earlier = projectFolder() + "/photo_Mood_9.png";
    QVERIFY(QImage(10, 10, QImage::Format_RGB32).save(earlier));
    const QByteArray earlierBytes = [&earlier] {
        QFile f(earlier);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The source is written from the row's bytes under the row's file name.
    const QString source = files.filePath(fileName);
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    modal.answer<QFileDialog>([&source](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, source); });
    QSignalSpy toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    // Family, label and number give photo_Mood_9, the name of the earlier copy.
    const std::optional<QString> chosen = PictureChoice::choose(nullptr, IconSelectMood, "Mood", 9);
    QFile copy(earlier);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    if (picture) {
        QCOMPARE(chosen, std::optional<QString>("photo_Mood_9"));
        QCOMPARE(toasts.size(), 0);
        // A real picture replaces the earlier copy, so the bytes differ.
        QVERIFY(copy.readAll() != earlierBytes);
    } else {
        QVERIFY(!chosen);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QString("The file is not a picture!"));
        // A refused file leaves the earlier copy byte for byte.
        QCOMPARE(copy.readAll(), earlierBytes);
    }
    // Either way the folder holds that single file, with no partial or second copy beside it.
    QCOMPARE(QDir(projectFolder()).entryList(QDir::Files), QStringList({"photo_Mood_9.png"}));
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
