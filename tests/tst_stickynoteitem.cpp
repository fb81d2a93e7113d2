/*
 * Checks a sticky note scene item: its starting state, colours, menu, dragging, painting,
 * 300-character text limit, and the late creation of the child item that edits its text. Tests of
 * real input use a note in a shown, active window and send clicks, keys and menus through it;
 * tests of painting and hovering use a bare scene and render it to an image. Several cases run the
 * same steps on an untouched note and on one whose text item already exists, because both must
 * paint, report their text and take drops alike. A scene owns each note added to it, and the
 * boards and scenes are built anew for each row, so just the clipboard and the pointer position
 * carry over between tests.
 */
#include "board/items/stickynoteitem.h"
#include "scenetesting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Compared as a whole list, so both the wording and the order of the entries count. The order is
// not that of the colour numbers: from top to bottom the entries stand for 5, 3, 2, 1, 4 and 0.
const QStringList menuOrder = {
    QStringLiteral("⚪ Gris"), QStringLiteral("🌸 Rosado"), QStringLiteral("🔴 Rojo"),
    QStringLiteral("🔵 Celeste"), QStringLiteral("🟠 Naranja"), QStringLiteral("🟡 Amarillo"),
};

// A point on the paper below the text, where presses and menus reach the note itself.
const QPointF onPaper(150, 250);
// The text item sits at (10, 10) in the note, so this is (20, 10) in its own coordinates, within
// the first line even when the text is empty.
const QPointF onText(30, 20);

// Returns null while the note has no child yet, which is how the tests tell an untouched note from
// a built one. It looks at the first child alone, so it relies on the text item being that child.
QGraphicsTextItem *textItemOf(StickyNoteItem &note)
{
    const QList<QGraphicsItem *> children = note.childItems();
    return children.isEmpty() ? nullptr : qgraphicsitem_cast<QGraphicsTextItem *>(children.first());
}

// Where the text item shows the caret before the character at this position, in its own coordinates.
QPointF caretPoint(const QGraphicsTextItem &text, int position)
{
    // The position counts through the whole document, while a block's layout counts from the
    // block's own start; hence the subtraction in the steps that follow.
    const QTextBlock block = text.document()->findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const QPointF blockCorner = text.document()->documentLayout()->blockBoundingRect(block).topLeft();
    // The line's coordinates are relative to its block, so the block's corner is added. Half the
    // line height keeps the point clear of the neighbouring lines.
    return blockCorner + QPointF(line.cursorToX(position - block.position()), line.y() + line.height() / 2);
}

bool closeTo(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2
        && qAbs(actual.blue() - expected.blue()) <= 2;
}

// A shown, active view on a scene holding one note at the origin.
struct NoteBoard
{
    // Declared before the view, which takes its address and must be destroyed first. The 400 by
    // 400 scene fits into the 500 by 500 view, so no scrolling shifts the points the tests press.
    QGraphicsScene scene{0, 0, 400, 400};
    QGraphicsView view{&scene};
    // A plain pointer because the scene takes ownership in the constructor and deletes the note
    // with itself.
    StickyNoteItem *note = new StickyNoteItem;

    NoteBoard()
    {
        scene.addItem(note);
        view.resize(500, 500);
        view.show();
        view.activateWindow();
    }
    // To be checked before any input: key presses reach a scene item just when the window is
    // active. Gives false when the window doesn't become active in time.
    bool ready() { return QTest::qWaitForWindowActive(&view); }
    QPoint at(const QPointF &scenePos) const
    {
        // Mouse events go to the window, whose coordinates are those of the top-level view, not of
        // the viewport inside its frame. So the point is mapped from scene to viewport and from
        // there to the view.
        return view.viewport()->mapTo(&view, view.mapFromScene(scenePos));
    }
    void click(const QPointF &scenePos)
    {
        // Sent to the window rather than to the scene, so that the press takes the whole way
        // through view and scene and moves the focus as a user's click would.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, at(scenePos));
    }
    void hover(const QPointF &scenePos) { QTest::mouseMove(view.windowHandle(), at(scenePos)); }
};

// The pointer passing over a scene point with no button held, as a view tells its scene.
void hoverScene(QGraphicsScene &scene, const QPointF &scenePos)
{
    // A scene turns a move with no button held into hover events for its items. With no press
    // under way, the point itself serves as the press position.
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, scenePos, Qt::NoButton, Qt::NoButton, scenePos);
}

// A scene with one note holding this text, its text item built or not.
struct NoteScene
{
    // Taller than the 300-unit paper, so that text running past the paper's lower edge gets into
    // the rendered image too.
    QGraphicsScene scene{0, 0, 320, 520};
    StickyNoteItem *note = new StickyNoteItem;

