#include "app/boardargument.h"
#include "app/instancechannel.h"
#include "app/platform.h"
#include "app/requestlinereader.h"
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
#include <QSharedMemory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#ifdef Q_OS_UNIX
#  include <cerrno>
#  include <csignal>
#  include <vector>

#  include <fcntl.h>
#  include <grp.h>
#  include <pwd.h>
#  include <sys/stat.h>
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
    void requestLines_data();
    void requestLines();
    void channelDropsOverlongLineWhole();
    void secondStartWaitsForStartingInstance();
    void channelRefusesFolderOthersMayEnter_data();
    void channelRefusesFolderOthersMayEnter();
    void crowdOfStartsLeavesOneInstance();
    void anotherUsersInstanceBlocksNobody();
    void anotherUsersChannelHearsNothing();
    void secondStartTellsNoOtherUser();
    void cleanupTestCase();

private:
    void startProgram(QProcess &process, const QStringList &arguments = {},
                      const QString &workingDirectory = {});
    static bool channelIsUp();
    static bool channelIsUp(const QString &name);
    static bool finishes(QProcess &process);
    static void releaseGuardLeftBy(const QString &keyFile);
#ifdef Q_OS_UNIX
    bool makeThrowawayUser();
    QProcessEnvironment sharedTmpEnvironment(const QString &homePath) const;
    // Without a runtime folder unless one is given.
    void startAsThrowawayUser(QProcess &process, const QStringList &arguments = {},
                              const QString &runtimeFolder = {});

    // The second user of the two-user cases, made by useradd and removed at the end.
    QString throwawayName;
    uid_t throwawayUid = 0;
    gid_t throwawayGid = 0;
    // A temporary folder that both users share, as they share /tmp, and the second user's home.
    QTemporaryDir twoUsers;
#endif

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

// A program ended by a signal leaves its guard's segment behind; the next start would remove
// it, but once the key's file is gone with its temporary folder, nobody else would.
void tst_Startup::releaseGuardLeftBy(const QString &keyFile)
{
    QSharedMemory segment;
    segment.setNativeKey(keyFile);
    if (segment.attach())
        segment.detach();
}

bool tst_Startup::channelIsUp()
{
    return channelIsUp(Platform::instanceChannelName());
}

bool tst_Startup::channelIsUp(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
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

void tst_Startup::requestLines_data()
{
    QTest::addColumn<QByteArrayList>("pieces"); // as they arrive, with a limit of 8 bytes a line
    QTest::addColumn<QByteArrayList>("lines");

    QTest::newRow("two in one piece") << QByteArrayList{"ab\ncd\n"} << QByteArrayList{"ab\n", "cd\n"};
    QTest::newRow("one across pieces") << QByteArrayList{"ab", "c", "d\n"} << QByteArrayList{"abcd\n"};
    QTest::newRow("unfinished line waits") << QByteArrayList{"ab\ncd"} << QByteArrayList{"ab\n"};
    QTest::newRow("exactly the limit") << QByteArrayList{"1234567\n"} << QByteArrayList{"1234567\n"};
    QTest::newRow("one over, dropped whole")
        << QByteArrayList{"12345678\nok\n"} << QByteArrayList{"ok\n"};
    QTest::newRow("long line's tail is no request")
        << QByteArrayList{"xxxxxxxxxxx", "xxxopen a\n", "ok\n"} << QByteArrayList{"ok\n"};
    QTest::newRow("long line in many pieces")
        << QByteArrayList{"xxxxxx", "xxxxxx", "xxxxxx", "\n", "ok\n"} << QByteArrayList{"ok\n"};
    QTest::newRow("empty lines kept") << QByteArrayList{"\n\n"} << QByteArrayList{"\n", "\n"};
}

void tst_Startup::requestLines()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArrayList, lines);

    RequestLineReader reader(8);
    QByteArrayList read;
    for (const QByteArray &piece : pieces)
        read += reader.feed(piece);
    QCOMPARE(read, lines);
}

