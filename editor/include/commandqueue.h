#pragma once
// The undo and redo stacks of the editor's commands. Holds what the main
// frame calls; the commands are not built yet.

namespace KEDT {

class CommandQueue {
public:
    void Initialize() {}
};

}  // namespace KEDT
