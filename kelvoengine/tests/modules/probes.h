#pragma once
// The test type that the test module registers a second time (its Answer
// changes from 1 to 2), and the type that only the module registers.

#include <cstdint>
#include <string>

#include "engine/referenceobject.h"

class SwapProbe : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    virtual int Answer() const;

    int32_t m_count = 0;
    std::string m_label;
};

class NewProbe : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    virtual int Answer() const;
};

KUTL_DECLARE_META(SwapProbe)
KUTL_DECLARE_META(NewProbe)
