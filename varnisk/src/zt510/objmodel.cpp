#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "systems/graphics.h"
#include "zt510/objmodel.h"

#include <cmath>
#include <cstdio>

#include "device/idevice.h"
#include "scene/icamera.h"
#include "scene/inode.h"
#include "wholefile.h"
#include "win32/files.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace ZT510 {

namespace {

const char* const kResourceFolder = "..\\..\\Resources\\";
const char* const kTexture = "Textures/t_ship_vavazezi_d.png";
// No OBJ the demo shows comes near this; a larger file is refused unread.
constexpr size_t kMaxObjSize = size_t(512) << 20;

bool Near100(float value) { return std::fabs(value - 100.0f) <= 1e-6f; }

KMAT::Vector3 Scaled(const KMAT::Vector3& v, const KMAT::Vector3& s) { return KMAT::Vector3(v.x * s.x, v.y * s.y, v.z * s.z); }

KMAT::Vector3 Direction(KMAT::Vector3 v) {
    if (v.LengthSquared() != 0.0f) v.Normalize();
    return v;
}

}  // namespace

KUTL::MetaType* OBJModel::GetMeta() const { return KUTL::MetaOf<OBJModel>(); }

void OBJModel::Initialize() {
    m_showVertexNormals = false;
    m_showFaceNormals = false;
    m_node = nullptr;
    if (!m_modelName.empty()) Load(KUTL::Path(m_modelName));
    if (KENG::Transform* transform = GetTransform().Get()) {
        const KMAT::Vector3& scale = transform->GetScale();
        if (!(Near100(scale.x) && Near100(scale.y) && Near100(scale.z)))
            transform->SetScale(KMAT::Vector3(100.0f, 100.0f, 100.0f));
    }
    m_normalColor = KMAT::Vector4(0.2f, 1.0f, 0.2f, 1.0f);
    m_normalLength = 0.2f;
}

void OBJModel::PostUpdate(float dt) {
    (void)dt;
    if (m_modelName != m_loadedName) {
        Unload();
        Load(KUTL::Path(m_modelName));
    }
    if (m_node) {
        if (const KENG::Transform* transform = GetTransform().Get()) m_node->SetTransform(transform->GetMatrix());
        if (m_showVertexNormals || m_showFaceNormals) DrawNormals();
    }
    m_loadedName = m_modelName;
}

void OBJModel::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (m_node && device) device->DestroyNode(m_node);
    m_node = nullptr;
}

void OBJModel::Load(const KUTL::Path& path) {
    KUTL::Path file(kResourceFolder);
    file += path;
    struct _stat64i32 status;
    if (_stat64i32(file.GetFullPath().c_str(), &status) != 0) return;

    std::string text;
    if (!KUTL::ReadWholeFile(file.GetFullPath(), text, kMaxObjSize) || !ParseObj(text, m_mesh)) {
        std::printf("FAILED\n");
        return;
    }
    ComputeObjNormals(m_mesh);

    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    const std::string name = path.GetFileName().GetFullPath();
    KelvoGFX::iNode* node = device ? device->CreateModelNode(name) : nullptr;
    if (!node && device) {
        const std::string texture = kTexture;
        const int triangles = static_cast<int>(m_mesh.m_faces.size());
        node = device->CreateMeshNode(name, m_mesh.m_faces.empty() ? nullptr : m_mesh.m_faces.front().data(),
                                      3 * triangles, m_mesh.m_vertices.data(),
                                      static_cast<int>(m_mesh.m_vertices.size()), &texture, &triangles, 1);
    }
    if (!node) {
        std::printf("FAILED\n");
        return;
    }
    std::printf("SUCCESS\n");
    m_node = node;
    m_node->SetTransform(KMAT::Matrix4::Scale(100.0f, 100.0f, 100.0f));
    m_modelName = path.GetFullPath();
    m_loadedName = m_modelName;
}

void OBJModel::Unload() {
    m_mesh.m_vertices.clear();
    m_mesh.m_faces.clear();
    m_mesh.m_faceNormals.clear();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (m_node && device) device->DestroyNode(m_node);
    m_node = nullptr;
}

void OBJModel::DrawNormals() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    KENG::Engine* engine = GetEngine();
    const KENG::Transform* transform = GetTransform().Get();
    if (!device || !engine || !transform) return;
    KENG::Entity* cameraEntity = engine->FindEntity("EditorCamera").Get();
    KENG::Camera* camera = cameraEntity ? cameraEntity->GetComponent<KENG::Camera>().Get() : nullptr;
    KelvoGFX::iCamera* view = camera ? camera->m_camera.Get() : nullptr;
    if (!view) return;
    const KMAT::Vector4 d4 = view->GetDirection();
    const KMAT::Vector3 d(d4.x, d4.y, d4.z);
    device->SetDebugColor(KelvoGFX::Color(m_normalColor.x, m_normalColor.y, m_normalColor.z, m_normalColor.w));
    const KMAT::Vector3 s = transform->GetScale();
    auto line = [&](const KMAT::Vector3& p, const KMAT::Vector3& n) {
        const KMAT::Vector3 start = Scaled(p, s);
        const KMAT::Vector3 end = start + Direction(Scaled(p + n, s) - start) * m_normalLength;
        device->MoveTo(start.x, start.y, start.z);
        device->LineTo(end.x, end.y, end.z, -1);
    };
    if (m_showVertexNormals)
        for (const KelvoGFX::ModelVertex& v : m_mesh.m_vertices)
            if (d.Dot(v.normal) < 0.0f) line(v.position, v.normal);
    if (m_showFaceNormals)
        for (size_t i = 0; i < m_mesh.m_faces.size() && i < m_mesh.m_faceNormals.size(); ++i) {
            const KMAT::Vector3& n = m_mesh.m_faceNormals[i];
            if (n.Dot(d) >= 0.0f) continue;
            const auto& f = m_mesh.m_faces[i];
            const KMAT::Vector3 c = (m_mesh.m_vertices[size_t(f[0])].position + m_mesh.m_vertices[size_t(f[1])].position +
                                     m_mesh.m_vertices[size_t(f[2])].position) *
                                    0.33333334f;
            line(c, n);
        }
}

}  // namespace ZT510

template <>
void KUTL::RegisterMeta<ZT510::OBJModel>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_node)->m_flags = 1;
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_modelName);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_showVertexNormals);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_showFaceNormals);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_normalColor);
    KUTL_META_MEMBER(meta, ZT510::OBJModel, m_normalLength);
}
KENG_REGISTER_ENGINE_TYPE(ZT510::OBJModel, "OBJModel")
