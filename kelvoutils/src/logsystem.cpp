#include "logsystem.h"

namespace KUTL {
namespace DEBUG {

LogSystem& LogSystem::Instance() {
    static LogSystem instance;
    return instance;
}

}  // namespace DEBUG
}  // namespace KUTL
