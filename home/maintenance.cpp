/*
 * Carries out the home window's upkeep actions: a confirmation animation for the cache button,
 * rebuilding the root folder, and deleting the user's data. The animation runs on after its method
 * returns, whereas the other two block in modal dialogs and refresh the board list on the way out,
 * whichever return they take. Deletion runs a nested event loop in which a timer fills a progress
 * bar, then removes the folder and, on success, schedules the window to close.
 */
#include "home/mainwindow.h"
#include "ui_mainwindow.h"

#include "ui_settingspage.h"

#include "board/io/recoverystore.h"
#include "home/foldertree.h"
#include "home/recoverycard.h"

#include <QDialog>
#include <QDir>
#include <QEasingCurve>
#include <QEventLoop>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Width of the "Eliminar datos caché" button, which the confirmation panel covers.
constexpr int cachePanelWidth = 175;

// The step has no parent yet; the group it is added to takes ownership.
QPropertyAnimation *geometryStep(QWidget *widget, const QRect &from, const QRect &to, int ms)
{
    auto *step = new QPropertyAnimation(widget, "geometry");
    step->setDuration(ms);
    step->setEasingCurve(QEasingCurve::OutQuad);
    step->setStartValue(from);
    step->setEndValue(to);
    return step;
}

} // namespace

void MainWindow::animateCacheClear()
{
    const Ui::SettingsPage &settings = ui->SettingsMenu->form();
    QWidget *panel = settings.CleanedCacheW;
    QWidget *label = settings.CleanedCacheS;
    const QRect panelAt = panel->geometry();
    const QRect labelAt = label->geometry();
    // Growth starts at the left edge, collapse ends at the right one: with x = 20, shown spans 20
    // to 195 and collapsed sits at 195 with no width. The parked rectangle at (0, 30) has no width
    // either, so the move there is not seen.
    auto shown = [](const QRect &at) { return QRect(at.x(), at.y(), cachePanelWidth, at.height()); };
    auto collapsed = [](const QRect &at) {
        return QRect(at.x() + cachePanelWidth, at.y(), 0, at.height());
    };
    auto parked = [](const QRect &at) { return QRect(0, 30, 0, at.height()); };

    // Runs 250 ms of growth, a 3000 ms pause and four 200 ms steps, 4050 ms in all; the inner
    // groups pass to the sequence when added.
    auto *sequence = new QSequentialAnimationGroup(this);

    auto *growth = new QParallelAnimationGroup(this);
    growth->addAnimation(geometryStep(panel, QRect(panelAt.topLeft(), QSize(0, panelAt.height())),
                                      shown(panelAt), 250));
    growth->addAnimation(geometryStep(label, QRect(labelAt.topLeft(), QSize(0, labelAt.height())),
                                      shown(labelAt), 250));
    sequence->addAnimation(growth);

    sequence->addPause(3000);

    // One after another: the label starts to shrink only once the panel has collapsed and parked.
    auto *collapse = new QSequentialAnimationGroup(this);
    collapse->addAnimation(geometryStep(panel, shown(panelAt), collapsed(panelAt), 200));
    collapse->addAnimation(geometryStep(panel, collapsed(panelAt), parked(panelAt), 200));
    collapse->addAnimation(geometryStep(label, shown(labelAt), collapsed(labelAt), 200));
    collapse->addAnimation(geometryStep(label, collapsed(labelAt), parked(labelAt), 200));
    sequence->addAnimation(collapse);

    // Nothing is cleared, so there is nothing to confirm a second time.
    settings.ClearCacheBtn->setEnabled(false);
    sequence->start();
}

void MainWindow::redoFolder()
{
    // The list shows what the folder holds once the user has read the outcome.
    const auto refreshList = qScopeGuard([this] { refreshRecentList(); });
    if (QDir(rootPath).exists()) {
        QMessageBox::information(this, QStringLiteral("Carpeta existente"),
                                 QStringLiteral("La carpeta raíz ya existe y no es necesario reconstruirla."));
        return;
    }
    if (QDir().mkpath(rootPath)) {
        QMessageBox::information(this, QStringLiteral("Éxito"),
                                 QStringLiteral("La carpeta raíz ha sido reconstruida correctamente."));
    } else {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("No se pudo reconstruir la carpeta raíz."));
    }
}

