// The project list file: default content, readers, writers, name validation and whole-file replacement.

#include "core/globals.h"
#include "core/projectlist.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing list reads the same as an
// empty one in any comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes raw bytes to the list's path without going through the list's own writers, so a test can
// set up malformed, nested or duplicate content those writers would never produce. Truncate keeps
// a shorter list from leaving the old tail behind. A failed open records the failure and returns
// from this helper only; the calling test goes on.
void writeList(const QByteArray &content)
{
    QFile file(projectXmlPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

// QtTest runs each private slot as a test. It calls initTestCase once and init before every test,
// and each slot ending in _data supplies the rows for the slot of the same name.
class TestProjectList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void missingFileReadsNothingAndCreatesNothing();
    void defaultListContent();
    void addedProjectFollowsCurrent();
    void namesAreCaseSensitive();
    void propertyOfUnknownProjectKeepsPreset();
    void setPropertyChangesOnlyThatElement();
    void currentProjectSwitches();
    void removeProjectLeavesCurrent();
    void removeUnknownRewritesUnchanged();
    void removeChecksOnlyTheFirstNameOfEachProject();
    void duplicateNameReadsFirst();
    void elementsFoundAtAnyDepth();
    void unparsableFileCountsAsMissing();
    void listIsReplacedNotTruncated();
    void projectNameValidation_data();
    void projectNameValidation();
    void invalidNamesAreRefused_data();
    void invalidNamesAreRefused();
    void invalidCurrentNameIsNoCurrentProject();
    void rewriteMatchesTheDocumentModel_data();
    void rewriteMatchesTheDocumentModel();
    void settingReplacesWhatTheElementHeld();
    void blanksOfANameSurviveARewrite_data();
    void blanksOfANameSurviveARewrite();
    void whatTheListCanKeep_data();
    void whatTheListCanKeep();
    void aCharacterOutsideTheEncodingIsOneReference_data();
    void aCharacterOutsideTheEncodingIsOneReference();
    void salvagePicksWhatTheReaderRefuses_data();
    void salvagePicksWhatTheReaderRefuses();
    void listReadsNoLinkNorFifo();
    void listOfFoundProjects();
    void aListChangedInPlaceIsReadAgain();

private:
    // Lives for the whole run, so every test works under the same temporary home.
    QTemporaryDir m_home;
};

// Points gAppDirPath at the temporary home and creates its database folder, which is where the
// list lives (listIsReplacedNotTruncated finds project.xml there). Nothing outside the temporary
// home is touched.
void TestProjectList::initTestCase()
{
    QVERIFY(m_home.isValid());
    testenv::useFreshHome(m_home);
    gAppDirPath = m_home.path();
    QVERIFY(QDir(m_home.path()).mkpath("database"));
}

void TestProjectList::init()
{
    // Every test starts with no list at all. The result is ignored because there is often nothing
    // to remove.
    QFile::remove(projectXmlPath());
}

void TestProjectList::missingFileReadsNothingAndCreatesNothing()
{
    QString name;
    // A missing file makes each reader return false and leave its output as the caller set it.
    QVERIFY(!getCurrentProjectName(name));
    QVERIFY(name.isEmpty());
    QStringList names;
    QVERIFY(!getProjectNames(names));
    QVERIFY(names.isEmpty());
    QVERIFY(!projectExists("Home"));
    // The preset shows the reader leaves the value untouched when it cannot read the list.
    QString value = "preset";
    QVERIFY(!getProjectProperty("Home", "network_type", value));
    QCOMPARE(value, QString("preset"));

    // The writers need an existing list; none of them creates one, and the check below confirms
    // that no file appeared.
    QVERIFY(!addProject("A"));
    QVERIFY(!setCurrentProjectName("A"));
    QVERIFY(!setProjectProperty("Home", "network_type", "1"));
    QVERIFY(!removeProject("Home"));
    QVERIFY(!QFile::exists(projectXmlPath()));
}

void TestProjectList::defaultListContent()
{
    // createProjectXml writes testenv::defaultProjectList byte for byte: one project named Home,
    // which is also current.
    QVERIFY(createProjectXml());
    QCOMPARE(readAll(projectXmlPath()), QByteArray(testenv::defaultProjectList));

    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList{"Home"});
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));

    // Properties come back as text, so the numbers are compared as strings.
    QString low, high, type;
    QVERIFY(getProjectProperty("Home", "indoor_temperature_low", low));
    QVERIFY(getProjectProperty("Home", "indoor_temperature_high", high));
    QVERIFY(getProjectProperty("Home", "network_type", type));
    QCOMPARE(low, QString("20"));
    QCOMPARE(high, QString("35"));
    QCOMPARE(type, QString("0"));

    // createProjectXml replaces whatever was there, it doesn't merge.
    QVERIFY(addProject("Second"));
    QVERIFY(createProjectXml());
    QCOMPARE(readAll(projectXmlPath()), QByteArray(testenv::defaultProjectList));
}

