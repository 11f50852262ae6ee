#pragma once
// The course demo's component showing a model by name, optionally with its
// vertex and face normals drawn.

#include <string>

#include "vector4.h"

#include "engine/component.h"

namespace KelvoGFX {
class iNode;
}

namespace ZT510 {

class OBJModel : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // The model's node in the scene; never stored.
    KelvoGFX::iNode* m_node = nullptr;
    std::string m_modelName;
    bool m_showVertexNormals = false;
    bool m_showFaceNormals = false;
    KMAT::Vector4 m_normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_normalLength = 1.0f;
};

}  // namespace ZT510

KUTL_DECLARE_META(ZT510::OBJModel)

KENG_RUNTIME_INCLUDE_FILE()
