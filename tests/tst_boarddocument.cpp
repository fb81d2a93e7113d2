/*
 * Checks that boards survive being written and read, and that costly or malformed ones are
 * bounded. A golden board built in a scene with real mouse events is compared with a stored file,
 * then that file is read back and written again. The table-driven tests feed the reader raw JSON,
 * odd records and long texts, and mostly take parsing the whole document with Qt as the measure of
 * what is right. The last ones check the estimates that are made from records and PNG headers
 * before pixels are decoded. Scenes own the items added to them; items read singly are held by a
 * unique_ptr.
 */
#include "board/io/boardcost.h"
#include "board/io/boarddocument.h"
#include "board/io/picturetexts.h"
#include "board/io/storedpictures.h"
#include "boarditemsummary.h"
#include "scenetesting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// Left half blue, right half yellow, so a resize shows in the stored pixels.
// The start of a PNG as far as its header chunk: all that the bound on a board's pictures reads.
QByteArray pngHeaderBytes(int width, int height, int bitDepth = 8, int colourType = 6)
{
    // The length is given because the literal holds zero bytes, at which the constructor would
    // otherwise stop: 8 bytes of signature, 4 of chunk length and 4 of chunk name make 16.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // The 13 bytes are those of the header chunk's data: width and height as big-endian numbers at
    // 0 and 4, bit depth at 8, colour type at 9. The other three stay zero. No checksum or pixel
    // data follows, so the result serves for estimates and not for decoding.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);
    return png + header;
}

// With a width of 120, columns 0 to 59 are blue and 60 to 119 yellow. An odd width leaves the
// extra column yellow, as the halving rounds down.
QPixmap twoColourPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::blue);
    painter.end();
    return QPixmap::fromImage(image);
}

// The whole distance is covered by one move. That move names no button of its own but reports the
// left one as held, and the release reports none held any more, as real events do; the press
// position stays the same throughout.
void drag(QGraphicsScene &scene, const QPointF &from, const QPointF &delta)
{
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, Qt::LeftButton, from);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, from + delta, Qt::NoButton, Qt::LeftButton, from);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, from + delta, Qt::LeftButton, Qt::NoButton, from);
}

// One of each kind as the tools leave them, with a dragged arrow, a resized picture, a note that
// was never typed into and a click of the pen, which draws nothing.
void buildGoldenBoard(QGraphicsScene &scene)
{
    // The picture must be in the scene before the drag, as the events are sent to the scene. The
    // press lands 8 units in from the lower right corner of 120x60, and the move by (-60,-30)
    // leaves the 60x30 that goldenSummaries expects.
    auto *picture = new ResizablePixmapItem(twoColourPicture(QSize(120, 60)));
    picture->setPos(600, 400);
    scene.addItem(picture);
    picture->setSelected(true);
    drag(scene, picture->mapToScene(QPointF(112, 52)), QPointF(-60, -30));
    picture->setSelected(false);

    // The line break and the accented letter make the written text need both a JSON escape and
    // UTF-8. Pink is the colour that the file stores as 3.
    auto *typedNote = new StickyNoteItem;
    typedNote->setPos(100, 120);
    typedNote->setText(QStringLiteral("Plan de clase\nsegunda línea"));
    typedNote->setNoteColor(StickyNoteItem::Pink);
    scene.addItem(typedNote);

    // Its text and colour are left as the constructor sets them, so the golden file also fixes
    // those defaults. The half unit in the position shows whether fractions are kept.
    auto *untouchedNote = new StickyNoteItem;
    untouchedNote->setPos(150.5, 160);
    scene.addItem(untouchedNote);

    auto *stroke = new FreeDrawItem;
    QPainterPath path(QPointF(300, 300));
    path.lineTo(310.5, 305.25);
    path.lineTo(320, 330);
    stroke->updatePath(path);
    stroke->setColor(QColor(0x1e, 0x90, 0xff));
    stroke->setWidth(4);
    scene.addItem(stroke);

    // A pen's stroke, its width following the pressure.
    auto *pressed = new FreeDrawItem;
    // Three points, the start and two line ends, go with the three widths below. Colour and pen
    // width are not set, so the summary's #000000 and 2 are the item's defaults.
    QPainterPath pressedPath(QPointF(800, 600));
    pressedPath.lineTo(820, 610);
    pressedPath.lineTo(850, 605);
    pressed->setPointWidths({0.6, 1.85, 3});
    pressed->updatePath(pressedPath);
    scene.addItem(pressed);

    // A path of one starting point and no line. It has no entry in goldenSummaries, so the writer
    // has to leave it out.
    auto *click = new FreeDrawItem;
    click->updatePath(QPainterPath(QPointF(50, 50)));
    scene.addItem(click);

    // The drag further down takes hold of the middle, (550,175), and shifts both ends by (40,25):
    // (400,100)-(700,250) becomes (440,125)-(740,275).
    auto *arrow = new ArrowLineItem(QPointF(400, 100), QPointF(700, 250));
    arrow->setColor(Qt::red);
    arrow->setWidth(9);
    scene.addItem(arrow);
    drag(scene, QPointF(550, 175), QPointF(40, 25));
}

