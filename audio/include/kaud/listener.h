#pragma once
// An ear in space: position and orientation.

#include "vector3.h"

namespace KAUD {

class Listener {
public:
    virtual ~Listener() = default;
    virtual void SetPosition(const KMAT::Vector3& position) = 0;
    virtual void SetForward(const KMAT::Vector3& forward) = 0;
    virtual void SetUp(const KMAT::Vector3& up) = 0;
    virtual KMAT::Vector3 GetPosition() = 0;
    virtual KMAT::Vector3 GetForward() = 0;
    virtual KMAT::Vector3 GetUp() = 0;
};

}  // namespace KAUD
