#include "board/items/pooltask.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Takes every thread of the global pool until released, so that tasks started meanwhile queue.
class BusyPool
{
public:
    BusyPool()
    {
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            QThreadPool::globalInstance()->start([this] {
                started.release();
                release.acquire();
            });
        }
        started.acquire(threads);
        count = threads;
    }
    ~BusyPool()
    {
        release.release(count);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    QSemaphore started;
    QSemaphore release;
    int count = 0;
};

} // namespace

class tst_PoolTask : public QObject
{
    Q_OBJECT

private slots:
    void resultComesFromThePool();
    void queuedTaskRunsOnTheAskingThread();
    void abandonedTaskNeverRuns();
    void waitForTellsWhenTakeWillNotWait();
};

void tst_PoolTask::resultComesFromThePool()
{
    auto text = std::make_shared<QByteArray>("texto");
    QSemaphore begun;
    QThread *ranOn = nullptr;
    PoolTask<QByteArray> task([text, &begun, &ranOn] {
        begun.release();
        ranOn = QThread::currentThread();
        QByteArray result = *text;
        return result.append(" listo");
    });
    // Asked for only once the pool runs it, so that the result crosses threads.
    begun.acquire();
    QCOMPARE(task.take().value_or(QByteArray()), QByteArray("texto listo"));
    QVERIFY(ranOn != QThread::currentThread());
    // Taken once: a second ask has nothing left.
    QVERIFY(!task.take());
}

void tst_PoolTask::queuedTaskRunsOnTheAskingThread()
{
    QThread *ranOn = nullptr;
    {
        BusyPool busy;
        PoolTask<int> task([&ranOn] {
            ranOn = QThread::currentThread();
            return 42;
        });
        QCOMPARE(task.take().value_or(0), 42);
    }
    QCOMPARE(ranOn, QThread::currentThread());
}

void tst_PoolTask::abandonedTaskNeverRuns()
{
    std::atomic<bool> ran{false};
    {
        BusyPool busy;
        PoolTask<int> task([&ran] {
            ran = true;
            return 1;
        });
        task.abandon();
        QVERIFY(!task.take());
    }
    QVERIFY(!ran);
}

// Waiting in short turns, as a caller that shows progress meanwhile does, and then taking.
void tst_PoolTask::waitForTellsWhenTakeWillNotWait()
{
    QSemaphore begun;
    QSemaphore go;
    PoolTask<int> task([&begun, &go] {
        begun.release();
        go.acquire();
        return 7;
    });
    begun.acquire();
    QVERIFY(!task.waitFor(0));
    QVERIFY(!task.waitFor(10));
    go.release();
    QVERIFY(task.waitFor(60000));
    QVERIFY(task.waitFor(0));
    QCOMPARE(task.take().value_or(0), 7);
    QVERIFY(PoolTask<int>().waitFor(0));
}

QTEST_GUILESS_MAIN(tst_PoolTask)
#include "tst_pooltask.moc"