void TestProjectList::addedProjectFollowsCurrent()
{
    // A project added to the default list goes after the current element, at the end of general.
    QVERIFY(createProjectXml());
    QVERIFY(addProject("Second"));

    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, (QStringList{"Home", "Second"}));

    const QByteArray content = readAll(projectXmlPath());
    // Checks the order of the two elements: current must appear before the new project.
    QVERIFY(content.indexOf("<current>") < content.indexOf("<name>Second</name>"));
    // Pins the exact layout: four-space indentation, the defaults 20, 35 and 0, and the new
    // project as the last child before the closing general tag.
    QVERIFY(content.contains("    <project>\n"
                             "        <name>Second</name>\n"
                             "        <indoor_temperature_low>20</indoor_temperature_low>\n"
                             "        <indoor_temperature_high>35</indoor_temperature_high>\n"
                             "        <network_type>0</network_type>\n"
                             "    </project>\n"
                             "</general>\n"));
}

void TestProjectList::namesAreCaseSensitive()
{
    QVERIFY(createProjectXml());
    // Lookup compares names exactly, so the lowercase home is a different project and can be added
    // beside Home.
    QVERIFY(projectExists("Home"));
    QVERIFY(!projectExists("home"));
    QVERIFY(addProject("home"));
    QVERIFY(projectExists("home"));
}

void TestProjectList::propertyOfUnknownProjectKeepsPreset()
{
    QVERIFY(createProjectXml());
    // The reader returns true whenever the list parses, even when the project or the setting is
    // absent. So the return value only says the list was read, and the preset shows nothing was
    // found.
    QString value = "preset";
    QVERIFY(getProjectProperty("Nowhere", "network_type", value));
    QCOMPARE(value, QString("preset"));
    QVERIFY(getProjectProperty("Home", "no_such_setting", value));
    QCOMPARE(value, QString("preset"));
}

void TestProjectList::setPropertyChangesOnlyThatElement()
{
    QVERIFY(createProjectXml());
    QVERIFY(addProject("Second"));
    // Taken after addProject has already rewritten the file, so before and after share the same
    // rewritten declaration.
    const QByteArray before = readAll(projectXmlPath());

    QVERIFY(setProjectProperty("Second", "network_type", "2"));
    QByteArray expected = before;
    // Second follows Home, so the last network_type element belongs to Second.
    const int at = expected.lastIndexOf("<network_type>0</network_type>");
    // The replacement has the same length as the 30-byte original, so the whole-file comparison
    // below also shows that no other byte moved.
    expected.replace(at, int(qstrlen("<network_type>0</network_type>")), "<network_type>2</network_type>");
    QCOMPARE(readAll(projectXmlPath()), expected);

    // A setting the project doesn't have is not created.
    QVERIFY(setProjectProperty("Second", "no_such_setting", "1"));
    // Unknown setting names are neither added nor reported as failures.
    QCOMPARE(readAll(projectXmlPath()), expected);
}

void TestProjectList::currentProjectSwitches()
{
    QVERIFY(createProjectXml());
    QVERIFY(addProject("Second"));
    QVERIFY(setCurrentProjectName("Second"));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Second"));

    // Without a current element nothing is created and the current name is left as the caller preset it.
    writeList("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general><project><name>A</name></project></general>\n");
    QVERIFY(setCurrentProjectName("A"));
    QVERIFY(!readAll(projectXmlPath()).contains("current"));
    // Cleared so the preset is empty. The reader still returns true because the file parsed.
    current.clear();
    QVERIFY(getCurrentProjectName(current));
    QVERIFY(current.isEmpty());
}

