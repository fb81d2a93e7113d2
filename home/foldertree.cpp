#include "home/foldertree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool isLink(const QFileInfo &info)
{
    return info.isSymLink() || info.isJunction();
}

bool removeLink(const QString &path)
{
    // A link to a folder is a folder entry on Windows and only goes with rmdir, which there
    // removes the link and not its target; elsewhere unlink does it and rmdir refuses.
    return QFile::remove(path) || QDir().rmdir(path);
}

bool removeFile(const QString &path)
{
    if (QFile::remove(path))
        return true;
    // A read-only board file blocks deletion on Windows. Only reached for real files, so the
    // permission change never goes through a link to something outside the folder.
    const QFile::Permissions permissions = QFile::permissions(path);
    return !(permissions & QFile::WriteUser)
        && QFile::setPermissions(path, permissions | QFile::WriteUser) && QFile::remove(path);
}

} // namespace

bool removeFolderTree(const QString &path)
{
    const QFileInfo root(path);
    if (isLink(root))
        return removeLink(path);
    if (!root.isDir())
        return !root.exists();

    bool removedAll = true;
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        const QFileInfo info = entries.fileInfo();
        bool removed;
        if (isLink(info))
            removed = removeLink(entry);
        else if (info.isDir())
            removed = removeFolderTree(entry);
        else
            removed = removeFile(entry);
        removedAll = removedAll && removed;
    }
    return removedAll && QDir().rmdir(path);
}