    NoteScene(const QString &text, bool built)
    {
        scene.addItem(note);
        note->setText(text);
        // Comes after setText(), so the text item is built from the given text. Hovering builds it
        // without a press, which would also give it the focus and so could change what is painted.
        if (built)
            hoverScene(scene, onText);
    }
    // Maps the whole scene onto an image of its size times the zoom; at 1.5 the 320 by 520 scene
    // gives 480 by 780 pixels. The white fill is needed because a new QImage holds undefined
    // pixels.
    QImage render(qreal zoom)
    {
        QImage image((scene.sceneRect().size() * zoom).toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
        return image;
    }
};

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds.
// The tests keep no members; what a row needs comes in through QFETCH.
class tst_StickyNoteItem : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void noteColorTravelsInVariants();
    void gradientEnds_data();
    void gradientEnds();
    void textLimit_data();
    void textLimit();
    void textTypedOverPlaceholder_data();
    void textTypedOverPlaceholder();
    void placeholderGivesWayToFirstEdit_data();
    void placeholderGivesWayToFirstEdit();
    void truncationKeepsCharactersWhole_data();
    void truncationKeepsCharactersWhole();
    void colorMenu_data();
    void colorMenu();
    void rightPressNeitherSelectsNorMoves();
    void leftDragMovesAndSelects();
    void itemModifiedOnlyFromGeometry();
    void textRepaintsAfterEdits();
    void noteTextPaintsAsItsTextItem_data();
    void noteTextPaintsAsItsTextItem();
    void textKeptAsItsDocumentGivesItBack_data();
    void textKeptAsItsDocumentGivesItBack();
    void textItemComesWithTheFirstUse_data();
    void textItemComesWithTheFirstUse();
    void textReachesAsFarAsItsTextItem_data();
    void textReachesAsFarAsItsTextItem();
    void textDroppedOntoUntouchedNote_data();
    void textDroppedOntoUntouchedNote();
};

void tst_StickyNoteItem::initialState()
{
    // The note stands on the stack without a scene, so these values must hold before it is ever
    // shown or added anywhere.
    StickyNoteItem note;
    QCOMPARE(note.getText(), QStringLiteral("Agregar texto..."));
    QCOMPARE(note.getNoteColor(), StickyNoteItem::Yellow);
    QCOMPARE(note.boundingRect(), QRectF(0, 0, 300, 300));
    QVERIFY(note.shape().contains(QPointF(295, 295)));
    QCOMPARE(note.zValue(), 1.0);
    // An exact comparison: a flag added later fails here as much as a missing one.
    // ItemSendsGeometryChanges is what makes Qt report position and rotation changes to the item,
    // which itemModifiedOnlyFromGeometry() depends on.
    QCOMPARE(note.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                               | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemSendsGeometryChanges);
    QVERIFY(!note.hasCursor());

    // The text item comes once the text is to be edited.
    QVERIFY(!textItemOf(note));
    note.startEditing();
    QGraphicsTextItem *text = textItemOf(note);
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("Agregar texto..."));
    QCOMPARE(text->pos(), QPointF(10, 10));
    // The paper is 300 wide and the text begins 10 in, which leaves 280 with the same margin on
    // the right.
    QCOMPARE(text->textWidth(), 280.0);
    QCOMPARE(text->defaultTextColor(), QColor(Qt::black));
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    // This is the family asked for, not the one the system found, so the check also holds where
    // that font is not installed.
    QCOMPARE(text->font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(text->font().pointSize(), 12);
    QCOMPARE(text->font().weight(), QFont::Normal);
    QVERIFY(!text->font().italic());
}

void tst_StickyNoteItem::noteColorTravelsInVariants()
{
    // Looked up by name before the test itself uses the type: fromName() finds registered types
    // alone, and a use further down could register it and hide that nothing else had.
    const QMetaType type = QMetaType::fromName("StickyNoteItem::NoteColor");
    QVERIFY(type.isValid());
    QCOMPARE(type, QMetaType::fromType<StickyNoteItem::NoteColor>());

    const QVariant value = QVariant::fromValue(StickyNoteItem::Orange);
    QCOMPARE(value.metaType(), type);
    QCOMPARE(value.value<StickyNoteItem::NoteColor>(), StickyNoteItem::Orange);

    // Numbers from a file are stored as they are, known or not.
    StickyNoteItem note;
    // No colour has the number 7; the getter must hand it back unchanged instead of falling back
    // to a known colour. gradientEnds() shows how such a note is painted.
    note.setNoteColor(static_cast<StickyNoteItem::NoteColor>(7));
    QCOMPARE(int(note.getNoteColor()), 7);
}

// The colours are given as plain numbers so that 7 and -1 can be rows too. The rows also pin which
// number means which colour; as notes in files carry these numbers, renumbering the colours would
// repaint saved notes.
void tst_StickyNoteItem::gradientEnds_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");

    QTest::newRow("Yellow") << 0 << QColor("#FFFCC9") << QColor("#FFF75C");
    QTest::newRow("Blue") << 1 << QColor("#C9F8FF") << QColor("#5CE3FF");
    QTest::newRow("Red") << 2 << QColor("#FFC9C9") << QColor("#FF5C5C");
    QTest::newRow("Pink") << 3 << QColor("#FFD9F2") << QColor("#FF77C2");
    QTest::newRow("Orange") << 4 << QColor("#FFE1C9") << QColor("#FF9E5C");
    QTest::newRow("Gray") << 5 << QColor("#E0E0E0") << QColor("#A0A0A0");
    QTest::newRow("unknown 7") << 7 << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("unknown -1") << -1 << QColor(Qt::black) << QColor(Qt::white);
}

