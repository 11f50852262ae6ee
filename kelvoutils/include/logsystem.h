#pragma once
// The log as a whole. It holds no data; one instance lives for the program.

namespace KUTL {
namespace DEBUG {

class LogSystem {
public:
    virtual ~LogSystem() = default;

    static LogSystem& Instance();
};

}  // namespace DEBUG
}  // namespace KUTL
