#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/boardscene.h"
#include "board/drawingtools.h"
#include "board/items/imageplacement.h"
#include "board/items/picturememory.h"
#include "board/items/pooltask.h"
#include "board/items/resizablepixmapitem.h"
#include "board/workprogress.h"
#include "windowstyles.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QComboBox>
#include <QGraphicsScene>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

QString boardClockText(const QLocale &locale, const QDateTime &time)
{
    return locale.toString(time, QStringLiteral("dd/MM/yyyy - hh:mm:ss AP"));
}

QString projectNameLabelText(const QString &filePath, bool modified)
{
    QString text = QFileInfo(filePath).fileName();
    if (modified)
        text += QStringLiteral("* (Sin guardar)");
    return text;
}

QString projectNameLabelText(const QString &filePath, bool modified, const QFontMetrics &metrics, int width)
{
    const QString marker = modified ? QStringLiteral("* (Sin guardar)") : QString();
    const QString name = metrics.elidedText(QFileInfo(filePath).fileName(), Qt::ElideMiddle,
                                            qMax(0, width - metrics.horizontalAdvance(marker)));
    return name + marker;
}

BoardWindow::BoardWindow(MainWindow *homeWindow, QWidget *parent)
    : QMainWindow(parent)
    , modified(false)
    , ui(new Ui::BoardWindow)
    , locale(QLocale::Spanish, QLocale::Mexico)
    , homeWindow(homeWindow)
    , scene(nullptr)
    , tools(nullptr)
    , history(nullptr)
{
    ui->setupUi(this);
    ui->AdviseFS->hide();

    scene = new BoardScene(this);
    ui->PizarraMain->setScene(scene);
    ui->PizarraMain->setRenderHint(QPainter::Antialiasing);
    // The scene then paints the exposed items itself and can leave out what is hidden.
    ui->PizarraMain->setOptimizationFlag(QGraphicsView::IndirectPainting);
    // A moved item leaves an L-shaped area to repaint; as one rectangle its items are found and
    // clipped far more cheaply, for the few pixels more it covers.
    ui->PizarraMain->setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    scene->setSceneRect(0, 0, 1920, 1080);
    // Leaves of about 60 by 34 units. Left to itself the index grows deeper with the item count,
    // and on a full board each note then lies in hundreds of leaves, all walked when it moves and
    // when a repaint looks up what it covers; much shallower, a pen segment's small repaint
    // would sift through hundreds of items per leaf.
    scene->setBspTreeDepth(10);
    tools = new DrawingTools(ui->PizarraMain, scene, this);
    history = new BoardHistory(scene, this);

    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Montserrat-Regular.ttf"));
    setStyleSheet(QString::fromUtf8(windowStyleSheet));
    // No close button: a board is left through its own exit button, which can ask about unsaved work.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    QLocale::setDefault(locale);
    setFixedSize(size());
    setFocusPolicy(Qt::NoFocus);

    updateClock();
    // The clock paints its panel's colour under its text itself (eventFilter()), so that its
    // tick each second repaints only the label, not the board beneath it as a second area.
    ui->FechaHoraTxt->installEventFilter(this);
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &BoardWindow::updateClock);
    clock->start(1000);

    // On the view itself, not its viewport: the tools see the presses that no item took.
    ui->PizarraMain->installEventFilter(this);
    ui->PizarraMain->setAttribute(Qt::WA_MouseTracking);

    connect(ui->Presentar, &QComboBox::currentIndexChanged, this, &BoardWindow::manejarPresentacion);

    setModified(false);

    connect(ui->ModoCursor, &QPushButton::clicked, this, &BoardWindow::setCursorMode);
    connect(ui->ModoPostIt, &QPushButton::clicked, this, &BoardWindow::setPostItMode);
    connect(ui->ModoLapiz, &QPushButton::clicked, this, &BoardWindow::setPenMode);
    connect(ui->ModoLinea, &QPushButton::clicked, this, &BoardWindow::setLineMode);
    connect(ui->ModoImagen, &QPushButton::clicked, this, &BoardWindow::setImageMode);
    connect(ui->ModoBorrador, &QPushButton::clicked, this, &BoardWindow::setEraseMode);
    connect(ui->ModoDeshacer, &QPushButton::clicked, this, &BoardWindow::undoMode);
    connect(ui->ModoRehacer, &QPushButton::clicked, this, &BoardWindow::redoMode);
    connect(ui->GuardarComo, &QPushButton::clicked, this, &BoardWindow::saveBoardAs);
    connect(ui->CloseBoardBtn, &QPushButton::clicked, this, &BoardWindow::closeBoard);

    connect(scene, &QGraphicsScene::sceneRectChanged, this, &BoardWindow::saveHistoryState);
    connect(scene, &QGraphicsScene::changed, this, &BoardWindow::saveHistoryState);
    connect(scene, &QGraphicsScene::selectionChanged, this, &BoardWindow::reactToSelection);

    connect(tools, &DrawingTools::gestureStarted, history, &BoardHistory::beginGesture);
    connect(tools, &DrawingTools::gestureEnded, history, &BoardHistory::endGesture);
    connect(tools, &DrawingTools::toolFinished, this, &BoardWindow::setCursorMode);
    connect(tools, &DrawingTools::itemErased, this, [this] { setModified(true); });
    // The baseline of a new, opened or left board is no change; every step after it is.
    connect(history, &BoardHistory::stepRecorded, this, [this] { setModified(true); });
}