void tst_StickyNoteItem::gradientEnds()
{
    QFETCH(int, color);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);

    // The scene is 20 wider and higher than the note and is rendered one to one, so scene
    // coordinates are also pixel coordinates and a strip outside the note stays visible.
    QGraphicsScene scene(0, 0, 320, 320);
    auto *note = new StickyNoteItem;
    scene.addItem(note);
    note->setNoteColor(static_cast<StickyNoteItem::NoteColor>(color));

    QImage image(320, 320, QImage::Format_ARGB32);
    // Green is none of the expected colours, so a pixel the note didn't paint can't pass for a
    // gradient end.
    image.fill(Qt::green);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    // The painting has to be finished before the pixels are read.
    painter.end();

    // The right margin carries no text; outside the square nothing is painted.
    QVERIFY2(closeTo(image.pixelColor(295, 0), top), qPrintable(image.pixelColor(295, 0).name()));
    // Row 299 is the last one inside the 300-high paper; the pixels checked next, at 305, lie
    // beyond its right and lower edges.
    QVERIFY2(closeTo(image.pixelColor(295, 299), bottom), qPrintable(image.pixelColor(295, 299).name()));
    QCOMPARE(image.pixelColor(305, 150), QColor(Qt::green));
    QCOMPARE(image.pixelColor(150, 305), QColor(Qt::green));
}

// One paste followed by typing into a fresh note. An empty typed text sends no keys, so such a row
// tests the paste alone.
struct TextLimitRow
{
    // Whether the paper is clicked before the text. The two ways bring the text item about
    // differently, and the limit must hold on both.
    bool noteFocusedFirst;
    QString pasted;
    QString typed;
    QString expected;
};
// Lets addColumn() and QFETCH carry the struct in a QVariant. The macro must stand outside any
// namespace, so the struct does too.
Q_DECLARE_METATYPE(TextLimitRow)

void tst_StickyNoteItem::textLimit_data()
{
    QTest::addColumn<TextLimitRow>("row");

    const QString a300(300, QLatin1Char('a'));
    const QString a400(400, QLatin1Char('a'));
    const QString a299(299, QLatin1Char('a'));
    // One character to the reader but two UTF-16 units, and the limit counts units. After 299
    // letters it would end at 301, so it's dropped whole and 299 remain; after 298 it ends at
    // exactly 300 and stays.
    const QString laugh = QStringLiteral("😀");

    QTest::newRow("straight into the text, long paste is cut") << TextLimitRow{false, a400, {}, a300};
    QTest::newRow("straight into the text, typing past 300") << TextLimitRow{false, a300, "bcd", a300};
    QTest::newRow("after focus, long paste is cut") << TextLimitRow{true, a400, {}, a300};
    QTest::newRow("after focus, typing past 300") << TextLimitRow{true, a300, "bcd", a300};
    QTest::newRow("after focus, exactly 300") << TextLimitRow{true, a299, "b", a299 + "b"};
    QTest::newRow("after focus, pair across the cut")
        << TextLimitRow{true, a299 + laugh + "zz", {}, a299};
    QTest::newRow("after focus, pair just inside") << TextLimitRow{true, a299.left(298) + laugh + "zz", {},
                                                                   a299.left(298) + laugh};
}

void tst_StickyNoteItem::textLimit()
{
    QFETCH(TextLimitRow, row);

    NoteBoard board;
    QVERIFY(board.ready());

    if (row.noteFocusedFirst) {
        board.click(onPaper);
        QVERIFY(board.note->hasFocus());
    }
    board.click(onText);
    QGraphicsTextItem *text = textItemOf(*board.note);
    QVERIFY(text && text->hasFocus());

    QGuiApplication::clipboard()->setText(row.pasted);
    // Selecting everything first makes the paste replace the placeholder, so the 300 are counted
    // from an empty text.
    QTest::keyClick(&board.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&board.view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&board.view, row.typed);

    QCOMPARE(board.note->getText(), row.expected);
    // Cutting the text must not throw the caret back to the start: it has to stand behind the last
    // character kept, at 300 for the 400-letter paste.
    QCOMPARE(text->textCursor().position(), row.expected.size());
}

// Each row describes one edit: the text after it, where it began, how many characters it removed,
// and what must be left once the placeholder's remains are taken out. The placeholder has 16
// characters, so positions run from 0 to 16.
void tst_StickyNoteItem::textTypedOverPlaceholder_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("typed");

    // The placeholder is "Agregar texto...".
    QTest::newRow("typed inside") << "AgregarHola texto..." << 7 << 0 << "Hola";
    QTest::newRow("typed at the end") << "Agregar texto...x" << 16 << 0 << "x";
    QTest::newRow("typed at the start, same letter") << "AAgregar texto..." << 0 << 0 << "A";
    QTest::newRow("one letter deleted") << "Agrega texto..." << 6 << 1 << "";
    // The start matches the placeholder by chance. All 16 characters were removed, so nothing of
    // the new text is a remnant and the whole of it counts as typed, not just "algo".
    QTest::newRow("all replaced, alike at the start") << "Agregar algo" << 0 << 16 << "Agregar algo";
    // A count of 17 is one more than the placeholder has, since a document may count its closing
    // paragraph mark. It must be taken as everything removed.
    QTest::newRow("paragraph mark counted") << "Plan" << 0 << 17 << "Plan";
    // The edit claims to have left the first three characters alone, yet "otr" is not "Agr". When
    // the remains don't match, the whole text is returned rather than a piece cut out by position.
    QTest::newRow("placeholder not kept around it") << "otra cosa" << 3 << 0 << "otra cosa";
}

