/*
 * Keeps recovery copies as files in one folder, each named by its id plus a suffix. Writing goes
 * in steps: prepare writes and syncs a temporary file, commit puts it in the place of the copy
 * with that id, and syncFolder follows; write runs all three in that order. Until commit the
 * earlier copy is not touched, so a failure in prepare leaves it as it was. copies reads just the
 * headers for the list, and readBoard later reads the chosen board itself.
 */
#include "board/io/recoverystore.h"

#include "app/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

const QString copySuffix = QStringLiteral(".recovery");
// Does not end in copySuffix, so a half-written file is not taken for a copy.
const QString temporarySuffix = QStringLiteral(".recovery.tmp");

} // namespace

QString recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

// A board never saved, or whose file is gone, counts as unchanged. The times are compared for
// inequality, so an older file put back in place counts as a change too.
bool RecoveryCopy::originalChanged() const
{
    if (details.originalPath.isEmpty())
        return false;
    const QFileInfo original(details.originalPath);
    if (!original.exists())
        return false;
    // A board never matched with its file knows no time: anything there is not its own.
    return !details.originalModified.isValid() || original.lastModified() != details.originalModified;
}

RecoveryStore::RecoveryStore(const QString &folder)
    : location(folder)
{
}

QString RecoveryStore::copyPath(const QString &id) const
{
    return location + QLatin1Char('/') + id + copySuffix;
}

QString RecoveryStore::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QList<RecoveryCopy> RecoveryStore::copies(QStringList *leftovers) const
{
    QList<RecoveryCopy> found;
    const QFileInfoList entries = QDir(location).entryInfoList(
        {QLatin1Char('*') + copySuffix, QLatin1Char('*') + temporarySuffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.endsWith(temporarySuffix)) {
            if (leftovers)
                leftovers->append(entry.absoluteFilePath());
            continue;
        }
        RecoveryCopy copy;
        copy.id = name.chopped(copySuffix.size());
        copy.path = entry.absoluteFilePath();
        QFile file(copy.path);
        if (!file.open(QIODevice::ReadOnly)) {
            copy.problem = QCoreApplication::translate("RecoveryCopy", "No se puede abrir la copia.");
        } else if (const std::optional<RecoveryHeader> header = readRecoveryHeader(file, &copy.problem)) {
            copy.details = header->details;
            copy.thumbnail = header->thumbnail;
        }
        // A copy whose header gave no time is dated by its file, so that it can still be sorted.
        if (!copy.details.changedAt.isValid())
            copy.details.changedAt = entry.lastModified();
        found.append(copy);
    }
    // The boards that can come back first, the newest on top.
    std::stable_sort(found.begin(), found.end(), [](const RecoveryCopy &a, const RecoveryCopy &b) {
        if (a.readable() != b.readable())
            return a.readable();
        return a.details.changedAt > b.details.changedAt;
    });
    return found;
}

std::optional<SeparatedBoardFile> RecoveryStore::readBoard(const RecoveryCopy &copy, QString *problem) const
{
    QFile file(copy.path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = QCoreApplication::translate("RecoveryCopy", "No se puede abrir la copia.");
        return std::nullopt;
    }
    // Read again: the copy may have changed since it was listed.
    if (!readRecoveryHeader(file, problem))
        return std::nullopt;
    // The header check left the file just past its first line, so the reader sees only the board's
    // JSON.
    return readSeparatingPictureTexts(file);
}

// Returns the path of the finished temporary file, or an empty string on failure. The caller
// passes it on to commit or discard.
QString RecoveryStore::prepare(const QString &id, const RecoveryCopyContents &contents) const
{
    if (!QDir().mkpath(location))
        return QString();
    const QString temporary = location + QLatin1Char('/') + id + temporarySuffix;
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // flush empties the QFile buffer first, as syncing the handle reaches only what the system
    // already has.
    bool whole = contents.writeTo(file) && file.flush();
    if (whole && stepHook)
        stepHook(WriteStep::TemporaryWritten);
    whole = whole && Platform::syncFileToDisk(file.handle());
    file.close();
    if (!whole || file.error() != QFileDevice::NoError) {
        // A full disk: the old copy stays, and no cut one lies about.
        QFile::remove(temporary);
        return QString();
    }
    if (stepHook)
        stepHook(WriteStep::TemporarySynced);
    return temporary;
}

bool RecoveryStore::commit(const QString &temporary, const QString &id) const
{
    if (!Platform::replaceFile(temporary, copyPath(id))) {
        discard(temporary);
        return false;
    }
    if (stepHook)
        stepHook(WriteStep::Renamed);
    return true;
}

bool RecoveryStore::syncFolder() const
{
    return Platform::syncFolderToDisk(location);
}

void RecoveryStore::discard(const QString &temporary) const
{
    QFile::remove(temporary);
}

bool RecoveryStore::write(const QString &id, const RecoveryCopyContents &contents) const
{
    const QString temporary = prepare(id, contents);
    if (temporary.isEmpty() || !commit(temporary, id))
        return false;
    // The result is not passed on: the copy already stands under its name.
    syncFolder();
    return true;
}

bool RecoveryStore::remove(const QString &id) const
{
    const QString path = copyPath(id);
    // True also when there was no such copy: what counts is that none is left.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

bool RecoveryStore::removeAll() const
{
    QDir folder(location);
    // Takes the folder itself away too; prepare makes it again with mkpath.
    return !folder.exists() || folder.removeRecursively();
}