BoardWindow::~BoardWindow()
{
    // The scene dies after this destructor, deselecting its items on the way out.
    disconnect(scene, nullptr, this, nullptr);
    delete ui;
}

void BoardWindow::setModified(bool value)
{
    modified = value;
    updateProjectNameLabel();
}

void BoardWindow::updateProjectNameLabel()
{
    // An unsaved board keeps the label of its form until it has a file.
    if (currentFilePath.isEmpty())
        return;
    QLabel *label = ui->NombreProyectoTxt;
    // The style sheet may give the label another font; it must be in place before measuring.
    label->ensurePolished();
    label->setText(projectNameLabelText(currentFilePath, modified, label->fontMetrics(),
                                        label->contentsRect().width()));
}

bool BoardWindow::eventFilter(QObject *watched, QEvent *event)
{
    // On the view itself, not its viewport: the tools see the presses that no item took.
    if (watched == ui->PizarraMain && tools->viewEvent(event))
        return true;
    if (watched == ui->FechaHoraTxt && event->type() == QEvent::Paint) {
        // The label lies inside its panel's plain interior, so this colour is what showed
        // through it. Set again here because style sheets clear it whenever they polish.
        ui->FechaHoraTxt->setAttribute(Qt::WA_OpaquePaintEvent);
        QPainter painter(ui->FechaHoraTxt);
        painter.fillRect(ui->FechaHoraTxt->rect(), ui->DateTimePanel->palette().brush(QPalette::Window));
    }
    return QMainWindow::eventFilter(watched, event);
}

void BoardWindow::switchTool(ToolMode mode, const QString &title, Qt::CursorShape cursor)
{
    tools->setMode(mode);
    setWindowTitle(title);
    ui->PizarraMain->setCursor(cursor);
    // A click has already toggled the clicked button; force the states so only this tool is checked.
    ui->ModoCursor->setChecked(mode == ToolMode::Cursor);
    ui->ModoPostIt->setChecked(mode == ToolMode::PostIt);
    ui->ModoLapiz->setChecked(mode == ToolMode::Pen);
    ui->ModoLinea->setChecked(mode == ToolMode::Line);
    ui->ModoImagen->setChecked(mode == ToolMode::Image);
    ui->ModoBorrador->setChecked(mode == ToolMode::Erase);
}

void BoardWindow::setCursorMode()
{
    ui->PizarraMain->setDragMode(QGraphicsView::NoDrag);
    switchTool(ToolMode::Cursor, QStringLiteral("Orvek Tablora - Modo Pizarra"), Qt::ArrowCursor);
}

void BoardWindow::setPostItMode()
{
    switchTool(ToolMode::PostIt, QStringLiteral("Orvek Tablora - Modo PostIt de cuadro de texto"),
               Qt::IBeamCursor);
}

void BoardWindow::setPenMode()
{
    switchTool(ToolMode::Pen, QStringLiteral("Orvek Tablora - Modo Lápiz"), Qt::CrossCursor);
}

void BoardWindow::setLineMode()
{
    switchTool(ToolMode::Line, QStringLiteral("Orvek Tablora - Modo Linea"), Qt::CrossCursor);
}

void BoardWindow::setImageMode()
{
    switchTool(ToolMode::Image, QStringLiteral("Orvek Tablora - Modo Imagen"), Qt::BusyCursor);
    insertPicture();
    // The image tool lasts only while its dialog is open, whatever the outcome.
    setCursorMode();
}

void BoardWindow::insertPicture()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Seleccionar imagen"),
                                                      QString(),
                                                      QStringLiteral("Imágenes (*.png *.jpg *.jpeg)"));
    if (path.isEmpty())
        return;

    // The size is read from the file's header first, so a picture the board has no room for is
    // never decoded; the decoded size is checked too, for a header that tells none.
    WorkProgress progress(this, WorkProgress::Work::Inserting);
    progress.setSteps(2);
    const qint64 room = maxBoardPictureBytes - boardPictureBytes(scene->items());
    QPixmap picture;
    if (decodedPictureBytes(QImageReader(path).size()) <= room) {
        // A large photo takes a while to decode: on the pool, so that the progress can show.
        PoolTask<QImage> decoding([path] { return QImageReader(path).read(); });
        while (!decoding.waitFor(100))
            progress.stillWorking();
        picture = QPixmap::fromImage(decoding.take().value_or(QImage()));
        progress.advance();
    }
    if (picture.isNull() || decodedPictureBytes(picture.size()) > room) {
        progress.finish();
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo cargar la imagen seleccionada."),
                             QMessageBox::Ok);
        return;
    }

    auto *item = new ResizablePixmapItem(picture);
    item->setPos(centredPlacement(scene->sceneRect(), picture.size()));
    scene->addItem(item);
    item->setSelected(true);
    item->encodeInBackground();
}

void BoardWindow::setEraseMode()
{
    switchTool(ToolMode::Erase, QStringLiteral("Orvek Tablora - Modo Borrador"),
               Qt::PointingHandCursor);
}

void BoardWindow::showFromTheStart()
{
    setCursorMode();
    QGraphicsView *view = ui->PizarraMain;
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
    // The whole window, not only where the new items lie: nothing of the board before may stay.
    update();
    view->viewport()->update();
}

void BoardWindow::updateClock()
{
    ui->FechaHoraTxt->setText(boardClockText(locale, QDateTime::currentDateTime()));
}

void BoardWindow::reactToSelection()
{
    // Selecting counts as a change; an emptied selection changes nothing.
    if (!scene->selectedItems().isEmpty())
        setModified(true);
}
