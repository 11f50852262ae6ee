#pragma once
// A camera that, once started, rides one rail chain at a fixed speed while
// looking at a point riding a second chain, taking the screen over from the
// player cameras "Camera0" to "Camera3" until the ride ends. Its metadata
// names Component as its base although the class derives from Camera.

#include <string>

#include "vector3.h"

#include "components/camera.h"
#include "components/rail.h"

namespace KENG {

class SplineCamera : public Camera {
public:
    KUTL::MetaType* GetMeta() const override;
    // The camera's, then layer mask 2.
    void Initialize() override;
    // Resolves the rails, then rides (three warm-up frames at the chains'
    // start first) or, inactive, hands the screen to the player cameras.
    void Update(float dt) override;
    void OnTriggerEnter(const CollisionInfo& info) override;

    std::string mountedRailName;
    std::string lookAtRailName;
    bool started = false;
    bool m_finished = false;
    float translationSpeed = 100.0f;
    float lookAtSpeed = 30.0f;
    float translationProgress = 0.0f;
    float lookAtProgress = 0.0f;
    std::string m_appliedMountedRailName;
    std::string m_appliedLookAtRailName;
    KUTL::KelvoPointer<Rail> m_mountedRail;
    KUTL::KelvoPointer<Rail> m_lookAtRail;
    int m_warmUpFrames = 0;
    KMAT::Vector3 m_lastPosition{0.0f, 0.0f, 0.0f};

private:
    void ResolveRail(const std::string& name, std::string& applied, KUTL::KelvoPointer<Rail>& rail);
    // Enables or disables the graphics cameras of the entities "Camera0" to
    // "Camera3".
    void EnablePlayerCameras(bool enabled);
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::SplineCamera)

KENG_RUNTIME_INCLUDE_FILE()
