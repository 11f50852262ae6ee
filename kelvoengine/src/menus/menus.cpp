#include "menus/menu.h"
#include "menus/menumanager.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Menu::GetMeta() const { return KUTL::MetaOf<Menu>(); }
KUTL::MetaType* MenuManager::GetMeta() const { return KUTL::MetaOf<MenuManager>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Menu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Menu, "Menu")

template <>
void KUTL::RegisterMeta<KENG::MenuManager>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuManager, "MenuManager")
