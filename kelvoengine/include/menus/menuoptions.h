#pragma once
// The options page: three check boxes over its background, for full screen,
// music off and all sound off. Changes last for the run only.

#include "menus/menu.h"

namespace KENG {

class MenuOptions : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
    // The back action pops the game's menu manager.
    void Initialize() override;
    // The background, then the three boxes (checked from the device's full
    // screen and the game's music-muted and muted flags), each centred from
    // the screen's centre on the overlay layer; selects the first. Called by
    // the creator before Push.
    //   full screen: flips and sets the Graphics system's full-screen choice,
    //     except in the editor, which shows an error pop-up instead;
    //   music off: music volume 0 and music muted, or unmuted with volume 1
    //     unless all sound is off;
    //   all sound off: both volumes 0 and muted, or effects 1, music 1 unless
    //     the music is off, and unmuted.
    void Build();
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuOptions)

KENG_RUNTIME_INCLUDE_FILE()
