#define QTEST_QPA_MOUSE_HANDLING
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

QTEST_MAIN(tst_BoardPictures)
#include "tst_boardpictures.moc"
