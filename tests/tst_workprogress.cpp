/*
 * Checks that WorkProgress shows a busy cursor at once, adds a modal dialog only when work
 * outlasts its delay, and takes both away at the end. Each test sets the number of steps, reports
 * progress and looks at the dialog and at the application's override cursor. That cursor is shared
 * by the whole application, so cleanup also checks that none is left for the next test.
 */
#include "board/workprogress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <memory>

class tst_WorkProgress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shortWorkOnlyShowsTheBusyCursor();
    void longWorkShowsItsProgress_data();
    void longWorkShowsItsProgress();
    void finishedEarlyGivesEverythingBack();
    void oneLongStepShowsToo();

private:
    // overrideCursor() is null while no override is set, hence the check before its shape is read.
    static bool busyCursor()
    {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
    }

    std::unique_ptr<QWidget> window;
};

void tst_WorkProgress::init()
{
    window = std::make_unique<QWidget>();
    window->resize(600, 400);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_WorkProgress::cleanup()
{
    window.reset();
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Work done well within two seconds makes no dialog at all.
void tst_WorkProgress::shortWorkOnlyShowsTheBusyCursor()
{
    {
        // The inner block ends the object's life before the last checks, which shows that its
        // destructor restores the cursor. With no delay given, the default applies.
        WorkProgress progress(window.get(), WorkProgress::Work::Saving);
        progress.setSteps(3);
        QVERIFY(busyCursor());
        for (int i = 0; i < 3; ++i)
            progress.advance();
        QVERIFY(!progress.dialog());
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_WorkProgress::longWorkShowsItsProgress_data()
{
    QTest::addColumn<WorkProgress::Work>("work");
    QTest::addColumn<QString>("text");

    QTest::newRow("opening") << WorkProgress::Work::Opening << "Abriendo la pizarra...";
    QTest::newRow("saving") << WorkProgress::Work::Saving << "Guardando la pizarra...";
    QTest::newRow("inserting") << WorkProgress::Work::Inserting << "Insertando la imagen...";
}

// Past its time the work shows a modal dialog over the window, with no cancel button, that
// follows every step.
void tst_WorkProgress::longWorkShowsItsProgress()
{
    QFETCH(WorkProgress::Work, work);
    QFETCH(QString, text);
    {
        // A delay of 0 makes the dialog due at the first step, so the test need not wait.
        WorkProgress progress(window.get(), work, 0);
        progress.setSteps(4);
        progress.advance();
        const QProgressDialog *dialog = progress.dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->parentWidget(), window.get());
        QCOMPARE(dialog->labelText(), text);
        QCOMPARE(dialog->findChildren<QPushButton *>().size(), 0);
        QCOMPARE(dialog->maximum(), 4);
        QCOMPARE(dialog->value(), 1);
        QVERIFY(dialog->styleSheet().contains(QStringLiteral("#F0F0F0")));
        QVERIFY(busyCursor());
        progress.advance();
        progress.advance();
        // Stops one short of the maximum of 4, since a QProgressDialog by default resets itself on
        // reaching it.
        QCOMPARE(progress.dialog()->value(), 3);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!QApplication::activeModalWidget());
}

// A message about a failure must not sit under a busy cursor or behind the progress dialog.
void tst_WorkProgress::finishedEarlyGivesEverythingBack()
{
    // Here the object outlives finish(), so its destructor runs on work already finished; cleanup
    // then checks the cursor once more.
    WorkProgress progress(window.get(), WorkProgress::Work::Opening, 0);
    progress.setSteps(5);
    progress.advance();
    QVERIFY(progress.dialog());
    progress.finish();
    QVERIFY(!progress.dialog());
    QVERIFY(!QGuiApplication::overrideCursor());
    // A late step after finish() must bring back neither the dialog nor the cursor.
    progress.advance();
    QVERIFY(!progress.dialog());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Work of one long step, such as decoding a photo, shows the dialog while it waits for it.
void tst_WorkProgress::oneLongStepShowsToo()
{
    WorkProgress progress(window.get(), WorkProgress::Work::Inserting, 0);
    progress.setSteps(2);
    // Brings up the dialog without counting a step, so the value stays 0 however often it is
    // called; only advance() moves it.
    progress.stillWorking();
    QVERIFY(progress.dialog());
    QVERIFY(progress.dialog()->isVisible());
    QCOMPARE(progress.dialog()->value(), 0);
    progress.stillWorking();
    QCOMPARE(progress.dialog()->value(), 0);
    progress.advance();
    QCOMPARE(progress.dialog()->value(), 1);
}

QTEST_MAIN(tst_WorkProgress)
#include "tst_workprogress.moc"
