#pragma once

#include "board/io/picturetexts.h"
#include "board/io/recoverycopy.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The folder of the recovery copies: under the user's own application data, never in the data
// folder of the boards, whose list must not show them.
QString recoveryFolder();

// One copy as the folder holds it.
struct RecoveryCopy
{
    QString id;
    QString path;
    RecoveryDetails details;
    QImage thumbnail;
    // Why the copy cannot be read, for the user; empty for a copy that can.
    QString problem;

    bool readable() const { return problem.isEmpty(); }
    // Whether the board's own file changed on disk after the board last matched it; a file that
    // is gone changed nothing that the copy could overwrite.
    bool originalChanged() const;
};

// The copies in one folder: each is written whole or not at all (a temporary file, flushed to
// the disk, renamed over the old copy, the folder flushed), so that after a crash or a power cut
// at any moment the newest complete copy is there. No window and no thread of its own: the
// background writer and the home window use it.
class RecoveryStore
{
public:
    explicit RecoveryStore(const QString &folder);

    const QString &folder() const { return location; }
    QString copyPath(const QString &id) const;
    // A name for the copy of a new board, unlike any other.
    static QString newId();

    // The copies found, readable ones first, each newest change first; a folder without copies costs one listing. The
    // temporary files of writes under way, or of writes that a crash cut short, go to leftovers.
    QList<RecoveryCopy> copies(QStringList *leftovers = nullptr) const;
    // Reads the board of a readable copy; nothing, with the reason, when it cannot.
    std::optional<SeparatedBoardFile> readBoard(const RecoveryCopy &copy, QString *problem) const;

    // The steps of a write, for tests that stop a write between them.
    enum class WriteStep { TemporaryWritten, TemporarySynced, Renamed };
    void setStepHook(std::function<void(WriteStep)> hook) { stepHook = std::move(hook); }

    // Writes the copy to its temporary file and waits until it is on the disk: the temporary
    // file's path, or empty when it could not be written (nothing is left behind then).
    QString prepare(const QString &id, const RecoveryCopyContents &contents) const;
    // Puts a prepared copy in place of the old one; false, with the old one kept, on failure.
    bool commit(const QString &temporary, const QString &id) const;
    // Waits until the folder's entries are on the disk, after a commit.
    bool syncFolder() const;
    void discard(const QString &temporary) const;
    // All three steps.
    bool write(const QString &id, const RecoveryCopyContents &contents) const;

    bool remove(const QString &id) const;
    // Every copy and the folder itself.
    bool removeAll() const;

private:
    QString location;
    std::function<void(WriteStep)> stepHook;
};
