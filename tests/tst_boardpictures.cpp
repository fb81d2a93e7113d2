#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardscene.h"
#include "board/boardwindow.h"
#include "board/items/pngpicture.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

// Pictures on their way through board files: kept texts, resized pictures, and the memory bound.
namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A picture with a gradient and a frame, so that any rescaling or re-encoding shows in its pixels.
QImage shadedPicture(const QSize &size, int hue)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 200, 250));
    gradient.setColorAt(1, QColor::fromHsv((hue + 120) % 360, 255, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(image.rect().adjusted(1, 1, -2, -2));
    return image;
}

// PNG bytes as another program might write them: uncompressed, so unlike what this one writes.
QByteArray foreignPng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(100);
    writer.write(image);
    return png;
}

QJsonObject imageRecord(qreal x, qreal y, const QByteArray &png)
{
    return {{QLatin1String("type"), QLatin1String("image")},
            {QLatin1String("x"), x},
            {QLatin1String("y"), y},
            {QLatin1String("imageData"), QString::fromLatin1(png.toBase64())}};
}

QByteArray boardFile(const QJsonArray &records)
{
    return QJsonDocument(QJsonObject{{QLatin1String("items"), records}}).toJson();
}

// The picture texts of a board file, in file order.
QStringList pictureTexts(const QByteArray &contents)
{
    QStringList texts;
    const QJsonArray records = QJsonDocument::fromJson(contents).object().value(QLatin1String("items")).toArray();
    for (const QJsonValue &record : records) {
        if (record[QLatin1String("type")] == QLatin1String("image"))
            texts << record[QLatin1String("imageData")].toString();
    }
    return texts;
}

QImage decodedText(const QString &text)
{
    return QImage::fromData(QByteArray::fromBase64(text.toLatin1()), "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage pixelsOf(const ResizablePixmapItem *item)
{
    return item->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + body + crc;
}

// A 12000 x 12000 grey picture at 16 bits a sample: at two bytes a pixel it is past the limit
// for one picture, at the one byte of 8-bit grey it would be well within it. Its rows, all
// black, are given in part: the picture must be refused by its header alone.
QByteArray wideGreyPng()
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(12000, header.data());
    qToBigEndian<quint32>(12000, header.data() + 4);
    header[8] = 16;
    header[9] = 0;
    const QByteArray rows = qCompress(QByteArray(24001 * 64, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", rows)
        + pngChunk("IEND", {});
}

QJsonObject noteRecord(qreal x, qreal y)
{
    return {{QLatin1String("type"), QLatin1String("postit")}, {QLatin1String("x"), x}, {QLatin1String("y"), y}};
}

} // namespace

class tst_BoardPictures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unchangedPicturesKeepTheirText_data();
    void unchangedPicturesKeepTheirText();
    void pictureTextIsWrittenInTheWritersForm_data();
    void pictureTextIsWrittenInTheWritersForm();
    void resizedPictureIsWrittenAtItsSize();
    void abandonedEncodingIsNeverWritten();
    void boardBeyondMemoryIsRefused();
    void unshownPictureIsKept_data();
    void unshownPictureIsKept();
    void unshownPictureMovesAndErasesLikeAny_data();
    void unshownPictureMovesAndErasesLikeAny();
    void failedEncodingKeepsTheOldFile();
    void historyCountsTowardsTheBound();

private:
    ResizablePixmapItem *pictureAt(const QPointF &pos) const;
    void saveThroughDialog(const QString &path);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<BoardDriver> driver;
};

void tst_BoardPictures::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    driver = std::make_unique<BoardDriver>();
    QVERIFY(driver->exposed());
}

void tst_BoardPictures::cleanup()
{
    driver.reset();
    dir.reset();
}

ResizablePixmapItem *tst_BoardPictures::pictureAt(const QPointF &pos) const
{
    for (ResizablePixmapItem *picture : driver->itemsOf<ResizablePixmapItem>()) {
        if (picture->pos() == pos)
            return picture;
    }
    return nullptr;
}