// The golden board as the reader rebuilds it, topmost first.
const QStringList goldenSummaries = {
    "z2 (0,0) arrow (440,125)-(740,275) #ff0000 9 round cap",
    "z1 (0,0) freedraw M800,600 L820,610 L850,605 #000000 2 widths 0.6,1.85,3",
    "z1 (0,0) freedraw M300,300 L310.5,305.25 L320,330 #1e90ff 4",
    "z1 (150.5,160) postit color 0 \"Agregar texto...\"",
    "z1 (100,120) postit color 3 \"Plan de clase\nsegunda línea\"",
    "z0 (600,400) image 60x30",
};

// QFINDTESTDATA looks the file up wherever the test is run from. An unreadable file gives an empty
// array, which goldenBoardIsWrittenExactly tells apart from a difference in the writing.
QByteArray goldenFile()
{
    QFile file(QFINDTESTDATA("data/golden.tbrx"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// QVERIFY returns from this helper alone: the test is marked as failed, but its caller goes on
// with a scene that got no items. Items of equal z stack in the order they are added, so the order
// of the reader's list matters here.
void addRecords(QGraphicsScene &scene, const QByteArray &contents)
{
    const std::optional<QJsonArray> records = boardRecords(contents);
    QVERIFY(records);
    for (QGraphicsItem *item : boardItemsFromRecords(*records))
        scene.addItem(item);
}

// The value with every marker of the separated document put back as the text it stands for.
QJsonValue withTextsBack(const QJsonValue &value, const PictureTexts &texts)
{
    // The marker is looked for before the value's kind, so that it is replaced and not walked
    // into. Latin-1 loses nothing, since texts with bytes beyond ASCII are not set apart.
    if (const std::optional<QByteArray> text = texts.textOf(value))
        return QString::fromLatin1(*text);
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(withTextsBack(element, texts));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // The iterator's value() refers into this function's copy of the object, so the assignment
        // changes the copy in place and leaves the caller's value as it was.
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = withTextsBack(it.value(), texts);
        return object;
    }
    return value;
}

// The item never enters a scene, so the unique_ptr has to free it. A record that yields no item
// gives an empty string, which is what the rows for unknown types expect.
QString recordSummary(const QByteArray &recordJson)
{
    const std::unique_ptr<QGraphicsItem> item(boardItemFromRecord(QJsonDocument::fromJson(recordJson).object()));
    return item ? boardItemSummary(item.get()) : QString();
}

} // namespace

// Qt Test runs the private slots in this order. A slot ending in _data fills the table for the
// slot of the same name without that ending, which then runs once per row, so the two names must
// be changed together.
class tst_BoardDocument : public QObject
{
    Q_OBJECT

private slots:
    void goldenBoardIsWrittenExactly();
    void goldenBoardReadsBack();
    void roundTripIsIdentical();
    void emptyBoard();
    void pictureTextsGoWhereTheDocumentHoldsThem();
    void separatedTextsReadAsTheWholeFile_data();
    void separatedTextsReadAsTheWholeFile();
    void largeDocumentReadsAsParsedWhole_data();
    void largeDocumentReadsAsParsedWhole();
    void readRecord_data();
    void readRecord();
    void noteTextIsCut_data();
    void noteTextIsCut();
    void boardBound_data();
    void boardBound();
    void pictureEstimateCountsBitDepth_data();
    void pictureEstimateCountsBitDepth();
    void picturesShowWithinTheirTexts_data();
    void picturesShowWithinTheirTexts();
};

void tst_BoardDocument::goldenBoardIsWrittenExactly()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    buildGoldenBoard(scene);

    const QByteArray written = boardFileContents(scene.items(Qt::DescendingOrder));
    const QByteArray golden = goldenFile();
    // Checked first, so that a golden file that was not found is reported as such and not as a
    // difference in the text, and no golden-actual.tbrx is left behind for it.
    QVERIFY(!golden.isEmpty());
    if (written != golden) {
        // Kept for a look with diff; the comparison below then shows where the two part.
        QFile actual(QDir::current().filePath(QStringLiteral("golden-actual.tbrx")));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(written);
    }
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(golden));
}

