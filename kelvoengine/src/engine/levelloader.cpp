// Loading and saving of level documents: plain levels (root "Start") and level
// groups (root "LevelGroup") that compose other levels moved by an offset.
//
// Groups are found by their "name" attributes, never by position: "GameModes"
// and "LevelData" among the root's children, the entity's own members among
// an entity group's children. Everything else is an entity, respectively a
// component.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "xmlserializer.h"

#include "components/transform.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "framework/gamemode.h"
#include "systems/editor.h"

namespace KENG {

namespace {

using Document = std::unique_ptr<KUTL::XMLSerializer>;

// A level document together with what a level group says of it.
struct LevelFile {
    std::string name;
    // Elements taken from the document point into it, so it must live as long as they are used.
    Document document;
    KMAT::Vector3 offset{0.0f, 0.0f, 0.0f};
};

// A missing attribute becomes an empty string, so that callers can build a std::string from the
// result without a null check.
const char* NameOf(const TiXmlElement* element) {
    const char* name = element->Attribute("name");
    return name ? name : "";
}

bool IsNamed(const TiXmlElement* element, const char* name) { return std::string(NameOf(element)) == name; }

// The entity's own members; the other children of an entity group are its
// components.
bool IsEntityMember(const TiXmlElement* element) {
    // These are the names Entity and its base write for themselves. A further serialized member of
    // Entity must be added here, or loading takes it for a component type and warns.
    return IsNamed(element, "ReferenceObject") || IsNamed(element, "m_name") || IsNamed(element, "m_archtype") ||
           IsNamed(element, "m_tagList");
}

// Opens folder + name + "\" + name + ".xml"; null, with the reason on stderr,
// when it cannot be read.
Document OpenLevel(const std::string& folder, const std::string& name) {
    Document document = std::make_unique<KUTL::XMLSerializer>(folder, name, true);
    // Success is judged by the root node alone; the branches below merely choose the message, from
    // a failed read to a parse error to a missing or empty file.
    if (document->GetIterator().GetNode()) return document;
    if (!document->GetReadError().empty())
        std::fprintf(stderr, "Error: the level '%s' could not be read (%s): %s.\n", name.c_str(),
                     document->GetFileName().c_str(), document->GetReadError().c_str());
    else if (document->Error())
        std::fprintf(stderr, "Error: the level '%s' could not be read (%s, line %d): %s\n", name.c_str(),
                     document->GetFileName().c_str(), document->ErrorRow(), document->ErrorDesc());
    else
        std::fprintf(stderr, "Error: the level '%s' could not be read: %s is missing or empty.\n", name.c_str(),
                     document->GetFileName().c_str());
    return nullptr;
}

KUTL::XMLSerializer::iterator ReaderAt(TiXmlElement* element) {
    // The iterator is given the address of this flag, so the flag is static and outlives the
    // iterators that point to it.
    static bool loading = true;
    return KUTL::XMLSerializer::iterator(element, &loading);
}

// Reads the group of that name (and type record) below root into object.
void ReadGroup(TiXmlElement* root, const char* name, KUTL::MetaType* meta, void* object) {
    KUTL::XMLSerializer::iterator reader = ReaderAt(root);
    // Begin and end must stay paired around the members, and the type name has to match the one
    // written when the group was saved.
    reader.BeginGroup(name, meta->GetName().c_str(), nullptr, object);
    meta->Serialize(object, reader);
    reader.EndGroup();
}

TiXmlElement* FindGroup(TiXmlElement* root, const char* name) {
    // Looks at direct children and returns the first match, so a group of that name deeper down is
    // not found.
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        if (IsNamed(child, name)) return child;
    return nullptr;
}

// The name becomes part of a path below the levels folder, so it must be a single path part:
// "Arena" passes, while "..", "a/b" and the empty string do not.
bool IsLevelName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
}

}  // namespace

void Game::UnloadLevel() {
    if (GameMode* mode = m_currentGameMode.Get()) {
        // The mode shuts down while the entities still exist, so its Shutdown can reach them; they
        // are removed afterwards.
        mode->Shutdown();
        DestroyObject(mode);
    }
    m_currentGameMode = KUTL::KelvoPointer<GameMode>();
    if (Engine* engine = GetEngine()) engine->RemoveAllEntities();
    // Dropped last. LoadLevel takes an empty list, together with no running mode, to mean that
    // nothing is loaded.
    m_levelData.clear();
}

