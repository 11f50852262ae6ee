#include "components/editorcamera.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* EditorCamera::GetMeta() const { return KUTL::MetaOf<EditorCamera>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::EditorCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Camera>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::EditorCamera, "EditorCamera")