void tst_BoardDocument::goldenBoardReadsBack()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    addRecords(scene, goldenFile());
    // The summaries give a picture's size but not its pixels, which is why the pictures are
    // compared separately below. This comparison also proves that the scene holds a picture: two
    // boards without one would both give a null image and pass as equal.
    QCOMPARE(boardSummaries(scene), goldenSummaries);

    QGraphicsScene original(0, 0, 1920, 1080);
    buildGoldenBoard(original);
    // Both pictures are brought to one pixel format, because QImage counts images of different
    // formats as different even where they look the same.
    const auto pictureIn = [](const QGraphicsScene &board) {
        for (QGraphicsItem *item : board.items()) {
            if (auto *image = dynamic_cast<ResizablePixmapItem *>(item))
                return image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        }
        return QImage();
    };
    QCOMPARE(pictureIn(scene), pictureIn(original));
}

// Here the items come from the reader and not from buildGoldenBoard, so a value that is read
// inexactly, or a changed stacking order, shows as a difference in the bytes.
void tst_BoardDocument::roundTripIsIdentical()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    addRecords(scene, goldenFile());
    QCOMPARE(QString::fromUtf8(boardFileContents(scene.items(Qt::DescendingOrder))),
             QString::fromUtf8(goldenFile()));
}

void tst_BoardDocument::emptyBoard()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    // A stroke without a path yields no record, so the scene holds an item and the file still has
    // an empty list. The expected bytes also fix the layout: brackets on lines of their own and a
    // line break at the end.
    scene.addItem(new FreeDrawItem);
    QCOMPARE(boardFileContents(scene.items(Qt::DescendingOrder)), QByteArray("{\n    \"items\": [\n    ]\n}\n"));
}

// The writer puts each picture's text into a document written without them; the bytes must be
// those of the whole document written at once, even where a note's text looks like a record.
void tst_BoardDocument::pictureTextsGoWhereTheDocumentHoldsThem()
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    // Width and hue differ from picture to picture, 30, 31 and 32 pixels and hues 0, 100 and 200,
    // so that texts put into the wrong records would change the bytes.
    for (int i = 0; i < 3; ++i) {
        QPixmap picture(30 + i, 20);
        picture.fill(QColor::fromHsv(100 * i, 200, 200));
        auto *image = new ResizablePixmapItem(picture);
        image->setPos(40 * i, 0);
        scene.addItem(image);
        auto *note = new StickyNoteItem;
        // Once escaped in the JSON, this text still contains the key's name and empty quotes. A
        // writer that searched for them carelessly would put a picture's text inside the note.
        note->setText(QStringLiteral("\"imageData\": \"\"\n{\"imageData\": \"\"}"));
        scene.addItem(note);
    }
    // A null pixmap has no pixels to encode. Added last, it comes before the three other pictures
    // in the descending list, so a miscount caused by it would shift their texts.
    scene.addItem(new ResizablePixmapItem(QPixmap()));

    const QList<QGraphicsItem *> items = scene.items(Qt::DescendingOrder);
    QCOMPARE(QString::fromUtf8(boardFileContents(items)),
             QString::fromUtf8(QJsonDocument(boardDocument(items)).toJson(QJsonDocument::Indented)));
}

