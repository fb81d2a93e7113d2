#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Holds back one action while a modal dialog is open and runs it once none is: a board asked for
// from outside must neither land under the question the user is answering nor be forgotten.
class ModalDialogWait : public QObject
{
public:
    explicit ModalDialogWait(QObject *parent = nullptr);

    // Runs action now when no modal dialog is open, otherwise once the last one has closed.
    // An action still waiting is replaced: the newest request is the one that counts.
    void whenNoModalDialog(std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runOrWait();
    void retryLater();

    std::function<void()> waiting;
    QPointer<QWidget> dialog;
};