void tst_StickyNoteItem::textTypedOverPlaceholder()
{
    QFETCH(QString, edited);
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QString, typed);
    // The leading colons are needed: inside the class the plain name means this test slot, which
    // hides the function under test.
    QCOMPARE(::textTypedOverPlaceholder(QStringLiteral("Agregar texto..."), edited, from, removed), typed);
}

void tst_StickyNoteItem::placeholderGivesWayToFirstEdit_data()
{
    QTest::addColumn<QString>("setFirst");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed where clicked") << QString() << QString() << "Hola" << "Hola";
    QTest::newRow("two edits, only the first replaces") << QString() << "Ho" << "la" << "Hola";
    QTest::newRow("pasted, alike at the start") << QString() << "Agregar algo" << QString() << "Agregar algo";
    // The click puts the caret after the second letter, so a note with its own text gets the typed
    // mark there and keeps the rest.
    QTest::newRow("note with its own text") << "Plan" << QString() << "!" << "Pl!an";
    // Text equal to the placeholder still counts as the placeholder, even when it was set from
    // outside, as by a saved note: the first letter replaces it.
    QTest::newRow("placeholder given back") << "Agregar texto..." << QString() << "x" << "x";
}

void tst_StickyNoteItem::placeholderGivesWayToFirstEdit()
{
    QFETCH(QString, setFirst);
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    NoteBoard board;
    QVERIFY(board.ready());
    // A null string means the note is left as it was made; isEmpty() would also skip a row that
    // wanted an empty text set.
    if (!setFirst.isNull())
        board.note->setText(setFirst);
    // Straight into the text, between its second and third letters; passing over it on the way
    // there brings its text item.
    board.hover(onPaper);
    board.hover(onText);
    QGraphicsTextItem *text = textItemOf(*board.note);
    QVERIFY(text);
    // caretPoint() answers in the text item's coordinates, so the point is mapped to the scene
    // before the click. Position 2 makes a plain insertion visible: without the replacement, the
    // first row would end as "AgHolaregar texto...".
    board.click(text->mapToScene(caretPoint(*text, 2)));
    QVERIFY(text->hasFocus());

    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(&board.view, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClicks(&board.view, typed);
    QCOMPARE(board.note->getText(), expected);
}

void tst_StickyNoteItem::truncationKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString laugh = QStringLiteral("😀");
    QTest::newRow("short") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("exact") << QStringLiteral("abcd") << QStringLiteral("abcd");
    QTest::newRow("plain cut") << QStringLiteral("abcdef") << QStringLiteral("abcd");
    // The limit here is 4 units. Three letters and the two-unit emoji make 5, and cutting at 4
    // would leave half an emoji, so 3 units remain. In the next row two letters and the emoji fill
    // the 4 exactly, and the x goes.
    QTest::newRow("pair across the cut") << QStringLiteral("abc") + laugh << QStringLiteral("abc");
    QTest::newRow("pair at the end") << QStringLiteral("ab") + laugh + "x" << QStringLiteral("ab") + laugh;
    QTest::newRow("only pairs") << laugh + laugh + laugh << laugh + laugh;
}

void tst_StickyNoteItem::truncationKeepsCharactersWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(truncatedNoteText(text, 4), expected);
}

// One use of the colour menu: the number the note starts with, the entry clicked, the number it
// must end with and the entry that must be marked on opening.
struct MenuRow
{
    int initial;
    // Null for the row in which the menu is dismissed; the colour then stays as it was.
    QString chosen;
    int expected;
    // Empty when the note's number belongs to no entry, as with 7.
    QString marked;
};
Q_DECLARE_METATYPE(MenuRow)

void tst_StickyNoteItem::colorMenu_data()
{
    QTest::addColumn<MenuRow>("row");

    QTest::newRow("yellow picks red") << MenuRow{0, QStringLiteral("🔴 Rojo"), 2, QStringLiteral("🟡 Amarillo")};
    QTest::newRow("gray picks yellow") << MenuRow{5, QStringLiteral("🟡 Amarillo"), 0, QStringLiteral("⚪ Gris")};
    QTest::newRow("blue picks pink") << MenuRow{1, QStringLiteral("🌸 Rosado"), 3, QStringLiteral("🔵 Celeste")};
    QTest::newRow("orange picks gray") << MenuRow{4, QStringLiteral("⚪ Gris"), 5, QStringLiteral("🟠 Naranja")};
    QTest::newRow("red picks blue") << MenuRow{2, QStringLiteral("🔵 Celeste"), 1, QStringLiteral("🔴 Rojo")};
    QTest::newRow("pink picks orange") << MenuRow{3, QStringLiteral("🟠 Naranja"), 4, QStringLiteral("🌸 Rosado")};
    QTest::newRow("unknown 7 picks red") << MenuRow{7, QStringLiteral("🔴 Rojo"), 2, QString()};
    QTest::newRow("dismissed") << MenuRow{3, QString(), 3, QStringLiteral("🌸 Rosado")};
}

