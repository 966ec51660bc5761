// Creating rooms from a room template: the numbered names, the ids handed out, and the series stored as one unit
// with the project pictures it makes.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "core/roomcreation.h"
#include "core/sqltransaction.h"
#include "tests/support/faultydisk.h"
#include "tests/support/homeproject.h"
#include "tests/support/queryreads.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

int rows(const QString &table, const QString &where = QString())
{
    return queryIntValue("select count(*) as n from " + table + (where.isEmpty() ? "" : " where " + where), "n");
}

QString homeFolder()
{
    return gAppDirPath + "/database/Home";
}

// A template with an RGB light, a dimmer and a panel, whose picture is a project picture of the Home project.
void addTemplate(int id)
{
    QImage image(60, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(homeFolder() + QString("/photo_Template_%1.png").arg(id)));
    QVERIFY(gDatabase.execSql(
        "insert into tbl_room_template(room_template_name,room_template_icon_name,room_template_id) values(?,?,?)",
        {QString("T%1").arg(id), QString("photo_Template_%1").arg(id), id}));
    QVERIFY(gDatabase.execSql("insert into tbl_template_light(template_light_id,light_type,light_remark,icon_name,"
                              "room_template_id) values(1,2,'Strip','light_05_on',?),(2,1,'Desk','lamp',?)",
                              {id, id}));
    QVERIFY(gDatabase.execSql(
        "insert into tbl_template_panel(template_panel_id,panel_remark,room_template_id) values(1,'Door',?)", {id}));
}

RoomSeries series(const QString &roomName, int count)
{
    RoomSeries series;
    series.regionName = "B";
    series.floorName = "3";
    series.roomName = roomName;
    series.templateId = 1;
    series.count = count;
    series.numbered = count > 1;
    return series;
}

QStringList roomPictures()
{
    return QDir(homeFolder()).entryList({"photo_Room_*"}, QDir::Files, QDir::Name);
}

} // namespace

class TestRoomCreation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void numberedNames_data();
    void numberedNames();
    void idsAreTheLowestFree();
    void addsTheSeriesWithTheTemplatesDevices();
    void failedStepRollsTheSeriesBack_data();
    void failedStepRollsTheSeriesBack();
    void missingTemplateWritesNothing();
    void fullDiskMidwayLeavesNothing_data();
    void fullDiskMidwayLeavesNothing();

private:
    HomeProject m_project;
};

void TestRoomCreation::initTestCase()
{
    m_project.useFreshHome();
    faultydisk::install();
}

void TestRoomCreation::init()
{
    m_project.start();
}

void TestRoomCreation::cleanup()
{
    faultydisk::setFull(false);
    m_project.close();
}

void TestRoomCreation::numberedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("digits") << "101" << QStringList{"101", "102", "103"};
    QTest::newRow("prefix, zeros dropped") << "A09" << QStringList{"A9", "A10", "A11"};
    QTest::newRow("no digits") << "Suite" << QStringList{"Suite", "Suite1", "Suite2"};
    QTest::newRow("carry into a new digit") << "R99" << QStringList{"R99", "R100", "R101"};
    QTest::newRow("only zeros") << "B00" << QStringList{"B0", "B1", "B2"};
    QTest::newRow("longer than any integer")
        << "99999999999999999999" << QStringList{"99999999999999999999", "100000000000000000000"};
    QTest::newRow("other decimal digits") << QString::fromUtf8("K\xd9\xa1\xd9\xa2") << QStringList{"K12", "K13", "K14"};
}

void TestRoomCreation::numberedNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, names);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(numberedRoomName(name, i), names.at(i));
}

void TestRoomCreation::idsAreTheLowestFree()
{
    IdPool pool({4, 1, 2, 0}, 1);
    QCOMPARE(pool.take(), 3);
    QCOMPARE(pool.take(), 5);
    QCOMPARE(pool.take(), 6);
    IdPool empty({}, 1);
    QCOMPARE(empty.take(), 1);
}

