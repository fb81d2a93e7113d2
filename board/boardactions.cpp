#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/boardexchange.h"
#include "board/drawingtools.h"
#include "board/items/boarditem.h"
#include "board/tabletinput.h"
#include "board/viewzoom.h"
#include "board/zoomfigure.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsScene>
#include <QKeySequence>

#include <functional>

void BoardWindow::createActions()
{
    // Every key of the board, each once. The editing keys act on the board's items; in a note's
    // text they go to the text instead, which claims the ones it uses before any action sees them
    // (and the rest do nothing there). A modal dialog or an open menu takes the keys from the
    // window, so none of these acts behind one.
    auto addKey = [this](const char *name, const QString &text, const QList<QKeySequence> &keys,
                         bool editsItems, std::function<void()> act) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        // Also while presenting, when the window is all there is.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, editsItems, act] {
            if (editsItems && exchange->isEditingText())
                return;
            act();
        });
        QMainWindow::addAction(action);
        return action;
    };

    addKey("AccionCopiar", tr("Copiar"), {QKeySequence::Copy}, true, [this] { exchange->copySelection(); });
    addKey("AccionCortar", tr("Cortar"), {QKeySequence::Cut}, true, [this] { exchange->cutSelection(); });
    addKey("AccionPegar", tr("Pegar"), {QKeySequence::Paste}, true, [this] { exchange->paste(); });
    addKey("AccionDuplicar", tr("Duplicar"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, true,
           [this] { exchange->duplicateSelection(); });
    addKey("AccionEliminar", tr("Eliminar"), {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
           true, [this] { exchange->deleteSelection(); });
    QAction *exportBoard = addKey("AccionExportar", tr("Exportar pizarra"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                                  false, [this] { exchange->exportBoard(); });
    addKey("AccionImprimir", tr("Imprimir pizarra"), {QKeySequence::Print}, false, [this] { exchange->printBoard(); });

    // The button's tooltip reads its key from the action, so the two never drift apart.
    ui->Compartir->setToolTip(QStringLiteral("%1 (%2)").arg(
        exportBoard->text(), exportBoard->shortcut().toString(QKeySequence::NativeText)));
    connect(ui->Compartir, &QPushButton::clicked, exportBoard, &QAction::trigger);

    // A tool button's tooltip names its key after its own text, as the export button's does.
    auto toolKey = [&addKey](const char *name, QPushButton *button, Qt::Key key) {
        QAction *action = addKey(name, button->toolTip(), {QKeySequence(key)}, true,
                                 [button] { button->click(); });
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            action->text(), action->shortcut().toString(QKeySequence::NativeText)));
    };
    toolKey("AccionModoCursor", ui->ModoCursor, Qt::Key_V);
    toolKey("AccionModoNota", ui->ModoPostIt, Qt::Key_N);
    toolKey("AccionModoLapiz", ui->ModoLapiz, Qt::Key_P);
    toolKey("AccionModoLinea", ui->ModoLinea, Qt::Key_L);
    toolKey("AccionModoImagen", ui->ModoImagen, Qt::Key_I);
    toolKey("AccionModoBorrador", ui->ModoBorrador, Qt::Key_E);

    QAction *undo = addKey("AccionDeshacer", ui->ModoDeshacer->toolTip(), {QKeySequence::Undo}, true,
                           [this] { undoMode(); });
    QAction *redo = addKey("AccionRehacer", ui->ModoRehacer->toolTip(),
                           {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                           true, [this] { redoMode(); });
    for (auto [button, action] : {std::pair{ui->ModoDeshacer, undo}, std::pair{ui->ModoRehacer, redo}})
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            action->text(), action->shortcut().toString(QKeySequence::NativeText)));
    addKey("AccionGuardar", tr("Guardar"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, false, [this] { saveBoard(); });
    QAction *saveAs = addKey("AccionGuardarComo", ui->GuardarComo->toolTip(),
                             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, false, [this] { saveBoardAs(); });
    ui->GuardarComo->setToolTip(QStringLiteral("%1 (%2)").arg(
        saveAs->text(), saveAs->shortcut().toString(QKeySequence::NativeText)));
    addKey("AccionSeleccionarTodo", tr("Seleccionar todo"), {QKeySequence(Qt::CTRL | Qt::Key_A)}, true,
           [this] { selectAllItems(); });
    addKey("AccionEsc", tr("Cancelar"), {QKeySequence(Qt::Key_Escape)}, false, [this] { stepBack(); });
    addKey("AccionPresentar", tr("Presentar"), {QKeySequence(Qt::Key_F5)}, false,
           [this] { ui->Presentar->setCurrentIndex(0); });

    QAction *fit = addKey("AccionAjustar", tr("Ajustar a la ventana"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, false,
                          [this] { zoom->fit(); });
    addKey("AccionTamanoReal", tr("Tamaño real"), {QKeySequence(Qt::CTRL | Qt::Key_1)}, false,
           [this] { zoom->actualSize(); });
    // Ctrl+= as well: on many keyboards "+" is the shifted "=".
    addKey("AccionAcercar", tr("Acercar"),
           {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, false,
           [this] { zoom->zoomIn(); });
    addKey("AccionAlejar", tr("Alejar"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, false,
           [this] { zoom->zoomOut(); });
    zoomFigure->button()->setToolTip(QStringLiteral("%1 (%2)").arg(
        fit->text(), fit->shortcut().toString(QKeySequence::NativeText)));
    connect(zoomFigure->button(), &QPushButton::clicked, fit, &QAction::trigger);
}

void BoardWindow::stepBack()
{
    // One thing per press, the nearest first: the drag under way, the text being written, the
    // selection, and last the presentation.
    if (tablet->strokeInProgress()) {
        tablet->cancelStroke();
        return;
    }
    if (tools->gestureInProgress() || scene->mouseGrabberItem()) {
        if (QGraphicsItem *grabber = scene->mouseGrabberItem())
            grabber->ungrabMouse();
        tools->cancelGesture();
        return;
    }
    if (exchange->isEditingText()) {
        scene->setFocusItem(nullptr);
        return;
    }
    if (!scene->selectedItems().isEmpty()) {
        scene->clearSelection();
        return;
    }
    if (isPresenting)
        leavePresentation();
}

void BoardWindow::selectAllItems()
{
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        // Board items only: the text inside a note goes with its note.
        if (boardItemKind(item) != BoardItemKind::None && item->flags().testFlag(QGraphicsItem::ItemIsSelectable))
            item->setSelected(true);
    }
}
