#pragma once
// The engine-side meeting point of the game and the level editor: named spawn
// commands, pop-up messages and the entity the editor's inspector shows.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "callback.h"
#include "kelvopointer.h"
#include "vector3.h"

#include "engine/system.h"

namespace KENG {

class Entity;

class Editor : public System {
public:
    using SpawnDelegate = KUTL::delegate_internal::Callback<KUTL::KelvoPointer<Entity>, const KMAT::Vector3&>;

    struct Spawner {
        std::string name;
        std::unique_ptr<SpawnDelegate> callback;
        std::string text;
    };

    struct Popup {
        enum Kind { kInformation = 0, kWarning = 1, kError = 2 };
        int kind = kInformation;
        std::string title;
        std::string text;
    };

    KUTL::MetaType* GetMeta() const override;

    // A known name gets a copy of the new delegate (its text stays); a new
    // name is appended.
    void RegisterSpawner(const std::string& name, const SpawnDelegate& callback, const std::string& text);
    // Appends an information pop-up; the text is cut to 255 characters.
    void PostInformation(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The pop-ups posted so far, oldest first, taken off the queue.
    std::vector<Popup> TakePopups();

    std::vector<Spawner> m_spawners;
    KUTL::KelvoPointer<Entity> m_inspectedEntity;

private:
    std::mutex m_popupLock;
    std::vector<Popup> m_popups;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Editor)

KENG_RUNTIME_INCLUDE_FILE()
