#pragma once
// The settings of one signal subscription, shared between the signal's indexes
// and the connection records handed out for it.

#include <cstdint>

namespace KUTL {

struct SignalData {
    int32_t priority = 0;
    // The signal's connection counter when the subscription was made.
    int32_t sequenceNumber = 0;
    // Removed after its first call.
    bool oneShot = false;
};

}  // namespace KUTL