void TestProjectList::removeProjectLeavesCurrent()
{
    QVERIFY(createProjectXml());
    QVERIFY(addProject("Second"));
    // Removing the project that current names leaves current unchanged.
    QVERIFY(removeProject("Home"));
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList{"Second"});
    QString current;
    // The current name is not checked against the projects, so it still reads Home although no
    // project has that name now.
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
}

void TestProjectList::removeUnknownRewritesUnchanged()
{
    QVERIFY(createProjectXml());
    // An unknown name is not an error. The list is still read and written back.
    QVERIFY(removeProject("Nowhere"));
    // A list read back and rewritten states its declaration with single quotes; the rest is the same text.
    QCOMPARE(readAll(projectXmlPath()), QByteArray(testenv::defaultProjectList).replace('"', '\''));
}

void TestProjectList::removeChecksOnlyTheFirstNameOfEachProject()
{
    // Four projects: one without a name, one named both A and B, one with an empty name, and one
    // named B.
    writeList("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<general><project><network_type>1</network_type></project>"
              "<project><name>A</name><name>B</name></project>"
              "<project><name></name><network_type>2</network_type></project>"
              "<project><name>B</name></project></general>\n");
    // A project without a name is not matched by the empty name; the project named so is.
    QVERIFY(removeProject(""));
    // The nameless first project, with network_type 1, stays; the empty-named one, with
    // network_type 2, is gone.
    QByteArray content = readAll(projectXmlPath());
    QVERIFY(content.contains("<network_type>1</network_type>"));
    QVERIFY(!content.contains("<network_type>2</network_type>"));

    // A second name element is not looked at: the project that starts with B goes, not the one with A.
    QVERIFY(removeProject("B"));
    // The nameless project lists nothing, and the A/B project lists only its first name. So the
    // only name left is A.
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList{"A"});
}

void TestProjectList::duplicateNameReadsFirst()
{
    QVERIFY(createProjectXml());
    // Gives the first Home a value the second one, added below with the default 0, does not have.
    QVERIFY(setProjectProperty("Home", "network_type", "1"));
    // addProject does not refuse a name already in the list.
    QVERIFY(addProject("Home"));
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, (QStringList{"Home", "Home"}));
    QString type;
    // Of two projects with the same name, the first is read, so the value is 1, not the default 0.
    QVERIFY(getProjectProperty("Home", "network_type", type));
    QCOMPARE(type, QString("1"));

    // Removal takes the first of the two.
    QVERIFY(removeProject("Home"));
    // With the first Home removed, the remaining Home reads its default 0.
    QVERIFY(getProjectProperty("Home", "network_type", type));
    QCOMPARE(type, QString("0"));
}

void TestProjectList::elementsFoundAtAnyDepth()
{
    // The project sits inside group and current inside wrap; other elements around them are
    // skipped. Inside the project, one setting comes before the name and two network_type elements
    // follow it.
    writeList("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<general><group><project><indoor_temperature_low>5</indoor_temperature_low><name>Deep</name>"
              "<network_type>1</network_type><network_type>2</network_type></project></group>"
              "<other/><wrap><current><name>Deep</name></current></wrap></general>\n");
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList{"Deep"});
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Deep"));

    // Settings standing before the name are not read; of several, the last wins.
    QString low = "preset";
    QVERIFY(getProjectProperty("Deep", "indoor_temperature_low", low));
    // indoor_temperature_low stands before the name, so its 5 is not read and the preset stays.
    QCOMPARE(low, QString("preset"));
    QString type;
    QVERIFY(getProjectProperty("Deep", "network_type", type));
    QCOMPARE(type, QString("2"));

    // Every following setting of that name is written.
    QVERIFY(setProjectProperty("Deep", "network_type", "0"));
    // Both network_type elements after the name are rewritten, which gives exactly two matches.
    QCOMPARE(readAll(projectXmlPath()).count("<network_type>0</network_type>"), 2);
}

