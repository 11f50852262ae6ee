#pragma once
// What the game reaches of the editor, set when the editor starts: the
// viewport camera of the main frame (empty while there is no frame).

namespace KEDT {

void ConnectGameHooks();

}  // namespace KEDT
