#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "enginetest/headlessengine.h"

TEST(Registration, ProgramExportsModuleInterface) {
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    void* symbol = dlsym(self, "GetPerModuleInterface");
    dlclose(self);
    ASSERT_NE(symbol, nullptr);
    auto function = reinterpret_cast<GetPerModuleInterfaceFunction>(symbol);
    EXPECT_EQ(function(), &KENG::EngineModuleInterface::Instance());
}
