#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Answers the next modal dialog of type Dialog from a timer, the way a user would, while the
// code under test waits in the dialog's own event loop.
template<typename Dialog>
void answerNextDialog(std::function<void(Dialog *)> answer, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, answer, timeoutMs] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        const bool ready = dialog && dialog->isVisible();
        if (!ready && clock->elapsed() < timeoutMs)
            return;
        timer->deleteLater();
        timer->stop();
        if (!ready)
            return;
        answer(dialog);
        // A failed check inside the answer must not leave the test waiting on an open dialog.
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->reject();
    });
    timer->start(20);
}

// Clicks a button through its window, so the click travels as a user's does.
inline void clickThroughWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(top, widget->rect().center()));
}

// Puts a path into a file dialog's name field and presses Return, as a user does. The path is
// pasted: typed key by key, each "/" makes the dialog change folder while it is still loading.
inline void typeIntoFileDialog(QFileDialog *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    QGuiApplication::clipboard()->setText(path);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The dialog may move into the pasted path's folder, leaving the bare name in the field; it
    // gives a name without an extension its default one.
    QString chosen = QFileInfo(path).absoluteFilePath();
    if (!dialog->defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty())
        chosen += QLatin1Char('.') + dialog->defaultSuffix();
    QTRY_COMPARE(dialog->selectedFiles().value(0), chosen);
    // The completer fills its list from another thread; an open list would take the Return.
    if (QCompleter *completer = edit->completer())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}
