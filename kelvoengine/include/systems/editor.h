#pragma once
// The engine-side meeting point of the game and the level editor: named spawn
// commands, pop-up messages (posted from any thread, under one lock), and the
// entities the editor has selected and shows in its inspector.

#include <cstdarg>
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
    // Append a pop-up of kind 0, 1 or 2 whose text is the format filled in as
    // printf does, cut to 254 characters; a null format gives an empty text.
    // Safe from any thread.
    void PostInformation(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void PostWarning(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void PostError(const char* title, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The pop-ups posted so far, oldest first, taken off the queue under its
    // lock.
    std::vector<Popup> TakePopups();

    // Store the entity and return a copy of the pointer.
    KUTL::KelvoPointer<Entity> SetSelectedEntity(KUTL::KelvoPointer<Entity> entity);
    KUTL::KelvoPointer<Entity> GetSelectedEntity() const { return m_selectedEntity; }
    KUTL::KelvoPointer<Entity> SetInspectedEntity(KUTL::KelvoPointer<Entity> entity);

    std::vector<Spawner> m_spawners;
    KUTL::KelvoPointer<Entity> m_inspectedEntity;
    KUTL::KelvoPointer<Entity> m_selectedEntity;

private:
    void Post(int kind, const char* title, const char* format, va_list arguments)
        __attribute__((format(printf, 4, 0)));

    std::mutex m_popupLock;
    std::vector<Popup> m_popups;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Editor)

KENG_RUNTIME_INCLUDE_FILE()
