#include "board/history.h"
#include "board/io/boarddocument.h"
#include "board/io/recoverystore.h"
#include "board/io/recoverywriter.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"

#include <QFile>
#include <QGraphicsScene>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// Recovery copies without a window: what a copy holds, how it is written and what a reader makes
// of copies that a crash, a full disk or damage left behind.

namespace {

// Set for the child process that writes copies until the test kills it.
const char writerChildFolder[] = "TABLORA_RECOVERY_WRITER_FOLDER";
// The step of a write at which the child kills itself; unset for kills from outside.
const char writerChildStep[] = "TABLORA_RECOVERY_WRITER_STEP";

QPixmap colouredPicture(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// One item of each kind, the arrow dragged away from where it was drawn; notes counts the notes,
// so that boards built with different counts differ.
void buildBoard(QGraphicsScene &scene, int notes)
{
    auto *picture = new ResizablePixmapItem(PngPicture(colouredPicture(QSize(200, 100), Qt::blue)));
    picture->setPos(1200, 600);
    scene.addItem(picture);

    for (int i = 0; i < notes; ++i) {
        auto *note = new StickyNoteItem;
        note->setPos(100 + 20 * i, 120);
        note->setText(QStringLiteral("Clase «%1»\n\"comillas\" y \\ barra").arg(i));
        note->setNoteColor(StickyNoteItem::Pink);
        scene.addItem(note);
    }

    auto *stroke = new FreeDrawItem;
    QPainterPath path(QPointF(600, 300));
    path.lineTo(700.5, 305.25);
    path.lineTo(720, 430);
    stroke->updatePath(path);
    stroke->setColor(QColor(0x1e, 0x90, 0xff));
    stroke->setWidth(5);
    scene.addItem(stroke);

    auto *arrow = new ArrowLineItem(QPointF(900, 900), QPointF(1100, 950));
    arrow->setColor(Qt::red);
    arrow->setWidth(4);
    arrow->setPos(15, -20);
    scene.addItem(arrow);
}

RecoveryBoard recoveryBoard(const QGraphicsScene &scene)
{
    // The pictures' texts may still be under way: asked again as the board window asks again.
    std::optional<RecoveryBoard> board;
    while (!(board = recoveryBoardOf(takeSnapshot(scene))))
        QTest::qWait(10);
    return *board;
}

RecoveryDetails someDetails(const QString &name)
{
    RecoveryDetails details;
    details.originalPath = QStringLiteral("/home/usuario/Clase.tbrx");
    details.name = name;
    details.changedAt = QDateTime(QDate(2026, 12, 17), QTime(14, 7, 3));
    details.originalModified = QDateTime(QDate(2026, 12, 17), QTime(13, 0));
    return details;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The board's file that a copy holds, after its header line.
QByteArray boardPart(const QString &copyPath)
{
    const QByteArray bytes = fileBytes(copyPath);
    return bytes.mid(bytes.indexOf('\n') + 1);
}

QByteArray savedBoard(int notes)
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    buildBoard(scene, notes);
    return boardFileContents(scene.items(Qt::DescendingOrder));
}

// The child's side: writes the boards with one and with two notes in turn, for ever, or until
// the step named by the test, where it dies as a kill -9 would end it.
int runWriterChild()
{
    const RecoveryStore store(qEnvironmentVariable(writerChildFolder));
    QGraphicsScene one(0, 0, 1920, 1080);
    buildBoard(one, 1);
    QGraphicsScene two(0, 0, 1920, 1080);
    buildBoard(two, 2);
    const RecoveryCopyContents first(someDetails(QStringLiteral("Uno.tbrx")), recoveryBoard(one));
    const RecoveryCopyContents second(someDetails(QStringLiteral("Dos.tbrx")), recoveryBoard(two));
    if (!store.write(QStringLiteral("copia"), first))
        return 2;
    if (qEnvironmentVariableIsSet(writerChildStep)) {
        const int step = qEnvironmentVariableIntValue(writerChildStep);
        RecoveryStore stopping(store.folder());
        stopping.setStepHook([step](RecoveryStore::WriteStep reached) {
            if (int(reached) == step)
                ::kill(::getpid(), SIGKILL);
        });
        stopping.write(QStringLiteral("copia"), second);
        return 3; // the hook did not fire
    }
    // Told apart by the test, which starts killing once it reads this.
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    for (bool even = true;; even = !even)
        store.write(QStringLiteral("copia"), even ? second : first);
}

} // namespace

class tst_RecoveryStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copyHoldsTheSavedBoard();
    void copiesListNewestFirst();
    void unreadableCopies_data();
    void unreadableCopies();
    void leftOverTemporaryFileIsNoCopy();
    void originalChanged();
    void failedWriteKeepsTheLastCopy_data();
    void failedWriteKeepsTheLastCopy();
    void killedAtEachStep_data();
    void killedAtEachStep();
    void killedAtRandomMoments();
    void writerFoldsWaitingWrites();
    void removalWinsOverAWriteUnderWay();

private:
    void expectWholeCopy(const RecoveryStore &store);

