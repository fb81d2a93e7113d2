#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/boardexchange.h"

#include <QAction>
#include <QKeySequence>

void BoardWindow::createActions()
{
    // The editing keys act on the board's items; in a note's text they go to the text instead,
    // which claims the ones it uses before any action sees them (and the rest do nothing there).
    auto addAction = [this](const char *name, const QString &text, const QList<QKeySequence> &keys,
                            bool editsItems, void (BoardExchange::*act)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        // Also while presenting, when the window is all there is.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, editsItems, act] {
            if (editsItems && exchange->isEditingText())
                return;
            (exchange->*act)();
        });
        QMainWindow::addAction(action);
        return action;
    };

    addAction("AccionCopiar", tr("Copiar"), {QKeySequence::Copy}, true, &BoardExchange::copySelection);
    addAction("AccionCortar", tr("Cortar"), {QKeySequence::Cut}, true, &BoardExchange::cutSelection);
    addAction("AccionPegar", tr("Pegar"), {QKeySequence::Paste}, true, &BoardExchange::paste);
    addAction("AccionDuplicar", tr("Duplicar"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, true,
              &BoardExchange::duplicateSelection);
    addAction("AccionEliminar", tr("Eliminar"), {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
              true, &BoardExchange::deleteSelection);
    QAction *exportBoard = addAction("AccionExportar", tr("Exportar pizarra"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                                     false, &BoardExchange::exportBoard);
    addAction("AccionImprimir", tr("Imprimir pizarra"), {QKeySequence::Print}, false, &BoardExchange::printBoard);

    // The button's tooltip reads its key from the action, so the two never drift apart.
    ui->Compartir->setToolTip(QStringLiteral("%1 (%2)").arg(
        exportBoard->text(), exportBoard->shortcut().toString(QKeySequence::NativeText)));
    connect(ui->Compartir, &QPushButton::clicked, exportBoard, &QAction::trigger);
}