void tst_StickyNoteItem::colorMenu()
{
    QFETCH(MenuRow, row);

    NoteBoard board;
    QVERIFY(board.ready());
    board.note->setNoteColor(static_cast<StickyNoteItem::NoteColor>(row.initial));
    // Set up after the starting colour, so that it would count just what the menu causes.
    QSignalSpy modified(board.note, &StickyNoteItem::itemModified);

    QStringList entries;
    QStringList marked;
    QStringList checkable;
    // Must be in place before the event is sent: the entries are compared as soon as sendEvent()
    // returns, so the menu has to be read and answered within that call.
    whenMenuShown([&](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions) {
            entries << action->text();
            // Both signs are required at once; an entry that is bold but not checked, or the
            // reverse, is left out of the list and fails the comparison.
            if (action->font().weight() == QFont::Bold && action->isChecked())
                marked << action->text();
            if (action->isCheckable())
                checkable << action->text();
        }
        clickMenuEntry(menu, row.chosen);
    });
    const QPoint viewportPos = board.view.mapFromScene(onPaper);
    QContextMenuEvent event(QContextMenuEvent::Mouse, viewportPos, board.view.viewport()->mapToGlobal(viewportPos));
    QApplication::sendEvent(board.view.viewport(), &event);

    QCOMPARE(entries, menuOrder);
    const QStringList expectedMarked = row.marked.isEmpty() ? QStringList() : QStringList(row.marked);
    QCOMPARE(marked, expectedMarked);
    // The current colour is the one entry that may be checkable at all; for an unknown number
    // there is none.
    QCOMPARE(checkable, expectedMarked);
    QCOMPARE(int(board.note->getNoteColor()), row.expected);
    // Choosing a colour does not announce a change through itemModified, just as setNoteColor()
    // does not.
    QCOMPARE(modified.count(), 0);
}

void tst_StickyNoteItem::rightPressNeitherSelectsNorMoves()
{
    QGraphicsScene scene(0, 0, 800, 400);
    auto *note = new StickyNoteItem;
    auto *other = new StickyNoteItem;
    scene.addItem(note);
    scene.addItem(other);
    other->setPos(400, 0);
    // Selected beforehand, so that a right press which cleared or replaced the selection would
    // show on this note.
    other->setSelected(true);

    const QPointF press = onPaper;
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, press, Qt::RightButton, Qt::RightButton, press);
    // A move of (40, 30) with the right button held; a note that treated it as a drag would end up
    // there instead of at the origin.
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, press + QPointF(40, 30), Qt::NoButton,
                   Qt::RightButton, press);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, press + QPointF(40, 30), Qt::RightButton,
                   Qt::NoButton, press);

    QVERIFY(!note->isSelected());
    QVERIFY(other->isSelected());
    QCOMPARE(note->pos(), QPointF());
    QCOMPARE(other->pos(), QPointF(400, 0));
}