    std::unique_ptr<QTemporaryDir> folder;
};

void tst_RecoveryStore::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void tst_RecoveryStore::copyHoldsTheSavedBoard()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    buildBoard(scene, 2);
    const RecoveryStore store(folder->filePath("recovery"));
    QVERIFY(store.write("a", RecoveryCopyContents(someDetails("Clase.tbrx"), recoveryBoard(scene))));

    // The same bytes as saving the board writes, so the reader of board files reads it.
    QCOMPARE(boardPart(store.copyPath("a")), boardFileContents(scene.items(Qt::DescendingOrder)));

    const QList<RecoveryCopy> copies = store.copies();
    QCOMPARE(copies.size(), 1);
    const RecoveryCopy &copy = copies.first();
    QVERIFY2(copy.readable(), qPrintable(copy.problem));
    QCOMPARE(copy.id, QStringLiteral("a"));
    QCOMPARE(copy.details.name, QStringLiteral("Clase.tbrx"));
    QCOMPARE(copy.details.originalPath, someDetails(QString()).originalPath);
    QCOMPARE(copy.details.changedAt, someDetails(QString()).changedAt);
    QCOMPARE(copy.details.originalModified, someDetails(QString()).originalModified);

    // The small picture shows the board: the blue picture at its place, the note's paper, white elsewhere.
    QCOMPARE(copy.thumbnail.size(), QSize(recoveryThumbnailWidth, recoveryThumbnailHeight));
    QCOMPARE(copy.thumbnail.pixelColor(130, 65), QColor(Qt::blue));
    QCOMPARE(copy.thumbnail.pixelColor(22, 25), notePaperColor(StickyNoteItem::Pink));
    QCOMPARE(copy.thumbnail.pixelColor(180, 10), QColor(Qt::white));

    QString problem;
    const std::optional<SeparatedBoardFile> board = store.readBoard(copy, &problem);
    QVERIFY2(board, qPrintable(problem));
    QCOMPARE(boardRecords(board->json)->size(), 5);
}

void tst_RecoveryStore::copiesListNewestFirst()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    buildBoard(scene, 1);
    const RecoveryBoard board = recoveryBoard(scene);
    const RecoveryStore store(folder->path());
    RecoveryDetails details = someDetails("Viejo.tbrx");
    QVERIFY(store.write("viejo", RecoveryCopyContents(details, board)));
    details.name = "Nuevo.tbrx";
    details.changedAt = details.changedAt.addSecs(60);
    details.originalPath.clear();
    details.originalModified = QDateTime();
    QVERIFY(store.write("nuevo", RecoveryCopyContents(details, board)));

    const QList<RecoveryCopy> copies = store.copies();
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.at(0).details.name, QStringLiteral("Nuevo.tbrx"));
    QVERIFY(copies.at(0).details.originalPath.isEmpty());
    QVERIFY(!copies.at(0).details.originalModified.isValid());
    QCOMPARE(copies.at(1).details.name, QStringLiteral("Viejo.tbrx"));

    QVERIFY(store.remove("viejo"));
    QCOMPARE(store.copies().size(), 1);
    QVERIFY(store.remove("viejo")); // gone already
    QVERIFY(store.removeAll());
    QVERIFY(!QFileInfo::exists(folder->path()));
    QVERIFY(store.copies().isEmpty());
}

