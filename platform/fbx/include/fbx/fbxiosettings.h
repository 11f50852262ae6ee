#pragma once
// Import settings. Only the defaults exist: everything in the file is read.

#include "fbx/fbxobject.h"

inline constexpr const char* IOSROOT = "IOSRoot";

class FbxIOSettings : public FbxObject {
public:
    static FbxIOSettings* Create(FbxManager* manager, const char* name);

private:
    using FbxObject::FbxObject;
};
