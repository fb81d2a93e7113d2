#include "resources/resources.h"

#include <QtCore/qglobal.h>

// The program registers its bundles in main(); test programs have their own main().
Q_CONSTRUCTOR_FUNCTION(registerResources)
