#pragma once
// Connects the program's registered types to the Factory: at start-up it reads
// the program's own module interface (the exported GetPerModuleInterface) and
// hands every registered constructor to the Factory, which numbers the types.

#include <vector>

#include "path.h"

#include "engine/system.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

class Factory;

class RuntimeObjectSystem : public System {
public:
    explicit RuntimeObjectSystem(Factory* factory = nullptr) : m_factory(factory) {}
    // Answers with System's record: it has none of its own.

    // Looks up GetPerModuleInterface in the program and hands its
    // constructors to the Factory.
    void Initialize() override;
    void Update(float dt) override;

    // Records the module's files and hands its constructors to the Factory.
    void SetupObjectConstructors(GetPerModuleInterfaceFunction getModuleInterface);

    void SetFactory(Factory* factory) { m_factory = factory; }

    std::vector<KUTL::Path> m_watchedFiles;
    std::vector<KUTL::Path> m_includeFiles;
    std::vector<IEngineObjectConstructor*> m_constructorsHandedOver;

private:
    void AddWatchedFile(const char* file);
    Factory* m_factory;
};

}  // namespace KENG
