#pragma once
// The animation set read from a text file, one value per line. Per animation:
// its name (up to 255 characters), a line that is ignored, six integers, one
// float and a separator line (which may be empty or missing at the end).
// Reading stops at the end of the file or at the first read that fails (a
// missing or empty line where a value is expected); the animations completed
// before stay in the set.

#include <cstdint>
#include <string>
#include <vector>

#include "resources/animationset.h"

namespace KelvoGFX {

class Animation {
public:
    virtual ~Animation() = default;

    std::string m_name;
    int32_t m_values[6] = {0, 0, 0, 0, 0, 0};
    float m_value = 0.0f;
};

class AnimInstance : public iAnimation {
public:
    // The animation stays the set's.
    explicit AnimInstance(const Animation* animation) : m_animation(animation) {}

    void Advance(float seconds) override { m_elapsed += seconds; }
    int32_t GetThird() override { return m_animation->m_values[2]; }
    int32_t GetFourth() override { return m_animation->m_values[3]; }

    float GetElapsed() const { return m_elapsed; }

private:
    const Animation* m_animation;
    float m_elapsed = 0.0f;
};

class AnimSet : public AnimationSet {
public:
    // Reads the file whose path is the name itself, relative to the working
    // folder; a file that cannot be opened leaves the set empty.
    explicit AnimSet(const std::string& name);
    ~AnimSet() override;
    AnimSet(const AnimSet&) = delete;
    AnimSet& operator=(const AnimSet&) = delete;

    iAnimation* CreateInstance(const std::string& name) override;
    void DestroyInstance(iAnimation** instance) override;
    const std::string& GetLabel() override { return m_label; }

    const std::vector<Animation*>& GetAnimations() const { return m_animations; }

private:
    std::string m_label;
    std::string m_secondLabel;
    std::vector<Animation*> m_animations;
};

}  // namespace KelvoGFX
