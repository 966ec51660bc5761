// scripts/build, which scripts/start and scripts/test run: while the build runs it shows how far it has got, and it
// prints the build's own output only when the build fails. The script runs from a copy of scripts/ with a stand-in
// cmake on PATH that reports a build in steps, so nothing is built.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestBuild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsProgressWithoutTheBuildsOutput();
    void failedBuildPrintsItsWholeOutput();

private:
    // Runs the copied scripts/build into the folder "out" with stdout and stderr apart; fail makes the stand-in
    // build fail after its steps.
    void runBuild(bool fail);

    QTemporaryDir m_root;
    QProcess m_build;
};

void TestBuild::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QString scripts = m_root.path() + "/tree/scripts";
    QVERIFY(QDir().mkpath(scripts));
    const QDir source(QStringLiteral(SCRIPTS_FOLDER));
    for (const QString &name : source.entryList(QDir::Files)) {
        QVERIFY(QFile::copy(source.filePath(name), scripts + '/' + name));
        QVERIFY(QFile::setPermissions(scripts + '/' + name, QFile::permissions(source.filePath(name))));
    }
    QVERIFY(QDir().mkpath(m_root.path() + "/stubs"));
    // The configure step says one line; the build reports its steps out of order, as the targets of a parallel
    // build do, each followed by a line of its own output.
    QFile stub(m_root.path() + "/stubs/cmake");
    QVERIFY(stub.open(QIODevice::WriteOnly));
    stub.write("#!/bin/sh\n"
               "if [ \"$1\" != --build ]; then echo 'configure said this'; exit 0; fi\n"
               "for step in 3 1 27 50 45 86 100; do printf '[%3d%%] Building step %s\\n' $step $step; "
               "echo \"compiler said $step\"; done\n"
               "[ -z \"$FAIL_BUILD\" ] || { echo 'error: the last step broke'; exit 2; }\n");
    stub.close();
    QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestBuild::runBuild(bool fail)
{
    QDir(m_root.path() + "/tree/out").removeRecursively();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", m_root.path() + "/stubs:" + environment.value("PATH"));
    environment.remove("FAIL_BUILD");
    if (fail)
        environment.insert("FAIL_BUILD", "1");
    m_build.setProcessEnvironment(environment);
    m_build.start(m_root.path() + "/tree/scripts/build", {"out"});
    QVERIFY(m_build.waitForStarted(10000));
    QVERIFY(m_build.waitForFinished(60000));
    QCOMPARE(m_build.exitStatus(), QProcess::NormalExit);
}

void TestBuild::showsProgressWithoutTheBuildsOutput()
{
    runBuild(false);
    if (QTest::currentTestFailed())
        return;
    const QString said = QString::fromUtf8(m_build.readAllStandardOutput());
    const QString errors = QString::fromUtf8(m_build.readAllStandardError());
    QVERIFY2(m_build.exitCode() == 0, qPrintable(said + errors));
    // Not a terminal: a plain line whenever the build has gone a tenth further, never back.
    const QStringList progress = said.split('\n', Qt::SkipEmptyParts).filter("Building in out:");
    QCOMPARE(progress, QStringList({"Building in out: 3%", "Building in out: 27%", "Building in out: 50%",
                                    "Building in out: 86%", "Building in out: 100%"}));
    QVERIFY2(!said.contains("said") && !errors.contains("said"), qPrintable(said + errors));
    // The whole output is kept all the same.
    QFile log(m_root.path() + "/tree/out/build.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(log.readAll());
    QVERIFY2(kept.contains("configure said this\n") && kept.contains("[ 45%] Building step 45\ncompiler said 45\n"),
             qPrintable(kept));
}

void TestBuild::failedBuildPrintsItsWholeOutput()
{
    runBuild(true);
    if (QTest::currentTestFailed())
        return;
    const QString errors = QString::fromUtf8(m_build.readAllStandardError());
    QVERIFY(m_build.exitCode() != 0);
    for (const char *line : {"configure said this", "[ 45%] Building step 45", "compiler said 100",
                             "error: the last step broke", "The build in out failed"})
        QVERIFY2(errors.contains(QString::fromLatin1(line)), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestBuild)
#include "tst_build.moc"
