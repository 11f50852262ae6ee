#pragma once
// A named thing loaded from the event project.

#include <string>

namespace KAUD {

class Resource {
public:
    virtual ~Resource() = default;
    virtual int Load(const char* name) = 0;
    virtual int Stop() = 0;

    std::string m_name;
};

}  // namespace KAUD
