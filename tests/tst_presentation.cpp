/*
 * Takes the board window into full-screen presentation and back, checking the window, the view,
 * the panels, the tools and the reminder that fades by itself. main() sets up an offscreen screen
 * of 1280 x 1024 before the application exists, and the expected places are worked out from that
 * screen. Tests enter through choosePresentation(), which returns once the window is full screen
 * and exposed, and leave by sending Escape through press(). Each test and data row has a board of
 * its own.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

class tst_Presentation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entersFullScreen();
    void panelsFollowTheScreen_data();
    void panelsFollowTheScreen();
    void escapeRestoresTheNormalWindow();
    void keysThatChangeNothing_data();
    void keysThatChangeNothing();
    void reminderFadesOutAfterTenSeconds();

private:
    void choosePresentation();
    void press(Qt::Key key);
    void verifyBoardFitted();
    QGraphicsView *view() const { return boardView(*board); }
    QComboBox *presentBox() const { return board->findChild<QComboBox *>("Presentar"); }
    QWidget *reminder() const { return board->findChild<QWidget *>("AdviseFS"); }
    // Needs the application but no board, so the data function can use it before init() has made
    // one.
    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    std::unique_ptr<BoardWindow> board;
};

void tst_Presentation::init()
{
    board = std::make_unique<BoardWindow>(nullptr);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
}

void tst_Presentation::cleanup()
{
    board.reset();
}

// Opens the "Presentar" box and clicks "Pantalla completa", as a user does.
void tst_Presentation::choosePresentation()
{
    QComboBox *box = presentBox();
    clickThroughWindow(box);
    QAbstractItemView *list = box->view();
    // The popup list has to be on screen before the place of its entry is asked for and clicked.
    QTRY_VERIFY(list->isVisible());
    // visualRect() answers in coordinates of the list's viewport, so the click goes to the
    // viewport and not to the list itself.
    const QPoint item = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    // A failure here returns only from this helper; the calling test goes on with its own checks.
    QTRY_VERIFY(board->isFullScreen());
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
}

// Sends the key to the window and not to a chosen widget, so Qt passes it on to whichever widget
// has the focus. The handle is asked for at each call, as a change of window flags may replace the
// native window.
void tst_Presentation::press(Qt::Key key)
{
    QTest::keyClick(board->windowHandle(), key);
}

// The whole board fills the view in one direction, with its aspect kept, centred.
void tst_Presentation::verifyBoardFitted()
{
    const QRect viewport = view()->viewport()->rect();
    const QRect shown = view()->mapFromScene(QRectF(0, 0, 1920, 1080)).boundingRect();
    // One pixel of slack on each side allows for rounding when scene corners become whole view
    // pixels. The rectangle is printed on failure.
    QVERIFY2(viewport.adjusted(-1, -1, 1, 1).contains(shown), qPrintable(QDebug::toString(shown)));
    QVERIFY(qAbs(shown.center().x() - viewport.center().x()) <= 1);
    QVERIFY(qAbs(shown.center().y() - viewport.center().y()) <= 1);
    // fitInView() leaves a margin of two pixels on each side.
    QVERIFY(shown.width() >= viewport.width() - 5 || shown.height() >= viewport.height() - 5);
    // Equal horizontal and vertical scales mean the board is not stretched.
    QCOMPARE(view()->transform().m11(), view()->transform().m22());
}

void tst_Presentation::entersFullScreen()
{
    choosePresentation();

    QVERIFY(board->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(board->size(), screenSize());
    QCOMPARE(presentBox()->currentText(), QStringLiteral("Pantalla completa"));

    QGraphicsView *boardView = view();
    QCOMPARE(boardView->geometry(), QRect(QPoint(0, 0), screenSize()));
    QCOMPARE(boardView->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(boardView->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    verifyBoardFitted();
    // A failed check in verifyBoardFitted() leaves only that helper, so the test has to stop here
    // by itself.
    if (QTest::currentTestFailed())
        return;

    QVERIFY(reminder()->isVisible());
    QCOMPARE(reminder()->pos(), QPoint(290, 10));
    auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(reminder()->graphicsEffect());
    QVERIFY(opacity);
    // Waits for full opacity, which the reminder may not have reached yet when the window is
    // already up.
    QTRY_COMPARE(opacity->opacity(), 1.0);
}

void tst_Presentation::panelsFollowTheScreen_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QPoint>("presenting");
    QTest::addColumn<QPoint>("restored");

    const int w = screenSize().width();
    const int h = screenSize().height();
    // With a height of 1024 the whole-number division gives (1024 - 325) / 2 = 349. Back in the
    // window of 700 the expected place is 188, that is 187.5 rounded up, so this formula would not
    // give the restored value.
    QTest::newRow("tools") << "ToolPanel" << QPoint(10, (h - 325) / 2) << QPoint(10, 188);
    QTest::newRow("exit") << "ExitPanel" << QPoint(10, h - 35 - 10) << QPoint(10, 655);
    QTest::newRow("name") << "MainPanel" << QPoint(10, 10) << QPoint(10, 10);
    QTest::newRow("account") << "AccountPanel" << QPoint(w - 200 - 10, 10) << QPoint(990, 10);
    // Left of the account panel: 1280 - 200 - 10 - 5 - 35 = 1030 on this screen, and 1200 - 250 =
    // 950 in the normal window.
    QTest::newRow("export") << "SharePanel" << QPoint(w - 200 - 10 - 5 - 35, 10) << QPoint(950, 10);
    QTest::newRow("clock") << "DateTimePanel" << QPoint(w - 200 - 10, h - 35 - 10)
                           << QPoint(990, 655);
    QTest::newRow("reminder") << "AdviseFS" << QPoint(290, 10) << QPoint(290, 10);
}

void tst_Presentation::panelsFollowTheScreen()
{
    QFETCH(QString, panel);
    QFETCH(QPoint, presenting);
    QFETCH(QPoint, restored);

    auto *widget = board->findChild<QWidget *>(panel);
    QVERIFY(widget);
    choosePresentation();
    // Compared at once, without waiting: the panel must be in place by the time
    // choosePresentation() returns.
    QCOMPARE(widget->pos(), presenting);
    press(Qt::Key_Escape);
    QCOMPARE(widget->pos(), restored);
}

void tst_Presentation::escapeRestoresTheNormalWindow()
{
    // The user has scrolled the board before presenting: leaving gives that view back.
    const QPoint scrolled(300, 200);
    view()->horizontalScrollBar()->setValue(scrolled.x());
    view()->verticalScrollBar()->setValue(scrolled.y());
    const QTransform scale = view()->transform();
    choosePresentation();
    // Another tool is chosen while presenting, so that the checks below show that leaving brings
    // the cursor tool back.
    clickThroughWindow(board->findChild<QPushButton *>("ModoLapiz"));
    QCOMPARE(board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Lápiz"));

    press(Qt::Key_Escape);

    QVERIFY(!board->isFullScreen());
    QVERIFY(!board->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(board->size(), QSize(1200, 700));
    // Equal minimum and maximum sizes keep the normal window at a fixed size, a limit that has to
    // be back after full screen.
    QCOMPARE(board->minimumSize(), QSize(1200, 700));
    QCOMPARE(board->maximumSize(), QSize(1200, 700));
    QCOMPARE(board->frameGeometry().center(),
             QGuiApplication::primaryScreen()->geometry().center());
    QVERIFY(!reminder()->isVisible());

    QGraphicsView *boardView = view();
    QCOMPARE(boardView->size(), QSize(1200, 700));
    QCOMPARE(boardView->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(boardView->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(boardView->scene()->sceneRect(), QRectF(0, 0, 1920, 1080));
    QCOMPARE(boardView->transform(), scale);
    // The scroll values are checked apart from the transform, which holds the scale but not the
    // scroll position.
    QCOMPARE(boardView->horizontalScrollBar()->value(), scrolled.x());
    QCOMPARE(boardView->verticalScrollBar()->value(), scrolled.y());
    QVERIFY(boardView->horizontalScrollBar()->isVisible());

    QCOMPARE(board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Pizarra"));
    QVERIFY(board->findChild<QPushButton *>("ModoCursor")->isChecked());
    QVERIFY(!board->findChild<QPushButton *>("ModoLapiz")->isChecked());
    QCOMPARE(boardView->cursor().shape(), Qt::ArrowCursor);
    // With no current entry the box shows its placeholder again.
    QCOMPARE(presentBox()->currentIndex(), -1);
    QCOMPARE(presentBox()->placeholderText(), QStringLiteral("Presentar..."));

    // Presenting a second time shows that leaving put everything back in a state from which it can
    // be entered again.
    choosePresentation();
    QCOMPARE(board->size(), screenSize());
    QVERIFY(reminder()->isVisible());
}

void tst_Presentation::keysThatChangeNothing_data()
{
    QTest::addColumn<bool>("presenting");
    QTest::addColumn<Qt::Key>("key");

    QTest::newRow("Esc in the normal window") << false << Qt::Key_Escape;
    QTest::newRow("a letter while presenting") << true << Qt::Key_A;
    QTest::newRow("Return while presenting") << true << Qt::Key_Return;
}

void tst_Presentation::keysThatChangeNothing()
{
    QFETCH(bool, presenting);
    QFETCH(Qt::Key, key);

    if (presenting)
        choosePresentation();
    // Leaving a presentation goes back to the cursor tool, so with the pencil chosen the title at
    // the end also reveals a key that wrongly did so.
    clickThroughWindow(board->findChild<QPushButton *>("ModoLapiz"));
    const QSize size = board->size();
    const QPoint tools = board->findChild<QWidget *>("ToolPanel")->pos();
    const int boxIndex = presentBox()->currentIndex();

    press(key);

    // The flag of the row is also the expected result: the window must stay in the mode it was in
    // before the key.
    QCOMPARE(board->isFullScreen(), presenting);
    QCOMPARE(board->windowFlags().testFlag(Qt::FramelessWindowHint), presenting);
    QCOMPARE(board->size(), size);
    QCOMPARE(board->findChild<QWidget *>("ToolPanel")->pos(), tools);
    QCOMPARE(reminder()->isVisible(), presenting);
    QCOMPARE(presentBox()->currentIndex(), boxIndex);
    QCOMPARE(board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Lápiz"));
}

void tst_Presentation::reminderFadesOutAfterTenSeconds()
{
    // Started before entering, so the time counted is never shorter than the time the reminder has
    // been up.
    QElapsedTimer sinceEntering;
    sinceEntering.start();
    choosePresentation();
    QVERIFY(reminder()->isVisible());

    // Timers never fire early, so at nine seconds the reminder is surely still up.
    QTest::qWait(qMax<qint64>(0, 9000 - sinceEntering.elapsed()));
    QVERIFY(reminder()->isVisible());
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(reminder()->graphicsEffect())->opacity(), 1.0);
    // Covers the rest of the ten seconds and the fade after them, with room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!reminder()->isVisible(), 6000);
    // Only the reminder goes away; the presentation itself stays.
    QVERIFY(board->isFullScreen());
}

// Written out in place of QTEST_MAIN because the platform has to be chosen before QApplication is
// constructed, which is when Qt reads the variable.
int main(int argc, char *argv[])
{
    // A screen larger than the normal window, so that it can be centred, and of another shape
    // than the board, so that fitting the board to it shows.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "5:4", "width": 1280, "height": 1024}]})") < 0)
        return 1;
    // Closing writes out what is still buffered, so the platform plugin finds the whole file.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());

    QApplication app(argc, argv);
    // Made after the application and destroyed before it, as the widgets it holds need a living
    // QApplication.
    tst_Presentation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_presentation.moc"
