#pragma once
// A sound of the project, known by an information-only event handle.

#include "kaud/resource.h"

namespace FMOD {
class Event;
}

namespace KAUD {

class KSound : public Resource {
public:
    // kNotFound for an unknown name.
    int Load(const char* name) override;
    // A sound cannot be stopped: kFailed.
    int Stop() override;

    FMOD::Event* m_event = nullptr;
};

}  // namespace KAUD
