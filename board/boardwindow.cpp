#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/boardexchange.h"
#include "board/boardscene.h"
#include "board/drawingtools.h"
#include "board/items/imageplacement.h"
#include "board/items/picturememory.h"
#include "board/items/pooltask.h"
#include "board/items/resizablepixmapitem.h"
#include "board/pictureintake.h"
#include "board/recoverykeeper.h"
#include "board/tabletinput.h"
#include "board/touchinput.h"
#include "board/viewpan.h"
#include "board/viewzoom.h"
#include "board/workprogress.h"
#include "board/zoomfigure.h"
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

namespace {

// Between the name panel and the zoom figure beside it.
constexpr int zoomFigureGap = 5;

} // namespace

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

BoardWindow::BoardWindow(MainWindow * /*homeWindow*/, QWidget *parent)
    : QMainWindow(parent)
    , modified(false)
    , ui(new Ui::BoardWindow)
    , locale(QLocale::Spanish, QLocale::Mexico)
    , scene(nullptr)
    , tools(nullptr)
    , history(nullptr)
    , exchange(nullptr)
    , recovery(nullptr)
    , zoom(nullptr)
    , pan(nullptr)
    , zoomFigure(nullptr)
    , tablet(nullptr)
    , touch(nullptr)
{
    ui->setupUi(this);
    ui->AdviseFS->hide();

    auto *boardScene = new BoardScene(this);
    scene = boardScene;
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
    // Pictures that the history keeps count as much as the ones shown.
    boardScene->setKeptPictureBytes([this] { return keptPictureBytes(scene->items(), *history); });
    // Told after the gesture that met the bound, never inside its mouse handling.
    connect(boardScene, &BoardScene::pictureTurnedAway, this, &BoardWindow::showPictureRefused, Qt::QueuedConnection);
    exchange = new BoardExchange(ui->PizarraMain, history, this);
    exchange->setPictureRoom([this] { return pictureRoom(); });
    exchange->setBoardFileOpener([this](const QString &path) {
        if (leaveBoard())
            loadBoard(path);
    });
    exchange->setExportName([this] { return QFileInfo(currentFilePath).completeBaseName(); });
    recovery = new RecoveryKeeper(history, RecoveryStore(recoveryFolder()), [this] {
        RecoveryDetails details;
        details.originalPath = currentFilePath;
        details.name = currentFilePath.isEmpty() ? QStringLiteral("Pizarra1.tbrx") : QFileInfo(currentFilePath).fileName();
        return details;
    }, this);
    zoom = new ViewZoom(ui->PizarraMain, this);
    pan = new ViewPan(ui->PizarraMain, this, this);
    zoomFigure = new ZoomFigure(ui->centralwidget);
    zoomFigure->move(ui->MainPanel->geometry().right() + 1 + zoomFigureGap, ui->MainPanel->y());
    connect(zoom, &ViewZoom::zoomChanged, zoomFigure, &ZoomFigure::showZoom);
    tablet = new TabletInput(ui->PizarraMain, scene, tools, this);
    touch = new TouchInput(ui->PizarraMain, tools, zoom, pan, tablet->penPresence(), this);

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

    // On the view itself: a tool's drag grabs the mouse for the view, so its moves and release come here.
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
    // Keys belong to the board: a clicked button must not keep the focus and take the space bar.
    for (QPushButton *button : ui->centralwidget->findChildren<QPushButton *>())
        button->setFocusPolicy(Qt::NoFocus);
    ui->Presentar->setFocusPolicy(Qt::NoFocus);
    createActions();

    connect(scene, &QGraphicsScene::sceneRectChanged, this, &BoardWindow::saveHistoryState);
    connect(scene, &QGraphicsScene::changed, this, &BoardWindow::saveHistoryState);
    connect(scene, &QGraphicsScene::selectionChanged, this, &BoardWindow::reactToSelection);

    connect(tools, &DrawingTools::gestureStarted, history, &BoardHistory::beginGesture);
    connect(tools, &DrawingTools::gestureEnded, history, &BoardHistory::endGesture);
    connect(tools, &DrawingTools::itemErased, this, [this] { setModified(true); });
    // The pen's strokes and erasing count as the mouse's do.
    connect(tablet, &TabletInput::gestureStarted, history, &BoardHistory::beginGesture);
    connect(tablet, &TabletInput::gestureEnded, history, &BoardHistory::endGesture);
    connect(tablet, &TabletInput::itemErased, tools, &DrawingTools::itemErased);
    // The baseline of a new, opened or left board is no change; every step after it is.
    connect(history, &BoardHistory::stepRecorded, this, [this] { setModified(true); });
    connect(history, &BoardHistory::stepRecorded, recovery, &RecoveryKeeper::boardChanged);
    connect(recovery, &RecoveryKeeper::writeFailingChanged, this, &BoardWindow::showRecoveryNotice);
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
    // Saved, opened or left: nothing is left to recover, and the file on disk is the board's own.
    if (!value && recovery) {
        recovery->boardSettled(currentFilePath);
        saveAsksName = false;
    }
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
    showRecoveryNotice();
}