void tst_RecoveryStore::unreadableCopies_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");

    QTest::newRow("empty") << "empty" << "La copia está vacía.";
    QTest::newRow("not a copy") << "foreign" << "La copia está dañada: no tiene encabezado.";
    QTest::newRow("header cut") << "header cut" << "La copia está dañada: no tiene encabezado.";
    QTest::newRow("board cut short") << "board cut" << "La copia está incompleta.";
    QTest::newRow("grown") << "grown" << "La copia está dañada: su tamaño no es el esperado.";
    QTest::newRow("other version") << "version" << "La copia es de otra versión del programa.";
}

void tst_RecoveryStore::unreadableCopies()
{
    QFETCH(QString, damage);
    QFETCH(QString, problem);

    QGraphicsScene scene(0, 0, 1920, 1080);
    buildBoard(scene, 1);
    const RecoveryStore store(folder->path());
    QVERIFY(store.write("bien", RecoveryCopyContents(someDetails("Bien.tbrx"), recoveryBoard(scene))));
    QVERIFY(store.write("mal", RecoveryCopyContents(someDetails("Mal.tbrx"), recoveryBoard(scene))));

    QByteArray bytes = fileBytes(store.copyPath("mal"));
    const qsizetype headerEnd = bytes.indexOf('\n');
    if (damage == "empty")
        bytes.clear();
    else if (damage == "foreign")
        bytes = "{\"items\": []}\n";
    else if (damage == "header cut")
        bytes.truncate(headerEnd / 2);
    else if (damage == "board cut")
        bytes.chop(10);
    else if (damage == "grown")
        bytes.append("}}");
    else if (damage == "version")
        bytes.replace("\"tablora-recovery\":1", "\"tablora-recovery\":7");
    QFile file(store.copyPath("mal"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    // The damaged copy is listed with its reason; the other is read as ever.
    const QList<RecoveryCopy> copies = store.copies();
    QCOMPARE(copies.size(), 2);
    const auto damaged = std::find_if(copies.cbegin(), copies.cend(), [](const RecoveryCopy &c) { return c.id == "mal"; });
    QVERIFY(damaged != copies.cend());
    QCOMPARE(damaged->problem, problem);
    QString reason;
    QVERIFY(!store.readBoard(*damaged, &reason));
    QCOMPARE(reason, problem);
    const auto whole = std::find_if(copies.cbegin(), copies.cend(), [](const RecoveryCopy &c) { return c.id == "bien"; });
    QVERIFY(whole != copies.cend() && whole->readable());
}

void tst_RecoveryStore::leftOverTemporaryFileIsNoCopy()
{
    const RecoveryStore store(folder->path());
    QFile leftOver(folder->filePath("x.recovery.tmp"));
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("{\"tablora-rec");
    leftOver.close();

    QStringList leftovers;
    QVERIFY(store.copies(&leftovers).isEmpty());
    QCOMPARE(leftovers, QStringList{leftOver.fileName()});
}

void tst_RecoveryStore::originalChanged()
{
    const QString original = folder->filePath("Clase.tbrx");
    QFile file(original);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();

    RecoveryCopy copy;
    copy.details.originalPath = original;
    copy.details.originalModified = QFileInfo(original).lastModified();
    QVERIFY(!copy.originalChanged());

    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(copy.details.originalModified.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(copy.originalChanged());

    // A board whose file is gone, or that never had one, has nothing to overwrite.
    QVERIFY(QFile::remove(original));
    QVERIFY(!copy.originalChanged());
    copy.details.originalPath.clear();
    QVERIFY(!copy.originalChanged());
}

void tst_RecoveryStore::failedWriteKeepsTheLastCopy_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("full disk") << true;
    QTest::newRow("unwritable folder") << false;
}

void tst_RecoveryStore::failedWriteKeepsTheLastCopy()
{
    QFETCH(bool, fullDisk);
    if (!fullDisk && ::geteuid() == 0)
        QSKIP("root writes into any folder");
    QGraphicsScene scene(0, 0, 1920, 1080);
    buildBoard(scene, 1);
    const RecoveryStore store(folder->path());
    QVERIFY(store.write("copia", RecoveryCopyContents(someDetails("Uno.tbrx"), recoveryBoard(scene))));
    const QByteArray before = fileBytes(store.copyPath("copia"));
    auto *note = new StickyNoteItem;
    scene.addItem(note);
    const RecoveryCopyContents larger(someDetails("Uno.tbrx"), recoveryBoard(scene));

    bool written = true;
    if (fullDisk) {
        // The disk fills up part of the way through: a file may grow no further than this.
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit full{rlim_t(before.size() / 2), limit.rlim_max};
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
        written = store.write("copia", larger);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::signal(SIGXFSZ, oldHandler);
    } else {
        QVERIFY(QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        written = store.write("copia", larger);
        QVERIFY(QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    QVERIFY(!written);
    QCOMPARE(fileBytes(store.copyPath("copia")), before);
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{"copia.recovery"});
}

void tst_RecoveryStore::expectWholeCopy(const RecoveryStore &store)
{
    // What a write cut short left is no copy; the one before it is whole beside it.
    QStringList leftovers;
    const QList<RecoveryCopy> copies = store.copies(&leftovers);
    for (const QString &leftover : std::as_const(leftovers))
        QVERIFY(QFile::remove(leftover));
    QCOMPARE(copies.size(), 1);
    QVERIFY2(copies.first().readable(), qPrintable(copies.first().problem));
    const QByteArray board = boardPart(copies.first().path);
    QVERIFY2(board == savedBoard(1) || board == savedBoard(2), "the copy is neither board");
    // The header and the board belong together.
    QCOMPARE(copies.first().details.name, QString::fromLatin1(board == savedBoard(1) ? "Uno.tbrx" : "Dos.tbrx"));
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files), QStringList{"copia.recovery"});
}

void tst_RecoveryStore::killedAtEachStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("board");

    QTest::newRow("temporary written") << int(RecoveryStore::WriteStep::TemporaryWritten) << "Uno.tbrx";
    QTest::newRow("temporary synced") << int(RecoveryStore::WriteStep::TemporarySynced) << "Uno.tbrx";
    QTest::newRow("renamed") << int(RecoveryStore::WriteStep::Renamed) << "Dos.tbrx";
}

void tst_RecoveryStore::killedAtEachStep()
{
    QFETCH(int, step);
    QFETCH(QString, board);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(writerChildFolder, folder->path());
    environment.insert(writerChildStep, QString::number(step));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath());
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Before the rename the copy before stays, after it the new one is there; never a mix.
    const RecoveryStore store(folder->path());
    expectWholeCopy(store);
    QCOMPARE(store.copies().first().details.name, board);
}