void tst_StickyNoteItem::leftDragMovesAndSelects()
{
    NoteBoard board;
    QVERIFY(board.ready());
    QSignalSpy modified(board.note, &StickyNoteItem::itemModified);
    QWindow *window = board.view.windowHandle();

    QTest::mousePress(window, Qt::LeftButton, {}, board.at(onPaper));
    // The selection comes with the press, before any movement.
    QVERIFY(board.note->isSelected());
    // The drag takes two steps, 12 to the right and then on to (50, 40) in all. If the first step
    // were added twice, the note would end at (62, 40).
    QTest::mouseMove(window, board.at(onPaper + QPointF(12, 0)));
    QTest::mouseMove(window, board.at(onPaper + QPointF(50, 40)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, board.at(onPaper + QPointF(50, 40)));

    // The note follows the pointer exactly: the first step is not counted twice.
    QCOMPARE(board.note->pos(), QPointF(50, 40));
    QVERIFY(modified.count() > 0);
    QVERIFY(!board.note->hasCursor());

    // The middle button drags too, by the note's own steps alone.
    const QPointF grip = onPaper + QPointF(50, 40);
    // The note now lies at (50, 40), so the grip moves along with it and still meets the same spot
    // on the paper. A further (25, 15) must bring the note to (75, 55).
    QTest::mousePress(window, Qt::MiddleButton, {}, board.at(grip));
    QTest::mouseMove(window, board.at(grip + QPointF(12, 0)));
    QTest::mouseMove(window, board.at(grip + QPointF(25, 15)));
    QTest::mouseRelease(window, Qt::MiddleButton, {}, board.at(grip + QPointF(25, 15)));
    QCOMPARE(board.note->pos(), QPointF(75, 55));
}

void tst_StickyNoteItem::itemModifiedOnlyFromGeometry()
{
    QGraphicsScene scene;
    auto *note = new StickyNoteItem;
    scene.addItem(note);
    QSignalSpy modified(note, &StickyNoteItem::itemModified);

    note->setNoteColor(StickyNoteItem::Blue);
    note->setText(QStringLiteral("hola"));
    QCOMPARE(modified.count(), 0);
    QCOMPARE(note->getText(), QStringLiteral("hola"));

    // One signal for the position, although both coordinates change, and one for the rotation make
    // the 2.
    note->setPos(10, 20);
    note->setRotation(5);
    QCOMPARE(modified.count(), 2);
}

// A note keeps its shaped text between paints; what it paints must still follow every edit.
void tst_StickyNoteItem::textRepaintsAfterEdits()
{
    QGraphicsScene scene(0, 0, 320, 320);
    auto *note = new StickyNoteItem;
    scene.addItem(note);
    note->setText(QStringLiteral("primera línea"));
    // This first painting matters beyond its picture: it lets the note shape and keep its text,
    // which the edit must then make it give up.
    const QImage before = renderScene(scene);

    // The paragraph painted before grows, and a new one starts.
    hoverScene(scene, onText);
    QVERIFY(textItemOf(*note));
    // Edits the document directly, past setText() and the key handling, so the note can learn of
    // the change from its document alone.
    QTextCursor cursor(textItemOf(*note)->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" y más\nsegunda"));
    const QImage edited = renderScene(scene);

    // A second note that receives the final text in one go and has painted nothing before serves
    // as the reference, so nothing kept from an earlier painting can be in it.
    QGraphicsScene other(0, 0, 320, 320);
    auto *fresh = new StickyNoteItem;
    other.addItem(fresh);
    fresh->setText(QStringLiteral("primera línea y más\nsegunda"));
    // Stale text would leave the picture unchanged; this check tells that failure apart from a
    // mere difference to the reference.
    QVERIFY(edited != before);
    QCOMPARE(edited, renderScene(other));
}

// Texts that a note may hold, from files, pastes and the history.
void noteTexts()
{
    // Adds to the table of whichever _data slot is running, so three tests share these rows. No
    // row is longer than 300 characters, which keeps the text limit out of the comparisons.
    QTest::addColumn<QString>("text");

    QTest::newRow("placeholder") << QStringLiteral("Agregar texto...");
    QTest::newRow("empty") << QString();
    QTest::newRow("one word") << QStringLiteral("Plan");
    QTest::newRow("wrapped sentence")
        << QStringLiteral("Revisar el presupuesto del tercer trimestre con el equipo de ventas antes del viernes");
    QTest::newRow("paragraphs") << QStringLiteral("Primero\n\nSegundo, algo más largo que el primero\nTercero\n");
    QTest::newRow("long word") << QStringLiteral("Anticonstitucionalmentesupercalifragilisticoespialidosoyotrascosasmas fin");
    QTest::newRow("spaces and tabs") << QStringLiteral("  a\tb\t\tc     d                                                  e");
    QTest::newRow("emoji") << QStringLiteral("Listo ✅ 😀🎉 fiesta 👍🏽 y 🇲🇽");
    QTest::newRow("right to left") << QStringLiteral("שלום עולם\nمرحبا بالعالم and more");
    QTest::newRow("breaks of other kinds")
        << QStringLiteral("uno\r\ndos\rtres") + QChar(QChar::ParagraphSeparator) + QStringLiteral("cuatro")
               + QChar(QChar::LineSeparator) + QStringLiteral("cinco") + QChar(QChar::Nbsp) + QStringLiteral("seis");
    QTest::newRow("300 characters of words") << QStringLiteral("palabra ").repeated(38).left(300);
    // Replacing the eighth of 300 letters by a space leaves a word of 7, the space and a word of
    // 292, far too long for one line.
    QTest::newRow("one word of 292 characters") << QString(300, QLatin1Char('m')).replace(7, 1, QLatin1Char(' '));
    QTest::newRow("taller than the note") << QStringLiteral("línea\n").repeated(20);
}

// An untouched note paints its text itself; what it paints must be what its text item paints.
void tst_StickyNoteItem::noteTextPaintsAsItsTextItem_data()
{
    noteTexts();
}

void tst_StickyNoteItem::noteTextPaintsAsItsTextItem()
{
    QFETCH(QString, text);

    NoteScene untouched(text, false);
    NoteScene built(text, true);
    QVERIFY(textItemOf(*built.note));
    // Without this check a note that built its text item too early would be compared with its own
    // kind, and the test would prove nothing.
    QVERIFY(!textItemOf(*untouched.note));
    // The zooms of 1.5 and 0.75 put glyphs and line edges between whole pixels, where two ways of
    // drawing the same text are most likely to differ.
    for (const qreal zoom : {1.0, 1.5, 0.75, 2.0}) {
        const QImage expected = built.render(zoom);
        const QImage painted = untouched.render(zoom);
        if (painted != expected) {
            // Both pictures are saved before the check below, which leaves the test on failure, so
            // that they can be compared by eye. A later failure overwrites them.
            painted.save(QDir::temp().filePath(QStringLiteral("note-untouched.png")));
            expected.save(QDir::temp().filePath(QStringLiteral("note-built.png")));
        }
        QVERIFY2(painted == expected, qPrintable(QStringLiteral("at zoom %1").arg(zoom)));
    }
}