void tst_BoardDocument::separatedTextsReadAsTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    // How many texts the reader is expected to replace by markers, counted in the raw JSON and not
    // in the parsed values.
    QTest::addColumn<int>("setApart");

    const QByteArray text = QByteArray("\x89PNG\r\n\x1a\n not really a picture").toBase64();
    // The data is inserted as it stands, quotes included, so that a row can also give a number or
    // a broken string.
    const auto image = [](const QByteArray &data) {
        return QByteArray(R"({"type":"image","x":1,"y":2,"imageData":)") + data + "}";
    };
    const auto board = [](const QByteArray &records) { return "{\"items\": [" + records + "]}"; };

    QTest::newRow("plain texts") << board(image('"' + text + '"') + ",\n" + image("\"QUJD\"")) << 2;
    QTest::newRow("spaces around the colon") << board(R"({"imageData" :	 ")" + text + R"(", "type":"image"})") << 1;
    QTest::newRow("printable stray characters") << board(image("\"QU JD*~\"")) << 1;
    // In this row and the next four the bytes between the quotes cannot simply be taken for the
    // string's value: they hold a backslash, a byte beyond ASCII or a raw tab. The text must stay
    // in the document, where the JSON parser judges it.
    QTest::newRow("escaped line breaks") << board(image("\"QUJD\\nREVG\"")) << 0;
    QTest::newRow("escaped quote") << board(image("\"QU\\\"JD\"")) << 0;
    QTest::newRow("non-ASCII text") << board(image("\"QUJD\xc3\xa9\"")) << 0;
    QTest::newRow("raw tab in the text") << board(image("\"QU\tJD\"")) << 0;
    QTest::newRow("invalid UTF-8 in the text") << board(image("\"QU\xff\xfeJD\"")) << 0;
    // The raw literal keeps the escape as typed, and the JSON parser turns it into the D of
    // imageData. The key is matched as spelled in the file, so this text stays in place and must
    // still read the same.
    QTest::newRow("escaped key") << board(R"({"type":"image","image\u0044ata":")" + text + R"("})") << 0;
    // The key's name followed by a comma is a value, not a key. The next row has a colon after the
    // name, but inside the same string.
    QTest::newRow("key as a note's text") << board(R"({"type":"postit","text":"imageData","x":1})") << 0;
    QTest::newRow("key text then a colon inside a string") << board(R"({"type":"postit","text":"imageData: \"QUJD\""})") << 0;
    QTest::newRow("number for a picture") << board(image("42")) << 0;
    // Both texts are set apart, although the parsed object has room for one value under the key.
    // The markers are counted in the JSON text, hence 2.
    QTest::newRow("key twice in one record") << board(R"({"type":"image","imageData":"QUJD","imageData":")" + text + R"("})") << 2;
    QTest::newRow("picture key deep in a stroke") << board(R"({"type":"freedraw","path":[{"imageData":"QUJD"}]})") << 1;
    QTest::newRow("empty text") << board(image("\"\"")) << 1;
    // The closing quote never comes, so there is no complete text to set apart and the cut piece
    // has to be left in the document.
    QTest::newRow("file cut inside a text") << QByteArray(R"({"items":[{"type":"image","imageData":"QUJD)") << 0;
    // From here on the rows show that texts are set apart by the key and string alone, without
    // regard to the document around them. Where that document is malformed, it must still be
    // refused afterwards.
    QTest::newRow("garbage after the document") << board(image('"' + text + '"')) + "]" << 1;
    QTest::newRow("missing comma after a text") << board(image('"' + text + "\" \"x\":1")) << 1;
    QTest::newRow("text outside any object") << QByteArray(R"("imageData": "QUJD")") << 1;
    QTest::newRow("top-level array") << QByteArray(R"([{"imageData": "QUJD"}])") << 1;
}

// Setting the picture texts apart must leave a file reading exactly as it does whole: the same
// verdict on its form and, once the texts are put back, the same values.
void tst_BoardDocument::separatedTextsReadAsTheWholeFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, setApart);
    const QJsonDocument whole = QJsonDocument::fromJson(contents);

    // One byte at a time splits keys, escapes and texts at all places, five bytes split them at
    // some, and 1,048,576 bytes take any row in one piece. The result must not depend on the size.
    for (const qsizetype chunkSize : {qsizetype(1), qsizetype(5), qsizetype(1) << 20}) {
        QBuffer file(&contents);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SeparatedBoardFile separated = readSeparatingPictureTexts(file, chunkSize);
        const QJsonDocument read = QJsonDocument::fromJson(separated.json);
        // A null document is the parser's refusal. When both are refused, the comparison of values
        // below is between two empty objects and adds nothing.
        QCOMPARE(read.isNull(), whole.isNull());
        const QJsonValue restored = withTextsBack(read.isArray() ? QJsonValue(read.array()) : QJsonValue(read.object()),
                                                  separated.pictureTexts);
        QCOMPARE(restored, whole.isArray() ? QJsonValue(whole.array()) : QJsonValue(whole.object()));
        int markers = 0;
        // Without its last character, marker 0 leaves the beginning by which markers of other
        // indexes are found too. The condition stores each hit in i, and the increment moves past
        // it so that the search ends.
        for (qsizetype i = 0; (i = separated.json.indexOf(separated.pictureTexts.marker(0).chopped(1), i)) >= 0; ++i)
            ++markers;
        QCOMPARE(markers, setApart);
    }
}

