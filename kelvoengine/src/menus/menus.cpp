#include "menus/menu.h"
#include "menus/menumanager.h"
#include "menus/menuexitbackbutton.h"
#include "menus/menuexitconfirm.h"
#include "menus/menupause.h"
#include "menus/menuoptions.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Menu::GetMeta() const { return KUTL::MetaOf<Menu>(); }
KUTL::MetaType* MenuManager::GetMeta() const { return KUTL::MetaOf<MenuManager>(); }
KUTL::MetaType* MenuExitBackButton::GetMeta() const { return KUTL::MetaOf<MenuExitBackButton>(); }
KUTL::MetaType* MenuExitConfirm::GetMeta() const { return KUTL::MetaOf<MenuExitConfirm>(); }
KUTL::MetaType* MenuPause::GetMeta() const { return KUTL::MetaOf<MenuPause>(); }
KUTL::MetaType* MenuOptions::GetMeta() const { return KUTL::MetaOf<MenuOptions>(); }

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

template <>
void KUTL::RegisterMeta<KENG::MenuExitBackButton>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuExitBackButton, "MenuExitBackButton")

template <>
void KUTL::RegisterMeta<KENG::MenuExitConfirm>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuExitConfirm, "MenuExitConfirm")

template <>
void KUTL::RegisterMeta<KENG::MenuPause>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuPause, "MenuPause")

template <>
void KUTL::RegisterMeta<KENG::MenuOptions>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Menu>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::MenuOptions, "MenuOptions")
