#pragma once
// A material of a node with its properties.

#include <memory>
#include <vector>

#include "fbx/fbxobject.h"
#include "fbx/fbxproperty.h"

class FbxSurfaceMaterial : public FbxObject {
public:
    static constexpr const char* sDiffuse = "DiffuseColor";
    static constexpr const char* sAmbient = "AmbientColor";
    static constexpr const char* sSpecular = "SpecularColor";
    static constexpr const char* sNormalMap = "NormalMap";
    static constexpr const char* sTransparentColor = "TransparentColor";

    FbxSurfaceMaterial(const std::string& name, std::vector<FbxPropertyData> properties)
        : FbxObject(nullptr, name, true), m_properties(std::move(properties)) {}

    // The property of that name (case as written), or an invalid one.
    FbxProperty FindProperty(const char* name) const;
    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }

private:
    std::vector<FbxPropertyData> m_properties;
};
