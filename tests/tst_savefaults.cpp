#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/arrowlineitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "home/mainwindow.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Saving under faults that only a process of its own can meet: a file-size limit, a folder
// that even root may not write into, and a kill in the middle of writing. The test program
// runs itself as that process, with the name of a FaultedSave case and this variable set.
static const char faultedSaveBoard[] = "TABLORA_FAULTED_SAVE_BOARD";

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Everything of the board that a failed save must leave as it was.
QStringList boardState(BoardWindow &board)
{
    QStringList state{board.filePath(),
                      boardNameText(board),
                      board.isModified() ? QStringLiteral("modified") : QStringLiteral("clean"),
                      board.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")};
    for (const QGraphicsItem *item : boardScene(board)->items(Qt::DescendingOrder)) {
        state << QStringLiteral("type %1 at %2,%3 z %4 size %5x%6")
                     .arg(item->type())
                     .arg(item->pos().x())
                     .arg(item->pos().y())
                     .arg(item->zValue())
                     .arg(item->boundingRect().width())
                     .arg(item->boundingRect().height());
    }
    return state;
}

} // namespace

// The child's side: opens the saved board, changes it, and leaves it with "Sí" under a fault.
class FaultedSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeFailsPartWay();
    void folderNotWritable();
    void killedWhileWriting();

private:
    qint64 documentSize();
    void leaveWithSaveExpecting(const QString &warning);

    QString path;
    std::unique_ptr<BoardWindow> board;
};

void FaultedSave::init()
{
    path = qEnvironmentVariable(faultedSaveBoard);
    board = std::make_unique<BoardWindow>(nullptr);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
    board->loadBoard(path);
    QCOMPARE(board->filePath(), path);

    // A large board: a picture of noise does not compress, so its document runs to megabytes.
    QImage noise(1200, 900, QImage::Format_RGB32);
    QRandomGenerator generator(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000 | generator.bounded(0x1000000);
    }
    auto *picture = new ResizablePixmapItem(QPixmap::fromImage(noise));
    picture->setPos(300, 100);
    boardScene(*board)->addItem(picture);
    board->setModified(true);
}

void FaultedSave::cleanup()
{
    board.reset();
}

// The size of the changed board's document, written once where no limit applies.
qint64 FaultedSave::documentSize()
{
    QTemporaryDir scratch;
    const QString scratchPath = scratch.filePath(QStringLiteral("medida.tbrx"));
    if (!board->writeBoardFile(scratchPath))
        return -1;
    return QFileInfo(scratchPath).size();
}

void FaultedSave::leaveWithSaveExpecting(const QString &warning)
{
    const QStringList before = boardState(*board);
    QString shownTitle;
    QString shownText;
    answerNextDialog<QMessageBox>([&](QMessageBox *question) {
        // The warning comes up while the question's click is still being handled.
        answerNextDialog<QMessageBox>([&](QMessageBox *box) {
            shownTitle = box->windowTitle();
            shownText = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        for (QAbstractButton *button : question->buttons()) {
            if (button->text() == QStringLiteral("Sí"))
                button->click();
        }
    });
    clickThroughWindow(board->findChild<QPushButton *>(QStringLiteral("CloseBoardBtn")));
    QTRY_VERIFY(!shownText.isEmpty());

    QCOMPARE(shownTitle, QStringLiteral("Error"));
    QCOMPARE(shownText, warning);
    QCOMPARE(boardState(*board), before);
}

void FaultedSave::writeFailsPartWay()
{
    const qint64 size = documentSize();
    QVERIFY(size > 1000000);
    // Past the limit a write fails with an error instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = rlim_t(size / 2);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);

    leaveWithSaveExpecting(QStringLiteral("Error al escribir en el archivo."));
}

void FaultedSave::folderNotWritable()
{
    // Root writes into any folder; without these two capabilities it obeys the folder's mode like
    // anyone else. Capabilities belong to a thread, and saving runs on this one.
    if (geteuid() == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        QCOMPARE(syscall(SYS_capget, &header, data), 0L);
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        QCOMPARE(syscall(SYS_capset, &header, data), 0L);
    }
    QFile probe(QFileInfo(path).dir().filePath(QStringLiteral("prueba")));
    QVERIFY2(!probe.open(QIODevice::WriteOnly), "the board's folder is writable");

    leaveWithSaveExpecting(QStringLiteral("No se pudo guardar el archivo."));
}

void FaultedSave::killedWhileWriting()
{
    const qint64 size = documentSize();
    QVERIFY(size > 1000000);
    // The limit stops the write half way and raises the signal there; its handler has the
    // process killed at that very point, as a kill -9 from outside would.
    std::signal(SIGXFSZ, [](int) {
        static const char note[] = "killed while writing\n";
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, note, sizeof note - 1);
        ::kill(::getpid(), SIGKILL);
    });
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = rlim_t(size / 2);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);

    leaveWithSaveExpecting(QString());
    QFAIL("the save went on past the kill");
}

// The test's side: saves a board, lets a child save it again under a fault and checks what is
// left on disk and in the home window's list of boards.
class tst_SaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void savingUnderFault_data();
    void savingUnderFault();
};

void tst_SaveFaults::savingUnderFault_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("killed");

    QTest::newRow("write fails part way") << "writeFailsPartWay" << false;
    QTest::newRow("folder not writable") << "folderNotWritable" << false;
    QTest::newRow("killed while writing") << "killedWhileWriting" << true;
}

void tst_SaveFaults::savingUnderFault()
{
    QFETCH(QString, fault);
    QFETCH(bool, killed);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral("Documents/OrvekTablora"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/clase.tbrx");
    {
        BoardWindow board(nullptr);
        auto *note = new StickyNoteItem;
        note->setPos(120, 80);
        note->setText(QStringLiteral("Repaso del lunes"));
        boardScene(board)->addItem(note);
        boardScene(board)->addItem(new ArrowLineItem(QPointF(400, 300), QPointF(700, 420)));
        QVERIFY(board.writeBoardFile(path));
    }
    const QByteArray saved = readFile(path);

    const QFile::Permissions folderMode = QFile(folder).permissions();
    if (fault == QStringLiteral("folderNotWritable"))
        QVERIFY(QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const auto restoreFolder = [&] { QFile(folder).setPermissions(folderMode); };
    const auto restoreOnFailure = qScopeGuard(restoreFolder);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(faultedSaveBoard), path);
    environment.insert(QStringLiteral("HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {fault});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    if (killed) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), int(SIGKILL));
        QVERIFY2(output.contains("killed while writing"), output.constData());
    } else {
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
    }
    restoreFolder();

    QCOMPARE(readFile(path), saved);
    if (!killed)
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"clase.tbrx"});
    // Whatever a killed save left behind, the list of boards shows the one board alone.
    qputenv("HOME", QFile::encodeName(home.path()));
    MainWindow window;
    const auto *list = window.findChild<QListWidget *>(QStringLiteral("listWidget"));
    QVERIFY(list);
    QStringList listed;
    for (int row = 0; row < list->count(); ++row)
        listed << list->item(row)->text();
    QCOMPARE(listed, QStringList{"clase.tbrx"});
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(faultedSaveBoard)) {
        FaultedSave save;
        return QTest::qExec(&save, argc, argv);
    }
    tst_SaveFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefaults.moc"