void TestProjectList::unparsableFileCountsAsMissing()
{
    // Unclosed markup that does not parse.
    writeList("<general><project><name>Broken");
    QStringList names;
    QVERIFY(!getProjectNames(names));
    QString name;
    QVERIFY(!getCurrentProjectName(name));
    // Writers refuse a list that does not parse rather than replace it, so the bytes stay as
    // written.
    QVERIFY(!addProject("A"));
    QCOMPARE(readAll(projectXmlPath()), QByteArray("<general><project><name>Broken"));
}

void TestProjectList::listIsReplacedNotTruncated()
{
    QVERIFY(createProjectXml());
    // A reader that has the old list open keeps seeing all of it: the new list is a new file put in its place,
    // so no moment exists at which the list on disk is half written.
    QFile old(projectXmlPath());
    // Opened before the change, so this handle holds the file that addProject replaces.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(addProject("Second"));
    // An open file keeps its data when another file takes its path, so this handle still reads the
    // full default list.
    QCOMPARE(old.readAll(), QByteArray(testenv::defaultProjectList));
    QVERIFY(projectExists("Second"));

    // Hidden and System make dot-named and special files count too, so no temporary file may be
    // left beside the list after the replace.
    const QStringList leftovers = QDir(gAppDirPath + "/database").entryList(QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(leftovers, QStringList{"project.xml"});
}

void TestProjectList::projectNameValidation_data()
{
    // Refused: empty, ".", "..", a leading dot, slash, backslash, colon, and control characters in
    // both the C0 and C1 ranges, plus DEL. Dots elsewhere, blanks (even a name of only spaces) and
    // non-Latin letters are accepted.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Home" << true;
    QTest::newRow("inner space") << "Hotel Lake View" << true;
    QTest::newRow("digits") << "143005" << true;
    QTest::newRow("dots inside") << "a..b" << true;
    QTest::newRow("leading dot") << ".hidden" << false;
    QTest::newRow("dot inside and at the end") << "Lake.View." << true;
    QTest::newRow("mixed case") << "hOtEl" << true;
    QTest::newRow("unicode") << QString::fromUtf8("Hôtel 東京") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("only slash") << "/" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("parent path") << "../x" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("tab") << "a\tb" << false;
    // Built from a QChar because a string literal would end at the NUL.
    QTest::newRow("nul") << QString(QChar(0)) + "a" << false;
    QTest::newRow("escape") << "a\x1b" << false;
    QTest::newRow("delete") << "a\x7f" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("drive") << "C:" << false;
    // 0x85 lies in the C1 control range 0x80 to 0x9F, beyond plain ASCII.
    QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
    QTest::newRow("leading space") << " Home" << true;
    QTest::newRow("trailing space") << "Home " << true;
    QTest::newRow("only spaces") << "   " << true;
    QTest::newRow("arabic") << QString::fromUtf8("فندق") << true;
}

void TestProjectList::projectNameValidation()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    // Runs once per row of the table above.
    QCOMPARE(isValidProjectName(name), valid);
}

void TestProjectList::invalidNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("parent") << "..";
    QTest::newRow("path") << "../../etc";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("control") << "a\rb";
    QTest::newRow("hidden") << ".tmp";
    QTest::newRow("colon") << "a:b";
}

void TestProjectList::invalidNamesAreRefused()
{
    QFETCH(QString, name);
    // Each row starts from the default list, because init removed the previous one.
    QVERIFY(createProjectXml());
    QVERIFY(!addProject(name));
    QVERIFY(!setCurrentProjectName(name));
    // A rewrite puts the declaration in single quotes (see removeUnknownRewritesUnchanged).
    // Matching the double-quoted default byte for byte therefore shows that neither writer rewrote
    // the file at all.
    QCOMPARE(readAll(projectXmlPath()), QByteArray(testenv::defaultProjectList));
}

void TestProjectList::invalidCurrentNameIsNoCurrentProject()
{
    // Both a project and current carry a name that isValidProjectName refuses.
    writeList("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<general><project><name>../../outside</name></project><project><name>Good</name></project>"
              "<current><name>../../outside</name></current></general>\n");
    QString current = "preset";
    // A current name that fails validation counts as no current project: the reader returns false
    // and leaves the preset.
    QVERIFY(!getCurrentProjectName(current));
    QCOMPARE(current, QString("preset"));
    QStringList names;
    QVERIFY(getProjectNames(names));
    // Projects with invalid names are left out of the list of names, so only Good remains.
    QCOMPARE(names, QStringList{"Good"});

    // An empty current name is refused the same way.
    writeList("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general><current><name></name></current></general>\n");
    QVERIFY(!getCurrentProjectName(current));
    QCOMPARE(current, QString("preset"));
}