void tst_StickyNoteItem::textKeptAsItsDocumentGivesItBack_data()
{
    noteTexts();
}

// getText() answers for a note without a text item what the text item would answer.
void tst_StickyNoteItem::textKeptAsItsDocumentGivesItBack()
{
    QFETCH(QString, text);

    NoteScene untouched(text, false);
    NoteScene built(text, true);
    QGraphicsTextItem *textItem = textItemOf(*built.note);
    QVERIFY(textItem);
    // A document gives paragraph and line separators back as line feeds and a no-break space as a
    // plain space. A note that merely returned the string it was given would fail on the row with
    // breaks of other kinds.
    QCOMPARE(untouched.note->getText(), textItem->toPlainText());
    QCOMPARE(built.note->getText(), textItem->toPlainText());
}

// One thing a user or the program may do to an untouched note, and whether the note must have its
// text item afterwards.
struct FirstUseRow
{
    std::function<void(NoteBoard &)> act;
    bool built;
};
Q_DECLARE_METATYPE(FirstUseRow)

void tst_StickyNoteItem::textItemComesWithTheFirstUse_data()
{
    QTest::addColumn<FirstUseRow>("row");

    QTest::newRow("shown and painted") << FirstUseRow{[](NoteBoard &board) { board.view.viewport()->repaint(); }, false};
    QTest::newRow("pointer over the paper") << FirstUseRow{[](NoteBoard &board) { board.hover(onPaper); }, false};
    QTest::newRow("menu on the paper") << FirstUseRow{[](NoteBoard &board) {
        QStringList entries;
        whenMenuShown([&entries](QMenu *menu) {
            for (const QAction *action : menu->actions())
                entries << action->text();
            // Closed without a choice, so the menu neither changes the colour nor keeps the test
            // waiting.
            menu->close();
        });
        openContextMenu(board.view, onPaper);
        // A failed check in one of these lambdas leaves just the lambda; Qt Test has still
        // recorded the failure for the row.
        QCOMPARE(entries, menuOrder);
    }, false};
    QTest::newRow("pointer over the text") << FirstUseRow{[](NoteBoard &board) {
        board.hover(onPaper);
        board.hover(onText);
        // The text item, which sets no cursor of its own, leaves the view's.
        QCOMPARE(board.view.viewport()->cursor().shape(), Qt::ArrowCursor);
    }, true};
    QTest::newRow("press on the text") << FirstUseRow{[](NoteBoard &board) {
        board.click(onText);
        // The focus must have gone past the note to its text, so that typing can start with this
        // same click.
        QVERIFY(board.scene.focusItem() && board.scene.focusItem() != board.note);
    }, true};
    QTest::newRow("press on the paper") << FirstUseRow{[](NoteBoard &board) {
        board.click(onPaper);
        // The note itself takes the focus here, yet the text item must come as well.
        QVERIFY(board.note->hasFocus());
    }, true};
    QTest::newRow("startEditing") << FirstUseRow{[](NoteBoard &board) { board.note->startEditing(); }, true};
    QTest::newRow("keyboard focus") << FirstUseRow{[](NoteBoard &board) { board.note->setFocus(); }, true};
    QTest::newRow("menu on the text") << FirstUseRow{[](NoteBoard &board) {
        openContextMenu(board.view, onText);
        // The text's own menu, not the colours; it pops up without waiting for a choice.
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = static_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(!menu->actions().isEmpty());
        // Looks for the absence of colour entries rather than for fixed wording, because the
        // entries of the text's own menu are Qt's.
        QVERIFY(std::none_of(menu->actions().cbegin(), menu->actions().cend(),
                             [](const QAction *action) { return menuOrder.contains(action->text()); }));
        // An open popup would catch the input meant for the next row.
        menu->close();
    }, true};
}

// An untouched note carries no text item; it comes the first time the text may be used, and
// then the text item takes the event as it always did.
void tst_StickyNoteItem::textItemComesWithTheFirstUse()
{
    QFETCH(FirstUseRow, row);

    NoteBoard board;
    QVERIFY(board.ready());
    // Parks the pointer inside the scene but off the 300-wide paper, so that where an earlier row
    // left it can't build the text item before the action.
    board.hover(QPointF(350, 350));
    QVERIFY(!textItemOf(*board.note));
    row.act(board);
    QCOMPARE(textItemOf(*board.note) != nullptr, row.built);
    // None of these uses is an edit, so the placeholder must survive them all.
    QCOMPARE(board.note->getText(), QStringLiteral("Agregar texto..."));
}

void tst_StickyNoteItem::textReachesAsFarAsItsTextItem_data()
{
    noteTexts();
}

