/*
 * Wraps the program's whole run between registering and unregistering its resources.
 */
#include "app/startup.h"
#include "resources/resources.h"

int main(int argc, char *argv[])
{
    registerResources();
    const int status = runTablora(argc, argv);
    unregisterResources();
    return status;
}
