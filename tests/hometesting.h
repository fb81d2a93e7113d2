#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A fresh, empty folder made the user's home, so the data folder and its boards are the test's
// own; it is removed with the returned folder.
inline std::unique_ptr<QTemporaryDir> freshHome()
{
    auto home = std::make_unique<QTemporaryDir>();
    if (home->isValid())
        qputenv("HOME", QFile::encodeName(home->path()));
    return home;
}
