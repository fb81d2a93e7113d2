#include "app/boardargument.h"
#include "app/instancechannel.h"
#include "app/platform.h"
#include "app/translatorchoice.h"
#include "app/xr9a1.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#ifdef Q_OS_UNIX
#  include <cerrno>
#  include <csignal>
#  include <vector>

#  include <fcntl.h>
#  include <sys/wait.h>
#  include <unistd.h>
#endif

// Starts the real program; these cases take the machine-wide instance lock in ctest.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueChoice_data();
    void catalogueChoice();
    void toolkitTextsInSpanish();
    void guardInOneProcess();
    void secondStartEndsAtOnce();
    void startAfterKillIsFirstStart();
    void secondStartAsksRunningInstanceToComeForward();
    void boardArgument_data();
    void boardArgument();
    void secondStartHandsItsBoardToRunningInstance();
    void channelIgnoresMalformedOpenRequests();
    void crowdOfStartsLeavesOneInstance();

private:
    void startProgram(QProcess &process, const QStringList &arguments = {},
                      const QString &workingDirectory = {});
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
    QCOMPARE(translator.language(), loaded ? QStringLiteral("es_MX") : QString());
    // The texts made in code are in it, in Spanish as they are written.
    QCOMPARE(translator.translate("WorkProgress", "Guardando la pizarra..."),
             loaded ? QStringLiteral("Guardando la pizarra...") : QString());
}

