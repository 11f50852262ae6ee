// A type that only the module registers.
#include "probes.h"

#include "moduleinterface/engineobjectconstructor.h"

// GetMeta and RegisterMeta meet in MetaOf: the AddBase call there records ReferenceObject as the
// base in the metadata.
KUTL::MetaType* NewProbe::GetMeta() const { return KUTL::MetaOf<NewProbe>(); }
int NewProbe::Answer() const { return 3; }

template <>
void KUTL::RegisterMeta<NewProbe>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(NewProbe, "NewProbe")
