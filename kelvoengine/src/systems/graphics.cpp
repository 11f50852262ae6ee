#include "systems/graphics.h"

#include "engine/engine.h"

namespace KENG {

KUTL::MetaType* Graphics::GetMeta() const { return KUTL::MetaOf<Graphics>(); }

void Graphics::Initialize() {
    Engine* engine = GetEngine();
    m_windowHandle = engine ? engine->m_windowHandle : nullptr;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Graphics>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::System>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Graphics, "Graphics")