// The pointer brings a note's text item where the text item would lie, and only there.
void tst_StickyNoteItem::textReachesAsFarAsItsTextItem()
{
    QFETCH(QString, text);

    NoteScene reference(text, true);
    QGraphicsTextItem *textItem = textItemOf(*reference.note);
    QVERIFY(textItem);
    // Text taller than the note reaches past its paper.
    const QRectF area = textItem->mapRectToParent(textItem->boundingRect());

    // Half a unit inside two opposite corners of the text item's area. For text taller than the
    // paper the second point lies below the paper, where the note must still notice the pointer.
    const QPointF inside[] = {area.topLeft() + QPointF(0.5, 0.5), area.bottomRight() - QPointF(0.5, 0.5)};
    // Half a unit below the lower edge and half a unit past the right one: the area may not be
    // larger than the text item's.
    const QPointF outside[] = {area.bottomLeft() + QPointF(40, 0.5), area.topRight() + QPointF(0.5, 20)};
    for (const QPointF &point : inside) {
        // A new note for each point, since one hit leaves a text item behind that would make each
        // later check on that note meaningless.
        NoteScene untouched(text, false);
        hoverScene(untouched.scene, point);
        QVERIFY2(textItemOf(*untouched.note), qPrintable(QStringLiteral("%1, %2").arg(point.x()).arg(point.y())));
    }
    for (const QPointF &point : outside) {
        NoteScene untouched(text, false);
        hoverScene(untouched.scene, point);
        QVERIFY2(!textItemOf(*untouched.note), qPrintable(QStringLiteral("%1, %2").arg(point.x()).arg(point.y())));
    }
}

void tst_StickyNoteItem::textDroppedOntoUntouchedNote_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("covered");

    for (const char *kind : {"text", "empty text", "file", "picture", "rich text", "colour"}) {
        // addRow() builds the name from the format, which gives each kind two rows: dropped
        // straight onto the text, and with another note's paper lying over it.
        QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false;
        // A paper takes no drops: what lies beneath it may.
        QTest::addRow("%s through a paper", kind) << QString::fromLatin1(kind) << true;
    }
}

// Whatever is dragged onto an untouched note's text goes where it goes once the text item is
// there: taken or refused alike, into the same note.
void tst_StickyNoteItem::textDroppedOntoUntouchedNote()
{
    QFETCH(QString, kind);
    QFETCH(bool, covered);

    QMimeData data;
    if (kind == QLatin1String("text"))
        data.setText(QStringLiteral("Soltado"));
    else if (kind == QLatin1String("empty text"))
        data.setText(QString());
    else if (kind == QLatin1String("file"))
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/foto.png"))});
    else if (kind == QLatin1String("picture"))
        data.setImageData(QImage(8, 8, QImage::Format_RGB32));
    else if (kind == QLatin1String("rich text"))
        data.setHtml(QStringLiteral("<b>Soltado</b>"));
    else
        data.setColorData(QColor(Qt::red));

    // Runs the same drag on a fresh board and reports three things: whether it was taken, the
    // note's text and the covering note's text. An empty list means the window never became
    // active.
    const auto dropOnto = [&](bool built) {
        NoteBoard board;
        if (!board.ready())
            return QStringList();
        // Made even when it covers nothing, so that the result has three entries in either case.
        auto *cover = new StickyNoteItem;
        // Moved up by 260, the cover's paper reaches from -260 to 40 and so lies over the drop
        // point at height 20. In its own coordinates that point is at 280, well below its one line
        // of text.
        if (covered) {
            // Its paper's lower part lies over the other note's text.
            cover->setPos(0, -260);
            // Both notes have the same z value, so the one added later lies on top.
            board.scene.addItem(cover);
        }
        if (built) {
            board.hover(onPaper);
            board.hover(onText);
        }
        const QPoint at = board.view.mapFromScene(onText);
        // The events are sent to the viewport by hand, as a real drag would need the desktop.
        // Their order matters: enter opens the drag, the move finds the item under the pointer,
        // and the drop goes to that item.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(board.view.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(board.view.viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(board.view.viewport(), &drop);
        // Whether the drag was taken is read from the move, the answer that shows a user
        // beforehand if a drop is welcome. The texts are copied here, before the board and its
        // notes are destroyed.
        const QStringList outcome{move.isAccepted() ? QStringLiteral("taken") : QStringLiteral("refused"),
                                  board.note->getText(), cover->getText()};
        // No scene has taken this note over, so it must be deleted here; in the covered case the
        // board's scene does it.
        if (!covered)
            delete cover;
        return outcome;
    };
    const QStringList expected = dropOnto(true);
    // Catches the empty list of a board that never became ready; two such lists would otherwise
    // compare as equal.
    QCOMPARE(expected.size(), 3);
    // Dropped text replaces the placeholder, as typed text does.
    if (kind == QLatin1String("text"))
        QCOMPARE(expected.mid(0, 2), QStringList({"taken", "Soltado"}));
    // The built note's result is the measure, so the test need not say which kinds of data Qt's
    // text item accepts.
    QCOMPARE(dropOnto(false), expected);
}

// Creates the QApplication that the views, menus and clipboard need. The moc output is included
// after it because the test class is declared in this source file and not in a header.
QTEST_MAIN(tst_StickyNoteItem)
#include "tst_stickynoteitem.moc"