void tst_BoardDocument::largeDocumentReadsAsParsedWhole_data()
{
    // Several megabytes in the writer's layout, which are read in pieces: whatever a change
    // does to the document, the records are what parsing it whole gives, or none when that fails.
    QJsonArray records;
    // 1,200 strokes of 60 points, with a note after every hundredth beginning at the first: 12
    // notes in all, which give the changes below a text to work on in the second half.
    for (int i = 0; i < 1200; ++i) {
        QJsonArray path;
        for (int k = 0; k < 60; ++k)
            path.append(QJsonObject{{"type", k == 0 ? 0 : 1}, {"x", i + k * 0.5}, {"y", k}});
        records.append(QJsonObject{{"type", "freedraw"}, {"path", path}, {"penColor", "#1d4ed8"}, {"penWidth", 3}});
        if (i % 100 == 0)
            records.append(QJsonObject{{"type", "postit"}, {"x", i}, {"y", 5}, {"text", "nota"}, {"color", 2}});
    }
    const QByteArray written = QJsonDocument(QJsonObject{{"items", records}}).toJson(QJsonDocument::Indented);
    const qsizetype middle = written.indexOf("\"text\": \"nota\"", written.size() / 2);
    // What the indented layout puts between two records of the list. The changes are made at or
    // after the middle, so that a good part of the document has been read before the parser meets
    // them.
    const QByteArray between = "\n        },\n        {";

    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("as written") << written;
    QTest::newRow("a colon missing in the middle")
        << QByteArray(written).replace(written.indexOf("\"x\": ", written.size() / 2), 6, "\"x\" ");
    QTest::newRow("raw line breaks of the gap between records in a string")
        << QByteArray(written).replace(middle, 15, "\"text\": \"n" + between + "ota\"");
    // The single byte replaced is the line break that starts the gap. It comes back with a brace
    // before it, so the record above is closed once more than it was opened.
    QTest::newRow("a record closed twice in the middle")
        << QByteArray(written).replace(written.indexOf(between, written.size() / 2), 1, "}\n");
    QTest::newRow("a comma after the last record")
        << QByteArray(written).replace(written.lastIndexOf("}\n    ]"), 1, "},");
    QTest::newRow("a second items array")
        << QByteArray(written).replace(written.lastIndexOf("\n    ]"), 6, "\n    ],\n    \"items\": [\n        {\n        }\n    ]");
}

void tst_BoardDocument::largeDocumentReadsAsParsedWhole()
{
    QFETCH(QByteArray, contents);
    // Guards the table itself: if the generated board shrank to 4,194,304 bytes or less, the rows
    // might no longer be read in pieces and would pass without testing that.
    QVERIFY(contents.size() > (qsizetype(4) << 20));
    const QJsonDocument whole = QJsonDocument::fromJson(contents);
    const std::optional<QJsonArray> records = boardRecords(contents);
    // Refusal has to agree with the whole parse as well. The records are compared only if there
    // are some, as dereferencing an empty optional is undefined.
    QCOMPARE(records.has_value(), whole.isObject());
    if (records)
        QCOMPARE(*records, whole.object().value(QLatin1String("items")).toArray());
}

