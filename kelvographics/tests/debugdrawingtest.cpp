/*
 * Checks that the device's debug drawing calls queue entries in the scene manager at once, in call
 * order, where the tests read them back. An entry holds a kind, a transform, a colour and a layer
 * mask. Triangles also copy their vertices into one shared array and keep a range of it, and a
 * frustum is kept as a shared copy.
 */
#include <gtest/gtest.h>

#include "graphicstest/devicefixture.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::DebugSceneEntity;

class DebugDrawingTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // The scene manager belongs to the device, so the device comes first; a failure here keeps
        // the test body from running.
        ASSERT_NE(MakeDevice(), nullptr);
        m_scene = m_device->GetSceneManager();
    }

    KelvoGFX::SceneManager* m_scene = nullptr;
};

TEST_F(DebugDrawingTest, ShapesQueueTheirTransformsAtOnce) {
    m_device->DrawSphere(KMAT::Sphere(KMAT::Vector3(1, 2, 3), 2.0f), KelvoGFX::Color(1, 0, 0, 1), 8);
    KMAT::OrientedBox box(2, 3, 4);
    box.transform = KMAT::Matrix4::Translation(5, 0, 0);
    m_device->DrawBox(box, KelvoGFX::Color(0, 1, 0, 1), 16);
    ASSERT_EQ(m_scene->GetDebugEntities().size(), 2u);

    const DebugSceneEntity& sphere = m_scene->GetDebugEntities()[0];
    EXPECT_EQ(sphere.m_kind, DebugSceneEntity::SPHERE);
    // The radius of 2 becomes the scale on the diagonal, and the centre (1, 2, 3) goes into the
    // last column.
    const KMAT::Matrix4 expected(2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sphere.m_transform.data[i], expected.data[i]) << i;
    }
    EXPECT_EQ(sphere.m_color.r, 1.0f);
    EXPECT_EQ(sphere.GetLayerMask(), 8);

    const DebugSceneEntity& scaled = m_scene->GetDebugEntities()[1];
    EXPECT_EQ(scaled.m_kind, DebugSceneEntity::BOX);
    EXPECT_EQ(scaled.m_transform(0, 0), 2.0f);  // the scale comes first
    EXPECT_EQ(scaled.m_transform(2, 2), 4.0f);
    // Scaling after the move would have made this 2 * 5 = 10.
    EXPECT_EQ(scaled.m_transform(0, 3), 5.0f);
}

// A null array is an error even with a count, while a count of 0 is accepted; neither adds an
// entry.
TEST_F(DebugDrawingTest, TrianglesNeedAnArrayAndQueueNothingForNone) {
    KelvoGFX::ModelVertex vertices[3];
    // Marks the middle vertex so that it can be recognised in the shared array.
    vertices[1].position = KMAT::Vector3(1, 0, 0);
    const KMAT::Matrix4 placed = KMAT::Matrix4::Translation(0, 0, 9);
    EXPECT_EQ(m_device->DrawTriangles(placed, KelvoGFX::Color(), nullptr, 3, 1), KelvoGFX::GR_INVALID_ARGUMENT);
    EXPECT_EQ(m_device->DrawTriangles(placed, KelvoGFX::Color(), vertices, 0, 1), KelvoGFX::GR_OK);
    EXPECT_TRUE(m_scene->GetDebugEntities().empty());
    EXPECT_EQ(m_device->DrawTriangles(placed, KelvoGFX::Color(), vertices, 3, 1), KelvoGFX::GR_OK);
    ASSERT_EQ(m_scene->GetDebugEntities().size(), 1u);
    const DebugSceneEntity& triangles = m_scene->GetDebugEntities()[0];
    EXPECT_EQ(triangles.m_kind, DebugSceneEntity::TRIANGLES);
    EXPECT_EQ(triangles.m_transform(2, 3), 9.0f);
    // The end index is one past the last vertex, so the difference is the count.
    EXPECT_EQ(triangles.m_endVertex - triangles.m_firstVertex, 3);
    EXPECT_EQ(m_scene->GetDebugVertices()[triangles.m_firstVertex + 1].position, KMAT::Vector3(1, 0, 0));
}

TEST_F(DebugDrawingTest, AFrustumIsCopiedAndItsCopySharedByTheQueue) {
    KMAT::Frustum frustum;
    frustum.corners[7] = KMAT::Vector3(7, 7, 7);
    m_device->DrawFrustum(frustum, KelvoGFX::Color(), 1);
    frustum.corners[7] = KMAT::Vector3(0, 0, 0);  // the caller's frustum is not the one queued
    ASSERT_EQ(m_scene->GetDebugEntities().size(), 1u);
    const DebugSceneEntity& queued = m_scene->GetDebugEntities()[0];
    EXPECT_EQ(queued.m_kind, DebugSceneEntity::FRUSTUM);
    ASSERT_NE(queued.m_frustum.Get(), nullptr);
    EXPECT_NE(queued.m_frustum.Get(), &frustum);
    EXPECT_EQ(queued.m_frustum->corners[7], KMAT::Vector3(7, 7, 7));
    // Copying an entry does not duplicate the frustum; both entries point to one block.
    DebugSceneEntity copy = queued;
    EXPECT_EQ(copy.m_frustum.Get(), queued.m_frustum.Get());
    // The queue owns it: emptying the queue frees it (LeakSanitizer checks).
    m_scene->DestroyDebugEntities();
    EXPECT_NE(copy.m_frustum.Get(), nullptr) << "a copy keeps the block alive";
}

}  // namespace
