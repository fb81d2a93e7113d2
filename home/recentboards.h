#pragma once

#include <QList>
#include <QString>

// One board file of the data folder, as a row of the recent list shows it.
struct RecentBoard
{
    QString name;    // the file name with its extension
    QString details; // the folder, " - " and the last change as dd/MM/yyyy hh:mm local time
    QString path;    // the absolute file path that opening the row uses
};

// The board files lying directly in folder, most recently changed first. Folders, hidden files
// and subfolders' contents are left out; the extension is matched in any letter case.
QList<RecentBoard> recentBoards(const QString &folder);
