/*
 * Starts a texture animation on the first child node of the entity's model when the component is
 * initialized.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/pulveriser.h"
#include "components/model.h"
#include "scene/inode.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Pulveriser::GetMeta() const { return KUTL::MetaOf<Pulveriser>(); }

void Pulveriser::Initialize() {
    KUTL::KelvoPointer<KENG::Model> model = GetModel();
    // GetChild(0) is reached only with a model, a node and at least one child; otherwise
    // Initialize leaves the model as it is.
    if (!model.Get() || !model->m_node || model->m_node->GetChildCount() == 0) return;
    // The animation goes on the child, not on the model's root node.
    if (KelvoGFX::iNode* child = model->m_node->GetChild(0)) child->SetTextureAnimation("Animations\\Pulveriser.atx");
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Pulveriser>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::Pulveriser, scrollSpeed);
    KUTL_META_MEMBER(meta, VRN::Pulveriser, scrollScale);
}
KENG_REGISTER_ENGINE_TYPE(VRN::Pulveriser, "Pulveriser")
