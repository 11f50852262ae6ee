#pragma once
// The registry of one module (the program or a rebuilt engine library): every
// type constructor registered by its static initializers, and the extra source
// files the module needs. Exported by name as GetPerModuleInterface.

#include "path.h"

#include <string>
#include <vector>

#include "moduleinterface/runtimeincludefiles.h"

// Default visibility for the C exports the runtime looks up with dlsym.
#define KENG_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace KENG {

class IEngineObjectConstructor;

class IEngineModuleInterface {
public:
    virtual ~IEngineModuleInterface() = default;
    virtual std::vector<IEngineObjectConstructor*>& GetConstructors() = 0;
    virtual std::vector<KUTL::Path>& GetRequiredSourceFiles() = 0;
    virtual void AddRequiredSourceFile(const char* file) = 0;
    virtual void SetModuleFileName(const char* name) = 0;
};

class EngineModuleInterface : public IEngineModuleInterface {
public:
    // The module's one instance, built on first use.
    static EngineModuleInterface& Instance();

    std::vector<IEngineObjectConstructor*>& GetConstructors() override { return m_constructors; }
    std::vector<KUTL::Path>& GetRequiredSourceFiles() override { return m_requiredSourceFiles; }
    void AddRequiredSourceFile(const char* file) override;
    void SetModuleFileName(const char* name) override { m_moduleFileName = name ? name : ""; }

    void AddConstructor(IEngineObjectConstructor* constructor) { m_constructors.push_back(constructor); }
    const std::string& GetModuleFileName() const { return m_moduleFileName; }

    // Starts with this interface's own source file as the first required file.
    EngineModuleInterface();

private:
    std::vector<IEngineObjectConstructor*> m_constructors;
    std::vector<KUTL::Path> m_requiredSourceFiles;
    std::string m_moduleFileName;
};

}  // namespace KENG

using GetPerModuleInterfaceFunction = KENG::IEngineModuleInterface* (*)();

KENG_MODULE_EXPORT KENG::IEngineModuleInterface* GetPerModuleInterface();

KENG_RUNTIME_INCLUDE_FILE()
