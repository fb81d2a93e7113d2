#include "home/versioncheck.h"
#include "resources/resources.h"

#include <QStandardPaths>
#include <QtCore/qglobal.h>

// The program registers its bundles in main(); test programs have their own main().
Q_CONSTRUCTOR_FUNCTION(registerResources)

// Home windows built by tests ask a closed port on this machine, not the real update host.
static void keepUpdateCheckLocal()
{
    setUpdateServerForTesting(QStringLiteral("127.0.0.1:9"));
}
Q_CONSTRUCTOR_FUNCTION(keepUpdateCheckLocal)

// Recovery copies and other application data go under the home's test folder, never among the
// user's own; with freshHome() they go with the test's home.
static void keepApplicationDataApart()
{
    QStandardPaths::setTestModeEnabled(true);
}
Q_CONSTRUCTOR_FUNCTION(keepApplicationDataApart)
