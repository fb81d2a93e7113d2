/*
 * Drives a real board window with simulated clicks and dialog answers, and checks when its
 * recovery copy appears, follows the changes, goes away, and turns back into a board. The fixture
 * gives each test a fresh home folder and a window with shortened delays; notes put on the board
 * are the unsaved changes. Results are judged by reading the recovery folder and the name the
 * window shows. Copies are written some time after a change, so the tests poll for them. A
 * dialog's answer has to be prepared before the click that opens the dialog.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/io/recoverystore.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "scenetesting.h"
#include "userinput.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

// The board window keeps a recovery copy while its board holds unsaved changes, and shows a
// recovered board as the user left it.

namespace {

// Short, so that the tests need not wait for the program's own delays.
constexpr int quietDelay = 100;
// Caps the wait while changes keep coming, where the quiet delay would start over each time. Both
// are in milliseconds.
constexpr int longestDelay = 600;

// Opens the store anew at each call, so the list shows what the folder holds now, not what the
// window believes.
QList<RecoveryCopy> copies()
{
    return RecoveryStore(recoveryFolder()).copies();
}

// Answers the leave question with a button's text, then the save-as dialog with path (if any).
void answerLeaveQuestion(const QString &answer, const QString &path = QString())
{
    // Captured by value: the lambda runs when the dialog appears, after this function has
    // returned.
    answerNextDialog<QMessageBox>([=](QMessageBox *box) {
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text() == answer)
                button = candidate;
        }
        QVERIFY(button);
        // The click below is what brings up the file dialog, so its answer must be waiting by
        // then.
        if (!path.isEmpty())
            answerNextDialog<QFileDialog>([path](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
        clickThroughWindow(button);
    });
}

} // namespace

class tst_BoardRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyFollowsTheChanges();
    void copyWrittenWhileChangesGoOn();
    void copyGoes_data();
    void copyGoes();
    void unwritableFolderShowsANotice_data();
    void unwritableFolderShowsANotice();
    void recoveredBoard_data();
    void recoveredBoard();

private:
    void putNote(QPoint at);
    int boardItems() const;

    // Declared before the driver, so that even without cleanup() the window is destroyed ahead of
    // its folder.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<BoardDriver> driver;
};

void tst_BoardRecovery::init()
{
    home = freshHome();
    QVERIFY(home->isValid());
    driver = std::make_unique<BoardDriver>();
    // Set before the first change, so that no copy waits for the program's own delays.
    driver->board->setRecoveryDelays(quietDelay, longestDelay);
    QVERIFY(driver->exposed());
}

void tst_BoardRecovery::cleanup()
{
    driver.reset();
    home.reset();
}

// Takes a point of the viewport, not of the scene. Ends on the cursor tool, so that later presses
// do not depend on the note tool.
void tst_BoardRecovery::putNote(QPoint at)
{
    driver->click("ModoPostIt");
    driver->clickAt(at);
    driver->click("ModoCursor");
}

// Counts top-level items only, because the scene also lists the child items that belong to another
// item.
int tst_BoardRecovery::boardItems() const
{
    const QList<QGraphicsItem *> items = driver->scene()->items();
    return std::count_if(items.begin(), items.end(), [](QGraphicsItem *item) { return !item->parentItem(); });
}

void tst_BoardRecovery::copyFollowsTheChanges()
{
    QVERIFY(copies().isEmpty());
    putNote(QPoint(400, 300));
    QTRY_COMPARE(copies().size(), 1);
    const RecoveryCopy first = copies().first();
    QVERIFY2(first.readable(), qPrintable(first.problem));
    QCOMPARE(first.details.name, QStringLiteral("Pizarra1.tbrx"));
    QVERIFY(first.details.originalPath.isEmpty());

    // A second note goes into the same copy.
    putNote(QPoint(700, 300));
    // The count is already 1 from the first note, so only a later change time tells that the copy
    // was written again.
    QTRY_COMPARE(copies().first().details.changedAt > first.details.changedAt, true);
    QCOMPARE(copies().size(), 1);
    QString problem;
    const std::optional<SeparatedBoardFile> board = RecoveryStore(recoveryFolder()).readBoard(copies().first(), &problem);
    QVERIFY2(board, qPrintable(problem));
    QVERIFY(board->json.count("\"postit\"") == 2);
    // Keeping a copy is no change the user sees.
    QCOMPARE(boardNameText(*driver->board), QStringLiteral("Pizarra1.trbx"));
}

void tst_BoardRecovery::copyWrittenWhileChangesGoOn()
{
    // With the quiet delay at 60 seconds, only the longest delay of 600 ms can bring the copy
    // within this test.
    driver->board->setRecoveryDelays(60 * 1000, longestDelay);
    putNote(QPoint(400, 300));
    auto *note = driver->itemsOf<StickyNoteItem>().first();
    // A change every 50 ms never leaves the board quiet for a minute, yet a copy comes.
    for (int step = 0; copies().isEmpty() && step < 200; ++step) {
        note->moveBy(1, 0);
        // A copy is due after about 12 steps (600 / 50); the limit of 200 steps ends the loop
        // after some 10 seconds if none comes.
        QTest::qWait(50);
    }
    QCOMPARE(copies().size(), 1);
}

void tst_BoardRecovery::copyGoes_data()
{
    QTest::addColumn<QString>("act");
    QTest::newRow("saved") << "save";
    QTest::newRow("left with No") << "No";
    QTest::newRow("left with Sí") << "Sí";
    QTest::newRow("closed by the system with No") << "close";
    QTest::newRow("emptied by the eraser") << "erase";
}

void tst_BoardRecovery::copyGoes()
{
    QFETCH(QString, act);
    putNote(QPoint(400, 300));
    putNote(QPoint(800, 300));
    // The copy must exist before the act, or finding none afterwards would prove nothing.
    QTRY_COMPARE(copies().size(), 1);

    const QString path = home->filePath("clase.tbrx");
    if (act == "save") {
        answerNextDialog<QFileDialog>([path](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
        driver->click("GuardarComo");
        QCOMPARE(driver->board->filePath(), path);
    } else if (act == "close") {
        answerLeaveQuestion("No");
        // Closes the native window instead of pressing the board's own button; the result is true
        // only if the close was accepted.
        QVERIFY(driver->board->windowHandle()->close());
    } else if (act == "No" || act == "Sí") {
        // The board has no file yet, so "Sí" leads on to the save dialog, while the empty path
        // given for "No" prepares no answer for one.
        answerLeaveQuestion(act, act == "Sí" ? path : QString());
        driver->click("CloseBoardBtn");
        QTRY_VERIFY(!driver->board->isVisible());
    } else {
        // Notes take the presses on them: the eraser is dragged across both from beside them.
        driver->click("ModoBorrador");
        driver->drag(QPoint(350, 250), {QPoint(600, 320), QPoint(900, 350)});
        QCOMPARE(boardItems(), 0);
    }
    QTRY_VERIFY(copies().isEmpty());
    // Waits 1200 ms, past both delays, so that a write still pending when the copy went would show
    // up here.
    QTest::qWait(2 * longestDelay);
    QVERIFY(copies().isEmpty());

    // The next change of the board starts a copy again.
    if (act == "save" || act == "erase") {
        putNote(QPoint(100, 600));
        QTRY_COMPARE(copies().size(), 1);
        if (act == "save")
            QCOMPARE(copies().first().details.originalPath, path);
    }
}

void tst_BoardRecovery::unwritableFolderShowsANotice_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unsaved");
    QTest::newRow("new board") << false << "Pizarra1.trbx" << "Pizarra1.trbx";
    QTest::newRow("saved board") << true << "clase.tbrx" << "clase.tbrx* (Sin guardar)";
}

void tst_BoardRecovery::unwritableFolderShowsANotice()
{
    QFETCH(bool, withFile);
    QFETCH(QString, name);
    QFETCH(QString, unsaved);
    if (withFile) {
        const QString path = home->filePath(name);
        answerNextDialog<QFileDialog>([path](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
        driver->click("GuardarComo");
        QCOMPARE(driver->board->filePath(), path);
    }
    // A file where the folder should be: no copy can be written, whoever runs the test.
    QVERIFY(QDir().mkpath(QFileInfo(recoveryFolder()).path()));
    QFile blocker(recoveryFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    putNote(QPoint(400, 300));
    // The notice takes the place of the unsaved mark: a changed clase.tbrx shows "clase.tbrx* (Sin
    // respaldo)", not both.
    const QString notice = QStringLiteral("* (Sin respaldo)");
    QTRY_COMPARE(boardNameText(*driver->board), name + notice);
    // Drawing goes on as ever.
    putNote(QPoint(700, 300));
    QCOMPARE(boardItems(), 2);

    // Only the parent folder was made above, so the next copy succeeds only if the folder itself
    // is created on the way. It takes another change to set that off.
    QVERIFY(blocker.remove());
    putNote(QPoint(400, 600));
    QTRY_COMPARE(boardNameText(*driver->board), unsaved);
    QCOMPARE(copies().size(), 1);
}

void tst_BoardRecovery::recoveredBoard_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("fileChanged");
    QTest::newRow("never saved") << false << false;
    QTest::newRow("saved before") << true << false;
    QTest::newRow("file changed since") << true << true;
}

// Plays two runs of the program: the first window is destroyed without being closed, leaving its
// copy, and a second one recovers it.
void tst_BoardRecovery::recoveredBoard()
{
    QFETCH(bool, withFile);
    QFETCH(bool, fileChanged);

    const QString path = home->filePath("clase.tbrx");
    putNote(QPoint(400, 300));
    if (withFile) {
        answerNextDialog<QFileDialog>([path](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
        driver->click("GuardarComo");
        QCOMPARE(driver->board->filePath(), path);
    }
    putNote(QPoint(800, 300));
    QTRY_COMPARE(copies().size(), 1);
    // A selection could show in the rendered image, which is compared later with a freshly
    // recovered board.
    driver->scene()->clearSelection();
    const QImage before = renderScene(*driver->scene());
    QByteArray onDisk;
    if (withFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        onDisk = file.readAll();
    }
    if (fileChanged) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Moves only the modification time, a minute ahead; the contents stay equal to onDisk,
        // which the later comparisons rely on.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }

    // The program ended there; the next one finds the copy.
    driver.reset();
    // On an empty list value(0) gives a default copy, where first() would be out of range.
    const RecoveryCopy copy = copies().value(0);
    QVERIFY(copy.readable());
    QCOMPARE(copy.originalChanged(), fileChanged);
    driver = std::make_unique<BoardDriver>();
    QVERIFY(driver->exposed());
    QVERIFY(driver->board->recoverBoard(copy));

    QCOMPARE(renderScene(*driver->scene()), before);
    QCOMPARE(driver->board->filePath(), withFile ? path : QString());
    QCOMPARE(boardNameText(*driver->board), QString((withFile ? "clase.tbrx" : "Pizarra1.tbrx") + QStringLiteral("* (Sin guardar)")));
    QVERIFY(driver->board->isModified());
    // Recovering writes nothing: the user's file is as it was, and the copy stays until saved.
    if (withFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), onDisk);
    }
    QCOMPARE(copies().size(), 1);

    // Later changes go on in the same copy.
    putNote(QPoint(100, 600));
    QTRY_VERIFY(copies().value(0).details.changedAt > copy.details.changedAt);
    QCOMPARE(copies().first().id, copy.id);

    // Saving a board whose file changed since asks where to put it, as save-as does.
    bool asked = false;
    const QString elsewhere = home->filePath("clase-recuperada.tbrx");
    // Polls for the dialog instead of preparing an answer, because in one of the three cases no
    // dialog may come, and whether it came is what is checked.
    QTimer nameDialog;
    connect(&nameDialog, &QTimer::timeout, this, [&asked, elsewhere] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            typeIntoFileDialog(dialog, elsewhere);
        }
    });
    nameDialog.start(20);
    answerLeaveQuestion(QStringLiteral("Sí"));
    driver->click("CloseBoardBtn");
    QTRY_VERIFY(!driver->board->isVisible());
    nameDialog.stop();
    // A name is asked for when there is no file to save to or the file has changed; the "saved
    // before" row writes straight to its own path.
    QCOMPARE(asked, !withFile || fileChanged);
    if (fileChanged) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), onDisk);
        QVERIFY(QFileInfo::exists(elsewhere));
    }
    QTRY_VERIFY(copies().isEmpty());
}

QTEST_MAIN(tst_BoardRecovery)
#include "tst_boardrecovery.moc"