void tst_BoardDocument::readRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("summary");

    // The number is kept as read, not clamped to a known colour, so writing the board again does
    // not change it.
    QTest::newRow("note colour beyond the six")
        << QByteArray(R"({"type":"postit","x":10,"y":20,"text":"a","color":7})")
        << "z1 (10,20) postit color 7 \"a\"";
    QTest::newRow("strings where numbers belong")
        << QByteArray(R"({"type":"postit","x":"10","y":true,"text":5,"color":"azul"})")
        << "z1 (0,0) postit color 0 \"\"";
    // 4294967296 is 2 to the power of 32 and does not fit an int, so the colour falls back to 0.
    // The coordinates are valid doubles and are kept.
    QTest::newRow("huge numbers")
        << QByteArray(R"({"type":"postit","x":1e308,"y":-1.5e308,"color":4294967296})")
        << "z1 (1e+308,-1.5e+308) postit color 0 \"\"";
    QTest::newRow("negative zero")
        << QByteArray(R"({"type":"arrow","x1":-0.0,"y1":-0,"x2":10,"y2":0,"color":"#000000","width":-0})")
        << "z2 (0,0) arrow (0,0)-(10,0) #000000 0 round cap";
    QTest::newRow("arrow in red, thick")
        << QByteArray(R"({"type":"arrow","x1":1,"y1":2,"x2":3,"y2":4,"color":"#ff0000","width":9})")
        << "z2 (0,0) arrow (1,2)-(3,4) #ff0000 9 round cap";
    // The stroke is kept with an invalid colour instead of being dropped; its path and its width
    // of 3 are read as usual.
    QTest::newRow("invalid colour text")
        << QByteArray(R"({"type":"freedraw","path":[{"x":1,"y":2,"type":0},{"x":3,"y":4,"type":1}],"penColor":"rojo","penWidth":3})")
        << "z1 (0,0) freedraw M1,2 L3,4 invalid 3";
    // A path has to start somewhere, so the first point becomes the start, M5,6, whatever its type
    // says.
    QTest::newRow("path starting with a line-to")
        << QByteArray(R"({"type":"freedraw","path":[{"x":5,"y":6,"type":1},{"x":7,"y":8,"type":1}],"penColor":"#0000ff","penWidth":2})")
        << "z1 (0,0) freedraw M5,6 L7,8 #0000ff 2";
    // Types 2 and 3 are read as line ends, while the type 0 in the middle still starts a new
    // piece, M3,3.
    QTest::newRow("curve elements become straight steps")
        << QByteArray(R"({"type":"freedraw","path":[{"x":0,"y":0,"type":0},{"x":1,"y":1,"type":2},{"x":2,"y":0,"type":3},{"x":3,"y":3,"type":0},{"x":4,"y":4,"type":1}],"penColor":"#000000","penWidth":2})")
        << "z1 (0,0) freedraw M0,0 L1,1 L2,0 M3,3 L4,4 #000000 2";
    QTest::newRow("path elements that are not objects")
        << QByteArray(R"({"type":"freedraw","path":[1,"a",{"x":4,"y":5,"type":1}],"penColor":"#000000","penWidth":2})")
        << "z1 (0,0) freedraw M0,0 L4,5 #000000 2";
    const QByteArray pressedPath = R"("path":[{"x":1,"y":2,"type":0},{"x":3,"y":4,"type":1},{"x":5,"y":4,"type":1}],"penColor":"#000000","penWidth":2)";
    QTest::newRow("widths along the stroke")
        << QByteArray(R"({"type":"freedraw",)" + pressedPath + R"(,"penWidths":[0.6,1.25,3]})")
        << "z1 (0,0) freedraw M1,2 L3,4 L5,4 #000000 2 widths 0.6,1.25,3";
    // The path has three points. Unless the widths are a list of exactly three positive numbers of
    // sensible size, the whole list is dropped and the stroke keeps its even width of 2, so all
    // these rows share one summary without widths.
    const QList<std::pair<const char *, QByteArray>> hostileWidths = {
        {"widths longer than the points", "[1,2,3,4]"},
        {"widths shorter than the points", "[1,2]"},
        {"widths with a string", R"([1,"2",3])"},
        {"widths with null", "[1,null,3]"},
        {"widths with zero", "[1,0,3]"},
        {"widths negative", "[1,-2,3]"},
        {"widths huge", "[1,1e308,3]"},
        {"widths not a list", "2"},
        {"widths as an object", R"({"0":1})"},
    };
    for (const auto &[name, widths] : hostileWidths) {
        QTest::newRow(name) << QByteArray(R"({"type":"freedraw",)" + pressedPath + R"(,"penWidths":)" + widths + "}")
                            << "z1 (0,0) freedraw M1,2 L3,4 L5,4 #000000 2";
    }
    QTest::newRow("stroke without a path")
        << QByteArray(R"({"type":"freedraw","penColor":"#000000","penWidth":2})")
        << "z1 (0,0) freedraw #000000 2";
    QTest::newRow("Base64 that is not PNG")
        << QByteArray(R"({"type":"image","x":5,"y":6,"imageData":"bm8gZXMgdW5hIGltYWdlbg=="})")
        << "z0 (5,6) image unshown 400x300";
    // Decoding it would take 40 GB; the reader must refuse it before allocating anything.
    QTest::newRow("PNG header claiming 100000 x 100000 pixels")
        << QByteArray(R"({"type":"image","x":1,"y":2,"imageData":"iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAYAAACoUgvIAAAADElEQVR4nGNgoAwAAABAAAG3NHzvAAAAAElFTkSuQmCC"})")
        << "z0 (1,2) image unshown 100000x100000";
    QTest::newRow("image without data")
        << QByteArray(R"({"type":"image"})")
        << "z0 (0,0) image 0x0";
    QTest::newRow("type in other case") << QByteArray(R"({"type":"Arrow","x1":1})") << QString();
    QTest::newRow("type missing") << QByteArray(R"({"x":1,"y":2})") << QString();
    QTest::newRow("type not a string") << QByteArray(R"({"type":1})") << QString();
}

void tst_BoardDocument::readRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, summary);
    QCOMPARE(recordSummary(record), summary);
}

// Each row lays out a text of the limit's length, which takes a good part of a second.
void tst_BoardDocument::noteTextIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString limit(maxLoadedNoteTextLength, QLatin1Char('a'));
    // One character but two UTF-16 units. After limit - 1 letters a cut at the limit would keep
    // half of it, so the second row expects the whole pair to go and the text to end one unit
    // short.
    const QString pair = QStringLiteral("😀");
    QTest::newRow("one unit over") << limit + QLatin1Char('b') << limit;
    QTest::newRow("pair across the limit")
        << limit.left(maxLoadedNoteTextLength - 1) + pair << limit.left(maxLoadedNoteTextLength - 1);
}

void tst_BoardDocument::noteTextIsCut()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QJsonObject record;
    record.insert(QLatin1String("type"), QLatin1String("postit"));
    record.insert(QLatin1String("text"), text);
    const std::unique_ptr<QGraphicsItem> item(boardItemFromRecord(record));
    auto *note = dynamic_cast<StickyNoteItem *>(item.get());
    QVERIFY(note);
    QCOMPARE(note->getText(), expected);
}

void tst_BoardDocument::boardBound_data()
{
    QTest::addColumn<QJsonArray>("records");
    QTest::addColumn<bool>("fits");

    // Ten times the benchmark's heavy board (bench/heavyboard.cpp): 5,000 notes with a line of
    // text and 5,000 strokes of 200 points.
    QJsonArray path;
    // The first of the 200 points has type 0 and starts the path; the other 199 are line ends.
    for (int i = 0; i < 200; ++i)
        path.append(QJsonObject{{"x", i}, {"y", i % 7}, {"type", i ? 1 : 0}});
    QJsonArray tenfold;
    for (int i = 0; i < 5000; ++i) {
        tenfold.append(QJsonObject{{"type", "postit"}, {"text", QStringLiteral("Nota %1: revisar el plan de la semana").arg(i + 1)}});
        tenfold.append(QJsonObject{{"type", "freedraw"}, {"path", path}, {"penColor", "#000000"}, {"penWidth", 2}});
    }
    QTest::newRow("ten times the heavy board") << tenfold << true;

    const auto flood = [](const QJsonObject &record, int count) {
        QJsonArray records;
        for (int i = 0; i < count; ++i)
            records.append(record);
        return records;
    };
    // What a file of one, two or ten megabytes holds of each; notes are the heaviest.
    QTest::newRow("1 MB of bare notes") << flood({{"type", "postit"}}, 55000) << true;
    // Twice the count of the row before, which still fits, so the bound on bare notes lies between
    // 55,000 and 110,000.
    QTest::newRow("2 MB of bare notes") << flood({{"type", "postit"}}, 110000) << false;
    QTest::newRow("10 MB of bare lines") << flood({{"type", "arrow"}}, 620000) << false;
    QTest::newRow("10 MB of one-point strokes")
        << flood({{"type", "freedraw"}, {"path", QJsonArray{QJsonObject()}}}, 330000) << false;
    // Long texts cost as much as the part of them that a note keeps.
    QTest::newRow("notes of long texts")
        << flood({{"type", "postit"}, {"text", QString(200000, QLatin1Char('a'))}}, 70) << false;
    // Each paragraph of a note's text is laid out on its own.
    QTest::newRow("notes of many short paragraphs")
        << flood({{"type", "postit"}, {"text", QStringLiteral("a\n").repeated(150)}}, 3000) << false;
    // Records of an unknown type yield no item and so must cost nothing, however many there are.
    QTest::newRow("unknown records") << flood({{"type", "nota"}}, 100000) << true;
}

void tst_BoardDocument::boardBound()
{
    QFETCH(QJsonArray, records);
    QFETCH(bool, fits);
    // The verdict comes from the records alone, before any item is built, which is what lets the
    // rows describe boards far too heavy to build.
    QCOMPARE(BoardCost::itemsFitBoard(records), fits);
}

void tst_BoardDocument::pictureEstimateCountsBitDepth_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<qint64>("claimed");

    // A picture within the limit for one picture claims four bytes a pixel on the board; past
    // it, nothing, as it is kept without its pixels. The reader's own form decides which.
    const auto board = [](qint64 side) { return side * side * 4; };
    // One byte a pixel makes 144,000,000 bytes decoded, which is within the limit. At two bytes
    // the same square needs 288,000,000 and claims nothing, while 11584 square needs 268,378,112
    // and passes.
    QTest::newRow("8-bit grey, 12000 square") << 12000 << 8 << 0 << board(12000);
    QTest::newRow("16-bit grey, 12000 square") << 12000 << 16 << 0 << qint64(0);
    QTest::newRow("16-bit grey, 11584 square") << 11584 << 16 << 0 << board(11584);
    // 8192 x 8192 x 4 is 268,435,456 bytes and still passes; one more pixel a side makes
    // 268,500,996 and does not. This pair pins the limit most closely.
    QTest::newRow("8-bit colour with alpha, 8192 square") << 8192 << 8 << 6 << board(8192);
    QTest::newRow("8-bit colour with alpha, 8193 square") << 8193 << 8 << 6 << qint64(0);
    QTest::newRow("16-bit colour, 5792 square") << 5792 << 16 << 2 << board(5792);
    QTest::newRow("16-bit colour, 5800 square") << 5800 << 16 << 2 << qint64(0);
    // At one bit a pixel this decodes to 200,000,000 bytes, yet on the board it claims
    // 6,400,000,000, which is beyond an int. That is why the sizes are computed as qint64.
    QTest::newRow("two colours, 40000 square") << 40000 << 1 << 0 << board(40000);
}