void TestProjectList::rewriteMatchesTheDocumentModel_data()
{
    // Rows cover declarations, comments and processing instructions outside and inside the root,
    // escaped text, CDATA, attributes with references, empty elements, mixed content, depth, and
    // non-ASCII text in UTF-8 and in another declared encoding.
    QTest::addColumn<QByteArray>("list");
    QTest::newRow("default") << QByteArray(testenv::defaultProjectList);
    QTest::newRow("no declaration") << QByteArray("<general><project><name>A</name></project></general>");
    QTest::newRow("standalone") << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><general/>");
    QTest::newRow("comments and instructions")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- list -->\n<?station keep?>\n"
                      "<general><!--first--><project><name>A<!--inside--></name><?pi data?></project>"
                      "</general>\n<!--after-->\n");
    QTest::newRow("markup in text") << QByteArray(
        "<general><project><name>a &lt; b &amp; c ]]&gt; d \" ' &gt; e&#13;</name></project></general>");
    QTest::newRow("cdata") << QByteArray("<general><project><name><![CDATA[<b>&]]></name></project></general>");
    QTest::newRow("attribute") << QByteArray(
        "<general><project id='a \"q\" &lt;&amp;&gt; &#10;&#9;&#13;'><name>A</name></project></general>");
    QTest::newRow("empty elements") << QByteArray(
        "<general>\n  <other/>\n  <other></other>\n  <project>\n    <name>A</name>\n  </project>\n"
        "</general>");
    QTest::newRow("mixed content") << QByteArray(
        "<general><project><name>a<b>c</b>d<i/></name><x>y<!--c-->z</x></project></general>");
    QTest::newRow("deep") << QByteArray("<general><a><b><c><project><name>Deep</name></project></c></b></a></general>");
    QTest::newRow("unicode") << QByteArray("<?xml version='1.0' encoding='UTF-8'?><general><project><name>H\xc3\xb4tel "
                                           "\xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x8f\xa8</name></project></general>");
    QTest::newRow("other encoding") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><general><project><name>H\xf4tel &#x20ac;</name>"
        "</project></general>");
}

// A list read and written back without a change comes out exactly as the document model saves it, which is how
// the station has always written its lists.
void TestProjectList::rewriteMatchesTheDocumentModel()
{
    QFETCH(QByteArray, list);
    QDomDocument model;
    // The second argument turns namespace processing on. The parse must succeed for the row to
    // mean anything.
    QVERIFY(model.setContent(list, true));
    QByteArray expected;
    {
        // The inner scope destroys the stream, which flushes its text into expected before the
        // comparison.
        QTextStream stream(&expected);
        // Four-space indentation, with the output encoded as the document declares.
        model.save(stream, 4, QDomNode::EncodingFromDocument);
    }
    writeList(list);
    // An unknown name forces a read and a rewrite with no change, so the file shows only what the
    // writer does on its own.
    QVERIFY(removeProject("Nowhere"));
    QCOMPARE(readAll(projectXmlPath()), expected);
}

// A setting or a current name that held more than one text (a comment, an element, text around them) holds
// the new text alone afterwards, as it is read back.
void TestProjectList::settingReplacesWhatTheElementHeld()
{
    // network_type holds a comment, a text, an element and another text; current's name holds a
    // comment before its text.
    writeList("<general><project><name>A</name><network_type><!--note-->1<b/>2</network_type></project>"
              "<current><name><!--note-->A</name></current></general>");
    QVERIFY(setProjectProperty("A", "network_type", "3"));
    // Adds B so that current can be set to a name that exists.
    QVERIFY(addProject("B"));
    QVERIFY(setCurrentProjectName("B"));
    QString type;
    QVERIFY(getProjectProperty("A", "network_type", type));
    QCOMPARE(type, QString("3"));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("B"));
    const QByteArray content = readAll(projectXmlPath());
    QVERIFY(content.contains("<network_type>3</network_type>"));
    // The current element is laid out again with the four-space indentation.
    QVERIFY(content.contains("<current>\n        <name>B</name>\n    </current>"));
    // Both comments are gone, so the setting and the current name were each replaced whole.
    QVERIFY(!content.contains("note"));
}

