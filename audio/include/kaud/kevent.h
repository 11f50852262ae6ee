#pragma once
// One instance of an event of the project, on an emitter.

#include <map>
#include <memory>
#include <string>

#include "kaud/resource.h"

namespace FMOD {
class Event;
class EventParameter;
}  // namespace FMOD

namespace KAUD {

class KEvent : public Resource {
public:
    struct Parameter {
        FMOD::EventParameter* parameter = nullptr;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };

    KEvent();
    // Stops the instance at once (nothing when its system is gone).
    ~KEvent() override;
    // A new instance of the named event from the loaded project with its
    // parameters: kNotFound for an unknown event, kFailed when this event was
    // loaded before (its parameters are known already).
    int Load(const char* name) override;
    // Stops the instance at once; an instance that is gone counts as stopped.
    int Stop() override;

    bool m_needsStart = true;
    FMOD::Event* m_instance = nullptr;
    std::map<std::string, Parameter> m_parameters;
    std::string m_eventName;
    float m_volume = 1.0f;

private:
    std::shared_ptr<const bool> m_systemAlive;
};

}  // namespace KAUD