void tst_BoardDocument::pictureEstimateCountsBitDepth()
{
    QFETCH(int, side);
    QFETCH(int, bitDepth);
    QFETCH(int, colourType);
    QFETCH(qint64, claimed);
    QCOMPARE(claimedPictureBytes(pngHeaderBytes(side, side, bitDepth, colourType)), claimed);
}

void tst_BoardDocument::picturesShowWithinTheirTexts_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("textBytes");
    QTest::addColumn<int>("itemMegabytes");
    QTest::addColumn<int>("shown");

    // 4000 x 4000 pictures take 64 MB each on the board: six fit in what any file may show.
    QTest::newRow("six flat pictures") << 6 << 0 << 0 << 6;
    // Six pictures take 384,000,000 bytes and a seventh would make it 448,000,000, so the last two
    // are kept without their pixels.
    QTest::newRow("eight flat pictures") << 8 << 0 << 0 << 6;
    // The board's other items take their share of it.
    QTest::newRow("six flat pictures among notes") << 6 << 0 << 100 << 4;
    // 384 << 20 is 402,653,184 bytes of other items, which leaves no room for even one picture of
    // 64,000,000.
    QTest::newRow("flat pictures on a board at the bound") << 6 << 0 << 384 << 0;
    // 2 MB a picture lets all eight show: 512 MB of pixels for some 22 MB of texts.
    QTest::newRow("eight pictures of long texts") << 8 << 2 << 0 << 8;
}

