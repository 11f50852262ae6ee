#pragma once
// A contact handed to the contact callbacks of components.

namespace KENG {

struct CollisionInfo {
    enum Kind { kBegan = 1, kContinues = 2 };
    // 1: the contact began in this physics step; 2: it continues.
    int m_kind = kBegan;
};

}  // namespace KENG
