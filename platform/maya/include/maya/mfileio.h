#pragma once
// Scene files of the Maya library: the current scene is cleared or replaced
// by a file. Any scene format the model importer reads is accepted, told
// apart by its content whatever the file's extension.

#include "maya/mstatus.h"
#include "maya/mstring.h"

class MFileIO {
public:
    enum ReferenceMode { kLoadDefault = 0 };

    // Empties the current scene. Fails only before MLibrary::initialize.
    static MStatus newFile(bool force = false);
    // Makes the file the current scene. Path text may be Windows-style. Fails
    // (with the reason in the status) before MLibrary::initialize, or when
    // the file is missing or not a scene that can be read; the current scene
    // is then empty. type names no format: the content decides.
    static MStatus open(const MString& fileName, const char* type = nullptr, bool force = false,
                        ReferenceMode referenceMode = kLoadDefault, bool ignoreVersion = false);
    // The file of the current scene, empty after newFile.
    static MString currentFile();
};