void TestProjectList::blanksOfANameSurviveARewrite_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("name");
    // Each row pairs the raw name element with the text it must read as; the last two rows show
    // that blanks written as or between references count too.
    QTest::newRow("blanks only") << QByteArray("<name>   </name>") << "   ";
    QTest::newRow("blanks around") << QByteArray("<name>  Lake  </name>") << "  Lake  ";
    QTest::newRow("blanks inside") << QByteArray("<name>Lake   View</name>") << "Lake   View";
    QTest::newRow("a blank between references") << QByteArray("<name>A&amp; &amp;B</name>") << "A& &B";
    QTest::newRow("a blank as a reference") << QByteArray("<name>A&#32;B</name>") << "A B";
}

void TestProjectList::blanksOfANameSurviveARewrite()
{
    // The file's own layout between elements is made anew, but the blanks of a text are the text.
    QFETCH(QByteArray, written);
    QFETCH(QString, name);
    // Written with two-space indentation, so the rewrite's own layout can be told apart from it.
    writeList("<general>\n  <project>\n    " + written +
              "\n    <network_type>1</network_type>\n  </project>\n"
              "</general>\n");
    QString type;
    // Looked up with its blanks, since names are compared exactly.
    QVERIFY(getProjectProperty(name, "network_type", type));
    QCOMPARE(type, QString("1"));
    // Forces a rewrite of the list.
    QVERIFY(addProject("Other"));
    QVERIFY(getProjectProperty(name, "network_type", type));
    QCOMPARE(type, QString("1"));
    const QByteArray content = readAll(projectXmlPath());
    // The layout between elements is redone with eight spaces before the name.
    QVERIFY2(content.contains("<project>\n        <name>"), content.constData());
    // A name made only of blanks must not come out as an empty element.
    QVERIFY2(!content.contains("<name/>"), content.constData());
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList({name, "Other"}));
}

void TestProjectList::whatTheListCanKeep_data()
{
    // Rows hold names the list can or cannot keep: noncharacters in the BMP and in plane 1, lone
    // or reversed surrogate halves, and a name isValidProjectName refuses. Private use characters,
    // U+FFFD and a character outside the BMP are kept.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("keepable");
    QTest::newRow("plain") << "Lake" << true;
    QTest::newRow("emoji") << QString::fromUcs4(U"Hotel \U0001F3E8") << true;
    QTest::newRow("private use") << QString(QChar(0xE000)) << true;
    QTest::newRow("last character before the noncharacters") << QString(QChar(0xFFFD)) << true;
    QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << false;
    QTest::newRow("U+FFFF") << QString("a") + QChar(0xFFFF) << false;
    QTest::newRow("U+FDD0") << QString(QChar(0xFDD0)) << false;
    QTest::newRow("U+FDEF") << QString(QChar(0xFDEF)) << false;
    QTest::newRow("U+1FFFE") << QString::fromUcs4(U"\U0001FFFE") << false;
    QTest::newRow("lone high surrogate") << QString("a") + QChar(0xD83C) << false;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDFE8)) + "a" << false;
    QTest::newRow("halves in the wrong order") << QString(QChar(0xDFE8)) + QChar(0xD83C) << false;
    QTest::newRow("what isValidProjectName refuses") << "a/b" << false;
}

void TestProjectList::whatTheListCanKeep()
{
    QFETCH(QString, name);
    QFETCH(bool, keepable);
    // canListProjectName and addProject must agree on every row.
    QCOMPARE(canListProjectName(name), keepable);
    QVERIFY(createProjectXml());
    QCOMPARE(addProject(name), keepable);
    QStringList names;
    QVERIFY(getProjectNames(names));
    // A refused name leaves the default list as it was.
    QCOMPARE(names, keepable ? QStringList({"Home", name}) : QStringList({"Home"}));
}