void Game::ChooseGameMode() {
    // An explicit request wins; otherwise the first name in the level's list is used. With a list
    // of "Race", "Duel" and no request, "Race" is chosen.
    if (m_requestedGameMode.empty() && !m_gameModeNames.empty()) m_requestedGameMode = m_gameModeNames.front();
    if (m_requestedGameMode.empty()) return;
    Engine* engine = GetEngine();
    if (!engine) return;
    Factory& factory = engine->m_factory;
    IEngineObjectConstructor* constructor = factory.FindConstructor(m_requestedGameMode);
    if (!constructor) {
        std::fprintf(stderr, "Warning: the level '%s' names the game mode '%s', which is not a registered type; "
                     "it runs without a game mode.\n", m_pendingLevel.c_str(), m_requestedGameMode.c_str());
        return;
    }
    // The type is checked before anything is created, so a wrong name costs a warning and leaves
    // no object behind.
    if (!constructor->GetMeta() || !constructor->GetMeta()->IsA("GameMode")) {
        std::fprintf(stderr, "Warning: the level '%s' names the game mode '%s', which is not a game mode; "
                     "it runs without a game mode.\n", m_pendingLevel.c_str(), m_requestedGameMode.c_str());
        return;
    }
    uint32_t typeId = 0;
    if (!factory.FindTypeId(m_requestedGameMode, typeId)) return;
    KUTL::KelvoPointer<EngineObject> object = factory.CreateById(typeId);
    KUTL::KelvoPointer<GameMode> mode = object.DynamicCast<GameMode>();
    if (!mode.Get()) {
        // The object exists but is not a GameMode, so it is destroyed here; otherwise it would
        // stay in the factory's table with nobody using it.
        if (EngineObject* raw = object.Get()) factory.DestroyObject(raw->m_objectID);
        return;
    }
    // Set before Initialize, so that code called from there already finds the mode through the
    // game.
    m_currentGameMode = mode;
    mode->Initialize();
}

void Game::LoadLevelEntities(const std::string& level, TiXmlElement* root, LevelData& data) {
    Engine* engine = GetEngine();
    if (!engine || !root) return;
    Factory& factory = engine->m_factory;
    KUTL::MetaType* entityMeta = KUTL::MetaOf<Entity>();
    for (TiXmlElement* group = root->FirstChildElement(); group; group = group->NextSiblingElement()) {
        // These two groups describe the level itself and are handled by LoadLevel. In a sub-level
        // this also means that its own game modes are ignored.
        if (IsNamed(group, "GameModes") || IsNamed(group, "LevelData")) continue;
        // Sub-levels of a group can use the same entity names, so the name in the file is a wish,
        // not a key.
        const std::string name = MakeUniqueEntityName(NameOf(group));
        KUTL::KelvoPointer<Entity> entity = engine->CreateEntity(name);
        Entity* raw = entity.Get();
        if (!raw) continue;
        // Listed before its components are read, so the entity belongs to the level even if some
        // of them are skipped.
        data.m_entities.push_back(entity);

        KUTL::XMLSerializer::iterator reader = ReaderAt(group);
        entityMeta->Serialize(raw, reader);
        // Reading the members may have put the name from the file back, so the unique name is set
        // again afterwards.
        raw->m_name = name;
        raw->m_objectName = name;

        for (TiXmlElement* part = group->FirstChildElement(); part; part = part->NextSiblingElement()) {
            if (IsEntityMember(part)) continue;
            const std::string type = NameOf(part);
            // The entity's existing Transform is filled in instead of a new one being created, so
            // it does not pass through the factory code below.
            if (type == "Transform") {
                KUTL::KelvoPointer<Transform> transform = raw->GetTransform();
                if (Transform* t = transform.Get()) {
                    KUTL::XMLSerializer::iterator componentReader = ReaderAt(part);
                    t->GetMeta()->Serialize(t, componentReader);
                    // Goes through the setter after reading. With an offset of (100, 0, 0) a
                    // stored translation of (5, 0, 2) becomes (105, 0, 2); a plain level keeps the
                    // offset its LevelData starts with.
                    t->SetTranslation(t->m_translation + data.m_positionOffset);
                }
                continue;
            }
            IEngineObjectConstructor* constructor = factory.FindConstructor(type);
            if (!constructor) {
                std::fprintf(stderr, "Warning: level '%s', entity '%s': the component type '%s' is not registered; "
                             "skipped.\n", level.c_str(), name.c_str(), type.c_str());
                continue;
            }
            // Checked on the type record before creation. The type name comes from the file and
            // could name a registered type that is no component, such as a game mode.
            if (!constructor->GetMeta() || !constructor->GetMeta()->IsA("Component")) {
                std::fprintf(stderr, "Warning: level '%s', entity '%s': the type '%s' is not a component; "
                             "skipped.\n", level.c_str(), name.c_str(), type.c_str());
                continue;
            }
            KUTL::KelvoPointer<EngineObject> object = factory.Create(type);
            KUTL::KelvoPointer<Component> component = object.DynamicCast<Component>();
            Component* c = component.Get();
            if (!c) {
                // The cast failed although the record said Component, so the object is returned to
                // the factory instead of staying listed.
                if (EngineObject* made = object.Get()) factory.DestroyObject(made->m_objectID);
                continue;
            }
            KUTL::XMLSerializer::iterator componentReader = ReaderAt(part);
            // The members are read before Initialize so that it starts from the saved values, and
            // the entity's injector is in place by then too. Attaching comes last, so the entity
            // does not hold a component that is half set up.
            c->GetMeta()->Serialize(c, componentReader);
            c->m_injector = raw->m_injector;
            c->Initialize();
            raw->AttachComponent(component);
        }
        // Files may list components in another order, so the fixed order is restored once they are
        // attached.
        if (!raw->HasTag("noserialize")) raw->SortComponents();
    }
}

