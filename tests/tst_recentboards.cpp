/*
 * Drives the home window's list of saved boards with real files in a temporary home folder: which
 * files are listed and in what order, how rows are painted, and what a click or the open dialog
 * leads to. Tests write their files first and open the window afterwards, because the list is
 * filled at start. Clicks are sent through the window, and the answer to a dialog is set up before
 * the click that brings the dialog up. The macro stands ahead of the includes because the QtTest
 * headers read it.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "home/mainwindow.h"
#include "home/recentboards.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "userinput.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class tst_RecentBoards : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around each test function, and around each data row of
    // openThroughDialog().
    void init();
    void cleanup();
    void boardFilesNewestFirst();
    void rowDetails();
    void listFilledAtStart();
    void rowsPainted();
    void oneOpenPerClickAfterRefreshes();
    void boardSavedMeanwhileListedOnReturn();
    void rowWithoutPathDoesNothing();
    void vanishedFileStaysHome();
    void openThroughDialog_data();
    void openThroughDialog();

private:
    QString dataFolder() const { return home->filePath("Documents/OrvekTablora"); }
    void makeBoard(const QString &name, const QDateTime &changed,
                   const QByteArray &content = "{\"items\": []}");
    void openHomeWindow();
    QListWidget *list() const;
    void clickRow(int row);
    static BoardWindow *theBoardWindow();
    static QString boardLabel();

    // Members are destroyed in reverse order, so the window goes before the folder it reads from.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> window;
};

void tst_RecentBoards::init()
{
    home = freshHome();
    QVERIFY(home->isValid());
    // QFile does not create missing folders, so makeBoard() relies on this one being there.
    QVERIFY(QDir().mkpath(dataFolder()));
}

void tst_RecentBoards::cleanup()
{
    // Both windows go before the folder. Tests that opened no board get null from
    // theBoardWindow(), which delete accepts.
    window.reset();
    // The home window never deletes its board window.
    delete theBoardWindow();
    home.reset();
}

// The name may hold a subfolder, as in "sub/inner.tbrx", which must exist already. The given time
// becomes the file's modification time, the one the list sorts by and shows.
void tst_RecentBoards::makeBoard(const QString &name, const QDateTime &changed,
                                 const QByteArray &content)
{
    QFile file(QDir(dataFolder()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.flush(); // a later flush would stamp the time again
    QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
}

void tst_RecentBoards::openHomeWindow()
{
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

QListWidget *tst_RecentBoards::list() const
{
    return window->findChild<QListWidget *>("listWidget");
}

void tst_RecentBoards::clickRow(int row)
{
    const QRect rect = list()->visualItemRect(list()->item(row));
    // The item's rectangle is in viewport coordinates, while the click goes to the whole window,
    // hence the mapping.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      list()->viewport()->mapTo(window.get(), rect.center()));
}

// Finds the board window among the application's top-level widgets, hidden ones included, so
// callers check visibility themselves. Null means none has been made yet; a second one ends the
// test program at once.
BoardWindow *tst_RecentBoards::theBoardWindow()
{
    BoardWindow *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *board = qobject_cast<BoardWindow *>(widget)) {
            if (found)
                qFatal("more than one board window");
            found = board;
        }
    }
    return found;
}

QString tst_RecentBoards::boardLabel()
{
    return boardNameText(*theBoardWindow());
}

void tst_RecentBoards::boardFilesNewestFirst()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The endings differ in case only, and all three count as boards. Written 3, 1 and 2 hours
    // back in time, they must come out as NEW, mid, old, which is neither the order of writing nor
    // that of the names.
    makeBoard("old.tbrx", now.addSecs(-3 * 3600));
    makeBoard("NEW.TBRX", now.addSecs(-3600));
    makeBoard("mid.Tbrx", now.addSecs(-2 * 3600));
    // The files to be left out carry the newest time, so one let through would show up at the head
    // of the list.
    makeBoard(".hidden.tbrx", now);
    makeBoard("notes.txt", now);
    makeBoard("plan.tbrx.bak", now);
    // A folder is no board even with the right ending, and boards in subfolders are not looked
    // for.
    QVERIFY(QDir(dataFolder()).mkpath("folder.tbrx"));
    QVERIFY(QDir(dataFolder()).mkpath("sub"));
    makeBoard("sub/inner.tbrx", now);

    QStringList names;
    for (const RecentBoard &board : recentBoards(dataFolder()))
        names << board.name;
    QCOMPARE(names, (QStringList{"NEW.TBRX", "mid.Tbrx", "old.tbrx"}));

    // A folder that does not exist gives an empty list.
    QVERIFY(recentBoards(home->filePath("missing")).isEmpty());
}

void tst_RecentBoards::rowDetails()
{
    // A single-digit day and month show the zero padding and that the day comes first. The 59
    // seconds show that the time is cut, not rounded: 14:07:59 is listed as 14:07.
    makeBoard("plan.tbrx", QDateTime(QDate(2026, 3, 5), QTime(14, 7, 59)));

    const QList<RecentBoard> boards = recentBoards(dataFolder());
    QCOMPARE(boards.size(), 1);
    const QString folder = QFileInfo(dataFolder()).absoluteFilePath();
    QCOMPARE(boards[0].details, folder + " - 05/03/2026 14:07");
    QCOMPARE(boards[0].path, folder + "/plan.tbrx");
}

void tst_RecentBoards::listFilledAtStart()
{
    const QDateTime now = QDateTime::currentDateTime();
    makeBoard("b.tbrx", now.addSecs(-60));
    makeBoard("a.tbrx", now);
    openHomeWindow();

    QCOMPARE(list()->count(), 2);
    const QList<RecentBoard> boards = recentBoards(dataFolder());
    for (int row = 0; row < 2; ++row) {
        QListWidgetItem *item = list()->item(row);
        QCOMPARE(item->text(), boards[row].name);
        // Each item carries its details line under Qt::UserRole and the board's path under the
        // role after it.
        QCOMPARE(item->data(Qt::UserRole).toString(), boards[row].details);
        QCOMPARE(item->data(Qt::UserRole + 1).toString(), boards[row].path);
    }
    QCOMPARE(list()->item(0)->text(), QStringLiteral("a.tbrx"));
}

void tst_RecentBoards::rowsPainted()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Each board is a minute older than the one before, so board0 is newest and the row number
    // equals i.
    for (int i = 0; i < 3; ++i)
        makeBoard(QStringLiteral("board%1.tbrx").arg(i), now.addSecs(-i * 60));
    openHomeWindow();
    // Rows keep their height whatever the style sheet asks of items.
    list()->setStyleSheet("QListWidget::item { height: 90px; padding: 20px; }");

    const QColor stripe("#f5f5f5");
    // Samples one pixel near the right edge at half height, away from the picture and the start of
    // the texts. The viewport is grabbed anew on each call, so a changed selection is seen.
    auto background = [this](int row) {
        const QRect rect = list()->visualItemRect(list()->item(row));
        return list()->viewport()->grab().toImage().pixelColor(rect.right() - 5, rect.center().y());
    };
    for (int row = 0; row < 3; ++row)
        QCOMPARE(list()->visualItemRect(list()->item(row)).height(), 60);
    QCOMPARE(background(0), stripe);
    QVERIFY(background(1) != stripe);
    QCOMPARE(background(2), stripe);

    // Row 2 was striped a moment ago, so this also shows that the selection colour replaces the
    // stripe.
    list()->setCurrentRow(2);
    QCOMPARE(background(2), list()->palette().color(QPalette::Active, QPalette::Highlight));

    // The document picture sits at (5, 5) and the texts start at x = 60.
    const QRect rect = list()->visualItemRect(list()->item(1));
    const QImage row = list()->viewport()->grab(rect).toImage();
    // Goes column by column from left and returns the first x with a pixel darker than half
    // lightness between top and bottom, bottom excluded, or -1 when there is none.
    auto inked = [&row](int left, int top, int bottom) {
        for (int x = left; x < row.width(); ++x) {
            for (int y = top; y < bottom; ++y) {
                if (row.pixelColor(x, y).lightness() < 128)
                    return x;
            }
        }
        return -1;
    };
    QVERIFY(inked(0, 0, 60) >= 5); // nothing left of the picture
    QVERIFY(inked(5, 5, 50) < 50);
    // The search starts at 52, past the picture, once in the band of the name and once in that of
    // the details. Two pixels of play allow for the shape of the first letter, so 58 to 62 pass;
    // with no text the result is -1, which is 61 away and fails.
    QVERIFY(qAbs(inked(52, 12, 26) - 60) <= 2);
    QVERIFY(qAbs(inked(52, 31, 43) - 60) <= 2);
}

void tst_RecentBoards::oneOpenPerClickAfterRefreshes()
{
    makeBoard("plan.tbrx", QDateTime::currentDateTime());
    openHomeWindow();

    // Repeating the round shows up handlers that pile up with each refresh: a second one would
    // reset the list twice or open another board window.
    for (int round = 1; round <= 3; ++round) {
        // The spy is new in each round and is read before the board is closed, so resets on the
        // way back do not count.
        QSignalSpy refreshes(list()->model(), &QAbstractItemModel::modelReset);
        clickRow(0);
        QCOMPARE(refreshes.size(), 1);
        QVERIFY(!window->isVisible());
        QVERIFY(theBoardWindow()->isVisible());
        QCOMPARE(boardLabel(), QStringLiteral("plan.tbrx"));
        QCOMPARE(list()->count(), 1);

        clickThroughWindow(theBoardWindow()->findChild<QPushButton *>("CloseBoardBtn"));
        QVERIFY(window->isVisible());
        // The next round clicks into this window again, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
}

void tst_RecentBoards::boardSavedMeanwhileListedOnReturn()
{
    openHomeWindow();
    QCOMPARE(list()->count(), 0);
    clickThroughWindow(window->findChild<QToolButton *>("NewProject"));
    BoardWindow *board = theBoardWindow();
    QVERIFY(QTest::qWaitForWindowExposed(board));

    const QString path = QDir(dataFolder()).filePath("clase.tbrx");
    // The file is looked for straight after the click, so the dialog must be answered while the
    // click is still being handled.
    answerNextDialog<QFileDialog>([path](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
    clickThroughWindow(board->findChild<QPushButton *>("GuardarComo"));
    QVERIFY(QFileInfo::exists(path));
    clickThroughWindow(board->findChild<QPushButton *>("CloseBoardBtn"));

    QVERIFY(window->isVisible());
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->item(0)->data(Qt::UserRole + 1).toString(), QFileInfo(path).absoluteFilePath());
}

void tst_RecentBoards::rowWithoutPathDoesNothing()
{
    openHomeWindow();
    // The name looks like a board's, but the item has no data under the path role.
    list()->addItem("nothing.tbrx");
    clickRow(0);
    QVERIFY(window->isVisible());
    QVERIFY(!theBoardWindow());
}

void tst_RecentBoards::vanishedFileStaysHome()
{
    makeBoard("gone.tbrx", QDateTime::currentDateTime());
    openHomeWindow();
    // The file goes after the list was filled, so the row still points to it.
    QVERIFY(QFile::remove(QDir(dataFolder()).filePath("gone.tbrx")));

    answerNextDialog<QMessageBox>([](QMessageBox *box) {
        QCOMPARE(box->text(), QStringLiteral("No se pudo abrir el archivo."));
        box->accept();
    });
    clickRow(0);

    // After the message the home window stays, with the vanished board gone from the list.
    QVERIFY(window->isVisible());
    QVERIFY(!theBoardWindow() || !theBoardWindow()->isVisible());
    QCOMPARE(list()->count(), 0);

    // A board started next is not tied to the vanished file, so the label does not name it.
    clickThroughWindow(window->findChild<QToolButton *>("NewProject"));
    QVERIFY(theBoardWindow()->isVisible());
    QCOMPARE(boardLabel(), QStringLiteral("Pizarra1.trbx"));
}

void tst_RecentBoards::openThroughDialog_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("label");

    // An empty file name stands for cancelling the dialog, and an empty warning for a board that
    // opens. The cancelled row's label is never compared.
    QTest::newRow("cancelled") << QString() << QByteArray() << QString() << QString();
    QTest::newRow("board") << "lesson.tbrx" << QByteArray("{\"items\": []}") << QString()
                           << "lesson.tbrx";
    QTest::newRow("not a board") << "broken.tbrx" << QByteArray("not json") << "El archivo no tiene un formato válido."
                                 << "Pizarra1.trbx";
}

void tst_RecentBoards::openThroughDialog()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    QFETCH(QString, label);

    // Outside the data folder, which the list shows.
    const QString path = home->filePath(fileName);
    if (!fileName.isEmpty()) {
        // The file closes at the end of this block, so its content is on disk before the dialog
        // opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    openHomeWindow();

    answerNextDialog<QFileDialog>([=](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Abrir proyecto"));
        QCOMPARE(dialog->nameFilters(), QStringList{"Pizarra de Tablora (*.tbrx)"});
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->parentWidget(), window.get());
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        if (!warning.isEmpty()) {
            // Set up from within the first answer, so that it waits for the message that follows
            // the file dialog.
            answerNextDialog<QMessageBox>([warning](QMessageBox *box) {
                QCOMPARE(box->text(), warning);
                box->accept();
            });
        }
        typeIntoFileDialog(dialog, path);
    });
    clickThroughWindow(window->findChild<QToolButton *>("ImportProject"));

    if (fileName.isEmpty()) {
        QVERIFY(window->isVisible());
        QVERIFY(!theBoardWindow());
        return;
    }
    // A board that cannot be read leaves the user on the home window after the message.
    QCOMPARE(theBoardWindow()->isVisible(), warning.isEmpty());
    QCOMPARE(window->isVisible(), !warning.isEmpty());
    QCOMPARE(boardLabel(), label);
    // After a failed read the board window exists but is hidden, with no path and the label of a
    // new board.
    QCOMPARE(theBoardWindow()->filePath(), warning.isEmpty() ? path : QString());
    QCOMPARE(list()->count(), 0); // opening through the dialog does not refresh the list
}

QTEST_MAIN(tst_RecentBoards)
#include "tst_recentboards.moc"
