/*
 * Runs the board window through its keyboard shortcuts and checks what each leaves behind in the
 * title, tool buttons, scene, zoom, window state and saved file. Every test gets a fresh home and
 * its own BoardDriver, which also works the mouse. Keys go to the board's native window, so
 * shortcut handling and keyboard focus decide who receives them. Functions ending in _data fill
 * the rows that the test of the same name fetches. The define has to come before the test headers,
 * which read it when they are included.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "userinput.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Clicks at these viewport points lie on open board, clear of the floating panels.
const QPoint openBoard(640, 380);

// Returns the first text child, or nullptr when there is none, so the caller has to check the
// result before using it.
QGraphicsTextItem *noteText(StickyNoteItem *note)
{
    for (QGraphicsItem *child : note->childItems()) {
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(child))
            return text;
    }
    return nullptr;
}

} // namespace

class tst_BoardKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolKeys_data();
    void toolKeys();
    void imageKeyOpensItsDialog();
    void undoAndRedoKeys_data();
    void undoAndRedoKeys();
    void emptyHistoryKeysDoNothing();
    void selectAllThenEscape();
    void escapeEndsTheStrokeFirst();
    void escapeLeavesPresentationLast();
    void presentKey();
    void zoomKeys_data();
    void zoomKeys();
    void saveKeys();
    void keysInNoteTextType();
    void noKeyActsBehindMenuOrDialog_data();
    void noKeyActsBehindMenuOrDialog();

private:
    void keys(const QKeySequence &sequence) const;
    StickyNoteItem *addNote(QPoint at) const;
    QGraphicsView *view() const { return d->view(); }
    double zoom() const { return view()->transform().m11(); }

    // Declared before the driver, so that even without cleanup() the board would be destroyed
    // first and its home directory after it.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<BoardDriver> d;
};

void tst_BoardKeys::init()
{
    // The home has to be in place before the driver creates the board, so that the board starts
    // out in it.
    home = freshHome();
    QVERIFY(home && home->isValid());
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
}

void tst_BoardKeys::cleanup()
{
    // The board goes first, while its home directory still exists.
    d.reset();
    home.reset();
}

// Presses and releases only the first combination of the sequence; a shortcut of several strokes
// would lose the rest. The key is sent to the window and not to a chosen widget, which lets the
// tests see whether a shortcut, a text being edited or nothing at all takes it.
void tst_BoardKeys::keys(const QKeySequence &sequence) const
{
    const QKeyCombination combination = sequence[0];
    QTest::keyClick(d->board->windowHandle(), combination.key(), combination.keyboardModifiers());
}

// Puts a note straight into the scene, without touching the current tool. The point is in viewport
// pixels and is converted to scene coordinates. The scene takes ownership, so callers must not
// delete the returned note.
StickyNoteItem *tst_BoardKeys::addNote(QPoint at) const
{
    auto *note = new StickyNoteItem;
    note->setPos(d->scenePoint(at));
    d->scene()->addItem(note);
    return note;
}

void tst_BoardKeys::toolKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("N note") << QKeySequence(Qt::Key_N) << "ModoPostIt"
                            << "Orvek Tablora - Modo PostIt de cuadro de texto" << "Agregar nota (N)";
    QTest::newRow("P pen") << QKeySequence(Qt::Key_P) << "ModoLapiz" << "Orvek Tablora - Modo Lápiz"
                           << "Modo lápiz (P)";
    QTest::newRow("L line") << QKeySequence(Qt::Key_L) << "ModoLinea" << "Orvek Tablora - Modo Linea"
                            << "Insertar línea (L)";
    QTest::newRow("E eraser") << QKeySequence(Qt::Key_E) << "ModoBorrador" << "Orvek Tablora - Modo Borrador"
                              << "Cambiar a modo borrador (E)";
    QTest::newRow("V cursor") << QKeySequence(Qt::Key_V) << "ModoCursor" << "Orvek Tablora - Modo Pizarra"
                              << "Modo cursor (V)";
}

void tst_BoardKeys::toolKeys()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, tooltip);

    // From another tool, so that V too has something to change.
    d->click("ModoLinea");
    // The L row needs another start: the pen is chosen after the line tool, so that L has to
    // switch back to it.
    if (button == "ModoLinea")
        d->click("ModoLapiz");
    keys(key);
    QCOMPARE(d->board->windowTitle(), title);
    const QStringList tools = {"ModoCursor", "ModoPostIt", "ModoLapiz", "ModoLinea", "ModoImagen", "ModoBorrador"};
    // Exactly one button may be checked. The image button is in the list too, although no row here
    // chooses it, so it must stay unchecked throughout.
    for (const QString &name : tools)
        QCOMPARE(d->button(qPrintable(name))->isChecked(), name == button);
    QCOMPARE(d->button(qPrintable(button))->toolTip(), tooltip);
}

void tst_BoardKeys::imageKeyOpensItsDialog()
{
    QCOMPARE(d->button("ModoImagen")->toolTip(), QStringLiteral("Insertar imagen (I)"));
    bool opened = false;
    // The answer is set up before the key is pressed, because the flag is checked as soon as
    // keys() returns, with no waiting.
    answerNextDialog<QFileDialog>([&opened](QFileDialog *dialog) {
        opened = true;
        dialog->reject();
    });
    keys(QKeySequence(Qt::Key_I));
    QVERIFY(opened);
    QVERIFY(d->inCursorTool());
}

void tst_BoardKeys::undoAndRedoKeys_data()
{
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

void tst_BoardKeys::undoAndRedoKeys()
{
    QFETCH(QKeySequence, redo);

    QCOMPARE(d->button("ModoDeshacer")->toolTip(), QStringLiteral("Deshacer cambios (Ctrl+Z)"));
    QCOMPARE(d->button("ModoRehacer")->toolTip(), QStringLiteral("Rehacer cambios (Ctrl+Y)"));
    // The board's first state is where the history starts, so the line to undo is the second.
    for (int row : {0, 1}) {
        d->click("ModoLinea");
        // Both lines end at viewport point (720, 420) but start at (640, 380) and (640, 480), so
        // the start tells them apart.
        d->drag(openBoard + QPoint(0, 100 * row), {openBoard + QPoint(80, 40)});
    }
    QCOMPARE(d->itemsOf<ArrowLineItem>().size(), 2);

    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(d->itemsOf<ArrowLineItem>().size(), 1);
    keys(redo);
    QCOMPARE(d->itemsOf<ArrowLineItem>().size(), 2);
    // Counting two lines would not show which one came back. The first item listed must be the
    // redone one, from (640, 480) to (720, 420).
    QCOMPARE(d->itemsOf<ArrowLineItem>().constFirst()->line(),
             QLineF(d->scenePoint(openBoard + QPoint(0, 100)), d->scenePoint(openBoard + QPoint(80, 40))));
}

void tst_BoardKeys::emptyHistoryKeysDoNothing()
{
    // The note is the witness: an undo that went too far would remove it and change the count.
    // History and modified mark are cleared after it is added, so that its own arrival does not
    // count as a change.
    addNote(openBoard);
    d->board->clearHistory();
    d->board->setModified(false);
    // Nothing to undo or redo, nothing to select or clear: no message, no change, no mark.
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y),
                                    QKeySequence(Qt::Key_Escape)}) {
        keys(key);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
        QVERIFY(!d->board->isModified());
    }
}

void tst_BoardKeys::selectAllThenEscape()
{
    StickyNoteItem *note = addNote(openBoard);
    auto *line = new ArrowLineItem(d->scenePoint(openBoard + QPoint(0, 150)),
                                   d->scenePoint(openBoard + QPoint(100, 150)));
    d->scene()->addItem(line);
    auto *stroke = new FreeDrawItem;
    d->scene()->addItem(stroke);

    keys(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The stroke cannot be selected, and the note's text goes with its note.
    QCOMPARE(d->scene()->selectedItems().size(), 2);
    QVERIFY(note->isSelected() && line->isSelected());
    QVERIFY(d->board->isModified());

    keys(QKeySequence(Qt::Key_Escape));
    QVERIFY(d->scene()->selectedItems().isEmpty());
    // Esc drops the selection and nothing else: note, line and stroke are all still on the board.
    QCOMPARE(boardItemCount(d->scene()), 3);
}

void tst_BoardKeys::escapeEndsTheStrokeFirst()
{
    // The note lies 300 pixels to the left of the stroke, out of the pen's way.
    StickyNoteItem *note = addNote(openBoard + QPoint(-300, 0));
    d->click("ModoLapiz");
    d->press(openBoard);
    d->move(openBoard + QPoint(40, 0));
    // Selected from code while the mouse button is still down, so that Esc has two things it could
    // end.
    note->setSelected(true);
    keys(QKeySequence(Qt::Key_Escape));
    // The stroke stays as drawn so far and further moves no longer add to it.
    d->move(openBoard + QPoint(80, 60));
    d->release(openBoard + QPoint(80, 60));
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
    const QRectF drawn = d->itemsOf<FreeDrawItem>().constFirst()->path().boundingRect();
    // The stroke ran level from (640, 380) to (680, 380). Had the later move to (720, 440) been
    // added, the height would no longer be zero and the width would be that of 80 pixels, not 40.
    QCOMPARE(drawn.height(), 0.0);
    QCOMPARE(drawn.width(), d->scenePoint(openBoard + QPoint(40, 0)).x() - d->scenePoint(openBoard).x());
    // The first Esc went to the stroke; the selection waits for the next.
    QVERIFY(note->isSelected());
    keys(QKeySequence(Qt::Key_Escape));
    QVERIFY(!note->isSelected());
}

void tst_BoardKeys::escapeLeavesPresentationLast()
{
    StickyNoteItem *note = addNote(openBoard);
    keys(QKeySequence(Qt::Key_F5));
    // The change to full screen may arrive through later events, so the test waits for it instead
    // of checking once.
    QTRY_VERIFY(d->board->isFullScreen());
    note->setSelected(true);
    keys(QKeySequence(Qt::Key_Escape));
    // With a selection and a presentation both active, the first Esc may clear only the selection;
    // the second one leaves full screen.
    QVERIFY(!note->isSelected());
    QVERIFY(d->board->isFullScreen());
    keys(QKeySequence(Qt::Key_Escape));
    QTRY_VERIFY(!d->board->isFullScreen());
    QCOMPARE(d->board->size(), QSize(1200, 700));
}

void tst_BoardKeys::presentKey()
{
    keys(QKeySequence(Qt::Key_F5));
    QTRY_VERIFY(d->board->isFullScreen());
    QVERIFY(d->board->findChild<QWidget *>("AdviseFS")->isVisible());
    // Again while presenting: nothing more happens.
    keys(QKeySequence(Qt::Key_F5));
    QVERIFY(d->board->isFullScreen());
    QCOMPARE(d->board->findChild<QComboBox *>("Presentar")->currentIndex(), 0);
}

// Each row presses the keys in "before", then "key", and gives the expected scale and the text of
// the zoom button. The steps before Ctrl+0 and Ctrl+1 move the zoom away from the expected result,
// so that those keys have something to change.
void tst_BoardKeys::zoomKeys_data()
{
    QTest::addColumn<QList<QKeySequence>>("before");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("figure");

    // The whole 1920 x 1080 board in the 1200 x 700 view: 1200 / 1920.
    const QKeySequence in(Qt::CTRL | Qt::Key_Plus);
    const QKeySequence out(Qt::CTRL | Qt::Key_Minus);
    const QList<QKeySequence> none;
    // The height would allow 700 / 1080, about 0.648, so the smaller ratio of the width decides.
    // The button shows 62 for 62.5.
    QTest::newRow("Ctrl+0 fits") << QList<QKeySequence>{in} << QKeySequence(Qt::CTRL | Qt::Key_0) << 0.625 << "62 %";
    QTest::newRow("Ctrl+1 100 %") << QList<QKeySequence>{out, out} << QKeySequence(Qt::CTRL | Qt::Key_1) << 1.0
                                  << "100 %";
    QTest::newRow("Ctrl++") << none << in << 1.25 << "125 %";
    // On many keyboards plus is the shifted equals key, so Ctrl+= has to zoom in without Shift.
    QTest::newRow("Ctrl+=") << none << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 1.25 << "125 %";
    QTest::newRow("Ctrl+-") << none << out << 0.8 << "80 %";
    // At a factor of 1.25 a step, seven steps from 1.0 would reach about 4.77, so the zoom is
    // already held at 4.0 when the tested key comes. Downwards, seven steps of 0.8 would give
    // about 0.21, below the 0.25 limit.
    QTest::newRow("Ctrl++ at the top") << QList<QKeySequence>(7, in) << in << 4.0 << "400 %";
    QTest::newRow("Ctrl+- at the bottom") << QList<QKeySequence>(7, out) << out << 0.25 << "25 %";
}

void tst_BoardKeys::zoomKeys()
{
    QFETCH(QList<QKeySequence>, before);
    QFETCH(QKeySequence, key);
    QFETCH(double, after);
    QFETCH(QString, figure);

    QCOMPARE(d->board->findChild<QPushButton *>("ZoomTxt")->text(), QStringLiteral("100 %"));
    for (const QKeySequence &step : before)
        keys(step);
    keys(key);
    QCOMPARE(zoom(), after);
    // The vertical scale must match the horizontal one, or the board would look stretched.
    QCOMPARE(view()->transform().m22(), after);
    QCOMPARE(d->board->findChild<QPushButton *>("ZoomTxt")->text(), figure);
}

void tst_BoardKeys::saveKeys()
{
    const QString first = home->filePath("Clase.tbrx");
    answerNextDialog<QFileDialog>([&first](QFileDialog *dialog) { typeIntoFileDialog(dialog, first); });
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QTRY_VERIFY(QFileInfo::exists(first));
    QCOMPARE(d->board->filePath(), first);
    QCOMPARE(d->button("GuardarComo")->toolTip(), QStringLiteral("Guardar pizarra (Ctrl+Shift+S)"));

    // With a file, Ctrl+S writes it without asking.
    addNote(openBoard);
    // The scene reports its changes only when the event loop runs, so the modified mark is waited
    // for.
    QTRY_VERIFY(d->board->isModified());
    // The offscreen platform gives the focus back to no window once the dialog is gone.
    d->board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d->board.get()));
    // Taken while the file still holds the board without the note; the second save must make it
    // larger.
    const qint64 emptySize = QFileInfo(first).size();
    keys(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!d->board->isModified());
    QVERIFY(QFileInfo(first).size() > emptySize);
}

void tst_BoardKeys::keysInNoteTextType()
{
    StickyNoteItem *note = addNote(openBoard);
    d->board->clearHistory();
    d->clickAt(d->viewportPoint(note->pos() + QPointF(30, 20)));
    QGraphicsTextItem *text = noteText(note);
    QVERIFY(text && text->hasFocus());

    // Select all and undo act on the text, not on the board.
    keys(QKeySequence(Qt::CTRL | Qt::Key_A));
    QTest::keyClicks(view(), QStringLiteral("vnplie ve"));
    QCOMPARE(note->getText(), QStringLiteral("vnplie ve"));
    QVERIFY(d->inCursorTool());
    QVERIFY(!note->isSelected());
    // Here Ctrl+A selects the typed text, so "x" replaces all of it, and a single Ctrl+Z brings
    // the whole text back.
    keys(QKeySequence(Qt::CTRL | Qt::Key_A));
    QTest::keyClicks(view(), QStringLiteral("x"));
    QCOMPARE(note->getText(), QStringLiteral("x"));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(note->getText(), QStringLiteral("vnplie ve"));
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);

    // Esc ends the writing first; the text keeps what was typed.
    keys(QKeySequence(Qt::Key_Escape));
    QVERIFY(!text->hasFocus());
    // With the focus gone from the text, P is a shortcut again: it chooses the pen and adds no
    // letter to the note.
    keys(QKeySequence(Qt::Key_P));
    QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Lápiz"));
    QCOMPARE(note->getText(), QStringLiteral("vnplie ve"));
}

void tst_BoardKeys::noKeyActsBehindMenuOrDialog_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::newRow("presentation menu open") << false;
    QTest::newRow("file dialog open") << true;
}

void tst_BoardKeys::noKeyActsBehindMenuOrDialog()
{
    QFETCH(bool, dialog);

    StickyNoteItem *note = addNote(openBoard);
    // Each key would leave its own trace: a selected note, the eraser's title, a zoom other than
    // 1.0, a full-screen window. The checks below look for these in the same order.
    const QList<QKeySequence> tried = {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::Key_E),
                                       QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::Key_F5)};
    // A failed check returns from the lambda only. The failure is recorded, but the calling test
    // goes on to its next statement.
    auto verifyUntouched = [this, note] {
        QVERIFY(!note->isSelected());
        QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Pizarra"));
        QCOMPARE(zoom(), 1.0);
        QVERIFY(!d->board->isFullScreen());
    };
    if (dialog) {
        bool answered = false;
        // The keys are pressed from inside the dialog's answer, while it is still open. The locals
        // captured by reference stay valid because the shortcut that opens the dialog is pressed
        // further down in this same block.
        answerNextDialog<QFileDialog>([&](QFileDialog *fileDialog) {
            for (const QKeySequence &key : tried)
                keys(key);
            verifyUntouched();
            answered = true;
            fileDialog->reject();
        });
        keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QVERIFY(answered);
    } else {
        auto *box = d->board->findChild<QComboBox *>("Presentar");
        clickThroughWindow(box);
        QTRY_VERIFY(box->view()->isVisible());
        for (const QKeySequence &key : tried)
            keys(key);
        verifyUntouched();
        // The menu is closed here so that the last check runs with nothing open in front of the
        // board.
        box->hidePopup();
    }
    // Checked once more after the menu or dialog is gone, in case a key was held back and acted
    // only then.
    verifyUntouched();
}

QTEST_MAIN(tst_BoardKeys)
#include "tst_boardkeys.moc"