void Game::LoadLevel() {
    // Everything is read before anything changes: a listed level that cannot
    // be read leaves the current level as it is.
    const std::string level = m_pendingLevel;
    // An unlisted name reads no file. It still unloads the current level further down and then
    // stops.
    const bool listed = std::find(m_levelList.begin(), m_levelList.end(), level) != m_levelList.end();
    Document document;
    std::vector<LevelFile> subLevels;
    bool isGroup = false;
    if (listed) {
        document = OpenLevel(m_levelsFolder, level);
        TiXmlElement* root = document ? document->GetIterator().GetNode()->ToElement() : nullptr;
        // The root element's name decides the kind of document; any other root than LevelGroup is
        // read as a plain level.
        isGroup = root && root->ValueStr() == "LevelGroup";
        bool readable = root != nullptr;
        if (isGroup) {
            for (TiXmlElement* entry = root->FirstChildElement(); entry && readable;
                 entry = entry->NextSiblingElement()) {
                if (IsNamed(entry, "GameModes")) continue;
                const std::string name = NameOf(entry);
                // An entry that names no listed level is passed over and does not fail the load,
                // unlike a listed one that cannot be read.
                if (std::find(m_levelList.begin(), m_levelList.end(), name) == m_levelList.end()) continue;
                LevelFile file;
                file.name = name;
                // The offset is optional; without it the sub-level stays at the zero offset
                // LevelFile starts with.
                if (TiXmlElement* offset = FindGroup(entry, "positionOffset")) {
                    KUTL::XMLSerializer::iterator reader = ReaderAt(offset);
                    KUTL::MetaOf<KMAT::Vector3>()->Serialize(&file.offset, reader);
                }
                file.document = OpenLevel(m_levelsFolder, name);
                // One unreadable sub-level ends the loop and rejects the whole group, so a group
                // is not loaded in part.
                readable = file.document != nullptr;
                subLevels.push_back(std::move(file));
            }
        }
        if (!readable) {
            std::fprintf(stderr, "Error: the level '%s' was not loaded; the current level stays.\n", level.c_str());
            // Both requests are dropped, so the failed load is not tried again with leftover
            // values.
            m_pendingLevel.clear();
            m_requestedGameMode.clear();
            return;
        }
    }

    // Listeners are told before the unloading, so they can still see the old mode and entities. A
    // failed read above returns before this point and sends no signal.
    m_levelLoadingSignal.Invoke();
    // A level is loaded when a game mode runs or level data is held: a level
    // that named no game mode is unloaded too.
    if (m_currentGameMode.Get() || !m_levelData.empty()) UnloadLevel();
    // The document is null for an unlisted level, so nothing below may run.
    if (!listed) return;

    TiXmlElement* root = document->GetIterator().GetNode()->ToElement();
    if (TiXmlElement* modes = FindGroup(root, "GameModes")) {
        // Read into a fresh list and then moved over, so the names of the previous level do not
        // mix with the new ones.
        std::vector<std::string> names;
        KUTL::XMLSerializer::iterator reader = ReaderAt(root);
        KUTL::meta_detail::SerializeValue(NameOf(modes), &names, reader, nullptr);
        m_gameModeNames = std::move(names);
    }
    // The mode is created and initialized before the entities load, so its Initialize cannot count
    // on finding them.
    ChooseGameMode();

    KUTL::MetaType* dataMeta = KUTL::MetaOf<LevelData>();
    if (!isGroup) {
        LevelData data;
        // The group is optional; without it the level keeps the default values of LevelData.
        if (FindGroup(root, "LevelData")) ReadGroup(root, "LevelData", dataMeta, &data);
        LoadLevelEntities(level, root, data);
        m_levelData.push_back(std::move(data));
    } else {
        for (LevelFile& file : subLevels) {
            LevelData data;
            // Must be set before the entities load, since LoadLevelEntities adds it to their
            // translations. Reading the LevelData group does not touch it.
            data.m_positionOffset = file.offset;
            TiXmlElement* subRoot = file.document->GetIterator().GetNode()->ToElement();
            if (FindGroup(subRoot, "LevelData")) ReadGroup(subRoot, "LevelData", dataMeta, &data);
            LoadLevelEntities(file.name, subRoot, data);
            // One record per sub-level, in the order of the group. SaveLevel uses this count to
            // recognize a composed level.
            m_levelData.push_back(std::move(data));
        }
    }

    m_currentLevel = m_pendingLevel;
    // A requested mode holds for one load; the next level falls back to its own list unless a new
    // request is made.
    m_requestedGameMode.clear();
    m_pendingLevel.clear();
    // Sent after the names and level data are settled, so listeners see the finished state.
    m_levelLoadedSignal.Invoke();
    // The editor is optional, and without one the message is left out.
    if (Editor* editor = GetSystem<Editor>().Get())
        editor->PostInformation("Loaded", "The level '%s' loaded successfully.", m_currentLevel.c_str());
}

