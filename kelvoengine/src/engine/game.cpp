/*
 * Runs the game's side of the engine: it applies the launch options, keeps the list of level names
 * in step with the levels folder, and drives the menus, the game mode and the controllers.
 * Initialize must run first, since it starts the folder watcher and creates the menu manager that
 * Update uses. Update takes in file changes, then updates the menus and, if a game mode runs, the
 * mode, the controllers and the mode's closing pass. Objects are released through DestroyObject,
 * which asks the engine's factory first.
 */
#include "engine/game.h"

#include <algorithm>

#include "components/agent.h"
#include "engine/engine.h"
#include "framework/controller.h"
#include "framework/gamemode.h"
#include "menus/menumanager.h"

namespace KENG {

namespace {

// The file name of a watcher path without its extension when the extension is
// exactly "xml"; empty for every other file.
std::string LevelNameOf(const KUTL::Path& path) {
    const std::string& text = path.m_path;
    const size_t slash = text.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // The comparison is exact and starts after the last dot: "Arena.xml" gives "Arena" and
    // "a.b.xml" gives "a.b", while "Arena.XML" and a name without a dot give an empty string.
    if (dot == std::string::npos || file.compare(dot + 1, std::string::npos, "xml") != 0) return std::string();
    return file.substr(0, dot);
}

// Fills the gap with the last name, so the order of the list is not kept. It removes one entry,
// and an unknown name changes nothing.
void RemoveLevelName(std::vector<std::string>& list, const std::string& name) {
    auto found = std::find(list.begin(), list.end(), name);
    if (found == list.end()) return;
    *found = list.back();
    list.pop_back();
}

}  // namespace

// A copy opens a watcher of its own on the same root, because the watcher is uniquely owned and
// cannot be shared. Changes still queued in the other watcher are not carried over.
Game::LevelWatcher::LevelWatcher(const LevelWatcher& other) {
    if (other.m_watcher) m_watcher = std::make_unique<KUTL::FolderWatcher>(other.m_watcher->GetRoot(), true);
}

Game::LevelWatcher& Game::LevelWatcher::operator=(const LevelWatcher& other) {
    if (this != &other)
        m_watcher = other.m_watcher ? std::make_unique<KUTL::FolderWatcher>(other.m_watcher->GetRoot(), true)
                                    : nullptr;
    return *this;
}

Game::Game() = default;

Game::~Game() {
    // The mode goes first, while the controllers and menus still exist for its Shutdown to reach.
    if (GameMode* mode = m_currentGameMode.Get()) {
        mode->Shutdown();
        DestroyObject(mode);
    }
    // The controllers are destroyed explicitly, since clearing the map drops just the pointers.
    for (auto& [number, controller] : m_controllers) DestroyObject(controller.Get());
    m_controllers.clear();
    m_levelList.clear();
    DestroyObject(m_menuManager.Get());
    m_levelWatcher.Reset(nullptr);
}

KUTL::MetaType* Game::GetMeta() const { return KUTL::MetaOf<Game>(); }

std::string Game::GetString(const std::string& key) const {
    (void)key;
    return std::string();
}

void Game::Initialize() {
    Engine* engine = GetEngine();
    if (!engine) return;
    const LaunchOptions& options = engine->m_launchOptions;
    // muteMusic silences the music alone; mute below also sets the effects volume to 0 and has a
    // flag of its own.
    if (options.muteMusic) {
        m_musicVolume = 0.0f;
        m_musicMuted = true;
    }
    if (options.mute) {
        m_musicVolume = 0.0f;
        m_effectsVolume = 0.0f;
        m_muted = true;
    }
    // The separator is added because the folder is used as a plain prefix when level paths are
    // built. A missing or empty directory falls back to the default path, which is relative to the
    // working directory.
    if (!options.levelDirectory.m_path.empty() && options.levelDirectory.Exists())
        SetLevelsDirectory(options.levelDirectory.m_path + "\\");
    else
        SetLevelsDirectory("..\\..\\Resources\\Levels\\");
    m_menuManager = engine->m_factory.Create("MenuManager").DynamicCast<MenuManager>();
    if (MenuManager* menus = m_menuManager.Get()) menus->Initialize();
}

void Game::SetLevelsDirectory(const std::string& folder) {
    // The old watcher is closed before the new one opens, so changes from the former folder no
    // longer reach Update.
    m_levelWatcher.Reset(nullptr);
    m_levelsFolder = folder;
    KUTL::FolderWatcher* watcher = new KUTL::FolderWatcher(KUTL::Path(folder), true);
    m_levelWatcher.Reset(watcher);
    // Files already in the folder are listed here; later ones arrive as changes in Update.
    for (const KUTL::Path& file : watcher->GetFiles()) {
        std::string name = LevelNameOf(file);
        if (!name.empty()) m_levelList.push_back(std::move(name));
    }
}

void Game::Update(float dt) {
    if (KUTL::FolderWatcher* watcher = m_levelWatcher.Get()) {
        KUTL::FileChange change;
        // Drains the whole queue in one frame, in the order the watcher reports the changes.
        while (watcher->GetNextChange(change)) {
            if (change.m_kind == KUTL::FileChange::ADDED) {
                std::string name = LevelNameOf(change.m_path);
                if (!name.empty()) m_levelList.push_back(std::move(name));
            } else if (change.m_kind == KUTL::FileChange::REMOVED) {
                // For a file that is not a level the name is empty, and since empty names are not
                // added above, nothing is removed.
                RemoveLevelName(m_levelList, LevelNameOf(change.m_path));
            } else if (change.m_kind == KUTL::FileChange::MOVED) {
                // A renamed file: its former name leaves, its new one joins.
                RemoveLevelName(m_levelList, LevelNameOf(change.m_secondPath));
                std::string name = LevelNameOf(change.m_path);
                if (!name.empty()) m_levelList.push_back(std::move(name));
            }
        }
    }
    if (MenuManager* menus = m_menuManager.Get()) menus->Update(dt);
    GameMode* mode = m_currentGameMode.Get();
    // Without a game mode the controllers are not updated either; the menus have already had their
    // turn.
    if (!mode) return;
    mode->Update(dt);
    // A copy: a controller's update may not change the map under the walk.
    const std::map<int, KUTL::KelvoPointer<Controller>> controllers = m_controllers;
    for (const auto& [number, controller] : controllers)
        if (Controller* c = controller.Get()) c->Update(dt);
    // The mode may have been replaced or destroyed meanwhile.
    if (GameMode* current = m_currentGameMode.Get()) current->PostUpdate(dt);
}

KUTL::KelvoPointer<Controller> Game::GetController(int number) const {
    auto found = m_controllers.find(number);
    return found == m_controllers.end() ? KUTL::KelvoPointer<Controller>() : found->second;
}

KUTL::KelvoPointer<Controller> Game::GetControllerByEntity(const KUTL::KelvoPointer<Entity>& entity) const {
    if (!entity.Get()) return KUTL::KelvoPointer<Controller>();
    for (const auto& [number, controller] : m_controllers) {
        Controller* c = controller.Get();
        Agent* agent = c ? c->m_agent.Get() : nullptr;
        if (!agent) continue;
        KUTL::KelvoPointer<Entity> owner = agent->GetOwner();
        // Compares the reference blocks, so two pointers match when they refer to the same entity.
        // The check for null at the top keeps an empty argument from matching.
        if (owner.GetReferenceCount() == entity.GetReferenceCount()) return controller;
    }
    return KUTL::KelvoPointer<Controller>();
}

KUTL::KelvoPointer<Controller> Game::GetControllerOf(const KUTL::KelvoPointer<Component>& component) const {
    Component* c = component.Get();
    return c ? GetControllerByEntity(c->GetOwner()) : KUTL::KelvoPointer<Controller>();
}

void Game::ReleaseControllerOf(const KUTL::KelvoPointer<Component>& component) {
    KUTL::KelvoPointer<Controller> controller = GetControllerOf(component);
    // Detaches the agent from its controller; the controller itself stays in the map.
    if (Controller* c = controller.Get()) c->ClearAgent();
}

void Game::DestroyObject(EngineObject* object) {
    if (!object) return;
    Engine* engine = GetEngine();
    // The factory path also clears the object's table entry, so it is taken if the id still leads
    // to this very object. Otherwise the constructor that made the object releases it.
    if (engine && engine->m_factory.FindObject(object->m_objectID).Get() == object)
        engine->m_factory.DestroyObject(object->m_objectID);
    else if (object->m_constructor)
        object->m_constructor->DestroyInstance(object->m_constructionID);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Game>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Game, "Game")
