/*
 * Holds the working and resources folders, both starting at the current directory.
 */
#include "converterfolders.h"

KUTL::Path g_workingFolder(".\\");
KUTL::Path g_resourcesFolder(".\\");