bool Game::SaveEntity(KUTL::ISerializer& serializer, const KUTL::KelvoPointer<Entity>& entity) {
    Entity* raw = entity.Get();
    // Saving is opt-in: an entity without the "serialize" tag is passed over. This is a separate
    // tag from "noserialize", which controls the sorting of components.
    if (!raw || !raw->HasTag("serialize")) return false;
    // The group bears the entity's current name, which loading uses as the starting point for a
    // unique one.
    serializer.BeginGroup(raw->m_name.c_str(), "Entity", nullptr, raw);
    KUTL::MetaOf<Entity>()->Serialize(raw, serializer);
    // Components follow the entity's own members inside the same group, which is why loading has
    // to tell the two apart by name.
    raw->SerializeComponents(serializer);
    serializer.EndGroup();
    return true;
}

bool Game::SaveLevel(const std::string& name) {
    if (!IsLevelName(name)) {
        std::fprintf(stderr, "Error: the level was not saved: '%s' is not a level name.\n", name.c_str());
        return false;
    }
    // The entities of several sub-levels have been moved by different offsets and would end up in
    // one file, so a composed level is refused.
    if (m_levelData.size() > 1) {
        std::fprintf(stderr, "Error: the level '%s' was not saved: it is made of %u level files, and a level "
                     "group cannot be saved.\n", name.c_str(), static_cast<unsigned>(m_levelData.size()));
        return false;
    }
    if (m_levelData.empty()) {
        std::fprintf(stderr, "Error: the level '%s' was not saved: no level is loaded.\n", name.c_str());
        return false;
    }
    // The document is created after the checks, so a refused save does not get as far as the file.
    KUTL::XMLSerializer document(m_levelsFolder, name, false);
    KUTL::XMLSerializer::iterator writer = document.GetIterator();
    KUTL::meta_detail::SerializeValue("GameModes", &m_gameModeNames, writer, nullptr);
    LevelData& data = m_levelData.front();
    // The group name must match the one LoadLevel looks for; under another name it would be read
    // back as an entity.
    writer.BeginGroup("LevelData", "LevelData", nullptr, &data);
    KUTL::MetaOf<LevelData>()->Serialize(&data, writer);
    writer.EndGroup();
    if (Engine* engine = GetEngine()) {
        // The return value is ignored, because an entity without the tag is a normal case and not
        // an error.
        for (const KUTL::KelvoPointer<Entity>& entity : engine->GetEntities()) SaveEntity(writer, entity);
    }
    // The result is known only here, so success is reported after the write and not after the
    // document has been built.
    if (!document.Save()) {
        std::fprintf(stderr, "Error: the level '%s' was not saved: %s could not be written.\n", name.c_str(),
                     document.GetFileName().c_str());
        return false;
    }
    return true;
}

}  // namespace KENG