// Saves with the save button, typing the name into the dialog as a user does.
void tst_BoardPictures::saveThroughDialog(const QString &path)
{
    answerNextDialog<QFileDialog>([path](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
    driver->click("GuardarComo");
    QTRY_VERIFY(QFile::exists(path));
    QTRY_VERIFY(!driver->board->isModified());
}

void tst_BoardPictures::unchangedPicturesKeepTheirText_data()
{
    QTest::addColumn<bool>("moveAndUndo");
    QTest::newRow("opened and saved") << false;
    // Undo rebuilds the pictures from the history's records.
    QTest::newRow("moved, then undone") << true;
}

void tst_BoardPictures::unchangedPicturesKeepTheirText()
{
    QFETCH(bool, moveAndUndo);
    const QString opened = dir->filePath(QStringLiteral("fotos.tbrx"));
    QVERIFY(writeFile(opened, boardFile({imageRecord(700, 300, foreignPng(shadedPicture(QSize(160, 90), 30))),
                                         imageRecord(900, 500, foreignPng(shadedPicture(QSize(90, 160), 200))),
                                         QJsonObject{{QLatin1String("type"), QLatin1String("postit")},
                                                     {QLatin1String("x"), 200},
                                                     {QLatin1String("y"), 200}}})));
    const QStringList texts = pictureTexts(readFile(opened));
    QCOMPARE(texts.size(), 2);

    driver->board->loadBoard(opened);
    QCOMPARE(driver->itemsOf<ResizablePixmapItem>().size(), 2);
    if (moveAndUndo) {
        // The scene reports the opened board in the next pass of the event loop; that report
        // takes the snapshot that undo goes back to.
        QCoreApplication::processEvents();
        const QPoint on = driver->viewportPoint(QPointF(780, 345));
        driver->drag(on, {on + QPoint(40, 20)});
        QVERIFY(!pictureAt(QPointF(700, 300)));
        driver->click("ModoDeshacer");
        QVERIFY(pictureAt(QPointF(700, 300)));
    }

    const QString saved = dir->filePath(QStringLiteral("copia.tbrx"));
    saveThroughDialog(saved);
    QCOMPARE(pictureTexts(readFile(saved)), texts);
}

void tst_BoardPictures::pictureTextIsWrittenInTheWritersForm_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("the writer's own") << "plain";
    QTest::newRow("line breaks") << "lines";
    QTest::newRow("stray spaces") << "spaces";
    QTest::newRow("bits beyond the last byte") << "bits";
}

// Whatever form a file's picture text takes, the board writes it again in the form its own
// writer makes: the kept text itself when it is already in that form.
void tst_BoardPictures::pictureTextIsWrittenInTheWritersForm()
{
    QFETCH(QString, form);
    QByteArray png = foreignPng(shadedPicture(QSize(70, 40), 90));
    // A PNG reader stops at the picture's end: bytes past it change no pixel.
    while (png.size() % 3 != 1)
        png.append('\0');
    const QString writers = QString::fromLatin1(png.toBase64());
    QString text = writers;
    if (form == QLatin1String("lines")) {
        for (qsizetype at = 76; at < text.size(); at += 77)
            text.insert(at, QLatin1Char('\n'));
    } else if (form == QLatin1String("spaces")) {
        for (qsizetype at = 50; at < text.size(); at += 51)
            text.insert(at, QLatin1Char(' '));
    } else if (form == QLatin1String("bits")) {
        // The last character before the padding carries four bits that no byte takes.
        const qsizetype last = text.size() - 3;
        QCOMPARE(QByteArray::fromBase64(text.toLatin1()), png);
        text[last] = QLatin1Char(text.at(last) == QLatin1Char('A') ? 'B' : 'A');
        QCOMPARE(QByteArray::fromBase64(text.toLatin1()), png);
        QVERIFY(text != writers);
    }
    const QString opened = dir->filePath(QStringLiteral("formas.tbrx"));
    QVERIFY(writeFile(opened, boardFile({QJsonObject{{QLatin1String("type"), QLatin1String("image")},
                                                     {QLatin1String("x"), 700},
                                                     {QLatin1String("y"), 300},
                                                     {QLatin1String("imageData"), text}}})));

    driver->board->loadBoard(opened);
    const QList<ResizablePixmapItem *> pictures = driver->itemsOf<ResizablePixmapItem>();
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pixelsOf(pictures.first()), decodedText(writers));

    const QString saved = dir->filePath(QStringLiteral("escrita.tbrx"));
    saveThroughDialog(saved);
    QCOMPARE(pictureTexts(readFile(saved)), QStringList{writers});
}

