#pragma once
// Sets an engine up without a window, in the order of the program's start-up
// and with its transcript: engine and process-wide pointer, main injector
// shared by the Factory and the RuntimeObjectSystem, the registered
// constructors, the systems, the game (created by type name and initialized),
// then Start(0) on every system in creation order and on the game. Deleting
// it shuts the engine down.
//
// Input comes from the scripted source (testroad/scriptedinput.h), focused on
// the engine's window handle (unless the test runs the source itself); Step runs one engine update with a given time
// step after playing the next frame of a loaded input script, as a program on
// the test road does. A device is made only when asked for: the real
// DXDevice over the recording Direct3D stand-in, or over the real Direct3D
// layer (real pixels, textures, shaders). With a device the engine's window
// handle is a headless handle, on which the layer renders through EGL
// surfaceless, and the Graphics system takes it as on the editor road.

#include <cstdio>
#include <functional>
#include <string>

#include "device/dxdevice.h"
#include "graphicstest/fakedirect3d.h"
#include "testroad/inputscript.h"
#include "testroad/scriptedinput.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

#include "engine/engine.h"

namespace enginetest {

enum class Device {
    None,       // no window handle, no device (the default)
    Recording,  // DXDevice over the recording Direct3D stand-in
    Real,       // DXDevice over the Direct3D layer
};

struct HeadlessOptions {
    // The game's type name.
    std::string game = "Game";
    // Create the five engine systems; otherwise makeSystems creates its own.
    bool engineSystems = true;
    std::function<void(KENG::Engine&)> makeSystems;
    // Runs before the game is created (launch options and the like).
    std::function<void(KENG::Engine&)> beforeGame;
    // The first pending level ("Intro" on the game road, "Empty" in the
    // editor); empty leaves none.
    std::string firstLevel;
    Device device = Device::None;
    // The headless window's client size (with a device).
    int width = 640;
    int height = 480;
    // With a device: this window (the caller's, e.g. a game window) instead
    // of a headless handle of the fixture's own.
    HWND window = nullptr;
    // Input from the scripted source; off, the devices (a program on a
    // window, whose test road scripts input when asked).
    bool scriptedInput = true;
};

class HeadlessEngine {
public:
    explicit HeadlessEngine(const HeadlessOptions& options = HeadlessOptions()) {
        if (options.device != Device::None) {
            m_window = options.window;
            if (!m_window) m_ownWindow = m_window = Platform::CreateHeadlessHandle(options.width, options.height);
            if (options.device == Device::Recording) {
                g_fake = &m_direct3D;
                KelvoGFX::DXDevice::SetDirect3DFactory(FakeDirect3D::Create);
            }
        }
        // A test that drives the scripted source on a window of its own keeps it.
        m_ownsInput = options.scriptedInput && !Platform::ScriptedInput::IsRunning();
        if (m_ownsInput) Platform::ScriptedInput::Start(m_window);
        m_engine = new KENG::Engine();
        KENG::g_engine = m_engine;
        KENG::Engine& engine = *m_engine;
        std::printf("Creating main engine injector...");
        int64_t start = KENG::CurrentTicks();
        KUTL::KelvoPointer<KENG::EngineInjector> injector(
            new KENG::EngineInjector(KUTL::KelvoPointer<KENG::Game>(), KUTL::KelvoPointer<KENG::Engine>(m_engine, false)));
        engine.m_mainInjector = injector;
        std::printf("Done! %f seconds\n", KENG::SecondsSince(start));
        engine.m_factory.m_injector = injector;
        engine.m_runtimeObjectSystem.m_injector = injector;
        engine.m_windowHandle = m_window;

        std::printf("Initializing engine constructors...");
        start = KENG::CurrentTicks();
        engine.m_runtimeObjectSystem.Initialize();
        std::printf("Done! %f seconds\n", KENG::SecondsSince(start));

        start = KENG::CurrentTicks();
        if (options.engineSystems) engine.SetupSystems();
        if (options.makeSystems) options.makeSystems(engine);
        if (options.beforeGame) options.beforeGame(engine);

        std::printf("Setting up the game...");
        engine.m_game = engine.m_factory.Create(options.game).DynamicCast<KENG::Game>();
        injector->m_game = engine.m_game;
        if (KENG::Game* game = engine.m_game.Get()) game->Initialize();
        std::printf("Done! %f seconds\n", KENG::SecondsSince(start));
        for (const KUTL::KelvoPointer<KENG::System>& system : engine.m_systemList)
            if (KENG::System* s = system.Get()) s->Start(0.0f);
        if (KENG::Game* game = engine.m_game.Get()) {
            game->Start(0.0f);
            game->m_pendingLevel = options.firstLevel;
        }
    }
    ~HeadlessEngine() { Shutdown(); }
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // Deletes the engine (its shutdown sequence) and clears the pointer, then
    // gives input back and drops the window and the stand-in.
    void Shutdown() {
        if (!m_engine) return;
        delete m_engine;
        m_engine = nullptr;
        KENG::g_engine = nullptr;
        if (m_ownsInput) Platform::ScriptedInput::Stop();
        m_ownsInput = false;
        if (m_ownWindow) DestroyWindow(m_ownWindow);
        m_window = m_ownWindow = nullptr;
        if (g_fake == &m_direct3D) {
            KelvoGFX::DXDevice::SetDirect3DFactory(nullptr);
            g_fake = nullptr;
        }
    }

    // Plays the script's next frame (when one is loaded), then runs one
    // engine update of dt seconds.
    void Step(float dt) {
        if (!m_script.Empty()) m_script.PlayNextFrame();
        m_engine->Update(dt);
    }
    // Replays a script (the test road's format) one Step at a time from the
    // next Step on; false with the reason in error.
    bool LoadScript(const std::string& text, std::string* error = nullptr) {
        return m_script.Parse(text, "script", error);
    }
    bool LoadScriptFile(const std::string& path, std::string* error = nullptr) {
        return m_script.Load(path, error);
    }

    // The engine's window handle (null without a device).
    HWND Window() const { return m_window; }
    // The device the Graphics system made, null without one.
    KelvoGFX::DXDevice* GetDevice() const { return KelvoGFX::DXDevice::Get(); }
    // What the recording stand-in saw (with Device::Recording).
    FakeDirect3DState& Direct3D() { return m_direct3D; }

    KENG::Engine& operator*() const { return *m_engine; }
    KENG::Engine* operator->() const { return m_engine; }
    KENG::Engine* Get() const { return m_engine; }

private:
    FakeDirect3DState m_direct3D;
    HWND m_window = nullptr;
    HWND m_ownWindow = nullptr;
    bool m_ownsInput = false;
    Platform::InputScript m_script;
    KENG::Engine* m_engine = nullptr;
};

}  // namespace enginetest
