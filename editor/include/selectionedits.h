#pragma once
// What the editor's duplicate and copy do to the selected entities on the
// engine, apart from the windows: the copies made, and the level text put on
// the clipboard.

#include <string>
#include <vector>

#include "kelvopointer.h"

namespace KENG {
class Engine;
class Entity;
}  // namespace KENG

namespace KEDT {

// A copy of each entity in order (components, members and tags), named
// "UniqueName_" while no entity has that name, else "UniqueName_" and the
// engine's counter, and tagged "serialize" so that the level saves it. Empty
// entries are skipped.
std::vector<KUTL::KelvoPointer<KENG::Entity>> DuplicateEntities(
    KENG::Engine& engine, const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities);

// A level document of the entities tagged "serialize", in order, as a level
// file holds them: the declaration, the root "Start", four-space indentation.
// Nothing is written to disk.
std::string EntitiesAsLevelText(KENG::Engine& engine, const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities);

}  // namespace KEDT
