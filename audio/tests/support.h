/*
 * Gives a test its own project folder, sound output and clock, and at most one live KSystem. Make
 * or Started must come before NewEmitter or Instances, which use m_system unchecked.
 */
#pragma once
// A KSystem on the fixture project, made the process-wide one.

#include <gtest/gtest.h>

#include <memory>

#include "fmod/fmodlayer.h"
#include "fmodtest/fixtures.h"
#include "kaud/ksystem.h"
#include "testsupport/tempdir.h"

namespace audiotest {

class SystemTest : public ::testing::Test {
protected:
    explicit SystemTest(FMODLayer::Output output = FMODLayer::Output::None) : m_output(output) {
        fmodtest::WriteProject(m_folder.Root());
    }
    ~SystemTest() override { Destroy(); }

    // A new system (not yet initialised) replaces the current one.
    KAUD::KSystem& Make(int maxChannels = 2000) {
        // The old system is gone before the new one is built and published in g_system, so two
        // never overlap. References from earlier calls dangle afterwards.
        Destroy();
        m_system = std::make_unique<KAUD::KSystem>(KUTL::Path(m_folder.Str()), maxChannels);
        KAUD::g_system = m_system.get();
        return *m_system;
    }
    KAUD::KSystem& Started() {
        KAUD::KSystem& system = Make();
        EXPECT_EQ(system.Initialize(), KAUD::kSuccess);
        return system;
    }
    void Destroy() { m_system.reset(); }
    KUTL::KelvoPointer<KAUD::Emitter> NewEmitter() {
        KUTL::KelvoPointer<KAUD::Emitter> emitter;
        EXPECT_EQ(m_system->CreateEmitter(&emitter), KAUD::kSuccess);
        return emitter;
    }
    std::vector<FMODLayer::InstanceView> Instances() const { return FMODLayer::ListInstances(m_system->m_eventSystem); }

    testsupport::TempDir m_folder;
    fmodtest::ScopedOutput m_output;
    fmodtest::ManualClock m_clock;
    // Declared last, so even without Destroy it would be destroyed before the folder, output and
    // clock.
    std::unique_ptr<KAUD::KSystem> m_system;
};

}  // namespace audiotest
