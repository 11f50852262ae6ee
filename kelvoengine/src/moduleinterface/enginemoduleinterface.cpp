#include "moduleinterface/enginemoduleinterface.h"

namespace KENG {

EngineModuleInterface::EngineModuleInterface() { AddRequiredSourceFile(__FILE__); }

EngineModuleInterface& EngineModuleInterface::Instance() {
    static EngineModuleInterface s_instance;
    return s_instance;
}

void EngineModuleInterface::AddRequiredSourceFile(const char* file) {
    KUTL::Path path;
    path.m_path = file ? file : "";
    m_requiredSourceFiles.push_back(path);
}

}  // namespace KENG

KENG_MODULE_EXPORT KENG::IEngineModuleInterface* GetPerModuleInterface() {
    return &KENG::EngineModuleInterface::Instance();
}
