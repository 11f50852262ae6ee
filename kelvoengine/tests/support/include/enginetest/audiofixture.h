#pragma once
// Gives the engines made during the object's lifetime the sound fixture
// project (fmodtest/fixtures.h), or one the test writes, in a temp folder:
// the process-wide audio system is made here, before the engine, so the
// Audio system takes it instead of making its own. Declare it before the engine, which deletes the
// system at its shutdown.

#include <filesystem>
#include <fstream>
#include <functional>

#include "fmodtest/fixtures.h"
#include "kaud/ksystem.h"
#include "testsupport/tempdir.h"

namespace enginetest {

class AudioFixture {
public:
    using ProjectWriter = std::function<void(const std::filesystem::path& folder)>;

    // writeProject puts a project of the test's own into the folder instead.
    explicit AudioFixture(FMODLayer::Output output = FMODLayer::Output::None,
                          const ProjectWriter& writeProject = nullptr)
        : m_output(output) {
        if (writeProject)
            writeProject(m_folder.Root());
        else
            fmodtest::WriteProject(m_folder.Root());
        KAUD::g_system = new KAUD::KSystem(KUTL::Path(m_folder.Str()), 2000);
    }
    ~AudioFixture() { delete KAUD::g_system; }  // when no engine took it
    AudioFixture(const AudioFixture&) = delete;
    AudioFixture& operator=(const AudioFixture&) = delete;

    const testsupport::TempDir& Folder() const { return m_folder; }

private:
    testsupport::TempDir m_folder;
    fmodtest::ScopedOutput m_output;
};

// Replaces the fixture's project with one of the ship's death-effect events
// ("sfx_ship/sfx_ship_explosion" and the missile's close and far
// explosions) over the fixture's tones. Call it before the engine is made.
inline void WriteShipSounds(const AudioFixture& fixture) {
    std::ofstream(fixture.Folder() / "SUNDREL_AUDIO.fev") << R"(<?xml version="1.0" ?>
<EventProject version="1">
  <Category name="master">
    <Category name="music"/>
    <Category name="effects"/>
  </Category>
  <Bank name="short" file="short.fsb"/>
  <Bank name="blip" file="blip.fsb"/>
  <Group name="sfx_ship">
    <Event name="sfx_ship_explosion" category="effects" kind="3d" minDistance="1" maxDistance="1000"><Layer bank="short"/></Event>
    <Event name="sfx_ship_missile_explosion_close" category="effects" kind="3d" minDistance="1" maxDistance="1000"><Layer bank="blip"/></Event>
    <Event name="sfx_ship_missile_explosion_far" category="effects" kind="3d" minDistance="1" maxDistance="1000"><Layer bank="short"/></Event>
  </Group>
</EventProject>
)";
}

}  // namespace enginetest
