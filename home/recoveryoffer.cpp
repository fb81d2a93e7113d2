#include "home/mainwindow.h"
#include "ui_mainwindow.h"

#include "board/boardwindow.h"
#include "board/io/recoverystore.h"
#include "home/recoverycard.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>

void MainWindow::offerRecoveryCopies()
{
    QStringList leftovers;
    const QList<RecoveryCopy> copies = RecoveryStore(recoveryFolder()).copies(&leftovers);
    // Writes that a crash cut short; the copies before them are whole beside them.
    for (const QString &leftover : std::as_const(leftovers))
        QFile::remove(leftover);
    if (copies.isEmpty())
        return;

    // Beside the actions, where the board the user lost is the first thing in sight.
    auto *panel = new RecoveryPanel(copies, ui->MainMenu);
    panel->move(430, 25);
    panel->show();
    connect(panel, &RecoveryPanel::recoverRequested, this, &MainWindow::recoverCopy);
    connect(panel, &RecoveryPanel::discardRequested, this, &MainWindow::discardCopy);
}

void MainWindow::recoverCopy(RecoveryCard *card)
{
    if (!board()->recoverBoard(card->copy()))
        return;
    // The copy stays on disk, kept up to date by the board, until the board is saved or discarded.
    if (auto *panel = findChild<RecoveryPanel *>())
        panel->dropCard(card);
    showBoard();
}

void MainWindow::discardCopy(RecoveryCard *card)
{
    QMessageBox question(this);
    question.setWindowTitle(tr("Descartar copia"));
    question.setText(tr("¿Desea descartar la copia de recuperación de «%1»? Los cambios que guarda se perderán.")
                         .arg(card->copy().readable() ? card->copy().details.name : card->copy().id));
    question.setIcon(QMessageBox::Question);
    QAbstractButton *discard = question.addButton(tr("Descartar"), QMessageBox::AcceptRole);
    question.addButton(tr("Cancelar"), QMessageBox::RejectRole);
    question.exec();
    if (question.clickedButton() != discard)
        return;
    RecoveryStore(recoveryFolder()).remove(card->copy().id);
    if (auto *panel = findChild<RecoveryPanel *>())
        panel->dropCard(card);
}
