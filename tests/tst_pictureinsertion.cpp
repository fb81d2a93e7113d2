#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/resizablepixmapitem.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QFileDialog>
#include <QGraphicsView>
#include <QImage>
#include <QMessageBox>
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

private:
    QGraphicsScene *scene() const;
    void expectCursorTool() const;
    static void chooseFile(const QString &path);

    QTemporaryDir folder;
    std::unique_ptr<BoardWindow> board;
};

void tst_PictureInsertion::init()
{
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

void tst_PictureInsertion::expectCursorTool() const
{
    QCOMPARE(board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Pizarra"));
    QVERIFY(board->findChild<QPushButton *>("ModoCursor")->isChecked());
    QVERIFY(!board->findChild<QPushButton *>("ModoImagen")->isChecked());
}

// Types the path into the open-file dialog and accepts it.
void tst_PictureInsertion::chooseFile(const QString &path)
{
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
    answerNextDialog<QFileDialog>([](QFileDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    clickThroughWindow(board->findChild<QPushButton *>("ModoImagen"));

    QVERIFY(scene()->items().isEmpty());
    QVERIFY(!board->isModified());
    expectCursorTool();
}

QTEST_MAIN(tst_PictureInsertion)
#include "tst_pictureinsertion.moc"