void tst_Startup::channelDropsOverlongLineWhole()
{
    InstanceChannel channel;
    QVERIFY(channel.listen());
    QSignalSpy forward(&channel, &InstanceChannel::bringForwardRequested);
    QSignalSpy opens(&channel, &InstanceChannel::openRequested);

    QLocalSocket socket;
    socket.connectToServer(Platform::instanceChannelName());
    QVERIFY(socket.waitForConnected(1000));
    // A line of 64 KiB of padding ending in a request of its own: none of it is a request.
    socket.write(QByteArray(64 * 1024, 'x') + "open L3gudGJyeA==\nbring-forward\n");
    QVERIFY(socket.waitForBytesWritten(1000));
    QTRY_COMPARE(forward.count(), 1);
    QCOMPARE(opens.count(), 0);
}

void tst_Startup::secondStartWaitsForStartingInstance()
{
    // This process plays an instance that holds the guard but is still starting.
    Xr9A1 guard;
    QVERIFY(!guard.isAlreadyRunning());
    QProcess second;
    startProgram(second, {QStringLiteral("pronto.tbrx")}, home.path());
    // Let the second start find no channel before there is one.
    QTest::qWait(300);

    InstanceChannel channel;
    QSignalSpy opens(&channel, &InstanceChannel::openRequested);
    QVERIFY(channel.listen());
    QTRY_COMPARE_WITH_TIMEOUT(opens.count(), 1, 10000);
    QCOMPARE(opens.constFirst().constFirst().toString(), home.filePath("pronto.tbrx"));
    QVERIFY(finishes(second));
    QCOMPARE(second.exitCode(), 0);
}

void tst_Startup::channelRefusesFolderOthersMayEnter_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("others may enter") << "mode 0755";
    QTest::newRow("a link to a private folder") << "link";
}

void tst_Startup::channelRefusesFolderOthersMayEnter()
{
    QFETCH(QString, kind);

    // Without a runtime folder, the channel goes to a folder of the user's in the temporary folder.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", savedTmp);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    });
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");

    const QString expected = Platform::instanceChannelName();
    QVERIFY2(!expected.isEmpty(), "a fresh folder of the user's is accepted");
    const QString folder = QFileInfo(expected).path();
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions()); // 0700
    QVERIFY(QDir(folder).removeRecursively());

    if (kind == "link") {
        QVERIFY(QDir().mkdir(tmp.filePath("elsewhere")));
        QVERIFY(QFile::link(tmp.filePath("elsewhere"), folder));
    } else {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
    }
    QString why;
    QCOMPARE(Platform::instanceChannelName(&why), QString());
    QVERIFY2(why.contains(folder), qPrintable(why));

    InstanceChannel channel;
    QVERIFY(!channel.listen());
    QVERIFY2(channel.errorString().contains(folder), qPrintable(channel.errorString()));
    // A second start gives up at once: there is nowhere safe to look.
    QVERIFY(!InstanceChannel::requestOpen(QStringLiteral("/x.tbrx")));
    QVERIFY(!QFileInfo::exists(expected));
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

bool tst_Startup::makeThrowawayUser()
{
    if (!throwawayName.isEmpty())
        return true;
    if (!twoUsers.isValid())
        return false;
    const QString name = QStringLiteral("tablora-t%1").arg(QCoreApplication::applicationPid());
    QProcess useradd;
    useradd.start(QStringLiteral("useradd"), {"--system", "--no-create-home", "--shell",
                                              "/usr/sbin/nologin", name});
    if (!useradd.waitForFinished(30000) || useradd.exitCode() != 0) {
        qWarning() << "useradd failed:" << useradd.readAllStandardError();
        return false;
    }
    throwawayName = name;
    const passwd *entry = getpwnam(QFile::encodeName(name).constData());
    if (!entry)
        return false;
    throwawayUid = entry->pw_uid;
    throwawayGid = entry->pw_gid;

    // Like /tmp: everyone may create entries, nobody may remove another's.
    const QString root = twoUsers.path();
    if (::chmod(QFile::encodeName(root).constData(), 0755) != 0
        || !QDir().mkpath(twoUsers.filePath("tmp")) || !QDir().mkpath(twoUsers.filePath("home"))
        || ::chmod(QFile::encodeName(twoUsers.filePath("tmp")).constData(), 01777) != 0
        || ::chown(QFile::encodeName(twoUsers.filePath("home")).constData(), throwawayUid,
                   throwawayGid) != 0)
        return false;
    return true;
}

