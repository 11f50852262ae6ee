#pragma once
// The toolkit for editor tests: started once per test program on X11 (the
// editor's GL canvas needs GLX) with the PNG and ICO image handlers, its log
// on standard error, and an assert handler that fails the running test
// instead of opening a dialog. Register it with
//   static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace editortest {

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

// Lets the toolkit handle what is pending and run its idle handlers, a few
// rounds, without blocking.
void Yield(int rounds = 5);

// The working folder of an editor run for the object's lifetime: "Game/Bin"
// of a temporary tree whose "Resources" is the source tree's, so the
// program's "..\..\Resources\" reaches it.
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};

}  // namespace editortest