void TestRoomCreation::addsTheSeriesWithTheTemplatesDevices()
{
    addTemplate(1);
    QString error;
    QVERIFY(RoomStore::addSeries(series("A09", 3), error));
    QVERIFY(error.isEmpty());
    QCOMPARE(rows("tbl_region", "region_name='B' and region_id=1"), 1);
    QCOMPARE(rows("tbl_floor", "floor_name='3' and floor_id=1 and region_id=1"), 1);
    QCOMPARE(rows("tbl_room", "floor_id=1 and region_id=1 and room_template_id=1"), 3);
    for (int room = 1; room <= 3; ++room) {
        const QString where = QString("room_id=%1").arg(room);
        QCOMPARE(rows("tbl_room",
                      where + QString(" and room_name='A%1' and icon_name='photo_Room_%2'").arg(room + 8).arg(room)),
                 1);
        // The RGB light's three channel rows share its id; the dimmer is one row.
        QCOMPARE(rows("tbl_light", where + " and light_type=2 and rgb in (1,2,3)"), 3);
        QCOMPARE(rows("tbl_light", where + " and light_type=1 and rgb=0"), 1);
        QCOMPARE(rows("tbl_panel", where + " and panel_remark='Door' and subnet_id=0 and device_id=0"), 1);
        QCOMPARE(QImage(homeFolder() + QString("/photo_Room_%1.png").arg(room)).size(), QSize(60, 32));
    }
    QCOMPARE(rows("(select distinct light_id from tbl_light)"), 6);
    QCOMPARE(rows("(select distinct panel_id from tbl_panel)"), 3);
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestRoomCreation::failedStepRollsTheSeriesBack_data()
{
    QTest::addColumn<QString>("refusal");
    // The triggers refuse a step of the series' second room, after the first room was written whole.
    QTest::newRow("region") << "create trigger refuse before insert on tbl_region begin select raise(abort, "
                               "'refused'); end";
    QTest::newRow("room") << "create trigger refuse before insert on tbl_room when new.room_id=2 begin select "
                             "raise(abort, 'refused'); end";
    QTest::newRow("light") << "create trigger refuse before insert on tbl_light when new.room_id=2 begin select "
                              "raise(abort, 'refused'); end";
    QTest::newRow("panel") << "create trigger refuse before insert on tbl_panel when new.room_id=2 begin select "
                              "raise(abort, 'refused'); end";
    // Every statement reaches the journal, then the commit finds the disk full.
    QTest::newRow("commit") << QString();
}

void TestRoomCreation::failedStepRollsTheSeriesBack()
{
    QFETCH(QString, refusal);
    addTemplate(1);
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('North',1)"));
    if (!refusal.isEmpty())
        QVERIFY(gDatabase.execSql(refusal));

    faultydisk::setFull(refusal.isEmpty());
    QString error;
    const bool added = RoomStore::addSeries(series("301", 3), error);
    faultydisk::setFull(false);

    QVERIFY(!added);
    QVERIFY(!error.isEmpty());
    if (!refusal.isEmpty())
        QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(gDatabase.transactionDepth(), 0);
    // Nothing of the series stays: no region, floor, room or device row, no picture made for it.
    QCOMPARE(rows("tbl_region"), 1);
    QCOMPARE(rows("tbl_floor"), 0);
    QCOMPARE(rows("tbl_room"), 0);
    QCOMPARE(rows("tbl_light"), 0);
    QCOMPARE(rows("tbl_panel"), 0);
    QCOMPARE(roomPictures(), QStringList());

    // Once the step succeeds again, the same series is stored.
    if (!refusal.isEmpty())
        QVERIFY(gDatabase.execSql("drop trigger refuse"));
    QVERIFY2(RoomStore::addSeries(series("301", 3), error), qPrintable(error));
    QCOMPARE(rows("tbl_room"), 3);
    QCOMPARE(roomPictures(), QStringList({"photo_Room_1.png", "photo_Room_2.png", "photo_Room_3.png"}));
}

void TestRoomCreation::missingTemplateWritesNothing()
{
    QString error;
    QVERIFY(!RoomStore::addSeries(series("301", 1), error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(rows("tbl_region") + rows("tbl_floor") + rows("tbl_room"), 0);
}

void TestRoomCreation::fullDiskMidwayLeavesNothing_data()
{
    QTest::addColumn<bool>("insideUnit");
    QTest::newRow("series alone") << false;
    QTest::newRow("series inside a larger unit of work") << true;
}

void TestRoomCreation::fullDiskMidwayLeavesNothing()
{
    QFETCH(bool, insideUnit);
    addTemplate(1);
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('North',1)"));
    // The file may not grow by a single page: the series fills the pages its tables have, and the first row that
    // needs another meets a full disk, which SQLite answers by rolling the whole transaction back by itself.
    QSqlQuery pages = gDatabase.querySql("PRAGMA page_count");
    QVERIFY(pages.next());
    const int pageCount = pages.value(0).toInt();
    pages.finish();
    QVERIFY(gDatabase.execSql(QString("PRAGMA max_page_count=%1").arg(pageCount)));

    QScopedPointer<SqlTransaction> outer(insideUnit ? new SqlTransaction : nullptr);
    QString error;
    QVERIFY(!RoomStore::addSeries(series("301", 300), error));
    QVERIFY2(error.contains("full"), qPrintable(error));
    if (insideUnit) {
        // What the larger unit does after the series runs nowhere, least of all stored by itself.
        QVERIFY(gDatabase.transactionAborted());
        QVERIFY(!gDatabase.execSql("insert into tbl_region(region_name,region_id) values('South',2)"));
        QVERIFY(!outer->commit());
        outer.reset();
    }
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QVERIFY(!gDatabase.transactionAborted());

    QVERIFY(gDatabase.execSql("PRAGMA max_page_count=1073741823"));
    // Nothing of the series, nor of the unit around it, is in the file or the project folder.
    QCOMPARE(rows("tbl_region"), 1);
    QCOMPARE(rows("tbl_floor"), 0);
    QCOMPARE(rows("tbl_room"), 0);
    QCOMPARE(rows("tbl_light"), 0);
    QCOMPARE(rows("tbl_panel"), 0);
    QCOMPARE(roomPictures(), QStringList());

    // With room on the disk the same series is stored whole.
    QVERIFY2(RoomStore::addSeries(series("301", 300), error), qPrintable(error));
    QCOMPARE(rows("tbl_room"), 300);
    QCOMPARE(rows("tbl_light"), 1200);
    QCOMPARE(rows("tbl_panel"), 300);
}

QTEST_GUILESS_MAIN(TestRoomCreation)
#include "tst_roomcreation.moc"
