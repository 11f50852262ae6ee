#pragma once
// Gives the engines made during the object's lifetime the sound fixture
// project (fmodtest/fixtures.h), or one the test writes, in a temp folder:
// the process-wide audio system is made here, before the engine, so the
// Audio system takes it instead of making its own. Declare it before the engine, which deletes the
// system at its shutdown.

#include <filesystem>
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

}  // namespace enginetest