void tst_BoardPictures::resizedPictureIsWrittenAtItsSize()
{
    const QString opened = dir->filePath(QStringLiteral("foto.tbrx"));
    QVERIFY(writeFile(opened, boardFile({imageRecord(700, 300, foreignPng(shadedPicture(QSize(400, 300), 90)))})));
    driver->board->loadBoard(opened);
    ResizablePixmapItem *picture = pictureAt(QPointF(700, 300));
    QVERIFY(picture);

    // Selected with a click, then its bottom-right handle dragged up and to the left.
    driver->clickAt(driver->viewportPoint(QPointF(900, 450)));
    QVERIFY(picture->isSelected());
    const QPoint handle = driver->viewportPoint(QPointF(1094, 594));
    driver->drag(handle, {handle - QPoint(50, 40), handle - QPoint(100, 75)});
    QCOMPARE(picture->pixmap().size(), QSize(300, 225));
    const QImage shown = pixelsOf(picture);

    const QString saved = dir->filePath(QStringLiteral("reducida.tbrx"));
    saveThroughDialog(saved);
    const QStringList texts = pictureTexts(readFile(saved));
    QCOMPARE(texts.size(), 1);
    QCOMPARE(decodedText(texts.constFirst()), shown);

    driver->board->loadBoard(saved);
    ResizablePixmapItem *reread = pictureAt(QPointF(700, 300));
    QVERIFY(reread);
    QCOMPARE(pixelsOf(reread), shown);
}

// Each resize step replaces the picture whose encoding may still be running; only the text of
// the picture shown may reach the file.
void tst_BoardPictures::abandonedEncodingIsNeverWritten()
{
    const QImage first = shadedPicture(QSize(1600, 1200), 10);
    const QImage second = shadedPicture(QSize(1600, 1200), 250);
    PngPicture abandoned(QPixmap::fromImage(first));
    abandoned.encodeInBackground();
    abandoned.abandonEncoding();
    PngPicture replacement(QPixmap::fromImage(second));
    replacement.encodeInBackground();

    QCOMPARE(decodedText(QString::fromLatin1(replacement.base64())), second);
    // A picture whose encoding was abandoned is encoded anew when asked, never cut short.
    QCOMPARE(abandoned.base64(), base64Png(first));
}

void tst_BoardPictures::boardBeyondMemoryIsRefused()
{
    // Twenty-four pictures of 8000 × 8000 pixels compress to next to nothing but would take
    // six gigabytes on the board.
    QImage blank(8000, 8000, QImage::Format_Mono);
    blank.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(blank.save(&buffer, "PNG"));
    QJsonArray records;
    for (int i = 0; i < 24; ++i)
        records.append(imageRecord(10 * i, 10 * i, png));
    const QString huge = dir->filePath(QStringLiteral("enorme.tbrx"));
    QVERIFY(writeFile(huge, boardFile(records)));
    QVERIFY(QFileInfo(huge).size() < 10 * 1024 * 1024);

    const QString before = dir->filePath(QStringLiteral("antes.tbrx"));
    QVERIFY(writeFile(before, boardFile({QJsonObject{{QLatin1String("type"), QLatin1String("postit")},
                                                     {QLatin1String("x"), 5},
                                                     {QLatin1String("y"), 6}}})));
    driver->board->loadBoard(before);
    QCOMPARE(driver->itemsOf<StickyNoteItem>().size(), 1);

    QStringList messages;
    answerNextDialog<QMessageBox>([&messages](QMessageBox *box) {
        messages << box->windowTitle() + QStringLiteral(": ") + box->text();
        clickThroughWindow(box->button(QMessageBox::Ok));
    });
    driver->board->loadBoard(huge);

    QCOMPARE(messages, QStringList{"Error: No se pudo abrir el archivo."});
    QCOMPARE(driver->itemsOf<StickyNoteItem>().size(), 1);
    QVERIFY(driver->itemsOf<ResizablePixmapItem>().isEmpty());
    QCOMPARE(driver->board->filePath(), before);
    QCOMPARE(boardNameText(*driver->board), QStringLiteral("antes.tbrx"));
    QVERIFY(!driver->board->isModified());
}

