/*
 * Parks one callback until no modal widget is active. whenNoModalDialog stores it, runOrWait runs
 * it or watches the dialog in the way, and that dialog's hiding or destruction leads back to
 * runOrWait through the event loop.
 */
#include "home/modaldialogwait.h"

#include <QApplication>
#include <QEvent>

#include <utility>

ModalDialogWait::ModalDialogWait(QObject *parent)
    : QObject(parent)
{
}

void ModalDialogWait::whenNoModalDialog(std::function<void()> action)
{
    waiting = std::move(action);
    runOrWait();
}

void ModalDialogWait::runOrWait()
{
    if (!waiting)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        // Emptied before the call, so an action that calls whenNoModalDialog again leaves its new
        // request in place.
        const std::function<void()> action = std::exchange(waiting, nullptr);
        action();
        return;
    }
    if (modal == dialog)
        return;
    if (dialog)
        dialog->removeEventFilter(this);
    dialog = modal;
    dialog->installEventFilter(this);
    connect(dialog, &QObject::destroyed, this, &ModalDialogWait::retryLater, Qt::UniqueConnection);
}

bool ModalDialogWait::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dialog && event->type() == QEvent::Hide)
        retryLater();
    return false;
}

void ModalDialogWait::retryLater()
{
    // Queued: the code that opened the dialog goes on first, and may open the next one.
    QMetaObject::invokeMethod(this, &ModalDialogWait::runOrWait, Qt::QueuedConnection);
}
