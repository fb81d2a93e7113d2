/*
 * Drives the board's export, copy and print features through the window as a user would, and
 * compares what comes out with the scene drawn directly. Before a case, init builds a fresh home
 * folder and a board holding four items, two of them selected, with its modified flag and history
 * cleared. The export cases open the dialog with Ctrl+E through exportThroughDialog and then
 * inspect the file, using poppler's tools for PDFs. Handlers for dialogs are registered before the
 * click or key that opens them. Several cases end by checking that the board is still unmodified.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardexport.h"
#include "board/boardwindow.h"
#include "board/exportdialog.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "userinput.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The scene drawn as the board's view draws it, with nothing selected, for comparison.
QImage sceneRender(QGraphicsScene &scene, const QRectF &source, qreal scale, QColor background)
{
    // The size is scaled first and rounded after, so a 1920 x 1080 source at scale 2 gives 3840 x
    // 2160. The format must match the one the exported image is converted to, because images of
    // different formats do not compare equal.
    QImage image((source.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Ignoring the aspect ratio makes the source fill the image even where rounding changed its
    // proportions a little; keeping the ratio could leave a strip of bare background.
    scene.render(&painter, QRectF(image.rect()), source, Qt::IgnoreAspectRatio);
    return image;
}

// The output of one of poppler's tools; empty when it is not installed.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start, runs for over a minute or exits with an error gives a "failed: "
    // text. The callers' contains() checks then fail and print that text as the reason.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One set of choices for the export dialog. The defaults mean a PNG of the whole board at 1x on
// white, so ExportRow{true} changes the format alone. The data rows fill the fields by position,
// so their order matters.
struct ExportRow
{
    bool pdf = false;
    // Counts from 1, while the dialog's list counts from 0: scale 2 picks index 1.
    int scale = 1;
    bool transparent = false;
    bool selectionOnly = false;
};

} // namespace

// Lets QtTest carry the struct through addColumn and QFETCH. The macro has to stand at global
// scope, outside the namespace.
Q_DECLARE_METATYPE(ExportRow)

class tst_BoardExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pngEqualsSceneRender_data();
    void pngEqualsSceneRender();
    void pdfHoldsPageTextAndPictures();
    void copyPictureAndButton();
    void printsLandscapeFitted();
    void failedWriteLeavesNoFile();

private:
    // Exports through the dialog, as a user does, into path.
    void exportThroughDialog(const ExportRow &row, const QString &path);
    QGraphicsScene *scene() const { return d->scene(); }

    // Declared before the driver so that it is destroyed after it, the same order that cleanup
    // follows.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<BoardDriver> d;
    // The scene owns this item and the picture once they are added, so these pointers must not be
    // used after the driver is gone; init sets them anew.
    StickyNoteItem *note = nullptr;
    ResizablePixmapItem *picture = nullptr;
    QImage pictureImage;
};

void tst_BoardExport::init()
{
    home = freshHome();
    QVERIFY(home && home->isValid());
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
    // The keys go to the active window, as a user's do.
    d->board->activateWindow();
    // Without an active window the shortcuts sent later might not reach the board, so the case
    // stops here instead of failing further on.
    QVERIFY(QTest::qWaitForWindowActive(d->board.get()));

    // Every kind, one of each, and a picture shrunk on the board: its file keeps what it shows.
    pictureImage = QImage(640, 400, QImage::Format_RGB32);
    QPainter painter(&pictureImage);
    QLinearGradient gradient(0, 0, 640, 400);
    gradient.setColorAt(0, Qt::darkCyan);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(pictureImage.rect(), gradient);
    // The painter must let go of the image before it is copied into a pixmap. The image itself is
    // kept as the reference for the selection export.
    painter.end();
    picture = new ResizablePixmapItem(QPixmap::fromImage(pictureImage));
    picture->setPos(1100, 500);
    scene()->addItem(picture);
    note = new StickyNoteItem;
    note->setText(QStringLiteral("Examen el lunes"));
    note->setNoteColor(StickyNoteItem::Pink);
    note->setPos(200, 150);
    scene()->addItem(note);
    auto *arrow = new ArrowLineItem(QPointF(600, 300), QPointF(900, 420));
    arrow->setPen(QPen(Qt::red, 6));
    scene()->addItem(arrow);
    auto *stroke = new FreeDrawItem;
    QPainterPath path(QPointF(300, 700));
    // A zigzag of 59 segments: i = 1 goes to (308, 709) and i = 59 to (772, 727), with y never
    // beyond 754.
    for (int i = 1; i < 60; ++i)
        path.lineTo(300 + i * 8, 700 + (i % 7) * 9);
    stroke->updatePath(path);
    stroke->setColor(Qt::darkGreen);
    stroke->setWidth(4);
    scene()->addItem(stroke);

    // Saved and selected: exporting must change neither.
    note->setSelected(true);
    picture->setSelected(true);
    // Done after the items are added, so that a set flag or an undo step found later can only come
    // from what the case itself did.
    d->board->setModified(false);
    d->board->clearHistory();
}

void tst_BoardExport::cleanup()
{
    d.reset();
    home.reset();
}

void tst_BoardExport::exportThroughDialog(const ExportRow &row, const QString &path)
{
    // The handlers are nested in the order the dialogs appear. The one for the file dialog is set
    // just before the click on "Exportar" that brings it up. A failed check inside a handler
    // leaves that handler only.
    answerNextDialog<ExportDialog>([row, path](ExportDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Exportar pizarra"));
        if (row.pdf)
            dialog->findChild<QRadioButton *>("FormatoPDF")->click();
        dialog->findChild<QComboBox *>("EscalaPNG")->setCurrentIndex(row.scale - 1);
        dialog->findChild<QCheckBox *>("FondoTransparente")->setChecked(row.transparent);
        dialog->findChild<QCheckBox *>("SoloSeleccion")->setChecked(row.selectionOnly);
        answerNextDialog<QFileDialog>([path](QFileDialog *files) { typeIntoFileDialog(files, path); });
        clickThroughWindow(dialog->findChild<QPushButton *>("Exportar"));
    });
    // Sent to the native window rather than to a widget, so the key takes the route of a real key
    // press to the shortcut.
    QTest::keyClick(d->board->windowHandle(), Qt::Key_E, Qt::ControlModifier);
}

void tst_BoardExport::pngEqualsSceneRender_data()
{
    QTest::addColumn<ExportRow>("row");
    QTest::newRow("1x on white") << ExportRow{false, 1, false, false};
    QTest::newRow("1x transparent") << ExportRow{false, 1, true, false};
    QTest::newRow("2x on white") << ExportRow{false, 2, false, false};
    QTest::newRow("selection only") << ExportRow{false, 1, false, true};
}

void tst_BoardExport::pngEqualsSceneRender()
{
    QFETCH(ExportRow, row);
    const QString path = home->filePath("pizarra.png");
    exportThroughDialog(row, path);
    // Polls while events are processed, since the dialogs may still be at work when the key call
    // returns.
    QTRY_VERIFY(QFileInfo::exists(path));

    // Nothing of the board changed: its flag, its selection, its history.
    QVERIFY(!d->board->isModified());
    QVERIFY(note->isSelected() && picture->isSelected());
    // Undo is clicked on a cleared history. Had exporting recorded a step, this could take it back
    // and change the count of four: picture, note, arrow and stroke.
    d->click("ModoDeshacer");
    QCOMPARE(boardItemCount(scene()), 4);

    QImage exported(path);
    QVERIFY(!exported.isNull());
    exported = exported.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The list is taken before the selection is cleared, because the area to compare depends on
    // it. Clearing keeps selection marks out of the reference drawing.
    const QList<QGraphicsItem *> selected = scene()->selectedItems();
    scene()->clearSelection();
    if (row.selectionOnly) {
        // Just the selected items, in the area they cover.
        const QRectF area = itemsArea(selected);
        QCOMPARE(exported.size(), area.size().toSize());
        // Positions in the file are relative to the top left of the exported area, so that corner
        // is subtracted from the picture's place on the board.
        const QImage onlyPicture = exported.copy(QRectF(picture->pos() - area.topLeft(), picture->pixmap().size()).toRect());
        QCOMPARE(onlyPicture.convertToFormat(QImage::Format_RGB32), pictureImage);
        // The arrow lies inside that area and is left out.
        const QPoint onArrow = (QPointF(750, 360) - area.topLeft()).toPoint();
        // (750, 360) is the middle of the arrow from (600, 300) to (900, 420).
        QCOMPARE(exported.pixelColor(onArrow), QColor(Qt::white));
        // The counter-check: the same point of the full scene is red, so the white above means the
        // arrow was left out and not that the point missed it.
        QCOMPARE(sceneRender(*scene(), QRectF(750, 360, 1, 1), 1, Qt::white).pixelColor(0, 0), QColor(Qt::red));
        return;
    }
    const QImage expected = sceneRender(*scene(), scene()->sceneRect(), row.scale,
                                        row.transparent ? Qt::transparent : Qt::white);
    QCOMPARE(exported.size(), QSize(1920, 1080) * row.scale);
    QCOMPARE(exported, expected);
    if (row.transparent) {
        // This corner holds no item, while (1300, 600) lies within the picture, which spans x 1100
        // to 1740 and y 500 to 900. The transparent row has scale 1, so pixels equal board
        // coordinates.
        QCOMPARE(exported.pixelColor(10, 1070).alpha(), 0);
        QCOMPARE(exported.pixelColor(1300, 600).alpha(), 255);
    }
}

void tst_BoardExport::pdfHoldsPageTextAndPictures()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
    const QString path = home->filePath("clase.pdf");
    exportThroughDialog(ExportRow{true}, path);
    QTRY_VERIFY(QFileInfo::exists(path));
    QVERIFY(!d->board->isModified());

    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {path}).simplified();
    // simplified() has reduced the tool's column padding to single spaces. The space after the 1
    // keeps "Pages: 10" from matching.
    QVERIFY2(info.contains(QStringLiteral("Pages: 1 ")), qPrintable(info));
    // Landscape, of the board's proportions: 20 × 11.25 inches.
    QVERIFY2(info.contains(QStringLiteral("Page size: 1440 x 810 pts")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("Title: Pizarra1")), qPrintable(info));

    // The note's text stays text.
    const QString text = popplerOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Examen el lunes")), qPrintable(text));

    // One picture, at the resolution it has on the board; the stroke and the arrow are no pictures.
    const QString images = popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    // The first two lines of the listing are the headings and a rule, so what remains is one line
    // per picture.
    const QStringList rows = images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QCOMPARE(rows.size(), 1);
    const QStringList columns = rows.constFirst().simplified().split(QLatin1Char(' '));
    // The columns run page, number, type, width, height, which puts the size at 3 and 4. value()
    // gives an empty string for a short line instead of reading past its end.
    QCOMPARE(columns.value(3), QStringLiteral("640"));
    QCOMPARE(columns.value(4), QStringLiteral("400"));
}

void tst_BoardExport::copyPictureAndButton()
{
    // An image left by an earlier case would otherwise satisfy the wait below at once.
    QGuiApplication::clipboard()->clear();
    // The button says its key, read from the action.
    QPushButton *button = d->button("Compartir");
    QCOMPARE(button->toolTip(), QStringLiteral("Exportar pizarra (Ctrl+E)"));
    answerNextDialog<ExportDialog>([](ExportDialog *dialog) {
        // Nothing selected here would leave "selection only" off.
        QVERIFY(dialog->findChild<QCheckBox *>("SoloSeleccion")->isEnabled());
        clickThroughWindow(dialog->findChild<QPushButton *>("CopiarImagen"));
    });
    clickThroughWindow(button);
    QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scene()->clearSelection();
    // The note and the picture were selected when copying, yet the whole board is expected: a
    // selection enables the "selection only" box but does not tick it.
    QCOMPARE(copied, sceneRender(*scene(), scene()->sceneRect(), 1, Qt::white));
}

void tst_BoardExport::printsLandscapeFitted()
{
    // The key opens the toolkit's print dialog.
    bool asked = false;
    answerNextDialog<QPrintDialog>([&asked](QPrintDialog *dialog) {
        asked = true;
        QCOMPARE(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        // Rejecting the dialog keeps the case from sending anything to a real printer.
        dialog->reject();
    });
    QTest::keyClick(d->board->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(asked);

    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
    // What the printer gets, caught as the print system's PDF.
    const QString path = home->filePath("impresa.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Only the paper size is set, and a printer starts out in portrait. The 842 x 595 points
    // checked below therefore show that printBoard turned the page.
    printer.setPageSize(QPageSize(QPageSize::A4));
    QVERIFY(printBoard(*scene(), scene()->sceneRect(), printer));
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {path}).simplified();
    QVERIFY2(info.contains(QStringLiteral("Page size: 842 x 595 pts (A4)")), qPrintable(info));
    const QString text = popplerOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Examen el lunes")), qPrintable(text));
    QVERIFY(!d->board->isModified());
}

void tst_BoardExport::failedWriteLeavesNoFile()
{
    const QImage image = renderBoardImage(*scene(), scene()->sceneRect(), 1, false);
    // A folder in the way, and a folder that is not there.
    const QString folder = home->filePath("carpeta.png");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!writePngFile(image, folder));
    QVERIFY(QFileInfo(folder).isDir());
    const QString missing = home->filePath("no-existe/pizarra.pdf");
    QVERIFY(!writePdfFile(*scene(), scene()->sceneRect(), missing, QString()));
    QVERIFY(!QFileInfo::exists(missing));
    // Lists plain files only, so the folder made above does not count; a partly written file in
    // the home folder would.
    QCOMPARE(QDir(home->path()).entryList(QDir::Files), QStringList());

    // Through the dialog the user is told, in Spanish.
    QStringList messages;
    answerNextDialog<ExportDialog>([folder, &messages](ExportDialog *dialog) {
        answerNextDialog<QFileDialog>([folder, &messages](QFileDialog *files) {
            answerNextDialog<QMessageBox>([&messages](QMessageBox *box) {
                messages << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->accept();
            });
            // The folder's name given as the file's, answered past the dialog's own checks.
            files->setDirectory(QFileInfo(folder).path());
            files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(folder).fileName());
            QCOMPARE(files->selectedFiles().value(0), folder);
            // QFileDialog makes done() protected, hence the cast to its base. accept() would see
            // that the name is a folder and enter it instead of returning it.
            static_cast<QDialog *>(files)->done(QDialog::Accepted);
        });
        clickThroughWindow(dialog->findChild<QPushButton *>("Exportar"));
    });
    QTest::keyClick(d->board->windowHandle(), Qt::Key_E, Qt::ControlModifier);
    // Comparing the whole list also proves that the user was told exactly once.
    QTRY_COMPARE(messages, QStringList{"Error: No se pudo exportar la pizarra."});
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!d->board->isModified());
}

QTEST_MAIN(tst_BoardExport)
#include "tst_boardexport.moc"