void tst_BoardPictures::unshownPictureIsKept_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QSize>("placeholder");
    QTest::newRow("16-bit grey past the limit") << wideGreyPng() << QSize(12000, 12000);
    const QByteArray whole = foreignPng(shadedPicture(QSize(160, 90), 30));
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << QSize(160, 90);
    QTest::newRow("not a PNG") << QByteArray("GIF89a, no es PNG") << QSize(400, 300);
}

// A picture whose pixels cannot be shown keeps its text to the letter, takes its stored size
// on the board, and the user hears of it once, however many there are.
void tst_BoardPictures::unshownPictureIsKept()
{
    QFETCH(QByteArray, png);
    QFETCH(QSize, placeholder);
    const QString opened = dir->filePath(QStringLiteral("perdidas.tbrx"));
    QVERIFY(writeFile(opened, boardFile({imageRecord(700, 300, png), noteRecord(100, 100),
                                         imageRecord(50, 60, png)})));
    const QStringList texts = pictureTexts(readFile(opened));

    QStringList messages;
    answerNextDialog<QMessageBox>([&messages](QMessageBox *box) {
        messages << box->windowTitle() + QStringLiteral(": ") + box->text();
        clickThroughWindow(box->button(QMessageBox::Ok));
    });
    driver->board->loadBoard(opened);
    QCOMPARE(messages, QStringList{"Aviso: Algunas imágenes de esta pizarra no se pudieron mostrar. "
                                   "Se conservan en el archivo tal como estaban."});
    QVERIFY(!driver->board->isModified());

    ResizablePixmapItem *picture = pictureAt(QPointF(700, 300));
    QVERIFY(picture);
    QVERIFY(picture->isUnshown());
    QCOMPARE(picture->boundingRect().size(), QSizeF(placeholder) + QSizeF(32, 32));

    const QString saved = dir->filePath(QStringLiteral("guardada.tbrx"));
    saveThroughDialog(saved);
    QCOMPARE(pictureTexts(readFile(saved)), texts);
}

void tst_BoardPictures::unshownPictureMovesAndErasesLikeAny_data()
{
    QTest::addColumn<bool>("erase");
    QTest::newRow("moved") << false;
    QTest::newRow("erased") << true;
}

// Picked, dragged or erased like any picture, and brought back by undo and redo with its text.
void tst_BoardPictures::unshownPictureMovesAndErasesLikeAny()
{
    QFETCH(bool, erase);
    const QByteArray whole = foreignPng(shadedPicture(QSize(300, 200), 120));
    const QString opened = dir->filePath(QStringLiteral("cortada.tbrx"));
    QVERIFY(writeFile(opened, boardFile({imageRecord(700, 300, whole.left(whole.size() / 3))})));
    const QStringList texts = pictureTexts(readFile(opened));
    answerNextDialog<QMessageBox>([](QMessageBox *box) { clickThroughWindow(box->button(QMessageBox::Ok)); });
    driver->board->loadBoard(opened);
    QVERIFY(pictureAt(QPointF(700, 300)));
    QCoreApplication::processEvents();

    // The placeholder shows: its middle is painted, not the white board.
    QImage shown(1920, 1080, QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        driver->scene()->render(&painter, QRectF(), QRectF(0, 0, 1920, 1080));
    }
    QVERIFY(shown.pixelColor(850, 340) != QColor(Qt::white));

    const QPoint on = driver->viewportPoint(QPointF(850, 340));
    if (erase) {
        // A press on an item goes to the item: the eraser is dragged onto it from the board.
        driver->click("ModoBorrador");
        driver->drag(driver->viewportPoint(QPointF(650, 280)), {on});
        QVERIFY(driver->itemsOf<ResizablePixmapItem>().isEmpty());
    } else {
        driver->drag(on, {on + QPoint(30, 10), on + QPoint(60, 20)});
        QVERIFY(pictureAt(QPointF(760, 320)));
    }

    driver->click("ModoDeshacer");
    ResizablePixmapItem *back = pictureAt(QPointF(700, 300));
    QVERIFY(back);
    QVERIFY(back->isUnshown());
    driver->click("ModoRehacer");
    QCOMPARE(driver->itemsOf<ResizablePixmapItem>().size(), erase ? 0 : 1);
    driver->click("ModoDeshacer");

    const QString saved = dir->filePath(QStringLiteral("deshecha.tbrx"));
    saveThroughDialog(saved);
    QCOMPARE(pictureTexts(readFile(saved)), texts);
}

