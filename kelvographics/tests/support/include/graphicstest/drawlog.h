#pragma once
// What the recording stand-in's call log says was bound at each draw: the
// render targets and textures by label and the render states, replayed from
// the SetRenderTarget, SetTexture and SetRenderState entries before it.
// Header only, for tests.

#include <array>
#include <map>
#include <string>
#include <vector>

namespace graphicstest {

struct DrawBindings {
    std::string draw;                    // the draw's log entry
    std::array<std::string, 4> targets;  // surfaces of render targets 0 to 3
    std::array<std::string, 4> textures; // textures of stages 0 to 3
    std::map<unsigned, unsigned> states; // render states set so far
};

inline std::vector<DrawBindings> BindingsAtDraws(const std::vector<std::string>& log) {
    std::vector<DrawBindings> draws;
    DrawBindings bound;
    bound.targets = {"?", "null", "null", "null"};
    bound.textures = {"null", "null", "null", "null"};
    for (const std::string& entry : log) {
        for (const char* call : {"SetRenderTarget ", "SetTexture "}) {
            const std::string prefix = call;
            if (entry.rfind(prefix, 0) == 0 && entry.size() > prefix.size() + 2) {
                const size_t slot = static_cast<size_t>(entry[prefix.size()] - '0');
                if (slot < 4) {
                    (prefix[3] == 'R' ? bound.targets : bound.textures)[slot] = entry.substr(prefix.size() + 2);
                }
            }
        }
        const std::string state = "SetRenderState ";
        if (entry.rfind(state, 0) == 0) {
            const size_t space = entry.find(' ', state.size());
            if (space != std::string::npos) {
                bound.states[static_cast<unsigned>(std::stoul(entry.substr(state.size(), space - state.size())))] =
                    static_cast<unsigned>(std::stoul(entry.substr(space + 1)));
            }
        }
        if (entry.rfind("Draw", 0) == 0) {
            bound.draw = entry;
            draws.push_back(bound);
        }
    }
    return draws;
}

}  // namespace graphicstest
