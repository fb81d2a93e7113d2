#include "app/instancechannel.h"
#include "app/platform.h"
#include "app/translatorchoice.h"
#include "app/xr9a1.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Starts the real program; these cases take the machine-wide instance lock in ctest.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueChoice_data();
    void catalogueChoice();
    void guardInOneProcess();
    void secondStartEndsAtOnce();
    void startAfterKillIsFirstStart();
    void secondStartAsksRunningInstanceToComeForward();

private:
    void startProgram(QProcess &process);
    static bool channelIsUp();
    static bool finishes(QProcess &process);

    QTemporaryDir home;
};

void tst_Startup::initTestCase()
{
    QVERIFY(home.isValid());
    // A desktop session provides this; without it the toolkit itself prints a warning.
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QVERIFY2(QFileInfo(qEnvironmentVariable("TABLORA_EXE")).isExecutable(),
             "TABLORA_EXE must name the built program");
    QVERIFY2(!channelIsUp(), "another instance of the program is running");
}

void tst_Startup::catalogueChoice_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("es-MX first") << QStringList{"es-MX", "en-US"} << true;
    QTest::newRow("es-MX after others") << QStringList{"en-US", "fr-FR", "es-MX"} << true;
    QTest::newRow("en-US and es-ES") << QStringList{"en-US", "es-ES"} << false;
    QTest::newRow("plain es") << QStringList{"es"} << false;
    QTest::newRow("no languages") << QStringList{} << false;
}

void tst_Startup::catalogueChoice()
{
    QFETCH(QStringList, languages);
    QFETCH(bool, loaded);

    QTranslator translator;
    QCOMPARE(loadCatalogueForLanguages(translator, languages), loaded);
    QCOMPARE(translator.isEmpty(), true); // the catalogue declares its language only
    QCOMPARE(translator.language(), loaded ? QStringLiteral("es_MX") : QString());
}

void tst_Startup::guardInOneProcess()
{
    {
        Xr9A1 first;
        // Its own segment from the constructor does not count as another instance.
        QVERIFY(!first.isAlreadyRunning());
        Xr9A1 second;
        QVERIFY(second.isAlreadyRunning());
        QVERIFY(!first.isAlreadyRunning());
    }
    // Gone with its holder: the next guard is a first start again.
    Xr9A1 later;
    QVERIFY(!later.isAlreadyRunning());
}

void tst_Startup::startProgram(QProcess &process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("TABLORA_EXE"), {});
    QVERIFY(process.waitForStarted());
}

// waitForFinished() fails for a process whose end the event loop has already seen.
bool tst_Startup::finishes(QProcess &process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(10000);
}

bool tst_Startup::channelIsUp()
{
    QLocalSocket socket;
    socket.connectToServer(Platform::instanceChannelName());
    return socket.waitForConnected(200);
}

void tst_Startup::secondStartEndsAtOnce()
{
    QProcess first;
    startProgram(first);
    QTRY_VERIFY_WITH_TIMEOUT(channelIsUp(), 10000);

    QProcess second;
    startProgram(second);
    QVERIFY(finishes(second));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(second.readAllStandardError(), QByteArray());

    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(finishes(first));
}

void tst_Startup::startAfterKillIsFirstStart()
{
    QProcess crashed;
    startProgram(crashed);
    QTRY_VERIFY_WITH_TIMEOUT(channelIsUp(), 10000);
    crashed.kill(); // SIGKILL: the segment and the channel's socket file stay behind
    QVERIFY(finishes(crashed));

    QProcess next;
    startProgram(next);
    QTRY_VERIFY_WITH_TIMEOUT(channelIsUp(), 10000);
    QCOMPARE(next.state(), QProcess::Running);

    // And it holds the guard like any first start.
    QProcess another;
    startProgram(another);
    QVERIFY(finishes(another));
    QCOMPARE(another.exitCode(), 0);
    QCOMPARE(next.state(), QProcess::Running);

    next.terminate();
    QVERIFY(finishes(next));
}

void tst_Startup::secondStartAsksRunningInstanceToComeForward()
{
    // This process plays the running instance.
    Xr9A1 guard;
    QVERIFY(!guard.isAlreadyRunning());
    InstanceChannel channel;
    QVERIFY(channel.listen());
    QSignalSpy requests(&channel, &InstanceChannel::bringForwardRequested);

    QProcess second;
    startProgram(second);
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 10000);
    QVERIFY(finishes(second));
    QCOMPARE(second.exitCode(), 0);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
