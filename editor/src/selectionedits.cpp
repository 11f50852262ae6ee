/*
 * Duplicates a set of entities in the engine, or writes a set out as level text.
 */
#include "selectionedits.h"

#include "xmlserializer.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"

namespace KEDT {

std::vector<KUTL::KelvoPointer<KENG::Entity>> DuplicateEntities(
    KENG::Engine& engine, const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) {
    std::vector<KUTL::KelvoPointer<KENG::Entity>> copies;
    for (const KUTL::KelvoPointer<KENG::Entity>& entity : entities) {
        // Dead entities and failed copies are left out, so the result can be shorter than the
        // input and its positions need not match.
        if (!entity) continue;
        KUTL::KelvoPointer<KENG::Entity> copy =
            engine.CreateEntityFromArchetype(entity, KENG::MakeUniqueEntityName("UniqueName_"));
        if (!copy) continue;
        // The tag is added to the copy explicitly, whether or not the original had it.
        copy->AddTag("serialize");
        copies.push_back(copy);
    }
    return copies;
}

std::string EntitiesAsLevelText(KENG::Engine& engine, const std::vector<KUTL::KelvoPointer<KENG::Entity>>& entities) {
    KUTL::XMLSerializer document("..\\..\\Resources\\Levels\\", "tempSave", false);
    KUTL::XMLSerializer::iterator writer = document.GetIterator();
    // The entities are written in list order through one iterator. Without a game none are
    // written, and the text is that of the document as it was opened.
    if (KUTL::KelvoPointer<KENG::Game> game = engine.GetGame())
        for (const KUTL::KelvoPointer<KENG::Entity>& entity : entities) game->SaveEntity(writer, entity);
    return document.ToString();
}

}  // namespace KEDT
