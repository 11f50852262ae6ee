// The rebuilt SwapProbe.
#include "probes.h"

#include "moduleinterface/engineobjectconstructor.h"

KUTL::MetaType* SwapProbe::GetMeta() const { return KUTL::MetaOf<SwapProbe>(); }
int SwapProbe::Answer() const { return 2; }

template <>
void KUTL::RegisterMeta<SwapProbe>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
    // Members reach the metadata through these lines, so a data member added to SwapProbe in
    // probes.h needs its own line here.
    KUTL_META_MEMBER(meta, SwapProbe, m_count);
    KUTL_META_MEMBER(meta, SwapProbe, m_label);
}
KENG_REGISTER_ENGINE_TYPE(SwapProbe, "SwapProbe")