void TestProjectList::aCharacterOutsideTheEncodingIsOneReference_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("written");
    // UTF-8 takes both characters as raw bytes. ISO-8859-1 takes the é as one byte but the
    // character outside the BMP as a reference, and US-ASCII needs references for both.
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("<name>Hotel \xf0\x9f\x8f\xa8 \xc3\xa9</name>");
    QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << QByteArray("<name>Hotel &#x1f3e8; \xe9</name>");
    QTest::newRow("US-ASCII") << QByteArray("US-ASCII") << QByteArray("<name>Hotel &#x1f3e8; &#xe9;</name>");
}

void TestProjectList::aCharacterOutsideTheEncodingIsOneReference()
{
    // Not two references to the halves of its surrogate pair, which no reader takes.
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, written);
    // The character outside the BMP sits in the QString as a surrogate pair.
    const QString name = QString::fromUcs4(U"Hotel \U0001F3E8 \u00e9");
    // The declaration picks the encoding the rewrite keeps.
    writeList("<?xml version=\"1.0\" encoding=\"" + encoding +
              "\"?><general><project><name>Home</name></project>"
              "<current><name>Home</name></current></general>");
    QVERIFY(addProject(name));
    // The check expects a single reference naming the whole character.
    QVERIFY(readAll(projectXmlPath()).contains(written));
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList({"Home", name}));
}

void TestProjectList::salvagePicksWhatTheReaderRefuses_data()
{
    // Each row is a list the regular reader refuses, with what the salvage must still find: the
    // first name of each project, the network type of the second project, and the current name.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("networkTypeOfSecond");
    QTest::addColumn<QString>("current");
    const QString hotel = QString::fromUcs4(U"Hotel \U0001F3E8");
    // A raw noncharacter inside a name. The current element comes before the project it names, and
    // that project has two network_type elements, of which the later one is salvaged, so the value
    // is 2.
    QTest::newRow("U+FFFF as it stands")
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general>\n    <project>\n        <name>Home</name>\n"
               "    </project>\n    <current>\n        <name>A &amp; B</name>\n    </current>\n    <project>\n"
               "        <name>A &amp; B</name>\n        <network_type>1</network_type>\n"
               "        <network_type>2</network_type>\n    </project>\n    <project>\n"
               "        <name>Lake\xef\xbf\xbf</name>\n    </project>\n</general>\n")
        << QStringList({"Home", "A & B", QString("Lake") + QChar(0xFFFF)}) << "2"
        << "A & B";
    // Two halves of a surrogate pair written as two references are joined into one character. The
    // name with a raw byte is decoded by the declared encoding, and the attribute on the project
    // does not get in the way.
    QTest::newRow("surrogate halves by reference, ISO-8859-1")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><general><project><name>Caf\xe9</name></project>"
                      "<project id=\"2\"><name>Hotel &#xd83c;&#xdfe8;</name><network_type>1</network_type></project>"
                      "<current><name>Hotel &#xd83c;&#xdfe8;</name></current></general>")
        << QStringList({QString::fromUtf8("Caf\xc3\xa9"), hotel}) << "1" << hotel;
    // Cut short inside the second project: its name is kept, while its network type and the absent
    // current come back empty.
    QTest::newRow("cut short")
        << QByteArray("<general><project><name>Home</name></project><project><name>Lake</name><network_ty")
        << QStringList({"Home", "Lake"}) << ""
        << "";
}

void TestProjectList::salvagePicksWhatTheReaderRefuses()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, names);
    QFETCH(QString, networkTypeOfSecond);
    QFETCH(QString, current);
    writeList(list);
    QStringList read;
    // Confirms first that the regular reader refuses the row.
    QVERIFY(!getProjectNames(read));
    const SalvagedProjectList salvaged = salvageProjectList(projectXmlPath());
    QStringList found;
    for (const ListedProject &project : salvaged.projects)
        found << project.name;
    QCOMPARE(found, names);
    // at(1) needs at least two salvaged projects, and every row has two or more.
    QCOMPARE(salvaged.projects.at(1).networkType, networkTypeOfSecond);
    QCOMPARE(salvaged.current, current);
}