void tst_Startup::toolkitTextsInSpanish()
{
    QTranslator translator;
    QVERIFY(loadToolkitCatalogue(translator));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

    QMessageBox warning(QMessageBox::Warning, QStringLiteral("Error"), QString(), QMessageBox::Ok);
    QCOMPARE(warning.button(QMessageBox::Ok)->text(), QStringLiteral("Aceptar"));

    // The toolkit's own dialog, the one the user gets where the desktop offers none.
    QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("Orvek Tablora (*.tbrx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(dialog.findChild<QLabel *>("lookInLabel")->text(), QStringLiteral("Ver en:"));
    QCOMPARE(dialog.findChild<QLabel *>("fileNameLabel")->text(),
             QStringLiteral("&Nombre de fichero:"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
    QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Guardar"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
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

void tst_Startup::startProgram(QProcess &process, const QStringList &arguments,
                               const QString &workingDirectory)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    process.start(qEnvironmentVariable("TABLORA_EXE"), arguments);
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

void tst_Startup::boardArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");

    const QString folder = QDir::cleanPath(QDir::tempPath() + "/trabajo");
    const QString absolute = QDir::cleanPath(QDir::tempPath() + "/otra/clase.tbrx");
    QTest::newRow("none") << QStringList{"Tablora"} << QString();
    QTest::newRow("relative") << QStringList{"Tablora", "clase.tbrx"} << folder + "/clase.tbrx";
    QTest::newRow("absolute") << QStringList{"Tablora", absolute} << absolute;
    QTest::newRow("dots cleaned") << QStringList{"Tablora", "../trabajo/./x/../clase.tbrx"}
                                  << folder + "/clase.tbrx";
    QTest::newRow("spaces and accents") << QStringList{"Tablora", "Año 3 ñandú.tbrx"}
                                        << folder + "/Año 3 ñandú.tbrx";
    QTest::newRow("empty argument skipped") << QStringList{"Tablora", "", "b.tbrx"} << folder + "/b.tbrx";
    QTest::newRow("first of two") << QStringList{"Tablora", "a.tbrx", "b.tbrx"} << folder + "/a.tbrx";
}

void tst_Startup::boardArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QCOMPARE(boardPathFromArguments(arguments, QDir::tempPath() + "/trabajo"), path);
}

void tst_Startup::secondStartHandsItsBoardToRunningInstance()
{
    Xr9A1 guard;
    QVERIFY(!guard.isAlreadyRunning());
    InstanceChannel channel;
    QVERIFY(channel.listen());
    QSignalSpy forward(&channel, &InstanceChannel::bringForwardRequested);
    QSignalSpy opens(&channel, &InstanceChannel::openRequested);

    // Relative to the second start's own folder, which the running program does not share;
    // a line break in a name must not split the request.
    const QString name = QStringLiteral("Año ñandú\nlínea.tbrx");
    QProcess second;
    startProgram(second, {name}, home.path());
    QTRY_COMPARE_WITH_TIMEOUT(opens.count(), 1, 10000);
    QCOMPARE(opens.constFirst().constFirst().toString(), home.filePath(name));
    QCOMPARE(forward.count(), 0);
    QVERIFY(finishes(second));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

void tst_Startup::channelIgnoresMalformedOpenRequests()
{
    InstanceChannel channel;
    QVERIFY(channel.listen());
    QSignalSpy forward(&channel, &InstanceChannel::bringForwardRequested);
    QSignalSpy opens(&channel, &InstanceChannel::openRequested);

    QLocalSocket socket;
    socket.connectToServer(Platform::instanceChannelName());
    QVERIFY(socket.waitForConnected(1000));
    // Not Base64 and nothing encoded are dropped; the requests after them still get through.
    socket.write("open ???\nopen \nopen L3gudGJyeA==\nbring-forward\n");
    QVERIFY(socket.waitForBytesWritten(1000));
    QTRY_COMPARE(forward.count(), 1);
    QCOMPARE(opens.count(), 1);
    QCOMPARE(opens.constFirst().constFirst().toString(), QStringLiteral("/x.tbrx"));
}

#ifdef Q_OS_UNIX
namespace {

// A child started with fork() and execve(); QProcess cannot hold twenty starts back until
// the same instant.
struct CrowdMember
{
    pid_t pid = -1;
    QString logPath;
    int status = 0;
    bool ended = false;
};

// True once the member has ended; its wait status is then in status.
bool hasEnded(CrowdMember &member)
{
    if (!member.ended && waitpid(member.pid, &member.status, WNOHANG) == member.pid)
        member.ended = true;
    return member.ended;
}

} // namespace

void tst_Startup::crowdOfStartsLeavesOneInstance()
{
    constexpr int crowdSize = 20;

    QByteArray program = QFile::encodeName(qEnvironmentVariable("TABLORA_EXE"));
    char *const argv[] = {program.data(), nullptr};
    QList<QByteArray> environment;
    for (char **entry = environ; *entry; ++entry) {
        if (!QByteArray(*entry).startsWith("HOME="))
            environment.append(*entry);
    }
    environment.append("HOME=" + QFile::encodeName(home.path()));
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Every child blocks on reading this pipe; closing its last write end lets all of them go.
    int gate[2];
    QCOMPARE(pipe(gate), 0);
    for (const int end : gate)
        QCOMPARE(fcntl(end, F_SETFD, FD_CLOEXEC), 0);
    QList<CrowdMember> crowd(crowdSize);
    auto cleanup = qScopeGuard([&crowd, &gate] {
        ::close(gate[0]);
        ::close(gate[1]);
        for (CrowdMember &member : crowd) {
            if (member.pid > 0 && !hasEnded(member)) {
                ::kill(member.pid, SIGKILL);
                waitpid(member.pid, &member.status, 0);
            }
        }
    });
    for (int i = 0; i < crowdSize; ++i) {
        CrowdMember &member = crowd[i];
        member.logPath = home.filePath(QStringLiteral("crowd-%1.log").arg(i));
        const int log = ::open(QFile::encodeName(member.logPath).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(log >= 0);
        member.pid = fork();
        if (member.pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::close(gate[1]);
            char byte;
            while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {}
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::execve(argv[0], argv, envp.data());
            _exit(127);
        }
        ::close(log);
        QVERIFY(member.pid > 0);
    }
    ::close(gate[1]);
    gate[1] = -1;

    // All but one end by themselves, with status 0 and without a word.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::count_if(crowd.begin(), crowd.end(), [](CrowdMember &m) { return hasEnded(m); })
            >= crowdSize - 1,
        60000);
    QTRY_VERIFY_WITH_TIMEOUT(channelIsUp(), 10000);
    CrowdMember *survivor = nullptr;
    for (CrowdMember &member : crowd) {
        if (!hasEnded(member)) {
            QVERIFY2(!survivor, "more than one instance is running");
            survivor = &member;
            continue;
        }
        QFile log(member.logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(WIFEXITED(member.status) && WEXITSTATUS(member.status) == 0,
                 qPrintable(QStringLiteral("wait status %1: %2")
                                .arg(member.status)
                                .arg(QString::fromLocal8Bit(log.readAll()))));
        QCOMPARE(log.readAll(), QByteArray());
    }
    QVERIFY2(survivor, "no instance is running");

    // A killed survivor leaves nothing behind that stops the next start.
    QCOMPARE(::kill(survivor->pid, SIGKILL), 0);
    QCOMPARE(waitpid(survivor->pid, &survivor->status, 0), survivor->pid);
    survivor->ended = true;
    QVERIFY(WIFSIGNALED(survivor->status));

    QProcess next;
    startProgram(next);
    QTRY_VERIFY_WITH_TIMEOUT(channelIsUp(), 10000);
    QCOMPARE(next.state(), QProcess::Running);
    next.terminate();
    QVERIFY(finishes(next));
}
#else
void tst_Startup::crowdOfStartsLeavesOneInstance()
{
    QSKIP("starts the crowd with fork()");
}
#endif

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
