#pragma once
// Commands run by the Maya library.

#include "maya/mstatus.h"

class MGlobal {
public:
    // Runs one command (a trailing ';' is allowed). Every command fails before
    // MLibrary::initialize. Known commands:
    //   loadPlugin fbxmaya.mll            loads the FBX plug-in
    // and, once the plug-in is loaded, its export settings and export:
    //   FBXExportTriangulate -v true|false     polygons split into triangles
    //   FBXExportTangents -v true|false        tangents and binormals computed
    //   FBXExportSmoothMesh -v true|false      smooth normals where the scene has none
    //   FBXExportUpAxis y|z                    the up axis of the written file
    //   FBXExportScaleFactor <number>          positions scaled by a positive factor
    //   FBXExport -f "<path>"                  writes the current scene as binary FBX
    // The path of FBXExport is a double-quoted string with the escapes \" and
    // \\; Windows-style text is mapped to the file system.
    static MStatus executeCommand(const MString& command, bool displayEnabled = false, bool undoEnabled = false);
};
