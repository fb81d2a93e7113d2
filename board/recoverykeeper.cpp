/*
 * Decides when the current board state goes to the recovery writer and under which copy id. A
 * change arms two single-shot timers, and whichever fires first runs writeCopy(), which takes the
 * newest undo step and hands it to the writer. The writer's result comes back through writeEnded()
 * and becomes the failing flag. Settling the board or continuing a found copy stops the timers and
 * swaps the id.
 */
#include "board/recoverykeeper.h"

#include "board/history.h"
#include "board/io/recoverywriter.h"

#include <QFileInfo>

RecoveryKeeper::RecoveryKeeper(const BoardHistory *history, const RecoveryStore &store,
                               std::function<RecoveryDetails()> describe, QObject *parent)
    : QObject(parent)
    , history(history)
    , describe(std::move(describe))
    , writer(new RecoveryWriter(store, this))
    , id(RecoveryStore::newId())
{
    quiet.setSingleShot(true);
    longest.setSingleShot(true);
    retry.setSingleShot(true);
    setDelays(2000, 10000);
    retry.setInterval(250);
    connect(&quiet, &QTimer::timeout, this, &RecoveryKeeper::writeCopy);
    connect(&longest, &QTimer::timeout, this, &RecoveryKeeper::writeCopy);
    connect(&retry, &QTimer::timeout, this, &RecoveryKeeper::writeCopy);
    connect(writer, &RecoveryWriter::writeEnded, this, &RecoveryKeeper::writeEnded);
}

RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::setDelays(int afterLastChange, int longestUnwritten)
{
    quiet.setInterval(afterLastChange);
    longest.setInterval(longestUnwritten);
}

const RecoveryStore &RecoveryKeeper::store() const
{
    return writer->store();
}

void RecoveryKeeper::boardChanged()
{
    lastChange = QDateTime::currentDateTime();
    // Each change restarts this timer: with 2000 and 10000 ms, a change every second never lets it
    // fire, and the copy is written by the other timer after ten seconds.
    quiet.start();
    // Started by the first change not yet written, not by every later one: a long session of
    // drawing is covered too.
    if (!longest.isActive())
        longest.start();
}

void RecoveryKeeper::boardSettled(const QString &filePath)
{
    quiet.stop();
    longest.stop();
    retry.stop();
    writer->remove(id);
    // With a new id, a late result for the old copy no longer matches in writeEnded() and cannot
    // set the flag.
    id = RecoveryStore::newId();
    fileTime = filePath.isEmpty() ? QDateTime() : QFileInfo(filePath).lastModified();
    setFailing(false);
}

void RecoveryKeeper::continueCopy(const RecoveryCopy &copy)
{
    quiet.stop();
    longest.stop();
    retry.stop();
    id = copy.id;
    fileTime = copy.details.originalModified;
    lastChange = copy.details.changedAt;
    setFailing(false);
}

void RecoveryKeeper::waitUntilWritten()
{
    writer->waitUntilIdle();
}

void RecoveryKeeper::writeCopy()
{
    // All three stop, so one write answers them all and the next change starts a full longest
    // wait.
    quiet.stop();
    longest.stop();
    retry.stop();
    const QList<BoardSnapshot> &steps = history->undoSteps();
    // The newest step is what the board shows; an empty board has nothing to recover.
    if (steps.isEmpty() || steps.constLast().isEmpty()) {
        writer->remove(id);
        return;
    }
    const std::optional<RecoveryBoard> board = recoveryBoardOf(steps.constLast());
    if (!board) {
        retry.start();
        return;
    }
    RecoveryDetails details = describe();
    details.changedAt = lastChange;
    details.originalModified = fileTime;
    writer->write(id, details, *board);
}

void RecoveryKeeper::writeEnded(const QString &copy, bool written)
{
    if (copy == id)
        setFailing(!written);
}

void RecoveryKeeper::setFailing(bool value)
{
    // Repeated results of the same kind emit nothing; the signal marks only a change.
    if (failing == value)
        return;
    failing = value;
    emit writeFailingChanged(failing);
}
