#pragma once
// Shows a model file of the resource tree in the scene through a node of the
// graphics library.

#include <string>

#include "records/color.h"

#include "engine/component.h"

namespace KelvoGFX {
class iNode;
}

namespace KENG {

class Model : public Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // When "..\..\Resources\" + path exists and the model has no node yet,
    // stores the path and asks the graphics device for the node; otherwise
    // nothing changes. Without a device the model stays without a node.
    void LoadModel(const std::string& path);

    std::string m_modelName;
    KelvoGFX::iNode* m_node = nullptr;
    bool m_showWireBox = false;
    KelvoGFX::Color wireBox;
    bool m_ignoreScale = false;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Model)

KENG_RUNTIME_INCLUDE_FILE()
