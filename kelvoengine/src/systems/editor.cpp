/*
 * Keeps the editor's named spawners, its selected and inspected entities, and a queue of popup
 * messages. The posting functions made by the macro pass their arguments to Post, which formats
 * the text and queues a popup, and TakePopups empties that queue for its caller. The lock
 * m_popupLock covers the popup queue alone; spawners and entity pointers change without it.
 */
#include "systems/editor.h"

#include <cstdarg>
#include <cstdio>

#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Editor::GetMeta() const { return KUTL::MetaOf<Editor>(); }

void Editor::RegisterSpawner(const std::string& name, const SpawnDelegate& callback, const std::string& text) {
    for (Spawner& spawner : m_spawners) {
        if (spawner.name != name) continue;
        // A known name keeps its place and its text; a missing or different callback is replaced
        // by a fresh clone.
        if (!spawner.callback || !spawner.callback->Equals(callback)) spawner.callback = callback.Clone();
        return;
    }
    m_spawners.push_back(Spawner{name, callback.Clone(), text});
}

void Editor::Post(int kind, const char* title, const char* format, va_list arguments) {
    char buffer[255] = {};  // at most 254 characters and the terminator
    // Longer text is cut to fit. A null format skips this and leaves the zeroed buffer, so the
    // popup text is empty.
    if (format) std::vsnprintf(buffer, sizeof buffer, format, arguments);
    Popup popup;
    popup.kind = kind;
    popup.title = title ? title : "";
    popup.text = buffer;
    // Taken only after the formatting, so other threads wait just for the append.
    std::lock_guard<std::mutex> lock(m_popupLock);
    m_popups.push_back(std::move(popup));
}

#define KENG_EDITOR_POST(Name, kind)                                     \
    void Editor::Name(const char* title, const char* format, ...) {      \
        va_list arguments;                                               \
        va_start(arguments, format);                                     \
        Post(kind, title, format, arguments);                            \
        va_end(arguments);                                               \
    }
KENG_EDITOR_POST(PostInformation, Popup::kInformation)
KENG_EDITOR_POST(PostWarning, Popup::kWarning)
KENG_EDITOR_POST(PostError, Popup::kError)
#undef KENG_EDITOR_POST

KUTL::KelvoPointer<Entity> Editor::SetSelectedEntity(KUTL::KelvoPointer<Entity> entity) {
    m_selectedEntity = entity;
    return m_selectedEntity;
}

KUTL::KelvoPointer<Entity> Editor::SetInspectedEntity(KUTL::KelvoPointer<Entity> entity) {
    m_inspectedEntity = entity;
    return m_inspectedEntity;
}

std::vector<Editor::Popup> Editor::TakePopups() {
    std::lock_guard<std::mutex> lock(m_popupLock);
    std::vector<Popup> taken;
    // Swapping with an empty vector hands over the whole queue and leaves m_popups empty, so each
    // popup is returned once.
    taken.swap(m_popups);
    return taken;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Editor>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::System>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Editor, "Editor")
