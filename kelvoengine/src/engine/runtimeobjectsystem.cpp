#include "engine/runtimeobjectsystem.h"

#include <cstdio>
#include <dlfcn.h>

#include "engine/factory.h"

namespace KENG {

void RuntimeObjectSystem::Initialize() {
    void* self = dlopen(nullptr, RTLD_NOW);
    auto function = self ? reinterpret_cast<GetPerModuleInterfaceFunction>(dlsym(self, "GetPerModuleInterface"))
                         : nullptr;
    if (self) dlclose(self);
    if (!function) {
        // The program was linked without exported symbols: use the interface
        // this library was built with.
        std::fprintf(stderr, "Warning: GetPerModuleInterface is not exported by the program.\n");
        function = &GetPerModuleInterface;
    }
    SetupObjectConstructors(function);
}

void RuntimeObjectSystem::Update(float dt) { (void)dt; }

void RuntimeObjectSystem::SetupObjectConstructors(GetPerModuleInterfaceFunction getModuleInterface) {
    if (!getModuleInterface) return;
    IEngineModuleInterface* module = getModuleInterface();
    if (!module) return;
    std::vector<IEngineObjectConstructor*>& constructors = module->GetConstructors();
    for (IEngineObjectConstructor* constructor : constructors) {
        AddWatchedFile(constructor->GetFileName());
        for (unsigned i = 0;; ++i) {
            const char* header = constructor->GetIncludeFile(i);
            if (!header) break;
            AddWatchedFile(header);
            m_includeFiles.push_back(KUTL::Path(header));
        }
    }
    m_constructorsHandedOver = constructors;
    if (m_factory) m_factory->AddConstructors(&m_constructorsHandedOver);
}

void RuntimeObjectSystem::AddWatchedFile(const char* file) {
    if (!file) return;
    KUTL::Path path(file);
    for (const KUTL::Path& watched : m_watchedFiles)
        if (watched == path) return;
    m_watchedFiles.push_back(path);
}

}  // namespace KENG