// A small file of flat pictures shows no more pixels than its texts can honestly stand for, less
// what its other items take; the rest are kept without their pixels, the topmost shown first.
void tst_BoardDocument::picturesShowWithinTheirTexts()
{
    QFETCH(int, pictures);
    QFETCH(int, textBytes);
    QFETCH(int, itemMegabytes);
    QFETCH(int, shown);
    // Despite its name textBytes counts megabytes: 2 appends 2,097,152 zero bytes. They are no
    // picture data and just lengthen the text; with 0 it is the 29 header bytes alone.
    const QByteArray png = pngHeaderBytes(4000, 4000) + QByteArray(textBytes << 20, '\0');
    const QString text = QString::fromLatin1(png.toBase64());
    QJsonArray records;
    for (int i = 0; i < pictures; ++i)
        records.append(QJsonObject{{"type", "image"}, {"imageData", text}});
    // The PictureTexts are empty because the texts stand in the records themselves. Decoding is
    // never started, so the test asks about the plan and needs no real pictures.
    const StoredPictures stored(records, PictureTexts(), qint64(itemMegabytes) << 20);
    // Pictures that will not be shown do not make the board refused; it has to fit in all the
    // rows, even where none is shown.
    QVERIFY(stored.fitBoard());
    QList<bool> decoded;
    for (int i = 0; i < pictures; ++i)
        decoded.append(stored.willDecode(i));
    QList<bool> expected(pictures, false);
    // The first records are the topmost ones, so the pictures to be decoded must be the first ones
    // without a gap.
    std::fill(expected.begin(), expected.begin() + shown, true);
    QCOMPARE(decoded, expected);
}

// This main sets up a QApplication, without which the pixmaps and the notes' text could not be
// made.
QTEST_MAIN(tst_BoardDocument)
#include "tst_boarddocument.moc"
