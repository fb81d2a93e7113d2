#include "app/boardargument.h"

#include <QDir>
#include <QFileInfo>

QString boardPathFromArguments(const QStringList &arguments, const QString &workingDirectory)
{
    // The toolkit has already taken its own options out; the first remaining argument that is
    // not empty names the file. Further ones are ignored: one board is open at a time.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.isEmpty())
            continue;
        return QDir::cleanPath(QFileInfo(QDir(workingDirectory), argument).absoluteFilePath());
    }
    return {};
}