void tst_RecoveryStore::killedAtRandomMoments()
{
    auto *random = QRandomGenerator::global();
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(writerChildFolder, folder->path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath());
        QVERIFY(child.waitForReadyRead(60000));
        QTest::qSleep(random->bounded(1, 150));
        child.kill();
        QVERIFY(child.waitForFinished(60000));
        expectWholeCopy(RecoveryStore(folder->path()));
    }
}

void tst_RecoveryStore::writerFoldsWaitingWrites()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    buildBoard(scene, 1);
    const RecoveryBoard board = recoveryBoard(scene);
    RecoveryWriter writer{RecoveryStore(folder->path())};
    QSignalSpy ended(&writer, &RecoveryWriter::writeEnded);

    // Far more writes than one thread can do in the time they are asked for: most are folded
    // into the one waiting, and the last asked is the one on disk.
    for (int i = 0; i < 50; ++i)
        writer.write("copia", someDetails(QStringLiteral("Pizarra%1.tbrx").arg(i)), board);
    writer.waitUntilIdle();
    QTRY_VERIFY(!ended.isEmpty());
    QVERIFY(ended.size() < 50);
    QCOMPARE(ended.constLast(), (QList<QVariant>{QStringLiteral("copia"), true}));
    QCOMPARE(writer.store().copies().first().details.name, QStringLiteral("Pizarra49.tbrx"));
}

void tst_RecoveryStore::removalWinsOverAWriteUnderWay()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    buildBoard(scene, 1);
    const RecoveryBoard board = recoveryBoard(scene);
    RecoveryWriter writer{RecoveryStore(folder->path())};

    // Whatever the writer was doing when the board was saved, no copy comes back afterwards.
    for (int i = 0; i < 20; ++i) {
        writer.write("copia", someDetails("Uno.tbrx"), board);
        if (i % 2)
            QTest::qSleep(i);
        QVERIFY(writer.remove("copia"));
        writer.waitUntilIdle();
        QVERIFY(writer.store().copies().isEmpty());
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(writerChildFolder))
        return runWriterChild();
    QTEST_SET_MAIN_SOURCE_PATH
    tst_RecoveryStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverystore.moc"
