#pragma once
// The two folders the whole converter works with: the working copy that holds
// the source folders and the resource tree it writes. Only m_path is set.

#include "path.h"

extern KUTL::Path g_workingFolder;
extern KUTL::Path g_resourcesFolder;
