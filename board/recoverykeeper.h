#pragma once

#include "board/io/recoverycopy.h"
#include "board/io/recoverystore.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class BoardHistory;
class RecoveryWriter;

// Keeps a recovery copy of one board window's board while the board holds changes that are not
// on disk: written a while after the last change, and now and then while changes go on, from the
// records the history took anyway. The work here is picking up those records; the writer
// serialises and writes them on its own thread.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    // describe tells the board's own path and name when a copy is written.
    RecoveryKeeper(const BoardHistory *history, const RecoveryStore &store,
                   std::function<RecoveryDetails()> describe, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // How long after the last change a copy is written, and how long changes may go on unwritten.
    void setDelays(int afterLastChange, int longest);

    // The board's content changed.
    void boardChanged();
    // The board is on disk (saved or opened), was discarded or emptied: its copy goes, and the
    // next change starts a copy of its own. filePath is the board's file, if any, as it is now.
    void boardSettled(const QString &filePath);
    // The board now shown is the one this copy held: later changes go on in the same copy.
    void continueCopy(const RecoveryCopy &copy);

    // The time of the board's file when the board last matched it.
    const QDateTime &originalModified() const { return fileTime; }
    // Whether the last write of the copy failed (a full disk, an unwritable folder).
    bool writeFailing() const { return failing; }
    // The copy now kept; a copy exists only once something was written.
    const QString &copyId() const { return id; }
    const RecoveryStore &store() const;
    // Waits for the write under way (tests).
    void waitUntilWritten();

signals:
    void writeFailingChanged(bool failing);

private:
    void writeCopy();
    void writeEnded(const QString &copy, bool written);
    void setFailing(bool value);

    const BoardHistory *history;
    std::function<RecoveryDetails()> describe;
    RecoveryWriter *writer;
    QString id;
    QDateTime fileTime;
    QDateTime lastChange;
    bool failing = false;
    QTimer quiet;
    QTimer longest;
    // Asks again shortly when a picture's text is still being worked out.
    QTimer retry;
};
