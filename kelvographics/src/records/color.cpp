#include "records/color.h"

template <>
void KUTL::RegisterMeta<KelvoGFX::Color>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, KelvoGFX::Color, r);
    KUTL_META_MEMBER(meta, KelvoGFX::Color, g);
    KUTL_META_MEMBER(meta, KelvoGFX::Color, b);
    KUTL_META_MEMBER(meta, KelvoGFX::Color, a);
}

KUTL_DEFINE_META(KelvoGFX::Color, "Color")
