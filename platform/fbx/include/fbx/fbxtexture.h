#pragma once
// A texture connected to a material property: a file texture
// (FbxFileTexture) or one without a file (procedural, layered).

#include "fbx/fbxobject.h"

class FbxTexture : public FbxObject {
public:
    explicit FbxTexture(const std::string& name) : FbxObject(nullptr, name, true) {}
};
