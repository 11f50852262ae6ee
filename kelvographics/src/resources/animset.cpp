#include "resources/animset.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "win32/regularfile.h"

namespace KelvoGFX {

namespace {

constexpr size_t kMaxNameLength = 255;

enum class Line { READ, EMPTY, END };

// One line without its line end, of which the first `limit` characters are
// kept. END when the file has no more characters.
Line ReadLine(FILE* file, std::string& text, size_t limit = SIZE_MAX) {
    text.clear();
    int c = std::fgetc(file);
    if (c == EOF) return Line::END;
    while (c != EOF && c != '\n') {
        if (text.size() < limit) text.push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text.empty() ? Line::EMPTY : Line::READ;
}

// As atoi, with numbers beyond the 32-bit range taken as their nearest end.
int32_t ToInt(const std::string& text) {
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// As atof stored as a float, with values beyond the float range taken as
// infinities.
float ToFloat(const std::string& text) {
    double value = std::strtod(text.c_str(), nullptr);
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

}  // namespace

AnimSet::AnimSet(const std::string& name) : AnimationSet(name) {
    FILE* file = win32::OpenRegularFile(name, "r");
    if (file == nullptr) {
        return;
    }
    std::string line;
    for (;;) {
        Animation animation;
        if (ReadLine(file, animation.m_name, kMaxNameLength) != Line::READ) break;
        if (ReadLine(file, line) != Line::READ) break;
        bool complete = true;
        for (int32_t& value : animation.m_values) {
            if (ReadLine(file, line) != Line::READ) {
                complete = false;
                break;
            }
            value = ToInt(line);
        }
        if (!complete || ReadLine(file, line) != Line::READ) break;
        animation.m_value = ToFloat(line);
        m_animations.push_back(new Animation(animation));
        if (ReadLine(file, line) == Line::END) break;
    }
    std::fclose(file);
}

AnimSet::~AnimSet() {
    for (Animation* animation : m_animations) {
        delete animation;
    }
}

iAnimation* AnimSet::CreateInstance(const std::string& name) {
    for (const Animation* animation : m_animations) {
        if (animation->m_name == name) {
            return new AnimInstance(animation);
        }
    }
    return nullptr;
}

void AnimSet::DestroyInstance(iAnimation** instance) {
    if (instance == nullptr) return;
    delete *instance;
    *instance = nullptr;
}

}  // namespace KelvoGFX
