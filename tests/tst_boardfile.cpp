/*
 * Checks loading and saving of board files: good files, damaged or oversized ones, paths that
 * cannot be read, and writes that fail. A case works on a BoardWindow and a temporary folder made
 * by init, writes its input there and compares the scene, the name label and the modified flag
 * afterwards. A MessageCatcher must be alive before loadBoard or writeBoardFile is called, because
 * it answers the message boxes these calls may show and records them for comparison. The failure
 * cases for loading start from loadBoardBefore, so they can show that a refused file leaves the
 * earlier board in place.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/io/boarddocument.h"
#include "boarditemsummary.h"
#include "boardtesting.h"
#include "scenetesting.h"
#include "userinput.h"

#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Answers every message box shown while it lives by clicking OK, and notes how each looked.
class MessageCatcher : public QObject
{
public:
    // The timer looks for a box every 20 ms instead of waiting for a signal. It keeps firing
    // inside a box's own event loop, so a load or save call that blocks on a box can still return.
    explicit MessageCatcher(QWidget *expectedParent)
        : expectedParent(expectedParent)
    {
        connect(&timer, &QTimer::timeout, this, &MessageCatcher::answer);
        timer.start(20);
    }

    // One entry per box, as "title: text", with a prefix for whatever was unusual. An empty list
    // therefore means that no box was answered.
    QStringList messages;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box that is not on screen yet is left for a later tick, as a click needs a visible
        // button.
        if (!box || !box->isVisible())
            return;
        // Plain means a warning icon, OK as the sole button and the expected window as parent.
        // Anything else is marked in the text, so a comparison with warning() fails on it.
        const bool plainWarning = box->icon() == QMessageBox::Warning
            && box->standardButtons() == QMessageBox::Ok && box->parentWidget() == expectedParent;
        // Long work gives the cursor back before it tells of a failure.
        const bool busy = QGuiApplication::overrideCursor();
        messages << QStringLiteral("%1%2%3: %4")
                        .arg(plainWarning ? QString() : QStringLiteral("(not a plain warning) "),
                             busy ? QStringLiteral("(busy cursor) ") : QString(), box->windowTitle(), box->text());
        // Clicked last, because the box may be gone once it is closed and its texts are read
        // above.
        clickThroughWindow(box->button(QMessageBox::Ok));
    }

    QWidget *expectedParent;
    QTimer timer;
};

// The list expected after exactly one plain warning with no busy cursor; either prefix or a second
// box makes the comparison fail.
QStringList warning(const QString &text)
{
    return {QStringLiteral("Error: ") + text};
}

// Names the items from the topmost down, so the result follows the stacking and not the order in
// the file. Items of other classes, such as helper children, are passed over.
QStringList kinds(const QGraphicsScene &scene)
{
    QStringList kinds;
    const QList<QGraphicsItem *> items = scene.items(Qt::DescendingOrder);
    for (const QGraphicsItem *item : items) {
        if (dynamic_cast<const StickyNoteItem *>(item))
            kinds << QStringLiteral("postit");
        else if (dynamic_cast<const FreeDrawItem *>(item))
            kinds << QStringLiteral("freedraw");
        else if (dynamic_cast<const ArrowLineItem *>(item))
            kinds << QStringLiteral("arrow");
        else if (dynamic_cast<const ResizablePixmapItem *>(item))
            kinds << QStringLiteral("image");
    }
    return kinds;
}

// Replaces what the file held, and succeeds only if every byte was accepted. A missing parent
// folder makes it return false.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes records already joined by commas and puts them into the outer object of a board file.
// Nothing is checked, so the cases can pass broken records too.
QByteArray items(const QByteArray &records)
{
    return "{\"items\":[" + records + "]}";
}

// Serves twice: as the board open before a bad load, and as the old file that a failed save must
// leave untouched.
const QByteArray oneNote = items(R"({"type":"postit","x":5,"y":6,"text":"antes","color":1})");

// What stands at the path when saving starts: no parent folder, a folder of that very name, or an
// older board file.
enum class SaveTarget { MissingFolder, Folder, ExistingFile };

} // namespace

Q_DECLARE_METATYPE(SaveTarget)

class tst_BoardFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadReplacesBoard();
    void arrowReadBackActsAsDrawn_data();
    void arrowReadBackActsAsDrawn();
    void hostileFile_data();
    void hostileFile();
    void unreadableFile_data();
    void unreadableFile();
    void saveReplacesOldFile();
    void saveFailure_data();
    void saveFailure();

private:
    // Refers to the scene of the current board, so it must not be called after board has been
    // reset.
    QGraphicsScene &scene() const;
    QString label() const;
    void loadBoardBefore();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<BoardWindow> board;
};

void tst_BoardFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    board = std::make_unique<BoardWindow>(nullptr);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
}

void tst_BoardFile::cleanup()
{
    board.reset();
    dir.reset();
}

QGraphicsScene &tst_BoardFile::scene() const
{
    return *boardScene(*board);
}

QString tst_BoardFile::label() const
{
    return boardNameText(*board);
}

// A board opened from "antes.tbrx" holding one note, for the cases that must leave it as it is.
void tst_BoardFile::loadBoardBefore()
{
    // Leaves a known state behind: one note, the label "antes.tbrx" and no message. The local
    // catcher ends with this function, so the caller makes its own for the load under test.
    const QString path = dir->filePath(QStringLiteral("antes.tbrx"));
    QVERIFY(writeFile(path, oneNote));
    MessageCatcher catcher(board.get());
    board->loadBoard(path);
    QCOMPARE(catcher.messages, QStringList());
    QCOMPARE(kinds(scene()), QStringList{"postit"});
    QCOMPARE(label(), QStringLiteral("antes.tbrx"));
}

void tst_BoardFile::loadReplacesBoard()
{
    // The guarded pointer turns null when the note is deleted, which shows below that loading
    // destroyed the old items and did not merely hide them.
    QPointer<StickyNoteItem> drawnNote = new StickyNoteItem;
    scene().addItem(drawnNote);
    const QString path = dir->filePath(QStringLiteral("Plan semanal.tbrx"));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/golden.tbrx"), path));

    MessageCatcher catcher(board.get());
    board->loadBoard(path);

    QCOMPARE(catcher.messages, QStringList());
    QGraphicsScene expected;
    // The expected items are built from the same bytes without a window, and the second scene
    // takes ownership of them. Comparing summaries then covers what the window does with the
    // records.
    for (QGraphicsItem *item : boardItemsFromRecords(*boardRecords(readFile(path))))
        expected.addItem(item);
    QCOMPARE(boardSummaries(scene()), boardSummaries(expected));
    QVERIFY(drawnNote.isNull());
    QCOMPARE(label(), QStringLiteral("Plan semanal.tbrx"));
    QVERIFY(!board->isModified());
    QVERIFY(!QGuiApplication::overrideCursor());

    // Moving an item read from the file, of any kind, is a change of the board.
    const QList<QGraphicsItem *> loaded = scene().items();
    for (QGraphicsItem *item : loaded) {
        // Children move with their parent and are no board items of their own.
        if (item->parentItem())
            continue;
        // Cleared before every move; otherwise the first item's change would hide that a later one
        // goes unnoticed.
        board->setModified(false);
        item->moveBy(10, 0);
        QVERIFY2(board->isModified(), qPrintable(boardItemSummary(item)));
    }
    QCOMPARE(label(), QStringLiteral("Plan semanal.tbrx* (Sin guardar)"));
}

void tst_BoardFile::arrowReadBackActsAsDrawn_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("otherColour");
    QTest::addColumn<QString>("otherWidth");

    const QStringList colours = {"Negro", "Rojo", "Azul", "Verde"};
    const QStringList widths = {"Delgado", "Medio", "Grueso"};
    for (qsizetype c = 0; c < colours.size(); ++c) {
        for (qsizetype w = 0; w < widths.size(); ++w) {
            // The other colour and width are the next in their lists, wrapping at the end: "Verde,
            // Grueso" gets "Negro" and "Delgado". They differ from the first choice in all 12
            // rows, so a change can be seen.
            QTest::addRow("%s, %s", qPrintable(colours.at(c)), qPrintable(widths.at(w)))
                << colours.at(c) << widths.at(w) << colours.at((c + 1) % colours.size())
                << widths.at((w + 1) % widths.size());
        }
    }
}

// An arrow drawn, coloured and widened from its menu, saved and opened again looks the same and
// answers its menu as the arrow drawn by hand does.
void tst_BoardFile::arrowReadBackActsAsDrawn()
{
    QFETCH(QString, colour);
    QFETCH(QString, width);
    QFETCH(QString, otherColour);
    QFETCH(QString, otherWidth);
    // The case drives a window of its own, so the one from init is closed first.
    board.reset();
    BoardDriver d;
    QVERIFY(d.exposed());
    const auto chooseFromMenu = [&](const QString &entry) {
        // Looked up afresh on each call, since loading replaces the arrow and an older pointer
        // would dangle.
        ArrowLineItem *arrow = d.itemsOf<ArrowLineItem>().value(0);
        QVERIFY(arrow);
        // Set up before the menu is opened, because the menu may hold up the call that shows it.
        whenMenuShown([entry](QMenu *menu) { clickMenuEntry(menu, entry); });
        openContextMenu(*d.view(), arrow->mapToScene(arrow->line().center()));
    };
    const auto drawnLook = [&] {
        // Selection marks would show in the rendering, and the drawn arrow and the loaded one need
        // not be selected alike.
        d.scene()->clearSelection();
        return std::make_pair(boardSummaries(*d.scene()), renderScene(*d.scene()));
    };

    d.click("ModoLinea");
    d.drag(QPoint(300, 300), {QPoint(400, 340), QPoint(600, 420)});
    chooseFromMenu(colour);
    chooseFromMenu(width);
    const auto drawn = drawnLook();
    QCOMPARE(drawn.first.size(), 1);

    const QString path = dir->filePath(QStringLiteral("flecha.tbrx"));
    QVERIFY(d.board->writeBoardFile(path));
    d.board->loadBoard(path);
    const auto read = drawnLook();
    QCOMPARE(read.first, drawn.first);
    // Equality alone would also hold if both arrows had lost the round cap, so it is checked by
    // itself.
    QVERIFY2(read.first.first().endsWith(QStringLiteral("round cap")), qPrintable(read.first.first()));
    QVERIFY(read.second == drawn.second);

    // A width keeps the colour read, a colour keeps the width.
    const QPen pen = d.itemsOf<ArrowLineItem>().first()->pen();
    chooseFromMenu(otherWidth);
    QCOMPARE(d.itemsOf<ArrowLineItem>().first()->pen().color(), pen.color());
    QVERIFY(d.itemsOf<ArrowLineItem>().first()->pen().width() != pen.width());
    chooseFromMenu(otherColour);
    QVERIFY(d.itemsOf<ArrowLineItem>().first()->pen().color() != pen.color());
    // Still unlike the width read from the file, so picking a colour has not brought the old width
    // back.
    QVERIFY(d.itemsOf<ArrowLineItem>().first()->pen().width() != pen.width());
    QCOMPARE(d.itemsOf<ArrowLineItem>().first()->pen().capStyle(), Qt::RoundCap);
}

// An empty message marks a file that must load, with kinds listing what is on the board
// afterwards. A message marks a file that must be refused, and its kinds stay empty because
// hostileFile does not use them then.
void tst_BoardFile::hostileFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("kinds");

    const QString invalid = QStringLiteral("El archivo no tiene un formato válido.");
    QTest::newRow("empty file") << QByteArray() << invalid << QStringList();
    QTest::newRow("not JSON") << QByteArray("pizarra") << invalid << QStringList();
    QTest::newRow("top-level array") << QByteArray(R"([{"type":"postit"}])") << invalid << QStringList();
    // A hundred thousand brackets opened and never closed, which a parser that recurses without a
    // limit might not survive.
    QTest::newRow("deeply nested JSON") << "{\"items\":" + QByteArray(100000, '[') << invalid << QStringList();
    // A double ends near 1.8e308, so 1e999 has no finite value, and the whole file is refused
    // rather than this one note.
    QTest::newRow("number beyond a double") << items(R"({"type":"postit","x":1e999})") << invalid << QStringList();

    // Two megabytes of bare notes are more than a board may hold.
    QByteArray flood = R"({"type":"postit"})";
    // The first note has no comma before it, and the loop adds 109,999 more of 18 bytes each, for
    // 110,000 notes in about 1.98 million bytes. The JSON is well formed, hence a different
    // message from the rows above.
    for (int i = 1; i < 110000; ++i)
        flood += R"(,{"type":"postit"})";
    QTest::newRow("flood of bare notes") << items(flood) << QStringLiteral("No se pudo abrir el archivo.") << QStringList();

    QTest::newRow("no items") << QByteArray("{}") << QString() << QStringList();
    QTest::newRow("items not an array") << QByteArray(R"({"items":{"type":"postit"}})") << QString() << QStringList();
    // Type names must match exactly, case included. The four unusable entries are skipped without
    // a message, and the arrow is kept although it lacks its start point.
    QTest::newRow("unknown and missing types")
        << items(R"({"type":"nota"},{"x":1},{"type":"Postit"},"postit",{"type":"arrow","x2":50,"y2":50})")
        << QString() << QStringList{"arrow"};
    // A value of the wrong type does not cost the item: the note still appears.
    QTest::newRow("strings where numbers belong")
        << items(R"({"type":"postit","x":"12","y":[],"color":"azul","text":{}})") << QString() << QStringList{"postit"};
    // These numbers fit a double but lie far off any board. The expected kinds are in stacking
    // order, so the arrow comes first although the file starts with the note.
    QTest::newRow("huge numbers and negative zero")
        << items(R"({"type":"postit","x":1e308,"y":-1e308,"color":-0},)"
                 R"({"type":"arrow","x1":-0.0,"y1":1e300,"x2":-1e300,"y2":-0,"color":"#00ff00","width":2147483647},)"
                 R"({"type":"freedraw","path":[{"x":1e308,"y":1e308,"type":0},{"x":-1e308,"y":0,"type":1}],"penColor":"#000000","penWidth":99999})")
        << QString() << QStringList{"arrow", "postit", "freedraw"};
    QTest::newRow("invalid colour text")
        << items(R"({"type":"freedraw","path":[{"x":1,"y":1},{"x":200,"y":200,"type":1}],"penColor":"verde","penWidth":3})")
        << QString() << QStringList{"freedraw"};
    // Unlike a refused file, a picture that cannot be decoded stays on the board as an image item,
    // and hostileFile expects a notice for it.
    QTest::newRow("Base64 that is not PNG")
        << items(R"({"type":"image","x":10,"y":10,"imageData":"R0lGODlhAQABAAAAACw="})") << QString() << QStringList{"image"};
    QTest::newRow("PNG header claiming 100000 x 100000 pixels")
        << items(R"({"type":"image","imageData":"iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAYAAACoUgvIAAAADElEQVR4nGNgoAwAAABAAAG3NHzvAAAAAElFTkSuQmCC"})")
        << QString() << QStringList{"image"};
    // The file is accepted; hostileFile then checks that the note's text was cut to the limit for
    // loaded notes.
    QTest::newRow("50 MB text value")
        << items(R"({"type":"postit","text":")" + QByteArray(50 * 1024 * 1024, 'a') + "\"}") << QString()
        << QStringList{"postit"};
    // In QPainterPath's numbering 0 is a move-to, 1 a line-to and 2 a curve-to, so this path
    // starts with a line and has a curve element without its further points.
    QTest::newRow("path whose first element is not a move-to")
        << items(R"({"type":"freedraw","path":[{"x":100,"y":100,"type":1},{"x":300,"y":200,"type":2}],"penColor":"#ff0000","penWidth":5})")
        << QString() << QStringList{"freedraw"};
}

void tst_BoardFile::hostileFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QFETCH(QStringList, kinds);
    loadBoardBefore();
    const QString path = dir->filePath(QStringLiteral("hostil.tbrx"));
    QVERIFY(writeFile(path, contents));

    MessageCatcher catcher(board.get());
    board->loadBoard(path);

    if (message.isEmpty()) {
        // A picture that cannot be shown is kept, and the user told so.
        const bool unshown = kinds.contains(QStringLiteral("image"));
        // The notice is not of the plain warning form, so the catcher's prefix is part of the
        // expected text.
        QCOMPARE(catcher.messages,
                 unshown ? QStringList{"(not a plain warning) Aviso: Algunas imágenes de esta pizarra no se pudieron "
                                       "mostrar. Se conservan en el archivo tal como estaban."}
                         : QStringList());
        // The fetched column named kinds hides the function, so the global one needs the leading
        // colons.
        QCOMPARE(::kinds(scene()), kinds);
        QCOMPARE(label(), QStringLiteral("hostil.tbrx"));
    } else {
        // A refused file must change nothing: the note and the label of the earlier board are both
        // still there.
        QCOMPARE(catcher.messages, warning(message));
        QCOMPARE(::kinds(scene()), QStringList{"postit"});
        QCOMPARE(label(), QStringLiteral("antes.tbrx"));
    }
    // Holds for both outcomes, as neither a finished load nor a refused one counts as a change by
    // the user.
    QVERIFY(!board->isModified());
    for (const QGraphicsItem *item : scene().items()) {
        if (const auto *note = dynamic_cast<const StickyNoteItem *>(item))
            QVERIFY(note->getText().size() <= maxLoadedNoteTextLength);
    }
    // Whatever was read must also draw.
    QVERIFY(!board->grab().isNull());
}

void tst_BoardFile::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "no existe.tbrx";
    QTest::newRow("folder") << "carpeta.tbrx";
}

void tst_BoardFile::unreadableFile()
{
    QFETCH(QString, name);
    loadBoardBefore();
    // Made for both rows, though only the "folder" row opens it. The folder has the right
    // extension, so the name alone gives no reason to refuse it.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("carpeta.tbrx")));

    MessageCatcher catcher(board.get());
    board->loadBoard(dir->filePath(name));

    QCOMPARE(catcher.messages, warning(QStringLiteral("No se pudo abrir el archivo.")));
    QCOMPARE(kinds(scene()), QStringList{"postit"});
    QCOMPARE(label(), QStringLiteral("antes.tbrx"));
    QVERIFY(!board->isModified());
}

void tst_BoardFile::saveReplacesOldFile()
{
    auto *note = new StickyNoteItem;
    note->setPos(10, 20.5);
    note->setText(QStringLiteral("Repaso"));
    scene().addItem(note);
    board->setModified(true);
    const QString path = dir->filePath(QStringLiteral("plan.tbrx"));
    // The old file is much longer than the new contents, so leftovers of it would show in the
    // exact comparison below.
    QVERIFY(writeFile(path, QByteArray(10000, 'x')));

    MessageCatcher catcher(board.get());
    QVERIFY(board->writeBoardFile(path));

    QCOMPARE(catcher.messages, QStringList());
    // Fixes the format byte for byte: keys in alphabetical order, four spaces per level, whole
    // numbers without decimals and a newline at the end.
    QCOMPARE(readFile(path), QByteArray("{\n"
                                        "    \"items\": [\n"
                                        "        {\n"
                                        "            \"color\": 0,\n"
                                        "            \"text\": \"Repaso\",\n"
                                        "            \"type\": \"postit\",\n"
                                        "            \"x\": 10,\n"
                                        "            \"y\": 20.5\n"
                                        "        }\n"
                                        "    ]\n"
                                        "}\n"));
    // Nothing is left beside the file, and saving alone does not touch the board's state.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.tbrx"});
    QVERIFY(board->isModified());
}

void tst_BoardFile::saveFailure_data()
{
    // A fileSizeLimit of 0 means that no limit is set.
    QTest::addColumn<SaveTarget>("target");
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QString>("message");

    QTest::newRow("folder missing") << SaveTarget::MissingFolder << qint64(0)
                                    << "No se pudo guardar el archivo.";
    QTest::newRow("path is a folder") << SaveTarget::Folder << qint64(0) << "No se pudo guardar el archivo.";
#ifdef Q_OS_UNIX
    // The file can be created but not completed: the note alone has 1000 characters against a
    // limit of 200 bytes. That is why the message speaks of writing and not of saving.
    QTest::newRow("disk full part way") << SaveTarget::ExistingFile << qint64(200)
                                        << "Error al escribir en el archivo.";
#endif
}

void tst_BoardFile::saveFailure()
{
    QFETCH(SaveTarget, target);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, message);

    auto *note = new StickyNoteItem;
    note->setText(QString(1000, QLatin1Char('n')));
    scene().addItem(note);
    const QByteArray oldContents = oneNote;
    QString path;
    switch (target) {
    case SaveTarget::MissingFolder:
        path = dir->filePath(QStringLiteral("falta/plan.tbrx"));
        break;
    case SaveTarget::Folder:
        path = dir->filePath(QStringLiteral("plan.tbrx"));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("plan.tbrx")));
        break;
    case SaveTarget::ExistingFile:
        path = dir->filePath(QStringLiteral("plan.tbrx"));
        QVERIFY(writeFile(path, oldContents));
        break;
    }

    MessageCatcher catcher(board.get());
    // Starts as true, so the check below passes only if writeBoardFile itself reports the failure.
    bool written = true;
#ifdef Q_OS_UNIX
    rlimit previousLimit {};
    if (fileSizeLimit > 0) {
        // Writing past the limit then fails with an error instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previousLimit);
        rlimit limit = previousLimit;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        limit.rlim_cur = rlim_t(fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
#endif
    written = board->writeBoardFile(path);
#ifdef Q_OS_UNIX
    // Restored before the first check, because a failing QVERIFY leaves the function at once and
    // the limit would then hold for the rest of the run.
    if (fileSizeLimit > 0)
        setrlimit(RLIMIT_FSIZE, &previousLimit);
#endif

    QVERIFY(!written);
    QCOMPARE(catcher.messages, warning(message));
    QCOMPARE(kinds(scene()), QStringList{"postit"});
    if (target == SaveTarget::ExistingFile) {
        // The failed write must not have touched the old file, nor left a partial one beside it,
        // hidden files included.
        QCOMPARE(readFile(path), oldContents);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.tbrx"});
    } else {
        // Asks for a regular file, since in the folder case something does exist at the path and
        // should stay.
        QVERIFY(!QFileInfo(path).isFile());
    }
}

// Provides main() with a GUI application. The .moc file is included after it because the test
// class is declared in this source file and not in a header.
QTEST_MAIN(tst_BoardFile)
#include "tst_boardfile.moc"
