#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/viewzoom.h"
#include "board/zoomfigure.h"
#include "ui/opacityfade.h"

#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int edgeMargin = 10;
// Between the export button's panel and the panel to its right.
constexpr int sharePanelGap = 5;
constexpr int reminderFadeInMs = 500;
constexpr int reminderShownMs = 10000;
constexpr int reminderFadeOutMs = 1000;
constexpr QSize normalWindowSize(1200, 700);
constexpr QRectF boardRect(0, 0, 1920, 1080);

} // namespace

void BoardWindow::manejarPresentacion(int index)
{
    if (index != 0 || isPresenting)
        return;
    isPresenting = true;
    viewBeforePresenting = viewPlacement(*ui->PizarraMain);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The window's fixed size would keep it from growing to the screen. The screen's geometry is
    // given beforehand for X servers without a window manager, where nothing else would resize it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect screenArea = screen()->geometry();
    setGeometry(screenArea);
    showFullScreen();

    // On X11 the window manager resizes the window only after showFullScreen() returns, so the
    // window's own size may still be the normal one here; the screen's is already final.
    const int w = screenArea.width();
    const int h = screenArea.height();
    QWidget *tools = ui->ToolPanel;
    tools->move(edgeMargin, (h - tools->height()) / 2);
    ui->ExitPanel->move(edgeMargin, h - ui->ExitPanel->height() - edgeMargin);
    ui->MainPanel->move(edgeMargin, edgeMargin);
    ui->AccountPanel->move(w - ui->AccountPanel->width() - edgeMargin, edgeMargin);
    ui->SharePanel->move(ui->AccountPanel->x() - sharePanelGap - ui->SharePanel->width(), edgeMargin);
    ui->DateTimePanel->move(w - ui->DateTimePanel->width() - edgeMargin,
                            h - ui->DateTimePanel->height() - edgeMargin);

    QGraphicsView *view = ui->PizarraMain;
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setGeometry(0, 0, w, h);
    // The whole board, not a screen-sized corner of it: a view rectangle of W x H would shift
    // the fitted board off centre on every screen smaller than the board.
    view->setSceneRect(scene->sceneRect());
    view->fitInView(scene->sceneRect(), Qt::KeepAspectRatio);
    // The whole board stays in sight while presenting; the zoom comes back on leaving.
    zoom->setEnabled(false);
    zoomFigure->hide();

    QWidget *reminder = ui->AdviseFS;
    QGraphicsOpacityEffect *reminderOpacity = opacityEffectOf(reminder);
    reminder->show();
    fadeOpacity(reminderOpacity, 0.0, 1.0, reminderFadeInMs);
    // Not cancelled by leaving full screen: it runs out on the panel, hidden by then.
    QTimer::singleShot(reminderShownMs, this, [reminder, reminderOpacity] {
        QPropertyAnimation *fadeOut = fadeOpacity(reminderOpacity, 1.0, 0.0, reminderFadeOutMs);
        connect(fadeOut, &QPropertyAnimation::finished, reminder, &QWidget::hide);
    });
}

void BoardWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc is the window's shortcut (stepBack()); a key sent here directly still leaves.
    if (isPresenting && event->key() == Qt::Key_Escape)
        leavePresentation();
    QMainWindow::keyPressEvent(event);
}

void BoardWindow::leavePresentation()
{
    isPresenting = false;
    ui->AdviseFS->hide();

    setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    showNormal();
    setFixedSize(normalWindowSize);
    // Centred with its frame, as the user sees it; move() places the frame's corner.
    QRect frame = frameGeometry();
    frame.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    move(frame.topLeft());

    QGraphicsView *view = ui->PizarraMain;
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scene->setSceneRect(boardRect);
    view->resize(normalWindowSize);
    view->fitInView(scene->sceneRect(), Qt::KeepAspectRatio);

    ui->ToolPanel->move(10, 188);
    ui->ExitPanel->move(10, 655);
    ui->MainPanel->move(10, 10);
    ui->AccountPanel->move(990, 10);
    ui->SharePanel->move(950, 10);
    ui->DateTimePanel->move(990, 655);

    setCursorMode();
    // Back to the placeholder "Presentar..."; the index change of -1 is ignored above.
    ui->Presentar->setCurrentIndex(-1);

    // New window flags leave the window unstyled until the style sheet is set anew.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Montserrat-Regular.ttf"));
    setStyleSheet(styleSheet());

    restoreViewPlacement(*ui->PizarraMain, viewBeforePresenting);
    zoom->setEnabled(true);
    zoom->refresh();
    zoomFigure->show();
}
