#pragma once
// The engine fixture with the real physics world over a temporary shapes
// folder and no reload wait, a device on the recording stand-in, and helpers
// for entities whose components are configured before they initialize (as a
// level load does).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/dxdevice.h"
#include "physicstest/shapefiles.h"
#include "scene/debugsceneentity.h"
#include "scene/scenemanager.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

#include "components/body.h"
#include "components/transform.h"
#include "shapesphere.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "enginetest/headlessengine.h"
#include "systems/physics.h"

namespace enginetest {

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_shapes = std::make_unique<testsupport::TempDir>();
        KENG::Physics::SetWorldOptions(KUTL::Path(m_shapeFolder.empty() ? m_shapes->Str() : m_shapeFolder), 0);
        HeadlessOptions options;
        options.device = Device::Recording;
        options.game = m_gameType;
        testsupport::CaptureStdout quiet;
        m_engine = std::make_unique<HeadlessEngine>(options);
        m_physics = (*m_engine)->GetSystem<KENG::Physics>().Get();
        ASSERT_NE(m_physics, nullptr);
    }
    void TearDown() override {
        {
            testsupport::CaptureStdout quiet;
            m_engine.reset();
        }
        KENG::Physics::ResetWorldOptions();
        m_shapes.reset();
    }

    KENG::Engine& Engine() { return **m_engine; }
    KPHY::PhysicsWorld& World() { return m_physics->m_world; }
    void Step(float dt = 1.0f / 60.0f) { m_engine->Step(dt); }

    // Writes "<name>.kshp" of box hulls (named after the shape file's meshes).
    void WriteShape(const std::string& name, const std::vector<KPHY::ShapeFile::Hull>& hulls) {
        m_shapes->Write(name + ".kshp", physicstest::ShapeBytes(hulls));
    }

    // An entity made now (not queued) with a Transform placed as given.
    KUTL::KelvoPointer<KENG::Entity> MakeEntity(const std::string& name, KMAT::Vector3 at = KMAT::Vector3(),
                                                KMAT::Vector3 scale = KMAT::Vector3(1, 1, 1)) {
        KUTL::KelvoPointer<KENG::Entity> entity = Engine().CreateEntity(name);
        entity->GetTransform()->StoreTranslation(at);
        entity->GetTransform()->SetScale(scale);
        return entity;
    }

    // A component of the type name, configured before its Initialize and then
    // attached, as the level loader does.
    template <typename T>
    KUTL::KelvoPointer<T> Add(const KUTL::KelvoPointer<KENG::Entity>& entity, const std::string& type,
                              const std::function<void(T&)>& configure = nullptr) {
        KUTL::KelvoPointer<T> component = Engine().m_factory.Create(type).template DynamicCast<T>();
        if (!component.Get()) return component;
        component->m_injector = entity->m_injector;
        if (configure) configure(*component);
        component->Initialize();
        entity->AttachComponent(component.template Convert<KENG::Component>());
        return component;
    }
    KUTL::KelvoPointer<KENG::Body> AddBody(const KUTL::KelvoPointer<KENG::Entity>& entity, const std::string& shape) {
        return Add<KENG::Body>(entity, "Body", [&](KENG::Body& body) { body.m_shapeName = shape; });
    }

    // A dynamic sphere made as gameplay makes it, handed to a Body.
    KUTL::KelvoPointer<KENG::Body> AddDynamicSphere(const KUTL::KelvoPointer<KENG::Entity>& entity, float radius) {
        KPHY::PhysicsWorld& world = World();
        KPHY::RigidBody* rigid = world.AllocateBody(KPHY::RigidBody::KIND_DYNAMIC);
        if (!rigid) return KUTL::KelvoPointer<KENG::Body>();
        KPHY::BodyShape* shape = world.AllocateBodyShape(KPHY::RigidBody::KIND_DYNAMIC);
        shape->m_shape = world.m_shapeLibrary.CreateSphere(radius, KMAT::Matrix4::Identity());
        shape->m_body = rigid;
        rigid->m_bodyShapes.push_back(shape->m_poolIndex);
        rigid->m_inverseMass = 1.0f;
        world.m_staticGridDirty = true;
        KUTL::KelvoPointer<KENG::Body> body = Add<KENG::Body>(entity, "Body");
        body->SetRigidBody(rigid);
        body->SetPosition(entity->GetTransform()->GetTranslation());
        return body;
    }

    // The debug entities queued so far, pending lines flushed first.
    const std::vector<KelvoGFX::DebugSceneEntity>& DebugEntities() {
        KelvoGFX::DXDevice* device = m_engine->GetDevice();
        device->SetDebugColor(KelvoGFX::Color(0.125f, 0.25f, 0.375f, 0.5f));
        return device->GetSceneManager()->GetDebugEntities();
    }
    void ClearDebug() {
        KelvoGFX::SceneManager* scene = m_engine->GetDevice()->GetSceneManager();
        scene->DestroyDebugEntities();
        scene->ClearDebugVertices();
    }
    const KelvoGFX::ModelVertex* DebugVertices() { return m_engine->GetDevice()->GetSceneManager()->GetDebugVertices(); }

    // A derived fixture may set these before SetUp: the game's type name, and
    // a shapes folder of its own instead of the temporary one.
    std::string m_gameType = "Game";
    std::string m_shapeFolder;
    std::unique_ptr<testsupport::TempDir> m_shapes;
    std::unique_ptr<HeadlessEngine> m_engine;
    KENG::Physics* m_physics = nullptr;
};

}  // namespace enginetest
