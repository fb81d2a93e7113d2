/*
 * Drives a real board window through its save-as button, its leave button and the window's close
 * command, then checks the file on disk, the stored path, the modified flag, the label and which
 * window shows. The dialogs are modal, so a click returns only once they are answered: a test arms
 * its answer first and clicks afterwards, and an answer that leads to a second dialog arms the
 * next one before it acts. Every data row starts from a new home folder and a new pair of windows,
 * held as members. The define has to precede the QtTest include, whose mouse helpers read it.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/stickynoteitem.h"
#include "home/mainwindow.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "userinput.h"

#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// How the user answers the save-as dialog, when one shows.
enum class NameReply { NoDialog, Cancel, NewFile, Folder };

// A failed save may be reported with either text, so the check accepts both and does not tie the
// tests to the step at which the write fails.
const QStringList writeErrors = {"No se pudo guardar el archivo.", "Error al escribir en el archivo."};

} // namespace

// Lets the enum serve as a column type for addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(NameReply)

class tst_BoardFlows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveAsNamesTheFile_data();
    void saveAsNamesTheFile();
    void saveAsCancelledChangesNothing();
    void saveAsProposesAFreeName_data();
    void saveAsProposesAFreeName();
    void failedWriteKeepsTheBoard();
    void saveAgainAsksForANameAndReplaces();
    void saveAsNeverReplacesUnasked_data();
    void saveAsNeverReplacesUnasked();
    void leaveQuestion();
    void leaveAnswers_data();
    void leaveAnswers();
    void leavingAnUntouchedEmptyBoardAsksNothing();
    void leavingStartsAFreshHistory();
    void systemClose_data();
    void systemClose();

private:
    QGraphicsScene *scene() const;
    int boardItems() const;
    QString label() const;
    void putNote();
    void click(const QString &button);
    void saveAs(const QString &path);
    void expectWrittenBoard(const QString &path) const;

    static void answerNameDialog(NameReply reply, const QString &path);
    static void answerQuestion(const QString &answer, NameReply reply, const QString &path);

    // Declared in order of dependence: the windows work inside the folder, and the board is built
    // with a pointer to the home window. Whatever destroys them has to go the other way round.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> homeWindow;
    std::unique_ptr<BoardWindow> board;
};

// Qt Test runs this before every data row. The folder comes first because the windows look up
// their data folder under the home path.
void tst_BoardFlows::init()
{
    home = freshHome();
    QVERIFY(home->isValid());
    homeWindow = std::make_unique<MainWindow>();
    board = std::make_unique<BoardWindow>(homeWindow.get());
    // As the home window wires the board window it makes.
    connect(board.get(), &BoardWindow::boardLeft, homeWindow.get(), &QWidget::show);
    // The home window is left hidden, so a test that later finds it visible knows that boardLeft
    // brought it up.
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
}

// Takes the board down while the home window it points to still exists, and removes the folder
// once no window can use it any more.
void tst_BoardFlows::cleanup()
{
    board.reset();
    homeWindow.reset();
    home.reset();
}

QGraphicsScene *tst_BoardFlows::scene() const
{
    return boardScene(*board);
}

// Items that the user placed; a note's text is a child item of its own.
int tst_BoardFlows::boardItems() const
{
    const QList<QGraphicsItem *> items = scene()->items();
    // Counts the items without a parent: a scene with one note lists two items, the note and its
    // text, and the result is 1.
    return std::count_if(items.begin(), items.end(),
                         [](QGraphicsItem *item) { return !item->parentItem(); });
}

QString tst_BoardFlows::label() const
{
    return boardNameText(*board);
}

// Puts the note straight into the scene, past the tools, and the scene owns it from then on. Tests
// that need the modified flag at a known value set it themselves afterwards.
void tst_BoardFlows::putNote()
{
    auto *note = new StickyNoteItem;
    note->setPos(600, 400);
    scene()->addItem(note);
}

// Finds the button by its object name. A failed check here marks the test as failed but leaves
// just this helper, so the calling test runs on.
void tst_BoardFlows::click(const QString &button)
{
    auto *widget = board->findChild<QPushButton *>(button);
    QVERIFY(widget);
    clickThroughWindow(widget);
}

// Arms the answer to the save-as dialog and returns at once; the checks inside run when the dialog
// opens. With NoDialog nothing is armed, which suits a board that already has its file.
void tst_BoardFlows::answerNameDialog(NameReply reply, const QString &path)
{
    if (reply == NameReply::NoDialog)
        return;
    // Reply and path are captured by value because this function has returned by the time the
    // dialog shows.
    answerNextDialog<QFileDialog>([reply, path](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Guardar proyecto como"));
        QCOMPARE(dialog->nameFilters(), QStringList{"Orvek Tablora (*.tbrx)"});
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->directory(), QDir(QDir::homePath() + QStringLiteral("/Documents/OrvekTablora")));
        if (reply == NameReply::Cancel) {
            dialog->reject();
            return;
        }
        // The message box has to be awaited before the path is typed, since accepting the dialog
        // leads straight to the failed write and its error.
        if (reply == NameReply::Folder) {
            answerNextDialog<QMessageBox>([](QMessageBox *box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
                QVERIFY2(writeErrors.contains(box->text()), qPrintable(box->text()));
                box->accept();
            });
        }
        // Reached for NewFile and for Folder: both type a path, and what lies on disk under that
        // name decides whether the write succeeds.
        typeIntoFileDialog(dialog, path);
    });
}

// Answers the leave question with a button's text, or "Escape", and then the save-as dialog.
void tst_BoardFlows::answerQuestion(const QString &answer, NameReply reply, const QString &path)
{
    // Everything is copied into the lambda, as it runs after this function has returned.
    answerNextDialog<QMessageBox>([=](QMessageBox *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("Guardar cambios"));
        // Escape is sent as a key, not as a click on a button, so the box's own handling of the
        // key is tested too.
        if (answer == "Escape") {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        QAbstractButton *button = nullptr;
        // Buttons are matched by the text the user reads. A label that no button carries leaves
        // the pointer null and fails the check after the loop.
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text() == answer)
                button = candidate;
        }
        QVERIFY(button);
        // Saving is the one answer that can lead on to the name dialog, which opens while the
        // click below is still being handled, so its reply is armed first.
        if (answer == QStringLiteral("Sí"))
            answerNameDialog(reply, path);
        clickThroughWindow(button);
    });
}

// Set-up for tests that need a board tied to a file. Pass the path with its extension, since the
// board must end up with exactly this path.
void tst_BoardFlows::saveAs(const QString &path)
{
    answerNameDialog(NameReply::NewFile, path);
    click("GuardarComo");
    QCOMPARE(board->filePath(), path);
}

// Compares the number of saved items with the number on the board, not their content. Call it
// while the board still holds what it wrote: leaving empties the scene, and the count would then
// be 0.
void tst_BoardFlows::expectWrittenBoard(const QString &path) const
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // Content that is not valid JSON gives an empty document and so zero items, which fails
    // against a board with a note on it.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QCOMPARE(document["items"].toArray().size(), boardItems());
}

// The extension is added unless the name already ends in it in lower case, and an ending of
// another kind is kept: plan.json becomes plan.json.tbrx.
void tst_BoardFlows::saveAsNamesTheFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension") << "plan" << "plan.tbrx";
    QTest::newRow("extension") << "plan.tbrx" << "plan.tbrx";
    QTest::newRow("capital extension kept, ours added") << "plan.TBRX" << "plan.TBRX.tbrx";
    QTest::newRow("other extension") << "plan.json" << "plan.json.tbrx";
}

void tst_BoardFlows::saveAsNamesTheFile()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    putNote();
    // Set by hand so that the cleared flag at the end can be put down to the save.
    board->setModified(true);

    const QString path = home->filePath(written);
    answerNameDialog(NameReply::NewFile, home->filePath(typed));
    click("GuardarComo");

    QCOMPARE(board->filePath(), path);
    expectWrittenBoard(path);
    QVERIFY(!board->isModified());
    QCOMPARE(label(), written); // the name alone, without the unsaved marker
    // No file may be left under the bare typed name. In the row where typed and written are equal
    // that file is the result itself, so the check is waived.
    QVERIFY(!QFileInfo::exists(home->filePath(typed)) || typed == written);
}

void tst_BoardFlows::saveAsProposesAFreeName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("empty folder") << QStringList() << "Pizarra1.tbrx";
    QTest::newRow("first taken") << QStringList{"Pizarra1.tbrx"} << "Pizarra2.tbrx";
    // The lowest free number is proposed, not the one after the highest: with 1 and 3 taken the
    // answer is 2.
    QTest::newRow("gap") << QStringList{"Pizarra1.tbrx", "Pizarra3.tbrx"} << "Pizarra2.tbrx";
    // The trailing slash tells the test to make a folder in place of a file. A folder takes up the
    // name just as a file does.
    QTest::newRow("a folder by that name") << QStringList{"Pizarra1.tbrx/"} << "Pizarra2.tbrx";
    // Names of another form, or with another extension, use up no number, so 1 is still free.
    QTest::newRow("other boards") << QStringList{"Clase.tbrx", "pizarra1.txt"} << "Pizarra1.tbrx";
}

// The dialog opens in the data folder, which the home window lists, with a name that replaces
// nothing; Return takes the proposal.
void tst_BoardFlows::saveAsProposesAFreeName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, proposed);
    const QDir folder(home->filePath(QStringLiteral("Documents/OrvekTablora")));
    for (const QString &name : existing) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(folder.mkpath(name));
        } else {
            // Opening a file does not create the folders above it, so the data folder must already
            // exist at this point.
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    putNote();

    // Capturing by reference works here because the dialog is answered inside the click below,
    // while the locals are still alive.
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->directory(), folder);
        // This is the object name of the name field in Qt's own file dialog; a native dialog has
        // no such child widget.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), proposed);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    click("GuardarComo");

    QCOMPARE(board->filePath(), folder.filePath(proposed));
    QCOMPARE(label(), proposed);
    expectWrittenBoard(folder.filePath(proposed));
}

void tst_BoardFlows::saveAsCancelledChangesNothing()
{
    putNote();
    board->setModified(true);

    answerNameDialog(NameReply::Cancel, QString());
    click("GuardarComo");

    // The board had no path before, so a cancel that still stored a name would show here, and one
    // treated as a save would have cleared the flag.
    QVERIFY(board->filePath().isEmpty());
    QVERIFY(board->isModified());
    QCOMPARE(label(), QStringLiteral("Pizarra1.trbx"));
    QCOMPARE(boardItems(), 1);
}

void tst_BoardFlows::failedWriteKeepsTheBoard()
{
    // A folder holds the chosen name: the write fails whoever runs the test.
    const QString saved = home->filePath("saved.tbrx");
    // The board first gets a good file. If the failed write took over the new name, the path and
    // the label below would no longer show this one.
    saveAs(saved);
    putNote();
    board->setModified(true);
    // The dialog would open a folder named by a bare name: the extension is typed apart.
    QVERIFY(QDir(home->path()).mkdir("taken.v1.tbrx"));

    // The typed taken.v1 gains the extension and becomes taken.v1.tbrx, the folder just made, so
    // it cannot be opened for writing. The Folder reply also answers the error box that follows.
    answerNameDialog(NameReply::Folder, home->filePath("taken.v1"));
    click("GuardarComo");

    QCOMPARE(board->filePath(), saved);
    QVERIFY(board->isModified());
    QCOMPARE(label(), QStringLiteral("saved.tbrx* (Sin guardar)"));
    QCOMPARE(boardItems(), 1);
}

void tst_BoardFlows::saveAgainAsksForANameAndReplaces()
{
    const QString path = home->filePath("plan.tbrx");
    // Writes the board while it is empty. The second save then has to turn a file with no items
    // into one with a single item, so an unchanged old file would fail.
    saveAs(path);
    putNote();
    board->setModified(true);

    // The dialog itself asks before the existing file is replaced.
    answerNextDialog<QFileDialog>([path](QFileDialog *dialog) {
        answerNextDialog<QMessageBox>([](QMessageBox *box) {
            QVERIFY(box->text().contains("plan.tbrx"));
            box->button(QMessageBox::Yes)->click();
        });
        typeIntoFileDialog(dialog, path);
    });
    click("GuardarComo");

    expectWrittenBoard(path);
    QCOMPARE(boardItems(), 1);
    QVERIFY(!board->isModified());
    QCOMPARE(label(), QStringLiteral("plan.tbrx"));
}

void tst_BoardFlows::saveAsNeverReplacesUnasked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");

    // The dialog adds the extension and asks itself; after another extension the board asks.
    QTest::newRow("bare name") << "plan" << "plan.tbrx";
    QTest::newRow("other extension") << "plan.v2" << "plan.v2.tbrx";
}

void tst_BoardFlows::saveAsNeverReplacesUnasked()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    const QString existingPath = home->filePath(existing);
    // The old content is a valid board without items, and it is compared byte for byte at the end.
    const QByteArray oldBoard = R"({"items": []})";
    {
        // The inner block closes the file, and so flushes it, before the board gets to look at it.
        QFile file(existingPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(oldBoard), oldBoard.size());
    }
    putNote();
    board->setModified(true);

    // The nested lambdas capture by copy, and each copy of the pointer reaches the same flag.
    // Without it, a save that did nothing at all would pass too.
    auto asked = std::make_shared<bool>(false);
    answerNextDialog<QFileDialog>([=](QFileDialog *dialog) {
        // Gone by the time the board asks, for the dialog lives only while it is shown.
        const QPointer<QFileDialog> nameDialog(dialog);
        // The box may come from either side. For plan, the dialog itself finds plan.tbrx and asks
        // while still open. For plan.v2, it finds no file of that name and closes; the board then
        // adds the extension, meets plan.v2.tbrx and asks, and there is no dialog left to cancel.
        answerNextDialog<QMessageBox>([=](QMessageBox *box) {
            *asked = true;
            QVERIFY2(box->text().contains(existing), qPrintable(box->text()));
            // "No" to the file dialog's own question leaves it open; the user then cancels it.
            if (nameDialog)
                answerNextDialog<QFileDialog>([](QFileDialog *again) { again->reject(); });
            box->button(QMessageBox::No)->click();
        });
        typeIntoFileDialog(dialog, home->filePath(typed));
    });
    click("GuardarComo");

    QVERIFY(*asked);
    QFile file(existingPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), oldBoard);
    QVERIFY(board->filePath().isEmpty());
    QVERIFY(board->isModified());
}

void tst_BoardFlows::leaveQuestion()
{
    // The flag is not set by hand here: placing an item has to be enough to bring up the question.
    putNote();
    answerNextDialog<QMessageBox>([this](QMessageBox *box) {
        QCOMPARE(box->parentWidget(), board.get());
        QCOMPARE(box->windowTitle(), QStringLiteral("Guardar cambios"));
        QCOMPARE(box->text(), QStringLiteral("Hay cambios sin guardar. ¿Deseas guardar antes de salir?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        // Keyed by label, so the order of the buttons, which differs between platforms, does not
        // matter.
        QMap<QString, QMessageBox::ButtonRole> roles;
        for (QAbstractButton *button : box->buttons())
            roles.insert(button->text(), box->buttonRole(button));
        const QMap<QString, QMessageBox::ButtonRole> expected = {
            {"Sí", QMessageBox::YesRole}, {"No", QMessageBox::NoRole}, {"Cancelar", QMessageBox::RejectRole}};
        QCOMPARE(roles, expected);
        // Ends the question as a cancel, after which the board must still be showing.
        box->reject();
    });
    click("CloseBoardBtn");
    QVERIFY(board->isVisible());
}

// The board is left on No, or on Sí once a write has succeeded; in the other rows it stays open
// with its work. The written column says whether board.tbrx is a plain file at the end.
void tst_BoardFlows::leaveAnswers_data()
{
    QTest::addColumn<bool>("tiedToFile");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<NameReply>("reply");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("written");

    QTest::newRow("Cancelar") << false << "Cancelar" << NameReply::NoDialog << false << false;
    QTest::newRow("Escape") << true << "Escape" << NameReply::NoDialog << false << false;
    QTest::newRow("No") << true << "No" << NameReply::NoDialog << true << false;
    QTest::newRow("Sí with a file writes it") << true << "Sí" << NameReply::NoDialog << true << true;
    QTest::newRow("Sí without a file asks a name") << false << "Sí" << NameReply::NewFile << true << true;
    QTest::newRow("Sí, name cancelled") << false << "Sí" << NameReply::Cancel << false << false;
    QTest::newRow("Sí, write failed") << false << "Sí" << NameReply::Folder << false << false;
}

void tst_BoardFlows::leaveAnswers()
{
    QFETCH(bool, tiedToFile);
    QFETCH(QString, answer);
    QFETCH(NameReply, reply);
    QFETCH(bool, leaves);
    QFETCH(bool, written);

    QString path = home->filePath("board.tbrx");
    if (tiedToFile) {
        saveAs(path);
        QVERIFY(QFile::remove(path)); // so a second write shows
    }
    putNote();
    board->setModified(true);
    if (reply == NameReply::Folder) {
        // The dialog would open a folder named by a bare name: the extension is typed apart.
        QVERIFY(QDir(home->path()).mkdir("board.v1.tbrx"));
        // From here on the path is just what gets typed. The Folder row is not tied to a file, so
        // the board's own path is expected to stay empty.
        path = home->filePath("board.v1");
    }
    // Read after the flag is set, so it includes the unsaved marker if the label shows one.
    const QString labelBefore = label();

    answerQuestion(answer, reply, path);
    click("CloseBoardBtn");

    // In the rows tied to a file the first copy was deleted above: a file found here was written
    // by the leave, and with No it must still be absent.
    QCOMPARE(QFileInfo(home->filePath("board.tbrx")).isFile(), written);
    QCOMPARE(board->isVisible(), !leaves);
    QCOMPARE(homeWindow->isVisible(), leaves);
    if (leaves) {
        // Leaving hides the window but keeps the object, so its state has to return to that of a
        // new board: no items, no path, no unsaved changes and the first default name.
        QCOMPARE(boardItems(), 0);
        QVERIFY(board->filePath().isEmpty());
        QVERIFY(!board->isModified());
        QCOMPARE(label(), QStringLiteral("Pizarra1.tbrx"));
    } else {
        QCOMPARE(boardItems(), 1);
        QCOMPARE(board->filePath(), tiedToFile ? path : QString());
        QVERIFY(board->isModified());
        QCOMPARE(label(), labelBefore);
    }
}

void tst_BoardFlows::leavingAnUntouchedEmptyBoardAsksNothing()
{
    // Should a question appear after all, the click would wait in the box's own event loop. The
    // timer keeps ticking there every 20 ms and rejects the box, so the test fails instead of
    // hanging.
    QTimer guard;
    bool asked = false;
    connect(&guard, &QTimer::timeout, this, [&asked] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = true;
            box->reject();
        }
    });
    guard.start(20);
    click("CloseBoardBtn");
    guard.stop();

    QVERIFY(!asked);
    QVERIFY(!board->isVisible());
    QVERIFY(homeWindow->isVisible());
}

void tst_BoardFlows::leavingStartsAFreshHistory()
{
    putNote();
    // Records a state that holds the note, which is what an undo would bring back if the history
    // outlived the leave.
    board->saveHistoryState();
    answerQuestion("No", NameReply::NoDialog, QString());
    click("CloseBoardBtn");
    QVERIFY(homeWindow->isVisible());
    // Let the scene report the clearing, as it does once control is back in the event loop.
    QTest::qWait(50);

    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
    // Two undos, because the first might do no more than step off the cleared state; the second
    // would then reach the note.
    click("ModoDeshacer");
    click("ModoDeshacer");
    QCOMPARE(boardItems(), 0);
}

void tst_BoardFlows::systemClose_data()
{
    QTest::addColumn<bool>("withWork");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<NameReply>("reply");
    QTest::addColumn<bool>("closes");

    // With no work on the board no question is expected, so the answer columns go unused.
    QTest::newRow("nothing to lose") << false << QString() << NameReply::NoDialog << true;
    QTest::newRow("Cancelar") << true << "Cancelar" << NameReply::NoDialog << false;
    QTest::newRow("No") << true << "No" << NameReply::NoDialog << true;
    QTest::newRow("Sí, saved") << true << "Sí" << NameReply::NewFile << true;
    QTest::newRow("Sí, name cancelled") << true << "Sí" << NameReply::Cancel << false;
    QTest::newRow("Sí, write failed") << true << "Sí" << NameReply::Folder << false;
}

void tst_BoardFlows::systemClose()
{
    QFETCH(bool, withWork);
    QFETCH(QString, answer);
    QFETCH(NameReply, reply);
    QFETCH(bool, closes);

    QString path = home->filePath("board.tbrx");
    if (reply == NameReply::Folder) {
        // The dialog would open a folder named by a bare name: the extension is typed apart.
        QVERIFY(QDir(home->path()).mkdir("board.v1.tbrx"));
        path = home->filePath("board.v1");
    }
    // An answer is armed only when there is something to lose.
    if (withWork) {
        putNote();
        answerQuestion(answer, reply, path);
    }

    // The window's close command, as the desktop sends it.
    QCOMPARE(board->windowHandle()->close(), closes);

    QCOMPARE(board->isVisible(), !closes);
    // Unlike the leave button, closing the window must not bring up the home window.
    QVERIFY(!homeWindow->isVisible()); // the program ends with its last window
    // Closing also leaves the scene as it was, which is why the written file can still be compared
    // with it below.
    QCOMPARE(boardItems(), withWork ? 1 : 0);
    if (reply == NameReply::NewFile)
        expectWrittenBoard(path);
}

QTEST_MAIN(tst_BoardFlows)
#include "tst_boardflows.moc"
