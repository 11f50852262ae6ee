#pragma once
// The course demo's game mode: a lamp, the fly camera on an editor camera,
// the OBJ mesh "bunny.obj", and spot lights circling it: 'P' adds one, 'O'
// takes the newest away.

#include <vector>

#include "framework/gamemode.h"

namespace KelvoGFX {
class SpotLight;
}

namespace ZT510 {

class ShowMode : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;

    // The lamp "Light", the camera entity "EditorCamera" and "objModel".
    // Outside the editor (no "-e") nothing lays out the editor view that
    // the camera draws in: from the game's view the mode switches the
    // Graphics system to the editor view, over the whole window.
    void Initialize() override;
    // The light keys, then the lights placed evenly on their turning circle.
    void Update(float dt) override;
    // Destroys the spot lights still held, which would otherwise light every
    // later level, and gives the game its view back when Initialize took it.
    void Shutdown() override;

    float m_lightAngle = 0.0f;
    std::vector<KelvoGFX::SpotLight*> m_spotLights;  // oldest first
    bool m_tookEditorView = false;
};

}  // namespace ZT510

KUTL_DECLARE_META(ZT510::ShowMode)

KENG_RUNTIME_INCLUDE_FILE()
