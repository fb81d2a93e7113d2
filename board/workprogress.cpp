#include "board/workprogress.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QThread>
#include <QWindow>

namespace {

// The panels' look: #F0F0F0 with a 1 px #D9D9D9 border and 4 px corners.
const char progressStyleSheet[] = R"(
QProgressDialog {
    background-color: #F0F0F0;
    border: 1px solid #D9D9D9;
    border-radius: 4px;
}
QProgressDialog QLabel {
    background-color: transparent;
    color: black;
    font-family: "Montserrat";
}
QProgressBar {
    background-color: white;
    border: 1px solid #D9D9D9;
    border-radius: 4px;
    color: black;
    text-align: center;
    min-height: 16px;
}
QProgressBar::chunk {
    background-color: #C2C2C2;
    border-radius: 3px;
}
)";

} // namespace

WorkProgress::WorkProgress(QWidget *window, Work work, int dialogAfterMs)
    : window(window)
    , work(work)
    , dialogAfterMs(dialogAfterMs)
{
    clock.start();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

WorkProgress::~WorkProgress()
{
    finish();
}

void WorkProgress::finish()
{
    if (finished)
        return;
    finished = true;
    progress.reset();
    QGuiApplication::restoreOverrideCursor();
}

QString WorkProgress::text(Work work)
{
    switch (work) {
    case Work::Opening:
        return tr("Abriendo la pizarra...");
    case Work::Saving:
        return tr("Guardando la pizarra...");
    case Work::Inserting:
        return tr("Insertando la imagen...");
    }
    return {};
}

void WorkProgress::setSteps(int count)
{
    steps = qMax(1, count);
    if (progress)
        progress->setMaximum(steps);
}

void WorkProgress::advance()
{
    done = qMin(done + 1, steps);
    stillWorking();
}

void WorkProgress::stillWorking()
{
    if (finished)
        return;
    if (!progress) {
        if (clock.elapsed() < dialogAfterMs)
            return;
        // Over the window the user looks at: a board opened from the home window is still hidden.
        QWidget *parent = window && window->isVisible() ? window.data() : QApplication::activeWindow();
        progress = std::make_unique<QProgressDialog>(text(work), QString(), 0, steps, parent);
        progress->setWindowTitle(QStringLiteral("Orvek Tablora"));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setStyleSheet(QString::fromLatin1(progressStyleSheet));
        progress->setMinimumWidth(360);
        // Made only once the work has taken its time, it shows at once.
        progress->setMinimumDuration(0);
        progress->setValue(done);
        progress->show();
        // The work may not come back here for seconds: the dialog is painted before it goes on.
        QElapsedTimer mapping;
        mapping.start();
        while (!progress->windowHandle()->isExposed() && mapping.elapsed() < 500) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }
    progress->setValue(done);
    // The modal dialog takes whatever the user does meanwhile; this paints it.
    QCoreApplication::processEvents();
}