void tst_Startup::cleanupTestCase()
{
    releaseGuardLeftBy(Platform::instanceGuardKey());
    if (throwawayName.isEmpty())
        return;
    QProcess userdel;
    userdel.start(QStringLiteral("userdel"), {throwawayName});
    QVERIFY(userdel.waitForFinished(30000));
    QCOMPARE(userdel.exitCode(), 0);
}

// As a user's session without a runtime folder: the shared temporary folder is all there is.
QProcessEnvironment tst_Startup::sharedTmpEnvironment(const QString &homePath) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), homePath);
    env.insert(QStringLiteral("TMPDIR"), twoUsers.filePath("tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return env;
}

void tst_Startup::startAsThrowawayUser(QProcess &process, const QStringList &arguments,
                                       const QString &runtimeFolder)
{
    QProcessEnvironment env = sharedTmpEnvironment(twoUsers.filePath("home"));
    if (!runtimeFolder.isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    process.setProcessEnvironment(env);
    const uid_t uid = throwawayUid;
    const gid_t gid = throwawayGid;
    process.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            _exit(126);
    });
    process.start(qEnvironmentVariable("TABLORA_EXE"), arguments);
    QVERIFY(process.waitForStarted());
}

void tst_Startup::anotherUsersInstanceBlocksNobody()
{
    if (::geteuid() != 0)
        QSKIP("runs the program as a second, throw-away user: needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("useradd")).isEmpty())
        QSKIP("runs the program as a second, throw-away user: needs useradd");
    QVERIFY(makeThrowawayUser());

    // The first user's instance, in the temporary folder that both users share.
    QProcess first;
    first.setProcessEnvironment(sharedTmpEnvironment(home.path()));
    first.start(qEnvironmentVariable("TABLORA_EXE"));
    QVERIFY(first.waitForStarted());
    const QString firstChannel =
        twoUsers.filePath(QStringLiteral("tmp/tablora-%1/Tablora-%1").arg(::geteuid()));
    QTRY_VERIFY_WITH_TIMEOUT(channelIsUp(firstChannel), 10000);

    // The second user's start is a first start of its own: it runs and opens its own channel.
    QProcess other;
    startAsThrowawayUser(other);
    const QString otherChannel =
        twoUsers.filePath(QStringLiteral("tmp/tablora-%1/Tablora-%1").arg(throwawayUid));
    QTRY_VERIFY_WITH_TIMEOUT(other.state() != QProcess::Running || channelIsUp(otherChannel), 10000);
    QVERIFY2(other.state() == QProcess::Running,
             qPrintable("the other user's start ended: " + other.readAllStandardError()));
    QCOMPARE(first.state(), QProcess::Running);

    other.terminate();
    QVERIFY(finishes(other));
    first.terminate();
    QVERIFY(finishes(first));
    releaseGuardLeftBy(otherChannel + ".guard");
    releaseGuardLeftBy(firstChannel + ".guard");
}

void tst_Startup::anotherUsersChannelHearsNothing()
{
    if (::geteuid() != 0)
        QSKIP("runs the program as a second, throw-away user: needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("useradd")).isEmpty())
        QSKIP("runs the program as a second, throw-away user: needs useradd");
    QVERIFY(makeThrowawayUser());

    // This process plays someone who got to the shared temporary folder first: it made the
    // folder where the other user's channel would go, open to all, and listens in it and at
    // the user's fixed name beside it.
    const QString tmp = twoUsers.filePath("tmp");
    const QString taken = tmp + QStringLiteral("/tablora-%1").arg(throwawayUid);
    QVERIFY(QDir(taken).removeRecursively()); // the user's own, from a case before
    QVERIFY(QDir().mkdir(taken));
    QCOMPARE(::chmod(QFile::encodeName(taken).constData(), 0777), 0);
    QLocalServer inFolder;
    QLocalServer besideIt;
    inFolder.setSocketOptions(QLocalServer::WorldAccessOption);
    besideIt.setSocketOptions(QLocalServer::WorldAccessOption);
    QVERIFY(inFolder.listen(taken + QStringLiteral("/Tablora-%1").arg(throwawayUid)));
    QVERIFY(besideIt.listen(tmp + QStringLiteral("/Tablora-%1").arg(throwawayUid)));
    QSignalSpy heardInFolder(&inFolder, &QLocalServer::newConnection);
    QSignalSpy heardBesideIt(&besideIt, &QLocalServer::newConnection);

    // The user's instance runs without a channel and says why.
    QProcess first;
    startAsThrowawayUser(first);
    QByteArray firstErrors;
    QTRY_VERIFY_WITH_TIMEOUT(
        (firstErrors += first.readAllStandardError()).contains("no channel for later starts"), 10000);
    QVERIFY2(firstErrors.contains(taken.toLocal8Bit()), firstErrors.constData());
    QCOMPARE(first.state(), QProcess::Running);

    // A second start given a board tells nobody which.
    QProcess second;
    startAsThrowawayUser(second, {QStringLiteral("/secreto/clase.tbrx")});
    QVERIFY(finishes(second));
    QCOMPARE(second.exitCode(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(heardInFolder.count(), 0);
    QCOMPARE(heardBesideIt.count(), 0);

    first.terminate();
    QVERIFY(finishes(first));
    // Without its own folder, the user's guard was made from its name in the shared folder.
    QSharedMemory keyMaker;
    keyMaker.setKey(QStringLiteral("Tablora-%1").arg(throwawayUid));
    releaseGuardLeftBy(keyMaker.nativeKey().replace(QDir::tempPath(), tmp));
}
void tst_Startup::secondStartTellsNoOtherUser()
{
    if (::geteuid() != 0)
        QSKIP("runs the program as a second, throw-away user: needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("useradd")).isEmpty())
        QSKIP("runs the program as a second, throw-away user: needs useradd");
    QVERIFY(makeThrowawayUser());

    // Only root can put anything into the user's own runtime folder; here it plays a process of
    // someone else's that holds the user's guard and listens where the user's channel goes.
    const QString runtime = twoUsers.filePath("runtime");
    QVERIFY(QDir().mkpath(runtime));
    QCOMPARE(::chown(QFile::encodeName(runtime).constData(), throwawayUid, throwawayGid), 0);
    QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const QString channelName = runtime + QStringLiteral("/Tablora-%1").arg(throwawayUid);
    QSharedMemory heldGuard;
    heldGuard.setNativeKey(channelName + ".guard");
    QVERIFY2(heldGuard.create(1), qPrintable(heldGuard.errorString()));
    QLocalServer impostor;
    impostor.setSocketOptions(QLocalServer::WorldAccessOption);
    QVERIFY(impostor.listen(channelName));
    QByteArray heard;
    int connections = 0;
    connect(&impostor, &QLocalServer::newConnection, this, [&] {
        while (QLocalSocket *socket = impostor.nextPendingConnection()) {
            ++connections;
            connect(socket, &QLocalSocket::readyRead, this, [&heard, socket] { heard += socket->readAll(); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });

    QProcess second;
    startAsThrowawayUser(second, {QStringLiteral("/secreto/clase.tbrx")}, runtime);
    QVERIFY(finishes(second));
    QCOMPARE(second.exitCode(), 0);
    // It reached the socket, saw whose it is, and said nothing.
    QTRY_COMPARE(connections, 1);
    QTest::qWait(200);
    QCOMPARE(heard, QByteArray());
}
#else
void tst_Startup::crowdOfStartsLeavesOneInstance()
{
    QSKIP("starts the crowd with fork()");
}

void tst_Startup::anotherUsersInstanceBlocksNobody()
{
    QSKIP("runs the program as another user with setuid()");
}

void tst_Startup::anotherUsersChannelHearsNothing()
{
    QSKIP("runs the program as another user with setuid()");
}

void tst_Startup::secondStartTellsNoOtherUser()
{
    QSKIP("runs the program as another user with setuid()");
}

void tst_Startup::cleanupTestCase()
{
    releaseGuardLeftBy(Platform::instanceGuardKey());
}
#endif

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