void MainWindow::deleteAll()
{
    // refreshRecentList does not create the data folder, so running it after the deletion does not
    // bring the folder back.
    const auto refreshList = qScopeGuard([this] { refreshRecentList(); });
    QMessageBox confirm(this);
    confirm.setWindowTitle(QStringLiteral("Confirmar eliminación"));
    confirm.setText(QStringLiteral(
        "¿De verdad desea eliminar todos los datos registrados, incluyendo proyectos y la carpeta raíz?"
        "\n\nUna vez los datos sean eliminados, el programa se cerrará en automático y deberá "
        "reiniciarlo manualmente."));
    confirm.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    confirm.button(QMessageBox::Yes)->setText(QStringLiteral("Aceptar"));
    confirm.button(QMessageBox::No)->setText(QStringLiteral("Cancelar"));
    confirm.setDefaultButton(QMessageBox::No);
    confirm.setEscapeButton(QMessageBox::No);
    if (confirm.exec() != QMessageBox::Yes)
        return;
    // The recovery copies are the user's data too, kept elsewhere.
    RecoveryStore(recoveryFolder()).removeAll();
    if (auto *panel = findChild<RecoveryPanel *>())
        panel->deleteLater();

    if (!QDir(rootPath).exists()) {
        QMessageBox::information(this, QStringLiteral("Sin datos"),
                                 QStringLiteral("No hubo datos por eliminar, la carpeta raíz no existe."));
        return;
    }

    auto progressDialog = std::make_unique<QDialog>(this);
    progressDialog->setWindowTitle(QStringLiteral("Eliminando datos"));
    auto *layout = new QVBoxLayout(progressDialog.get());
    auto *bar = new QProgressBar(progressDialog.get());
    bar->setRange(0, 100);
    bar->setValue(0);
    layout->addWidget(bar);
    progressDialog->setModal(true);
    progressDialog->show();
    QCoreApplication::processEvents();

    auto *timer = new QTimer(progressDialog.get());
    // Each 200 ms tick adds 10: at 90 the handler still returns, and the tenth tick, at 100,
    // deletes after about two seconds.
    int progress = 0;
    bool removed = false;
    QEventLoop wait;
    // The handlers capture locals by reference, which relies on wait.exec() keeping this function
    // from returning while they can run.
    connect(timer, &QTimer::timeout, progressDialog.get(), [&] {
        progress += 10;
        bar->setValue(progress);
        if (progress <= 99)
            return;
        // Stopped before the deletion: the error box runs its own event loop, where further ticks
        // would start the deletion again, and the rejected handler takes a stopped timer as too
        // late to cancel.
        timer->stop();
        removed = removeFolderTree(rootPath);
        if (!removed) {
            QMessageBox::critical(progressDialog.get(), QStringLiteral("Error"),
                                  QStringLiteral("No se pudo eliminar la carpeta raíz."));
        }
        wait.quit();
    }, Qt::DirectConnection);
    // Closing the dialog during the count is the user backing out: nothing has been deleted yet.
    connect(progressDialog.get(), &QDialog::rejected, &wait, [&] {
        if (timer->isActive()) {
            timer->stop();
            wait.quit();
        }
    });
    timer->start(200);
    wait.exec();

    // Closing a dialog that is still shown emits rejected, but the timer is stopped by then, so
    // that handler does nothing.
    progressDialog->close();
    progressDialog.reset();
    // Still false when the user backed out or something could not be deleted; the window then
    // stays open.
    if (removed) {
        // With the home window gone no window is left, and the program ends.
        QTimer::singleShot(500, this, &QWidget::close);
    }
}
