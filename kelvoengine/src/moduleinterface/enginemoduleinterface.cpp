#include "moduleinterface/enginemoduleinterface.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

EngineModuleInterface::EngineModuleInterface() { AddRequiredSourceFile(__FILE__); }

EngineModuleInterface& EngineModuleInterface::Instance() {
    static EngineModuleInterface s_instance;
    return s_instance;
}

// Defined with the interface, not with the rest of the constructor: a rebuilt
// module links its own copy of this unit only, and so its constructors enter
// its own interface.
EngineObjectConstructorBase::EngineObjectConstructorBase(const char* sourceFile, IRuntimeIncludeFileList* includes,
                                                         KUTL::MetaType* meta, Upcast upcast,
                                                         bool registerWithModule)
    : m_sourceFile(sourceFile ? sourceFile : ""), m_includes(includes), m_meta(meta), m_upcast(upcast) {
    if (registerWithModule) EngineModuleInterface::Instance().AddConstructor(this);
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
