#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Long work on the GUI thread made visible while it lasts: the busy cursor from the start, and,
// once it has run for about two seconds, a progress dialog in the program's style. Short work
// never makes the dialog, so this costs a clock reading per step.
class WorkProgress
{
    Q_DECLARE_TR_FUNCTIONS(WorkProgress)

public:
    enum class Work { Opening, Saving, Inserting };

    // The dialog is made only after dialogAfterMs; until then, steps just count.
    WorkProgress(QWidget *window, Work work, int dialogAfterMs = 2000);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // How many steps the whole work has; one unless told.
    void setSteps(int count);
    // One step done; shows the dialog when the work has run long enough.
    void advance();
    // Still in the same step: shows the dialog when due and lets it paint.
    void stillWorking();
    // Gives the cursor back and closes the dialog before the work's end, say for a message.
    void finish();

    // What the dialog says for each kind of work.
    static QString text(Work work);
    // The dialog, while one is shown; for a look at it.
    const QProgressDialog *dialog() const { return progress.get(); }

private:
    QPointer<QWidget> window;
    Work work;
    int dialogAfterMs;
    QElapsedTimer clock;
    int steps = 1;
    int done = 0;
    std::unique_ptr<QProgressDialog> progress;
    bool finished = false;
};