void BoardWindow::showRecoveryNotice()
{
    // In place of the unsaved marker, which it implies: the label has no room for both.
    const QString marker = QStringLiteral("* (Sin guardar)");
    const QString notice = tr("* (Sin respaldo)");
    QString text = ui->NombreProyectoTxt->text();
    bool marked = text.endsWith(marker);
    if (marked) {
        text.chop(marker.size());
    } else if (text.endsWith(notice)) {
        text.chop(notice.size());
        marked = markedUnderNotice;
    }
    const bool failing = recovery && recovery->writeFailing();
    markedUnderNotice = failing && marked;
    if (failing)
        text += notice;
    else if (marked)
        text += marker;
    ui->NombreProyectoTxt->setText(text);
    ui->NombreProyectoTxt->setToolTip(
        failing ? tr("No se pudo guardar la copia de recuperación. Se conserva la última copia guardada.") : QString());
}

void BoardWindow::setRecoveryDelays(int afterLastChange, int longest)
{
    recovery->setDelays(afterLastChange, longest);
}

bool BoardWindow::eventFilter(QObject *watched, QEvent *event)
{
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
    // Picking a tool ends the writing in a note, as clicking a button did while buttons took focus.
    if (QGraphicsItem *writing = scene->focusItem())
        writing->clearFocus();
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

    // The same rules as every other way in: the room on the board, counting the pictures the
    // history keeps, and a picture larger than the board scaled down to fit it. A large photo
    // takes a while to decode: on the pool, so that the progress can show.
    WorkProgress progress(this, WorkProgress::Work::Inserting);
    progress.setSteps(2);
    const QSizeF board = scene->sceneRect().size();
    const qint64 room = pictureRoom();
    PoolTask<QImage> preparing([path, board, room] { return preparedPicture(path, board, room); });
    while (!preparing.waitFor(100))
        progress.stillWorking();
    const QPixmap picture = QPixmap::fromImage(preparing.take().value_or(QImage()));
    progress.advance();
    if (picture.isNull()) {
        progress.finish();
        showPictureRefused();
        return;
    }

    auto *item = new ResizablePixmapItem(picture);
    item->setPos(centredPlacement(scene->sceneRect(), picture.size()));
    scene->addItem(item);
    item->setSelected(true);
    item->encodeInBackground();
}

void BoardWindow::showPictureRefused()
{
    QMessageBox::warning(this, QStringLiteral("Error"), QStringLiteral("No se pudo cargar la imagen seleccionada."),
                         QMessageBox::Ok);
}

qint64 BoardWindow::pictureRoom() const
{
    return static_cast<const BoardScene *>(scene)->pictureRoom();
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
