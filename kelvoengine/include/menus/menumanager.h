#pragma once
// The stacks of open menus: created and initialized by the game, updated from
// the game's Update before the game mode, destroyed with the game. Only the
// top menu reads input. Closing is deferred: Pop counts, and the next
// ProcessPops (at the start of the manager's update, or on the game's
// level-loading signal, before the old level's entities go) destroys the
// popped menus through the Factory and shows both stacks' tops again.
//
// Push always uses the overlay stack; the base stack is served by Update and
// ProcessPops but nothing pushes onto it.

#include <cstdint>
#include <vector>

#include "kelvopointer.h"

#include "engine/referenceobject.h"
#include "menus/menu.h"

namespace KENG {

class MenuManager : public ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    // Subscribes ProcessPops to the game's level-loading signal.
    void Initialize() override;
    // ProcessPops, then the overlay top's Update, else the base top's.
    void Update(float dt) override;

    // Hides the overlay top, then appends menu (shown by the next
    // ProcessPops); returns it.
    KUTL::KelvoPointer<Menu> Push(const KUTL::KelvoPointer<Menu>& menu);
    // One more pending close of the overlay top; nothing is destroyed now.
    void Pop();
    // Pending closes of the base stack, then of the overlay stack (a close of
    // an empty stack is dropped); then each non-empty stack's top is shown.
    void ProcessPops();

    std::vector<KUTL::KelvoPointer<Menu>> m_baseMenus;
    std::vector<KUTL::KelvoPointer<Menu>> m_overlayMenus;
    int32_t m_basePopCount = 0;
    int32_t m_overlayPopCount = 0;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuManager)

KENG_RUNTIME_INCLUDE_FILE()
