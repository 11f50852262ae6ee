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
        if (!spawner.callback || !spawner.callback->Equals(callback)) spawner.callback = callback.Clone();
        return;
    }
    m_spawners.push_back(Spawner{name, callback.Clone(), text});
}

void Editor::PostInformation(const char* title, const char* format, ...) {
    char buffer[256] = {};  // at most 255 characters and the terminator
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
    }
    Popup popup;
    popup.kind = Popup::kInformation;
    popup.title = title ? title : "";
    popup.text = buffer;
    std::lock_guard<std::mutex> lock(m_popupLock);
    m_popups.push_back(std::move(popup));
}

std::vector<Editor::Popup> Editor::TakePopups() {
    std::lock_guard<std::mutex> lock(m_popupLock);
    std::vector<Popup> taken;
    taken.swap(m_popups);
    return taken;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Editor>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::System>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Editor, "Editor")
