#pragma once
// The engine fixture on the real Direct3D layer for the 2D components and the
// menus: run from a temp tree's Game/Bin whose Resources hold the default
// textures, the shaders and the fonts the build writes, plus the PNG
// textures a test writes; a sound project with the three interface events
// on the audio layer without a device, its clock held still so every event
// played stays listed; input from the scripted source.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "enginetest/audiofixture.h"
#include "enginetest/headlessengine.h"
#include "graphicstest/png.h"
#include "graphicstest/resourcetree.h"
#include "kaud/ksystem.h"
#include "scene/sprite.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/shellexecute.h"

#include "components/sprite.h"
#include "engine/engine.h"

namespace uitest {

// "sfx_ui/sfx_ui_menu_move", "sfx_ui/sfx_ui_menu_select" and
// "sfx_ui/sfx_ui_menu_back", one short tone each.
inline void WriteInterfaceSounds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    fmodtest::WriteTone(folder / "ui.fsb", 880.0, 0.25);
    std::ofstream(folder / "SUNDREL_AUDIO.fev") << R"(<?xml version="1.0" ?>
<EventProject version="1">
  <Category name="master">
    <Category name="music"/>
    <Category name="effects"/>
  </Category>
  <Bank name="ui" file="ui.fsb"/>
  <Group name="sfx_ui">
    <Event name="sfx_ui_menu_move" category="effects"><Layer bank="ui"/></Event>
    <Event name="sfx_ui_menu_select" category="effects"><Layer bank="ui"/></Event>
    <Event name="sfx_ui_menu_back" category="effects"><Layer bank="ui"/></Event>
  </Group>
</EventProject>
)";
}

class UITest : public ::testing::Test {
protected:
    static constexpr const char* kMove = "sfx_ui/sfx_ui_menu_move";
    static constexpr const char* kSelect = "sfx_ui/sfx_ui_menu_select";
    static constexpr const char* kBack = "sfx_ui/sfx_ui_menu_back";

    UITest() : m_sound(FMODLayer::Output::None, WriteInterfaceSounds) {}

    void SetUp() override {
        win32::SetShellOpener("kelvo-test-no-viewer");
        const std::filesystem::path resources = m_tree.Root() / "Resources";
        std::filesystem::create_directories(m_tree.Root() / "Game" / "Bin");
        std::filesystem::create_directories(resources);
        std::filesystem::copy(graphicstest::SourceResources() / "Shaders", resources / "Shaders",
                              std::filesystem::copy_options::recursive);
        for (const char* file : {"__DEFAULT__.png", "__NORMALMAP__.png", "__NORMAL_NOISE__.png", "Fonts/MeiryoUI.DAT",
                                 "Fonts/MeiryoUI.png"})
            ASSERT_TRUE(graphicstest::CopySourceResource(resources, file)) << file;
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_tree.Root() / "Game" / "Bin");
    }
    void TearDown() override {
        {
            testsupport::CaptureStdout quiet;
            testsupport::CaptureStderr quieter;
            m_engine.reset();
        }
        m_workingDir.reset();
        win32::SetShellOpener(nullptr);
    }

    // Writes Resources/<relative> as a grey PNG of that size.
    void WriteTexture(const std::string& relative, unsigned width, unsigned height) {
        ASSERT_TRUE(graphicstest::WritePng(m_tree.Root() / "Resources" / relative, width, height,
                                           graphicstest::SolidImage(width, height, 128, 128, 128)));
    }

    // Starts the engine with pads 0 to 3 connected; configure runs before the
    // game is made.
    void Start(const std::function<void(KENG::Engine&)>& configure = nullptr) {
        enginetest::HeadlessOptions options;
        options.device = enginetest::Device::Real;
        options.width = 640;
        options.height = 360;
        options.beforeGame = configure;
        {
            testsupport::CaptureStdout quiet;
            m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        }
        ASSERT_NE(m_engine->GetDevice(), nullptr);
        Play("1 pad 0 connect\n1 pad 1 connect\n1 pad 2 connect\n1 pad 3 connect\n");
    }

    KENG::Engine& Engine() { return **m_engine; }
    KENG::Game& Game() { return *Engine().GetGame(); }

    // Loads a script (frames from 1) and runs an update per frame: frames
    // updates, or as many as the script's last frame when 0.
    void Play(const std::string& script, int frames = 0) {
        std::string error;
        ASSERT_TRUE(m_engine->LoadScript(script, &error)) << error;
        if (frames == 0) {
            std::istringstream lines(script);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty()) frames = std::max(frames, std::stoi(line));
        }
        testsupport::CaptureStdout quiet;
        for (int frame = 0; frame < frames; ++frame) m_engine->Step(1.0f / 60.0f);
    }
    // One update with the keys or pad buttons pressed ("key 0x28", "pad 1 a"),
    // then one that releases them.
    void Tap(const std::vector<std::string>& inputs) {
        std::string script;
        for (const std::string& input : inputs) {
            const size_t last = input.rfind(' ');
            const std::string device = input.substr(0, last);
            const std::string which = input.substr(last + 1);
            script += "1 " + device + " down " + which + "\n2 " + device + " up " + which + "\n";
        }
        Play(script, 2);
    }

    // How many instances of the event the interface has played so far.
    int Played(const char* event) const {
        int count = 0;
        for (const FMODLayer::InstanceView& instance : FMODLayer::ListInstances(KAUD::g_system->m_eventSystem))
            if (instance.name == event) ++count;
        return count;
    }

    // The graphics sprite of a Sprite component.
    static KelvoGFX::Sprite& Graphic(const KUTL::KelvoPointer<KENG::Sprite>& sprite) {
        return dynamic_cast<KelvoGFX::Sprite&>(*sprite->m_sprite);
    }
    // The part of the texture the sprite shows, in texture pixels.
    static std::array<float, 4> Shown(const KUTL::KelvoPointer<KENG::Sprite>& sprite) {
        KelvoGFX::Sprite& graphic = Graphic(sprite);
        const float* rect = graphic.GetTextureRect();
        const float w = static_cast<float>(graphic.GetTextureWidth());
        const float h = static_cast<float>(graphic.GetTextureHeight());
        return {rect[0] * w, rect[1] * h, rect[2] * w, rect[3] * h};
    }

    enginetest::AudioFixture m_sound;
    fmodtest::ManualClock m_clock;
    testsupport::TempDir m_tree;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
};

}  // namespace uitest
