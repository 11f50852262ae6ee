#pragma once
// Sample class exercising every kind of reflected member. Final, so its one
// virtual operation needs no virtual destructor.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kelvopointer.h"
#include "registermeta.h"

namespace KUTL {

class Container final {
public:
    Container();
    Container(const Container& other) = default;
    virtual MetaType* GetMeta();

    int32_t m_i = 0;
    float m_f = 0.0f;
    std::vector<int32_t> m_intVec;
    std::vector<float> m_floatVec;
    KelvoPointer<int> m_kelvoInt;
    std::map<std::string, int32_t> m_map;  // not registered
    int32_t m_arrayInt[4] = {0, 0, 0, 0};
};

}  // namespace KUTL

KUTL_DECLARE_META(KUTL::Container)
