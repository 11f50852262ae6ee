#pragma once

#include <memory>
#include <string>

#include "enginetest/headlessengine.h"

namespace KEDT {
class GameMainFrame;
}

namespace editorbench {

// The editor's frame on the engine with a level loaded, its ticker stopped
// so the benchmark ticks by hand; ten ticks run before it is handed over.
struct EditorRun {
    explicit EditorRun(const std::string& level);
    ~EditorRun();
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

    // The main frame's update, the engine's frame and the frame's post-update.
    void Tick();

    static constexpr float kStep = 1.0f / 60.0f;
    KEDT::GameMainFrame* frame = nullptr;
    std::unique_ptr<enginetest::HeadlessEngine> engine;
};

// Starts the toolkit on the X server (GTK's X11 back end) after
// benchmark::Initialize, takes the first argument left as the level, and
// works from the sandbox's Game/Bin, whose "..\..\Resources\" is its copy
// of the resources. False, with a message naming the program, when the
// toolkit does not start.
bool StartToolkit(int argc, char** argv, const char* program, std::string* level);

// Ends the benchmark library and the toolkit.
void StopToolkit();

}  // namespace editorbench
