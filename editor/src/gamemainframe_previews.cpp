// The "Create" page: a spawner for every model of the resource tree, the
// creators listed with their 96 x 96 pictures and filtered by the search
// field, and the chosen creator run at the point under the viewport's centre.
#include "gamemainframe.h"

#include <map>

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>

#include "creatorlist.h"
#include "delegate.h"
#include "folderwatcher.h"
#include "previewpictures.h"
#include "rigidbody.h"
#include "viewportcanvas.h"
#include "wholefile.h"
#include "win32/nativepath.h"

#include "components/body.h"
#include "components/model.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "systems/editor.h"
#include "systems/graphics.h"

namespace KEDT {

namespace {

const char kIgnoreList[] = "..\\..\\Resources\\Editor\\PreviewIgnoreList.txt";
const char kModelFolder[] = "..\\..\\Resources\\Models\\";
const char kPreviewFolder[] = "..\\..\\Resources\\Previews\\";
const char kDefaultPreview[] = "..\\..\\Resources\\no_preview.png";
// The ignore file is a short list of names.
constexpr size_t kMaxIgnoreFile = 1 << 20;

std::vector<std::string> ListedFiles(const char* folder, bool subfolders) {
    KUTL::FolderWatcher watcher{KUTL::Path(folder), subfolders};
    std::vector<std::string> files;
    for (const KUTL::Path& file : watcher.GetFiles()) files.push_back(file.m_path);
    return files;
}

}  // namespace

// The model spawners (unless the ignore file names them), then the pictures;
// the list control owns them.
void GameMainFrame::BuildPreviewList() {
    KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>();
    if (!editor) return;
    std::string ignoreText;
    KUTL::ReadWholeFile(kIgnoreList, ignoreText, kMaxIgnoreFile);
    const std::vector<std::string> ignored = ReadIgnoreWords(ignoreText);
    std::vector<std::string> modelNames;
    for (const std::string& path : ListedFiles(kModelFolder, false))
        modelNames.push_back(KUTL::Path(path).GetFileName().m_path);
    const auto create = KUTL::MakeDelegate(m_subscriber, &GameMainFrame::CreateEntityFromPreview);
    for (const std::string& name : ModelSpawnerNames(modelNames, ignored)) editor->RegisterSpawner(name, create, name);

    wxLogNull quiet;
    std::map<std::string, wxBitmap> loaded;
    const auto sizeOf = [&loaded](const std::string& path, int* width, int* height) {
        wxBitmap bitmap(win32::ToNativePath(path), wxBITMAP_TYPE_ANY);
        if (!bitmap.IsOk()) return false;
        *width = bitmap.GetWidth();
        *height = bitmap.GetHeight();
        loaded[path] = bitmap;
        return true;
    };
    const auto invalid = [&editor](const std::string& path) {
        editor->PostWarning("Invalid Preview", "Preview Image: '%s', should be 96px by 96px. Please resize it!",
                            path.c_str());
    };
    auto* images = new wxImageList(kPreviewSize, kPreviewSize, false, 1);
    m_previewNames.clear();
    for (const PreviewFile& file :
         KeepValidPreviews(PreviewCandidates(kDefaultPreview, ListedFiles(kPreviewFolder, true)), sizeOf, invalid)) {
        images->Add(loaded[file.m_path]);
        m_previewNames.push_back(file.m_name);
    }
    m_previewList->AssignImageList(images, wxIMAGE_LIST_NORMAL);
#ifdef __WXMSW__
    // The generic control (GTK) takes no column in icon view.
    m_previewList->InsertColumn(0, "Creators");
    m_previewList->SetColumnWidth(0, -1);
#endif
}

// Rebuilt when the number of spawners changed: every item at the list's
// count of the moment, so the first rebuild lists them last first.
void GameMainFrame::RefreshCreatorList() {
    KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>();
    if (!editor || m_creatorItems.size() == editor->m_spawners.size()) return;
    std::vector<SpawnerName> spawners;
    for (const KENG::Editor::Spawner& spawner : editor->m_spawners) spawners.push_back({spawner.name, spawner.text});
    m_creatorItems = BuildCreatorItems(spawners, m_previewNames, m_previewList->GetItemCount());
    FilterCreatorList();
}

// An item's position past the end appends it.
void GameMainFrame::FilterCreatorList() {
    const std::string search = m_previewSearch->GetValue().ToStdString(wxConvUTF8);
    m_previewList->DeleteAllItems();
    for (const CreatorItem& creator : FilterCreatorItems(m_creatorItems, search)) {
        wxListItem item;
        item.SetId(std::min(creator.m_position, static_cast<long>(m_previewList->GetItemCount())));
        item.SetText(wxString::FromUTF8(creator.m_text));
        item.SetImage(creator.m_image);
        m_previewList->InsertItem(item);
    }
}

// The pictures belong to the list control.
void GameMainFrame::DeletePreviewImages() {
    m_previewNames.clear();
    m_creatorItems.clear();
}

std::string GameMainFrame::SelectedCreator() const {
    const long selected = m_previewList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return selected < 0 ? std::string() : m_previewList->GetItemText(selected).ToStdString(wxConvUTF8);
}

// The model spawners' callback: the selected creator's model with its shape
// at the position, named from the name field (a taken name, or one of the
// level file's own groups, is refused) or uniquely.
KUTL::KelvoPointer<KENG::Entity> GameMainFrame::CreateEntityFromPreview(const KMAT::Vector3& position) {
    KENG::Engine* engine = GetEngine();
    const std::string creator = SelectedCreator();
    if (!engine || creator.empty()) return KUTL::KelvoPointer<KENG::Entity>();
    std::string name;
    if (m_nameText->IsEnabled()) {
        name = m_nameText->GetValue().ToStdString(wxConvUTF8);
        if (engine->FindEntity(name) || name == "GameModes" || name == "LevelData") {
            ShowInfoBox("Entity with this name already exists. Choose another name!", "Entity Name Taken!");
            m_nameText->SetFocus();
            m_nameText->SelectAll();
            return KUTL::KelvoPointer<KENG::Entity>();
        }
    } else {
        name = KENG::MakeUniqueEntityName("UniqueName_");
    }
    KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity(name);
    if (KENG::Entity* raw = entity.Get()) {
        if (KENG::Model* model = raw->AddComponent<KENG::Model>().Get()) model->LoadModel("Models\\" + creator + ".kmb");
        KENG::Transform* transform = raw->GetTransform().Get();
        if (transform) transform->SetTranslation(KMAT::Vector3(0.0f, 0.0f, 0.0f));
        if (KENG::Body* body = raw->AddComponent<KENG::Body>().Get()) {
            body->SetShape(creator);
            if (KPHY::RigidBody* rigid = body->GetRigidBody()) {
                if (!rigid->m_bodyShapes.empty()) rigid->ComputeInertiaFromShapes();
                rigid->m_orientation.Normalize();
                rigid->UpdateTransform();
                rigid->UpdateWorldInertia();
            }
        }
        if (transform) transform->SetTranslation(position);
    }
    m_nameText->Clear();
    m_viewportPanel->SetFocus();
    MarkDirty();
    return entity;
}

// The world point under the middle of the editor's viewport.
bool GameMainFrame::GetViewportCentrePoint(KMAT::Vector3* point) const {
    KUTL::KelvoPointer<KENG::Graphics> graphics = GetSystem<KENG::Graphics>();
    if (!graphics) return false;
    const KelvoGFX::Viewport& viewport = graphics->m_editorViewport;
    return PickWorldPoint(viewport.width / 2 + viewport.x, viewport.height / 2 + viewport.y, point);
}

// The selected creator's spawner at the viewport's centre; a new entity is
// saved with the level (so the level is marked changed) and selected.
void GameMainFrame::OnCreate(wxCommandEvent& event) {
    event.Skip();
    KMAT::Vector3 point;
    if (!GetViewportCentrePoint(&point)) return;
    const std::string creator = SelectedCreator();
    KUTL::KelvoPointer<KENG::Editor> editor = GetSystem<KENG::Editor>();
    if (creator.empty() || !editor) return;
    for (const KENG::Editor::Spawner& spawner : editor->m_spawners) {
        if (spawner.name != creator) continue;
        KUTL::KelvoPointer<KENG::Entity> entity =
            spawner.callback ? spawner.callback->Invoke(point) : KUTL::KelvoPointer<KENG::Entity>();
        if (!entity) return;
        entity->AddTag("serialize");
        MarkDirty();
        SelectOnlyInTree({entity});
        return;
    }
}

void GameMainFrame::OnPreviewActivated(wxListEvent& event) {
    event.Skip();
    wxCommandEvent create;
    OnCreate(create);
}

void GameMainFrame::OnSetNameChecked(wxCommandEvent& event) {
    event.Skip();
    if (event.IsChecked()) {
        m_nameText->Enable();
    } else {
        m_nameText->Clear();
        m_nameText->Disable();
    }
}

void GameMainFrame::OnPreviewSearchText(wxCommandEvent& event) {
    event.Skip();
    FilterCreatorList();
}

// Clear raises the text event that refills the list.
void GameMainFrame::OnPreviewSearchCancel(wxCommandEvent& event) {
    event.Skip();
    if (!event.GetString().empty()) m_previewSearch->Clear();
}

}  // namespace KEDT
