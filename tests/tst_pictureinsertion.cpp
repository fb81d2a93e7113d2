/*
 * Drives the board's picture button and its dialogs as a user would, then checks the scene, the
 * window title, the tool buttons and the modified mark. The answer to a dialog is arranged before
 * the click that opens it, and the checks right after the click count on the dialogs being over by
 * then. Each test and data row gets a new board from init(), while the folder for the files lives
 * as long as the test object.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/picturememory.h"
#include "board/items/resizablepixmapitem.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QFileDialog>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

class tst_PictureInsertion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placedCentredAndSelected_data();
    void placedCentredAndSelected();
    void unreadableFileWarns();
    void cancelledDialogChangesNothing();
    void saveRightAfterInsertionWritesPicture();
    void insertionBeyondMemoryIsRefused_data();
    void insertionBeyondMemoryIsRefused();

private:
    QGraphicsScene *scene() const;
    void expectCursorTool() const;
    static void chooseFile(const QString &path);

    // Made once and shared by the tests, so files of earlier tests are still there; a new test
    // needs a file name of its own unless it writes the file first.
    QTemporaryDir folder;
    std::unique_ptr<BoardWindow> board;
};

void tst_PictureInsertion::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no test runs without its
    // folder or an exposed window.
    QVERIFY(folder.isValid());
    board = std::make_unique<BoardWindow>(nullptr);
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
}

void tst_PictureInsertion::cleanup()
{
    board.reset();
}

QGraphicsScene *tst_PictureInsertion::scene() const
{
    return boardScene(*board);
}

// A failing check returns only from this helper, not from the calling test, which is why the tests
// call it as their last step.
void tst_PictureInsertion::expectCursorTool() const
{
    QCOMPARE(board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Pizarra"));
    QVERIFY(board->findChild<QPushButton *>("ModoCursor")->isChecked());
    QVERIFY(!board->findChild<QPushButton *>("ModoImagen")->isChecked());
}

// Types the path into the open-file dialog and accepts it.
void tst_PictureInsertion::chooseFile(const QString &path)
{
    // The path is captured by copy, because the answer runs when the dialog opens, after this
    // function and its reference parameter are gone.
    answerNextDialog<QFileDialog>([path](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Seleccionar imagen"));
        QCOMPARE(dialog->nameFilters(), QStringList{"Imágenes (*.png *.jpg *.jpeg)"});
        typeIntoFileDialog(dialog, path);
    });
}

void tst_PictureInsertion::placedCentredAndSelected_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("position");

    // Centred on the 1920 x 1080 board: (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390. The odd
    // size gives 909.5 and 514.5, which must come out as the whole positions 910 and 515.
    QTest::newRow("even png") << "photo.png" << QSize(400, 300) << QPointF(760, 390);
    QTest::newRow("odd jpeg") << "odd.jpg" << QSize(101, 51) << QPointF(910, 515);
}

void tst_PictureInsertion::placedCentredAndSelected()
{
    QFETCH(QString, fileName);
    QFETCH(QSize, size);
    QFETCH(QPointF, position);

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(fileName);
    QVERIFY(image.save(path));

    chooseFile(path);
    clickThroughWindow(board->findChild<QPushButton *>("ModoImagen"));

    const QList<QGraphicsItem *> items = scene()->items();
    QCOMPARE(items.size(), 1);
    auto *picture = dynamic_cast<ResizablePixmapItem *>(items.constFirst());
    QVERIFY(picture);
    QCOMPARE(picture->pos(), position);
    // Only the size is compared, since JPEG does not keep the exact pixels.
    QCOMPARE(picture->pixmap().size(), size);
    QVERIFY(picture->isSelected());
    QVERIFY(board->isModified()); // through the selection, not the insertion itself
    expectCursorTool();
}

void tst_PictureInsertion::unreadableFileWarns()
{
    const QString path = folder.filePath("notapicture.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is text, not a picture");
    file.close();

    // The checks on the box run only if it appears, so this flag makes the test fail when no
    // warning comes. It is set after those checks, each of which leaves the answer early on
    // failure.
    bool warned = false;
    chooseFile(path);
    answerNextDialog<QMessageBox>([this, &warned](QMessageBox *box) {
        QCOMPARE(box->parentWidget(), board.get());
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QCOMPARE(box->text(), QStringLiteral("No se pudo cargar la imagen seleccionada."));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->buttons().size(), 1);
        warned = true;
        clickThroughWindow(box->button(QMessageBox::Ok));
    });
    clickThroughWindow(board->findChild<QPushButton *>("ModoImagen"));

    QVERIFY(warned);
    QVERIFY(scene()->items().isEmpty());
    expectCursorTool();
}

void tst_PictureInsertion::cancelledDialogChangesNothing()
{
    // Escape closes the dialog without a file; the button has been clicked all the same, so the
    // cursor tool must be back.
    answerNextDialog<QFileDialog>([](QFileDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    clickThroughWindow(board->findChild<QPushButton *>("ModoImagen"));

    QVERIFY(scene()->items().isEmpty());
    QVERIFY(!board->isModified());
    expectCursorTool();
}

void tst_PictureInsertion::saveRightAfterInsertionWritesPicture()
{
    // Big enough that its encoding is still running when the save starts, and as large as the
    // board, so that it is not scaled down.
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, Qt::darkMagenta);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    // Painting has to end before the image is saved and later compared, or the painter would stay
    // active on it.
    painter.end();
    const QString picturePath = folder.filePath("foto.png");
    QVERIFY(image.save(picturePath));
    chooseFile(picturePath);
    clickThroughWindow(board->findChild<QPushButton *>("ModoImagen"));
    QCOMPARE(scene()->items().size(), 1);

    const QString boardPath = folder.filePath("recien.tbrx");
    answerNextDialog<QFileDialog>([boardPath](QFileDialog *dialog) { typeIntoFileDialog(dialog, boardPath); });
    clickThroughWindow(board->findChild<QPushButton *>("GuardarComo"));
    // The file may be finished only after the click returns. The modified mark going away is the
    // sign to wait for before reading it.
    QTRY_VERIFY(!board->isModified());

    QFile file(boardPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray records = QJsonDocument::fromJson(file.readAll()).object().value("items").toArray();
    QCOMPARE(records.size(), 1);
    const QByteArray png = QByteArray::fromBase64(records.at(0)["imageData"].toString().toLatin1());
    // PNG is lossless, so the pixels must match exactly. The decoded image may have another
    // format, and images of different formats do not compare equal, hence the conversion.
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), image);
}

void tst_PictureInsertion::insertionBeyondMemoryIsRefused_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("inserted");
    // The board holds 31 pictures of 64 MiB and one of 60 MiB: 4 MiB of the 2048 it may hold
    // are left, less than a picture the size of the board takes.
    QTest::newRow("fits in what is left") << QSize(1000, 1000) << true;
    // At four bytes a pixel this takes 1024 x 1025 x 4 = 4,198,400 bytes, one row of 4,096 more
    // than the 4,194,304 left. The row above takes 4,000,000 and fits.
    QTest::newRow("one pixel row beyond") << QSize(1024, 1025) << false;
    // 30000 x 30000 x 4 is 3,600,000,000 bytes, more than the whole board may hold and more than a
    // signed 32-bit integer can count.
    QTest::newRow("far beyond") << QSize(30000, 30000) << false;
}

void tst_PictureInsertion::insertionBeyondMemoryIsRefused()
{
    QFETCH(QSize, size);
    QFETCH(bool, inserted);

    // One picture shown 31 times takes the memory of one, while the board counts each.
    QPixmap shared(4096, 4096);
    shared.fill(Qt::darkGreen);
    for (int i = 0; i < 31; ++i) {
        auto *copy = new ResizablePixmapItem(shared);
        copy->setPos(10 * i, 10 * i);
        scene()->addItem(copy);
    }
    // 4096 x 3840 x 4 bytes are 60 MiB, which with 31 x 64 = 1984 makes 2044 MiB.
    auto *last = new ResizablePixmapItem(shared.copy(0, 0, 4096, 3840));
    scene()->addItem(last);
    // The rows depend on exactly 4 MiB being left, so the starting point is checked first.
    QCOMPARE(boardPictureBytes(scene()->items()), (qint64(2048) - 4) << 20);
    // They stand for a board as opened: its first state, which marks nothing.
    board->clearHistory();

    // One bit a pixel keeps the file small, whatever the picture would take on the board.
    QImage image(size, QImage::Format_Mono);
    image.fill(1);
    const QString path = folder.filePath("grande.png");
    QVERIFY(image.save(path));

    QStringList messages;
    chooseFile(path);
    // An answer is arranged only where a refusal is expected; for the picture that fits, the list
    // of messages has to stay empty.
    if (!inserted) {
        answerNextDialog<QMessageBox>([&messages](QMessageBox *box) {
            messages << box->windowTitle() + QStringLiteral(": ") + box->text();
            clickThroughWindow(box->button(QMessageBox::Ok));
        });
    }
    clickThroughWindow(board->findChild<QPushButton *>("ModoImagen"));

    // The 31 copies and the last picture make 32; an accepted insertion adds one.
    QCOMPARE(scene()->items().size(), inserted ? 33 : 32);
    QCOMPARE(messages, inserted ? QStringList() : QStringList{"Error: No se pudo cargar la imagen seleccionada."});
    QCOMPARE(board->isModified(), inserted);
    expectCursorTool();
}

QTEST_MAIN(tst_PictureInsertion)
#include "tst_pictureinsertion.moc"