void TestProjectList::listReadsNoLinkNorFifo()
{
    // A list another account could plant in the shared folder: a link to a list elsewhere, and a FIFO that would
    // hold the start for good. Neither is read.
    QTemporaryDir elsewhere;
    const QString planted = elsewhere.filePath("project.xml");
    QFile file(planted);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A well-formed list, so an empty result below comes from the link and not from its content.
    file.write("<general><project><name>Planted</name></project></general>");
    file.close();
    QFile::remove(projectXmlPath());
    // Creates a symbolic link at the list's path pointing to the list elsewhere.
    QVERIFY(QFile::link(planted, projectXmlPath()));
    QVERIFY(salvageProjectList(projectXmlPath()).projects.isEmpty());
    QStringList names;
    QVERIFY(!getProjectNames(names));
    QVERIFY(names.isEmpty());
    QVERIFY(QFile::remove(projectXmlPath()));
    // mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(projectXmlPath()).constData(), 0600), 0);
    // A plain read-only open of a FIFO blocks until some writer opens it, so these calls returning
    // at all shows the FIFO is never opened that way.
    QVERIFY(salvageProjectList(projectXmlPath()).projects.isEmpty());
    // The list's reader, which every page asks, neither waits on the FIFO nor reads it.
    QVERIFY(!getProjectNames(names));
    QString current;
    QVERIFY(!getCurrentProjectName(current));
    // Removes the FIFO so no later step finds a special file at the list's path.
    QVERIFY(QFile::remove(projectXmlPath()));
}

void TestProjectList::listOfFoundProjects()
{
    const QString hotel = QString::fromUcs4(U"Hotel \U0001F3E8");
    // Each entry holds four strings, with the name first, followed by the project that is to be
    // current. Home's empty fields are filled with defaults.
    QVERIFY(writeProjectListOf({{"Home", "", "", ""}, {hotel, "18", "30", "2"}}, hotel));
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList({"Home", hotel}));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, hotel);
    // Home reads the defaults 20 and 0, while the hotel keeps the values it was given.
    for (const auto &[project, property, value] :
         {std::tuple<QString, QString, QString>{"Home", "indoor_temperature_low", "20"},
          {"Home", "network_type", "0"},
          {hotel, "indoor_temperature_high", "30"},
          {hotel, "network_type", "2"}}) {
        QString read;
        QVERIFY(getProjectProperty(project, property, read));
        QCOMPARE(read, value);
    }
    // Nothing is written where a name is one the list cannot keep.
    const QByteArray before = readAll(projectXmlPath());
    // A single name the list cannot keep makes the whole write fail.
    QVERIFY(!writeProjectListOf({{QString(QChar(0xFFFF)), "", "", ""}}, "Home"));
    // Byte for byte the same, so nothing was written at all.
    QCOMPARE(readAll(projectXmlPath()), before);
}

void TestProjectList::aListChangedInPlaceIsReadAgain()
{
    // Another program rewrites the list in place, to the byte as long, and gives it its old time back: every read
    // still sees what the file holds now.
    const QByteArray first = "<general><project><name>AAAA</name></project><current><name>AAAA</name></current>"
                             "</general>";
    // Just as long as first, so the file's size does not change.
    const QByteArray second = "<general><project><name>BBBB</name></project><current><name>BBBB</name></current>"
                              "</general>";
    // The same time is given back after each write, so size and modification time match across the
    // change and only the bytes differ.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    const auto writeInPlace = [&old](const QByteArray &content) {
        QFile file(projectXmlPath());
        // ReadWrite does not truncate. Since both contents are equally long, every byte is
        // overwritten.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(content), qint64(content.size()));
        // Closing flushes the written bytes before the time is set, so no later flush moves the
        // time again.
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        // setFileTime needs an open file, hence the second open.
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    };
    writeInPlace(first);
    // Read twice before the change, so the check below sees fresh content after the list has
    // already been read more than once.
    for (int read = 0; read < 2; ++read) {
        QStringList names;
        QVERIFY(getProjectNames(names));
        QCOMPARE(names, QStringList({"AAAA"}));
    }
    writeInPlace(second);
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList({"BBBB"}));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("BBBB"));
}

// Creates a QCoreApplication and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestProjectList)
#include "tst_projectlist.moc"
