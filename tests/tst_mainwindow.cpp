/*
 * Drives the program's home window as a user would, with mouse clicks, and checks its layout, its
 * page switching and how it hands over to the board window and takes back control. Each test, and
 * each data row of a test, starts from a fresh home directory and a newly shown window made in
 * init(), and ends with cleanup() deleting the window and the boards left behind. Board windows
 * are looked up among the application's top-level widgets. Tests that expect a dialog arm its
 * answer first and then make the call that blocks in it. The macro has to be defined ahead of the
 * Qt Test include, which reads it to choose how mouse events are sent.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "home/mainwindow.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "userinput.h"

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Qt Test runs the private slots as tests, apart from init(), cleanup() and the slots ending in
// _data, which fill the table for the test of the same name. A test reads its row with QFETCH, and
// the names and types there must match the columns added in the _data slot.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void dataFolderCreatedWithMissingParents();
    void layout_data();
    void layout();
    void pictures_data();
    void pictures();
    void navigation_data();
    void navigation();
    void pagesMadeLaterSitInTheForm();
    void newBoardReusesTheOneBoardWindow();
    void restoreWindowBringsBackMinimisedWindow();
    void bringForwardLeavesHiddenWindowsHidden();
    void openRequestedBoard_data();
    void openRequestedBoard();
    void boardRequestedDuringDialogWaitsForIt();
    void openOverPhotoBoardLooksAsOpenedFresh();
    void centredWindowPosition_data();
    void centredWindowPosition();
    void shownCentredEveryTime();

private:
    // Lists hidden board windows too, so callers can tell "never made" from "made but not
    // visible".
    static QList<BoardWindow *> boardWindows();

    // Declared before the window, so that on destruction the window goes first and its directory
    // outlives it. cleanup() leaves it alone; the next init() replaces it.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> window;
};

// The home directory must be in place before the MainWindow is constructed, because the program's
// data folder is created under it. Waiting for exposure matters as well: clicks and screen
// positions mean nothing until the window is on screen.
void tst_MainWindow::init()
{
    home = freshHome();
    QVERIFY(home->isValid());
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// Runs even after a failed test. A board window left alive would break the next test, since
// startState() expects none and others take the first one found as the board in use.
void tst_MainWindow::cleanup()
{
    window.reset();
    qDeleteAll(boardWindows()); // the home window never deletes its board window
}

// Scans the application's top-level widgets, whose order is not defined. Callers that use
// constFirst() therefore depend on a single board window existing at that moment.
QList<BoardWindow *> tst_MainWindow::boardWindows()
{
    QList<BoardWindow *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *board = qobject_cast<BoardWindow *>(widget))
            found << board;
    }
    return found;
}

void tst_MainWindow::startState()
{
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvek Tablora - Inicio"));
    // Size, minimum and maximum are all equal, which makes the window impossible to resize. The
    // fixed coordinates in layout_data() rely on this.
    QCOMPARE(window->size(), QSize(1200, 700));
    QCOMPARE(window->minimumSize(), QSize(1200, 700));
    QCOMPARE(window->maximumSize(), QSize(1200, 700));
    QCOMPARE(window->focusPolicy(), Qt::NoFocus);
    QVERIFY(!window->windowIcon().pixmap(32, 32).isNull());

    // isVisible() is true only when all ancestors are shown too, so these checks depend on init()
    // having shown the window.
    QVERIFY(window->findChild<QWidget *>("MainMenu")->isVisible());
    QVERIFY(!window->findChild<QWidget *>("SettingsMenu")->isVisible());
    QVERIFY(!window->findChild<QWidget *>("HelpMenu")->isVisible());
    QVERIFY(!window->findChild<QWidget *>("UpdateAdvisor")->isVisible());
    QVERIFY(window->findChild<QPushButton *>("NavMainBtn")->isChecked());
    QCOMPARE(window->findChild<QToolButton *>("NewProject")->toolButtonStyle(),
             Qt::ToolButtonTextUnderIcon);
    // A default-constructed QLocale is the program-wide default, so this covers formatting outside
    // the home window as well.
    QCOMPARE(QLocale().name(), QStringLiteral("es_MX"));
    // Starting the program must not create a board window; one appears only when a board is asked
    // for.
    QVERIFY(boardWindows().isEmpty());
}

void tst_MainWindow::dataFolderCreatedWithMissingParents()
{
    // The fresh home directory had no Documents folder.
    QVERIFY(QFileInfo(home->filePath("Documents/OrvekTablora")).isDir());
}

// Geometry is relative to each widget's parent. The text column counts only for labels and
// buttons; layout() ignores it for other widgets.
void tst_MainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // The menu starts 2 pixels outside the window and ends at -2 + 232 = 230, exactly where the
    // pages begin; the pages then fill the remaining 970 of the 1200 pixels.
    QTest::newRow("side menu") << "SideMenu" << QRect(-2, -2, 232, 705) << QString();
    QTest::newRow("banner") << "AppLogoBanner" << QRect(17, 20, 195, 29) << QString();
    QTest::newRow("start caption") << "SubTitleIndex" << QRect(22, 95, 50, 10) << "Inicio";
    QTest::newRow("boards button") << "NavMainBtn" << QRect(12, 115, 207, 27) << "  Pizarras";
    QTest::newRow("preferences") << "SubTitleSettings" << QRect(22, 160, 130, 10) << "Preferencias";
    QTest::newRow("settings button") << "NavSettingsBtn" << QRect(12, 180, 207, 27) << "  Ajustes";
    QTest::newRow("help button") << "NavHelpBtn" << QRect(12, 215, 207, 27) << "  Ayuda";
    QTest::newRow("boards page") << "MainMenu" << QRect(230, 0, 970, 700) << QString();
    QTest::newRow("actions") << "SubTitleIndexMain" << QRect(60, 25, 350, 10) << "ACCIONES";
    QTest::newRow("new board") << "NewProject" << QRect(60, 60, 140, 170) << "Nueva pizarra";
    QTest::newRow("open board") << "ImportProject" << QRect(230, 60, 140, 170) << "Abrir pizarra";
    QTest::newRow("recent caption") << "SubTitleIndexFiles" << QRect(60, 295, 350, 10)
                                    << "PIZARRAS RECIENTES";
    QTest::newRow("recent list") << "listWidget" << QRect(60, 335, 845, 325) << QString();
    // This page and the two below it are still hidden when checked, but their geometry is already
    // set.
    QTest::newRow("settings page") << "SettingsMenu" << QRect(230, 0, 970, 700) << QString();
    QTest::newRow("help page") << "HelpMenu" << QRect(230, 0, 970, 700) << QString();
    QTest::newRow("update overlay") << "UpdateAdvisor" << QRect(0, 0, 1200, 700) << QString();
}

void tst_MainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto *widget = window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // Labels and buttons share no base class with a text() method, hence the two casts. Anything
    // else passes on geometry alone.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
}

void tst_MainWindow::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    QTest::newRow("banner") << "AppLogoBanner" << ":/img/tablobanner.png";
    QTest::newRow("boards button") << "NavMainBtn" << ":/img/icoboard.png";
    QTest::newRow("settings button") << "NavSettingsBtn" << ":/img/settings.png";
    QTest::newRow("help button") << "NavHelpBtn" << ":/img/help.png";
    QTest::newRow("new board") << "NewProject" << ":/img/newproject.png";
    QTest::newRow("open board") << "ImportProject" << ":/img/import.png";
}

void tst_MainWindow::pictures()
{
    QFETCH(QString, name);
    QFETCH(QString, path);

    // Loaded through QPixmap, as the widget's own picture is, so that both images are converted
    // from a pixmap and can be compared pixel by pixel.
    const QImage expected = QPixmap(path).toImage();
    // Without this check a missing resource could pass, because two null images compare equal.
    QVERIFY(!expected.isNull());
    auto *widget = window->findChild<QWidget *>(name);
    QVERIFY(widget);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->pixmap().toImage(), expected);
    } else {
        const QIcon icon = qobject_cast<QAbstractButton *>(widget)->icon();
        // One available size, equal to the file's, means that the next line gets the original
        // pixels and not a scaled copy.
        QCOMPARE(icon.availableSizes(), QList<QSize>{expected.size()});
        QCOMPARE(icon.pixmap(expected.size()).toImage(), expected);
    }
}

void tst_MainWindow::navigation_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("page");

    QTest::newRow("settings") << QStringList{"NavSettingsBtn"} << "SettingsMenu";
    // A second click on the button of the current page must not uncheck it or hide the page.
    QTest::newRow("settings twice") << QStringList{"NavSettingsBtn", "NavSettingsBtn"} << "SettingsMenu";
    QTest::newRow("help") << QStringList{"NavHelpBtn"} << "HelpMenu";
    QTest::newRow("help then boards") << QStringList{"NavHelpBtn", "NavMainBtn"} << "MainMenu";
    QTest::newRow("boards while shown") << QStringList{"NavMainBtn"} << "MainMenu";
}

// Clicks the row's buttons in order, then checks the pages against the last click: the expected
// page is visible with its button checked, and the other two are neither.
void tst_MainWindow::navigation()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, page);

    for (const QString &button : clicks)
        clickThroughWindow(window->findChild<QPushButton *>(button));

    const QList<QPair<QString, QString>> pages = {{"MainMenu", "NavMainBtn"},
                                                  {"SettingsMenu", "NavSettingsBtn"},
                                                  {"HelpMenu", "NavHelpBtn"}};
    for (const auto &[pageName, buttonName] : pages) {
        QCOMPARE(window->findChild<QWidget *>(pageName)->isVisible(), pageName == page);
        QCOMPARE(window->findChild<QPushButton *>(buttonName)->isChecked(), pageName == page);
    }

    // The page survives hiding and showing the whole window.
    window->hide();
    // Hiding a parent does not change a child's own shown or hidden state, so the chosen page
    // should come back without another click.
    window->show();
    QVERIFY(window->findChild<QWidget *>(page)->isVisible());
}

void tst_MainWindow::pagesMadeLaterSitInTheForm()
{
    // Visiting each page first ensures that its contents exist before their parents are looked up.
    clickThroughWindow(window->findChild<QPushButton *>("NavSettingsBtn"));
    clickThroughWindow(window->findChild<QPushButton *>("NavHelpBtn"));
    clickThroughWindow(window->findChild<QPushButton *>("NavMainBtn"));
    // Called by name through the meta-object. The call returns false if no such method can be
    // invoked, so a rename shows up here when the test runs, not when it is compiled.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "showUpdateMessage"));

    // Each widget has the parent it has in one form with the window.
    const QList<QPair<QString, QString>> parents = {{"CheckUpdates", "SettingsMenu"},
                                                    {"ClearCacheBtn", "widget"},
                                                    {"SettingsMenu", "centralwidget"},
                                                    {"HelpWidget", "HelpMenu"},
                                                    {"HelpMenu", "centralwidget"},
                                                    {"UpdateTitle", "FrameUpdater"},
                                                    {"FrameUpdater", "UpdateAdvisor"}};
    for (const auto &[child, parent] : parents) {
        QWidget *widget = window->findChild<QWidget *>(child);
        // Names the missing widget in the failure message, as this loop has no data rows to tell
        // the cases apart.
        QVERIFY2(widget, qPrintable(child));
        QCOMPARE(widget->parentWidget()->objectName(), parent);
    }
    // Stacked as in the form, bottom first: the advisor still lies above the pages made after it.
    QStringList stacking;
    // Qt keeps a widget's children in stacking order, and raise(), lower() and stackUnder()
    // reorder that list, so reading the direct children in sequence gives the order on screen from
    // the bottom up.
    const auto pages = window->findChild<QWidget *>("centralwidget")
                           ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *page : pages)
        stacking << page->objectName();
    QCOMPARE(stacking, QStringList({"SideMenu", "MainMenu", "SettingsMenu", "HelpMenu", "UpdateAdvisor"}));
}

void tst_MainWindow::newBoardReusesTheOneBoardWindow()
{
    auto *newProject = window->findChild<QToolButton *>("NewProject");
    clickThroughWindow(newProject);
    QCOMPARE(boardWindows().size(), 1);
    BoardWindow *board = boardWindows().constFirst();
    QVERIFY(board->isVisible());
    QVERIFY(!window->isVisible());
    // The board window has no parent, so deleting the home window does not delete it; cleanup()
    // has to.
    QCOMPARE(board->parent(), nullptr);

    // Back home the way the board window's exit does it, then start again.
    window->show();
    // Closed after the home window is shown, so the program is never without a visible window in
    // between.
    board->close();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    clickThroughWindow(newProject);
    // Comparing the whole list proves both points at once: it is the same object as before, and no
    // second one was made.
    QCOMPARE(boardWindows(), QList<BoardWindow *>{board});
    QVERIFY(board->isVisible());
    QVERIFY(!window->isVisible());
}

void tst_MainWindow::restoreWindowBringsBackMinimisedWindow()
{
    window->showMinimized();
    QVERIFY(window->isMinimized());
    QVERIFY(QMetaObject::invokeMethod(window.get(), "restoreWindow"));
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QVERIFY(window->isVisible());
}

void tst_MainWindow::bringForwardLeavesHiddenWindowsHidden()
{
    clickThroughWindow(window->findChild<QToolButton *>("NewProject"));
    BoardWindow *board = boardWindows().constFirst();
    // A minimised window still counts as visible in Qt. That is the difference between this half
    // of the test, where the board must be restored, and the second half, where hide() makes it
    // invisible and it must stay so.
    board->showMinimized();

    window->bringForward();
    QVERIFY(!board->isMinimized());
    QVERIFY(board->isVisible());
    QVERIFY(!window->isVisible());

    board->hide();
    window->bringForward();
    QVERIFY(!board->isVisible());
    QVERIFY(!window->isVisible());
}

// Rows combine what was on screen before with the user's answer and the state of the file. When
// readable is false the test returns before it looks at opened, so there the column is only
// descriptive.
void tst_MainWindow::openRequestedBoard_data()
{
    QTest::addColumn<QString>("before"); // "home", or the board window holding "nothing" or "a note"
    QTest::addColumn<QString>("answer"); // to the leave question; empty when none may show
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("readable");

    QTest::newRow("from home") << "home" << "" << true << true;
    QTest::newRow("over an empty board") << "nothing" << "" << true << true;
    QTest::newRow("unsaved work, Cancelar keeps it") << "a note" << "Cancelar" << false << true;
    QTest::newRow("unsaved work, No leaves it") << "a note" << "No" << true << true;
    QTest::newRow("not a board, from home") << "home" << "" << false << false;
    QTest::newRow("not a board, No leaves the board before") << "a note" << "No" << false << false;
}

// What a double-click on a board file, or a second start given one, asks of the running program.
void tst_MainWindow::openRequestedBoard()
{
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    QFETCH(bool, readable);

    const QString path = home->filePath("llegada.tbrx");
    if (readable) {
        // Works on a copy, so the shared test file is never touched and the board's name can be
        // checked against the new file name.
        QVERIFY(QFile::copy(QFINDTESTDATA("data/golden.tbrx"), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no es JSON");
    }

    BoardWindow *board = nullptr;
    QString kept;
    if (before != "home") {
        clickThroughWindow(window->findChild<QToolButton *>("NewProject"));
        board = boardWindows().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(board));
        // Adding an item straight to the scene is enough to count as unsaved work, which is what
        // brings up the leave question.
        if (before == "a note")
            boardScene(*board)->addItem(new StickyNoteItem);
        // Read before the request, so that after "Cancelar" the board can be shown to have kept
        // its name.
        kept = boardNameText(*board);
    }

    bool asked = false;
    bool warned = false;
    const auto answerWarning = [&] {
        // Checks the warning's text before accepting it, so a different message box fails the test
        // instead of being dismissed unnoticed.
        answerNextDialog<QMessageBox>([&](QMessageBox *box) {
            warned = true;
            QCOMPARE(box->text(), QStringLiteral("El archivo no tiene un formato válido."));
            box->accept();
        });
    };
    // Without a question the warning is the first box; its answer fails on any other.
    if (!readable && answer.isEmpty()) {
        // Example: "not a board, from home" has nothing to leave, so the warning is the one box to
        // answer. In "not a board, No leaves the board before" the question comes first, and its
        // handler arms the warning.
        answerWarning();
    } else {
        // Rows without an answer still arm this handler, with a wait of 500 instead of 10000: if a
        // question appears after all, asked becomes true and the comparison below fails.
        answerNextDialog<QMessageBox>([&](QMessageBox *box) {
            asked = true;
            QCOMPARE(box->text(), QStringLiteral("Hay cambios sin guardar. ¿Deseas guardar antes de salir?"));
            if (!readable)
                answerWarning();
            // The button is found by its visible text, so the rows depend on the Spanish captions.
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == answer)
                    clickThroughWindow(button);
            }
        }, answer.isEmpty() ? 500 : 10000);
    }

    // Returns only after its dialogs have been answered, which is why the answers are armed
    // beforehand and both flags can be read on the next lines.
    window->openRequestedBoard(path);
    QCOMPARE(asked, !answer.isEmpty());
    QCOMPARE(warned, !readable);

    if (!readable) {
        // Back where boards are chosen, the board that was shown already left.
        QVERIFY(window->isVisible());
        // Coming from home there may be no board window, and then the loop has nothing to check.
        // Where one exists it must be hidden and emptied, so the discarded note cannot turn up
        // again.
        for (BoardWindow *left : boardWindows()) {
            QVERIFY(!left->isVisible());
            QVERIFY(boardScene(*left)->items().isEmpty());
        }
        // The answer handlers hold references to this function's local variables, so their timers
        // are given time to finish before it returns.
        QTest::qWait(answer.isEmpty() ? 600 : 50);
        return;
    }
    // Looked up again because the pointer is still null when the row started from home.
    board = boardWindows().constFirst();
    QVERIFY(board->isVisible());
    QVERIFY(!window->isVisible());
    // After "Cancelar" the path is empty, since the board with the note was never saved to a file.
    QCOMPARE(board->filePath(), opened ? path : QString());
    QCOMPARE(boardNameText(*board), opened ? QStringLiteral("llegada.tbrx") : kept);
    if (!opened)
        QCOMPARE(boardItemCount(boardScene(*board)), 1);
    // The answering timer ends after its wait and is deleted from the event loop.
    QTest::qWait(answer.isEmpty() ? 600 : 50);
}

// A second start hands over a board while the user is answering a dialog of the running program.
void tst_MainWindow::boardRequestedDuringDialogWaitsForIt()
{
    const QString first = home->filePath("primera.tbrx");
    const QString newest = home->filePath("llegada.tbrx");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/golden.tbrx"), first));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/golden.tbrx"), newest));

    // Starts as true so that the test fails if the handler never runs; only a real check inside
    // the dialog can clear it.
    bool openedUnderDialog = true;
    // The handler runs inside the event loop of the message box opened further down, so both
    // requests arrive while that dialog is still up. It looks for a visible board before it closes
    // the box.
    answerNextDialog<QMessageBox>([&](QMessageBox *box) {
        window->openRequestedBoard(first);
        window->openRequestedBoard(newest);
        openedUnderDialog = !boardWindows().isEmpty() && boardWindows().constFirst()->isVisible();
        clickThroughWindow(box->button(QMessageBox::Ok));
    });
    QMessageBox::information(window.get(), QStringLiteral("Aviso"), QStringLiteral("Un momento"));
    QVERIFY(!openedUnderDialog);

    // Once the dialog is gone, the newest request is opened.
    QTRY_VERIFY(!boardWindows().isEmpty() && boardWindows().constFirst()->isVisible());
    BoardWindow *board = boardWindows().constFirst();
    // Both files have the same contents, so the path and the name are what tell the newer request
    // from the one it replaced.
    QCOMPARE(board->filePath(), newest);
    QCOMPARE(boardNameText(*board), QStringLiteral("llegada.tbrx"));
    QVERIFY(!window->isVisible());
}

namespace {

// A photo as wide and high as the board, in stripes of colour that no board item has.
QPixmap boardWidePhoto()
{
    QPixmap photo(1920, 1080);
    QPainter painter(&photo);
    // 1920 / 40 gives 48 stripes, which cover the whole pixmap; that matters because a new QPixmap
    // starts with undefined contents. Hues advance by 37 degrees and wrap round, so stripe 10 gets
    // 370 % 360 = 10. As 37 and 360 share no factor, no two stripes have the same hue.
    for (int x = 0; x < photo.width(); x += 40)
        painter.fillRect(x, 0, 40, photo.height(), QColor::fromHsv((x / 40) * 37 % 360, 200, 180));
    return photo;
}

// What the board window shows on screen as it was painted, with the clock's panel left out.
QImage shownBoard(BoardWindow &board)
{
    // Grabs what is on the screen instead of asking the widget to render itself. A fresh rendering
    // would hide leftovers of the earlier board, which are exactly what the test looks for.
    QImage shown = board.screen()->grabWindow(board.winId()).toImage();
    QPainter painter(&shown);
    // The clock could change between two grabs and make equal boards differ. The panel's geometry
    // is used as window coordinates, which holds as long as its parent sits at the window's top
    // left corner.
    painter.fillRect(board.findChild<QWidget *>("DateTimePanel")->geometry(), Qt::black);
    return shown;
}

} // namespace

// A board opened over a board of photos, as from the command line, shows what the same board
// opened in a fresh window shows: in the cursor tool, from its top left, nothing of the photos.
void tst_MainWindow::openOverPhotoBoardLooksAsOpenedFresh()
{
    const QString photoPath = home->filePath("fotos.tbrx");
    {
        // Kept in its own block so that this window is destroyed before the board window is looked
        // up below; otherwise constFirst() could return the writer.
        BoardWindow writer(nullptr);
        boardScene(writer)->addItem(new ResizablePixmapItem(boardWidePhoto()));
        QVERIFY(writer.writeBoardFile(photoPath));
    }
    const QString path = home->filePath("llegada.tbrx");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/golden.tbrx"), path));

    window->openRequestedBoard(photoPath);
    BoardWindow *board = boardWindows().constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(board));
    QGraphicsView *view = boardView(*board);
    // Scrolls and changes the tool on purpose, so that any state carried over to the next board
    // would show.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    clickThroughWindow(board->findChild<QPushButton *>("ModoLapiz"));
    // Waits until the photo has really been painted. If the second board were opened earlier,
    // there would be no old pixels to leave behind and the comparison would prove little.
    QTRY_VERIFY(shownBoard(*board).pixelColor(600, 400) != QColor(Qt::white));

    // Armed for the leave question and answered with "No", so the photo board is dropped without
    // saving. Whether the question appears is not checked here.
    answerNextDialog<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("No"))
                clickThroughWindow(button);
        }
    });
    window->openRequestedBoard(path);
    QCOMPARE(board->filePath(), path);
    QVERIFY(board->findChild<QPushButton *>("ModoCursor")->isChecked());
    QCOMPARE(board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Pizarra"));
    // Compared with the minimum rather than with 0, because a scroll bar's range need not start at
    // zero.
    QCOMPARE(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->minimum());
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum());

    BoardWindow fresh(nullptr);
    fresh.loadBoard(path);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    // Both windows are grabbed again at each retry, since either may still have painting to do.
    QTRY_VERIFY(shownBoard(*board) == shownBoard(fresh));
}

void tst_MainWindow::centredWindowPosition_data()
{
    // The frame includes the window's decoration, which is why it is 730 high here while the
    // window itself is 700.
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");

    // x = (1920 - 1200) / 2 = 360 and y = (1040 - 730) / 2 = 155.
    QTest::newRow("full HD") << QSize(1200, 730) << QRect(0, 0, 1920, 1040) << QPoint(360, 155);
    QTest::newRow("second screen on the right") << QSize(1200, 730) << QRect(1920, 0, 2560, 1400)
                                                << QPoint(1920 + 680, 335);
    // The same free area moved down by 40, so y becomes 40 + 155 = 195.
    QTest::newRow("task bar on top") << QSize(1200, 730) << QRect(0, 40, 1920, 1040) << QPoint(360, 195);
    // Plain centring would give x = (1024 - 1200) / 2 = -88 and y = (600 - 730) / 2 = -65. Both
    // are held at the area's top left corner, which keeps the title bar within reach.
    QTest::newRow("screen smaller than the window") << QSize(1200, 730) << QRect(0, 0, 1024, 600) << QPoint(0, 0);
    // The limit is the screen's own edge and not zero: the width does not fit, so x stays at
    // -1024, while the height does, giving y = (768 - 730) / 2 = 19.
    QTest::newRow("smaller screen on the left") << QSize(1200, 730) << QRect(-1024, 0, 1024, 768)
                                                << QPoint(-1024, 19);
}

void tst_MainWindow::centredWindowPosition()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    // The leading :: is required. Inside the class the plain name means this test slot, which
    // would hide the free function.
    QCOMPARE(::centredWindowPosition(frame, available), position);
}

// Shown again after a board, the home window is back in the middle of its screen.
void tst_MainWindow::shownCentredEveryTime()
{
    // Uses the frame's size because pos() also refers to the frame's top left corner, decoration
    // included.
    const QPoint centred = ::centredWindowPosition(window->frameGeometry().size(),
                                                   window->screen()->availableGeometry());
    QCOMPARE(window->pos(), centred);
    // Moved off centre first, so that the final check cannot pass merely because the window never
    // moved.
    window->move(centred + QPoint(137, 61));
    QCOMPARE(window->pos(), centred + QPoint(137, 61));

    clickThroughWindow(window->findChild<QToolButton *>("NewProject"));
    QVERIFY(!window->isVisible());
    BoardWindow *board = boardWindows().constFirst();
    clickThroughWindow(board->findChild<QPushButton *>("CloseBoardBtn"));
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), centred);
}

// Supplies main() with a QApplication and runs the slots. The .moc include after it brings in the
// meta-object code that a Q_OBJECT class declared in a source file needs in order to link.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
