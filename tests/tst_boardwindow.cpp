/*
 * Drives a shown BoardWindow and checks what its user meets: the fixed layout, the tool buttons,
 * the project name label and the clock. init() and cleanup() give each test, and each data row, a
 * window of its own, so no state carries over. The tests find widgets by object name, which makes
 * those names part of what is checked here. Tool tests press buttons with click() and read the
 * outcome with checkedTools(). The macro has to be defined before a header brings in Qt Test,
 * which reads it while being compiled.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "userinput.h"

#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// checkedTools() reports names in this order. Undo and redo are absent because they are not
// checkable.
const QStringList toolButtons = {"ModoCursor", "ModoPostIt", "ModoLapiz",
                                 "ModoLinea", "ModoImagen", "ModoBorrador"};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counting starts here, so paints already delivered are left out. The widget is not owned.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on; true would keep the widget from painting.
        return false;
    }
};
}

class tst_BoardWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction();
    void layout_data();
    void layout();
    void modeButtons_data();
    void modeButtons();
    void activeToolClickedAgainStaysChecked();
    void penThenEraser();
    void nameLabelText_data();
    void nameLabelText();
    void nameLabelWithoutFile();
    void nameLabelElidesLongName_data();
    void nameLabelElidesLongName();
    void selectionMarksModified();
    void clockText();
    void clockTicksWhileHidden();
    void clockTickRepaintsOnlyTheClock();

private:
    void click(const QString &name);
    QStringList checkedTools() const;

    std::unique_ptr<BoardWindow> board;
};

// Runs before every test function and data row. When the window is not exposed in time, the check
// fails and Qt Test skips the test function.
void tst_BoardWindow::init()
{
    board = std::make_unique<BoardWindow>(nullptr);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
}

void tst_BoardWindow::cleanup()
{
    // Without this, init() would construct the next window before the assignment destroyed the old
    // one, and two would exist at once.
    board.reset();
}

void tst_BoardWindow::click(const QString &name)
{
    auto *button = board->findChild<QPushButton *>(name);
    // A failed check returns only from this helper: the test is recorded as failed, but its caller
    // carries on.
    QVERIFY(button);
    clickThroughWindow(button);
}

// Collects all checked tools rather than the first, so comparing the result with a list of one
// name also proves that no other tool is checked.
QStringList tst_BoardWindow::checkedTools() const
{
    QStringList checked;
    for (const QString &name : toolButtons) {
        if (board->findChild<QPushButton *>(name)->isChecked())
            checked << name;
    }
    return checked;
}

void tst_BoardWindow::construction()
{
    QCOMPARE(board->objectName(), QStringLiteral("BoardWindow"));
    QCOMPARE(board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Pizarra"));
    // Equal minimum and maximum sizes fix the window at 1200 by 700, which is what lets layout()
    // expect exact rectangles.
    QCOMPARE(board->minimumSize(), QSize(1200, 700));
    QCOMPARE(board->maximumSize(), QSize(1200, 700));
    QCOMPARE(board->focusPolicy(), Qt::NoFocus);
    const Qt::WindowFlags flags = board->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    // A default-constructed QLocale is the application's default, so this checks process-wide
    // state, not a property of the window.
    QCOMPARE(QLocale().name(), QStringLiteral("es_MX"));

    auto *view = board->findChild<QGraphicsView *>("PizarraMain");
    QVERIFY(view->scene());
    QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, 1920, 1080));
    // As a child of the window the scene is deleted along with it.
    QCOMPARE(view->scene()->parent(), board.get());
    QVERIFY(view->renderHints().testFlag(QPainter::Antialiasing));
    QVERIFY(view->testAttribute(Qt::WA_MouseTracking));
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);

    QVERIFY(!board->findChild<QWidget *>("AdviseFS")->isVisible());
    QCOMPARE(checkedTools(), QStringList{"ModoCursor"});
    QVERIFY(!board->findChild<QPushButton *>("ModoDeshacer")->isCheckable());
    QVERIFY(!board->findChild<QPushButton *>("ModoRehacer")->isCheckable());

    auto *present = board->findChild<QComboBox *>("Presentar");
    QCOMPARE(present->count(), 1);
    QCOMPARE(present->itemText(0), QStringLiteral("Pantalla completa"));
    // With no entry current the combo box shows its placeholder text.
    QCOMPARE(present->currentIndex(), -1);
    QCOMPARE(present->placeholderText(), QStringLiteral("Presentar..."));
}

// Geometry is relative to the widget's parent, so (0, 0) need not be the window's corner. In a
// parent of 1200 by 700 the clock panel ends at 990 + 200 = 1190 and 655 + 35 = 690, 10 pixels
// short of both edges.
void tst_BoardWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("view") << "PizarraMain" << QRect(0, 0, 1200, 700);
    QTest::newRow("name panel") << "MainPanel" << QRect(10, 10, 270, 35);
    QTest::newRow("name label") << "NombreProyectoTxt" << QRect(45, 7, 213, 20);
    QTest::newRow("reminder") << "AdviseFS" << QRect(290, 10, 480, 35);
    QTest::newRow("account panel") << "AccountPanel" << QRect(990, 10, 200, 35);
    QTest::newRow("save") << "GuardarComo" << QRect(160, 0, 35, 35);
    QTest::newRow("export panel") << "SharePanel" << QRect(950, 10, 35, 35);
    QTest::newRow("export") << "Compartir" << QRect(0, 0, 35, 35);
    QTest::newRow("tool panel") << "ToolPanel" << QRect(10, 188, 35, 325);
    QTest::newRow("redo") << "ModoRehacer" << QRect(0, 285, 35, 35);
    QTest::newRow("exit panel") << "ExitPanel" << QRect(10, 655, 35, 35);
    QTest::newRow("clock panel") << "DateTimePanel" << QRect(990, 655, 200, 35);
    QTest::newRow("clock") << "FechaHoraTxt" << QRect(10, 7, 180, 20);
}

void tst_BoardWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto *widget = board->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

void tst_BoardWindow::modeButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Qt::CursorShape>("cursor");

    QTest::newRow("note") << "ModoPostIt" << "Orvek Tablora - Modo PostIt de cuadro de texto"
                          << Qt::IBeamCursor;
    QTest::newRow("pen") << "ModoLapiz" << "Orvek Tablora - Modo Lápiz" << Qt::CrossCursor;
    QTest::newRow("line") << "ModoLinea" << "Orvek Tablora - Modo Linea" << Qt::CrossCursor;
    QTest::newRow("eraser") << "ModoBorrador" << "Orvek Tablora - Modo Borrador"
                            << Qt::PointingHandCursor;
    QTest::newRow("cursor") << "ModoCursor" << "Orvek Tablora - Modo Pizarra" << Qt::ArrowCursor;
}

// The first click goes to ModoLinea, or to ModoLapiz in the row that tests ModoLinea itself. The
// last check then shows that the earlier tool was released.
void tst_BoardWindow::modeButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(Qt::CursorShape, cursor);

    // Start from another tool so that each row shows a real switch.
    click(button == "ModoLinea" ? "ModoLapiz" : "ModoLinea");
    click(button);
    QCOMPARE(board->windowTitle(), title);
    QCOMPARE(board->findChild<QGraphicsView *>("PizarraMain")->cursor().shape(), cursor);
    QCOMPARE(checkedTools(), QStringList{button});
}

// A plain checkable button would switch off on the second click and leave no tool chosen. Both the
// tool active from the start and one picked later are tried.
void tst_BoardWindow::activeToolClickedAgainStaysChecked()
{
    click("ModoCursor");
    QCOMPARE(checkedTools(), QStringList{"ModoCursor"});
    click("ModoPostIt");
    click("ModoPostIt");
    QCOMPARE(checkedTools(), QStringList{"ModoPostIt"});
}

void tst_BoardWindow::penThenEraser()
{
    click("ModoLapiz");
    click("ModoBorrador");
    QCOMPARE(checkedTools(), QStringList{"ModoBorrador"});
}

void tst_BoardWindow::nameLabelText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("text");

    QTest::newRow("modified") << "C:/Pizarras/Clase.tbrx" << true << "Clase.tbrx* (Sin guardar)";
    QTest::newRow("saved") << "C:/Pizarras/Clase.tbrx" << false << "Clase.tbrx";
    QTest::newRow("no extension") << "/home/ana/notas" << false << "notas";
}

void tst_BoardWindow::nameLabelText()
{
    QFETCH(QString, path);
    QFETCH(bool, modified);
    QFETCH(QString, text);
    // A free function of path and flag: it drops the folders, keeps any extension and knows
    // nothing of the label's width.
    QCOMPARE(projectNameLabelText(path, modified), text);
}

// With no file loaded the label keeps its default name, and the modified flag adds no marker to
// it.
void tst_BoardWindow::nameLabelWithoutFile()
{
    auto *label = board->findChild<QLabel *>("NombreProyectoTxt");
    QCOMPARE(label->text(), QStringLiteral("Pizarra1.trbx"));
    board->setModified(true);
    QCOMPARE(label->text(), QStringLiteral("Pizarra1.trbx"));
    board->setModified(false);
    QCOMPARE(label->text(), QStringLiteral("Pizarra1.trbx"));
}

void tst_BoardWindow::nameLabelElidesLongName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modified");

    const QString longName = QStringLiteral("Planeación del curso de matemáticas, segundo semestre 2026.tbrx");
    QTest::newRow("long, modified") << longName << true;
    QTest::newRow("long, saved") << longName << false;
    QTest::newRow("short, modified") << QStringLiteral("Clase.tbrx") << true;
}

// However long the file name, the label shows its start, its end and the whole marker.
void tst_BoardWindow::nameLabelElidesLongName()
{
    QFETCH(QString, name);
    QFETCH(bool, modified);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // The file has to exist before loadBoard() can give the board its name. The flag is set last
    // so that the row's value holds whatever loading did to it.
    QVERIFY(board->writeBoardFile(path));
    board->loadBoard(path);
    board->setModified(modified);

    auto *label = board->findChild<QLabel *>("NombreProyectoTxt");
    const QString text = label->text();
    const QString marker = modified ? QStringLiteral("* (Sin guardar)") : QString();
    const QString full = name + marker;
    QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(), qPrintable(text));
    // Whether the name fits depends on the font of the machine, so the measured width decides, not
    // the row. A text that fits must appear uncut.
    if (label->fontMetrics().horizontalAdvance(full) <= label->contentsRect().width()) {
        QCOMPARE(text, full);
        return;
    }
    // The cut falls in the middle: the long, modified row must start with "Pla", contain the
    // ellipsis character and end with ".tbrx* (Sin guardar)".
    QVERIFY2(text.endsWith(QStringLiteral(".tbrx") + marker), qPrintable(text));
    QVERIFY2(text.startsWith(name.left(3)), qPrintable(text));
    QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
}

void tst_BoardWindow::selectionMarksModified()
{
    QGraphicsScene *scene = board->findChild<QGraphicsView *>("PizarraMain")->scene();
    auto *item = scene->addRect(0, 0, 50, 50);
    // Items are not selectable by default, and setSelected(true) would then have no effect.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    // Adding the item must not have set the mark already, or the next check would prove nothing
    // about selection.
    QVERIFY(!board->isModified());

    item->setSelected(true);
    QVERIFY(board->isModified());
    // Clearing the selection does not undo the mark.
    item->setSelected(false);
    QVERIFY(board->isModified());
}

// Covers both ends of the 12-hour clock: 14:07:09 reads 02:07:09, and one second past midnight
// reads 12:00:01, not 00:00:01. The AM and PM texts come from the locale, as their spelling there
// can vary.
void tst_BoardWindow::clockText()
{
    const QLocale locale(QLocale::Spanish, QLocale::Mexico);
    const QDateTime afternoon(QDate(2025, 3, 5), QTime(14, 7, 9));
    QCOMPARE(boardClockText(locale, afternoon),
             QStringLiteral("05/03/2025 - 02:07:09 ") + locale.pmText().toUpper());
    const QDateTime morning(QDate(2025, 12, 31), QTime(0, 0, 1));
    QCOMPARE(boardClockText(locale, morning),
             QStringLiteral("31/12/2025 - 12:00:01 ") + locale.amText().toUpper());
}

void tst_BoardWindow::clockTicksWhileHidden()
{
    auto *clock = board->findChild<QLabel *>("FechaHoraTxt");
    QVERIFY(!clock->text().isEmpty());
    board->hide();
    // Taken after hiding, so the change awaited has to happen while the window is hidden. The text
    // includes seconds, so it can differ within the 3 seconds allowed.
    const QString before = clock->text();
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != before, 3000);
}

void tst_BoardWindow::clockTickRepaintsOnlyTheClock()
{
    // Ticks of its own would change the text between the two pictures compared.
    for (QTimer *timer : board->findChildren<QTimer *>())
        timer->stop();
    auto *clock = board->findChild<QLabel *>("FechaHoraTxt");
    QWidget *viewport = board->findChild<QGraphicsView *>("PizarraMain")->viewport();
    // The event filter installed last runs first, so the counter sees a paint even if an earlier
    // filter consumes it.
    PaintCounter clockPaints(clock);
    PaintCounter boardPaints(viewport);
    clock->setText(QStringLiteral("01/02/2025 - 03:04:05 AM"));
    QTRY_VERIFY(clockPaints.count > 0);
    // Checked only once the clock has painted; before that a count of zero would say nothing.
    QCOMPARE(boardPaints.count, 0);

    // It looks as the plain transparent label over its panel and the board does.
    auto shot = [this] { return board->screen()->grabWindow(board->winId()).toImage(); };
    const QImage alone = shot();
    // Turns the clock back into an ordinary label, for which Qt first paints what lies beneath.
    // The picture taken before this is the one under test, the next one the reference.
    clock->removeEventFilter(board.get());
    clock->setAttribute(Qt::WA_OpaquePaintEvent, false);
    board->repaint();
    // Confirms that the board beneath was painted anew for the reference. repaint() works at once,
    // so the comparison needs no retries.
    QVERIFY(boardPaints.count > 0);
    QCOMPARE(shot(), alone);
}

QTEST_MAIN(tst_BoardWindow)
#include "tst_boardwindow.moc"