// A picture that could not be encoded fails the save: the file written before stays whole.
void tst_BoardPictures::failedEncodingKeepsTheOldFile()
{
    const QString path = dir->filePath(QStringLiteral("previa.tbrx"));
    const QByteArray before = boardFile({noteRecord(10, 20)});
    QVERIFY(writeFile(path, before));
    driver->board->loadBoard(path);

    // What an encoding that fails leaves: pixels, and an empty text.
    auto *picture = new ResizablePixmapItem(PngPicture(QPixmap::fromImage(shadedPicture(QSize(80, 60), 10)), QByteArray()));
    picture->setPos(500, 500);
    driver->scene()->addItem(picture);
    driver->board->setModified(true);

    QStringList messages;
    answerNextDialog<QMessageBox>([&messages](QMessageBox *box) {
        messages << box->windowTitle() + QStringLiteral(": ") + box->text();
        clickThroughWindow(box->button(QMessageBox::Ok));
    });
    QVERIFY(!driver->board->writeBoardFile(path));
    QCOMPARE(messages, QStringList{"Error: Error al escribir en el archivo."});
    QCOMPARE(readFile(path), before);
    QVERIFY(driver->board->isModified());
}

// Pictures that only the history keeps (resized away, erased) take room as the ones shown do:
// a resize stops where the room ends, and an insertion past it is refused.
void tst_BoardPictures::historyCountsTowardsTheBound()
{
    auto *room = dynamic_cast<BoardScene *>(driver->scene());
    QVERIFY(room);
    // Room for a 400 x 300 picture and a bit over twice as much.
    room->setPictureBound(1500000);
    const QString path = dir->filePath(QStringLiteral("foto.png"));
    QVERIFY(shadedPicture(QSize(400, 300), 60).save(path));
    const auto insert = [&] {
        answerNextDialog<QFileDialog>([path](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
        driver->click("ModoImagen");
    };
    QStringList messages;
    const auto catchMessage = [&messages] {
        answerNextDialog<QMessageBox>([&messages](QMessageBox *box) {
            messages << box->windowTitle() + QStringLiteral(": ") + box->text();
            clickThroughWindow(box->button(QMessageBox::Ok));
        });
    };
    const QStringList refused{"Error: No se pudo cargar la imagen seleccionada."};

    insert();
    ResizablePixmapItem *picture = pictureAt(QPointF(760, 390));
    QVERIFY(picture);
    QVERIFY(picture->isSelected());

    // Asked for 600 x 450; the 400 x 300 picture stays in the history beside it.
    catchMessage();
    const QPoint handle = driver->viewportPoint(QPointF(1160, 690));
    driver->drag(handle, {handle + QPoint(100, 75), handle + QPoint(200, 150)});
    QTRY_COMPARE(messages, refused);
    QCOMPARE(picture->pixmap().size(), QSize(582, 437));

    // Erased, it lives on in the history: no room is left for the same picture again.
    driver->click("ModoBorrador");
    driver->drag(driver->viewportPoint(QPointF(700, 350)), {driver->viewportPoint(QPointF(900, 500))});
    QVERIFY(driver->itemsOf<ResizablePixmapItem>().isEmpty());
    messages.clear();
    catchMessage();
    insert();
    QCOMPARE(messages, refused);
    QVERIFY(driver->itemsOf<ResizablePixmapItem>().isEmpty());

    driver->click("ModoDeshacer");
    QCOMPARE(pictureAt(QPointF(760, 390))->pixmap().size(), QSize(582, 437));
}

QTEST_MAIN(tst_BoardPictures)
#include "tst_boardpictures.moc"
