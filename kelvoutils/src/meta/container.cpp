/*
 * Lists six fields of Container for its metadata record, named "Container", which GetMeta returns;
 * a new field needs its own line in RegisterMeta to join them.
 */
#include "container.h"

namespace KUTL {

Container::Container() = default;

MetaType* Container::GetMeta() { return MetaOf<Container>(); }

}  // namespace KUTL

template <>
void KUTL::RegisterMeta<KUTL::Container>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, KUTL::Container, m_i);
    KUTL_META_MEMBER(meta, KUTL::Container, m_f);
    KUTL_META_MEMBER(meta, KUTL::Container, m_intVec);
    KUTL_META_MEMBER(meta, KUTL::Container, m_floatVec);
    KUTL_META_MEMBER(meta, KUTL::Container, m_kelvoInt);
    KUTL_META_MEMBER(meta, KUTL::Container, m_arrayInt);
}

KUTL_DEFINE_META(KUTL::Container, "Container")
