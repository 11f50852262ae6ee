#include <gtest/gtest.h>

#include <cmath>

#include "fbx/fbxsdk.h"

namespace {

// A manager and scene released at the end of each test.
class SceneTest : public testing::Test {
protected:
    SceneTest() : m_manager(FbxManager::Create()), m_scene(FbxScene::Create(m_manager, "myScene")) {}
    ~SceneTest() override { m_manager->Destroy(); }

    FbxManager* m_manager;
    FbxScene* m_scene;
};

fbxfile::Mesh Triangle() {
    fbxfile::Mesh mesh;
    mesh.name = "tri";
    mesh.controlPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.AddPolygon({0, 1, 2});
    mesh.AddPolygon({1, 3, 2});
    return mesh;
}

TEST_F(SceneTest, NodesKeepNamesOrderAndMeshes) {
    fbxfile::Document doc;
    doc.meshes.push_back(Triangle());
    fbxfile::Node group{.name = "group1"};
    group.children.push_back(fbxfile::Node{.name = "pCube1", .mesh = 0});
    group.children.push_back(fbxfile::Node{.name = "pCube1", .mesh = 0});
    doc.roots.push_back(group);
    ASSERT_TRUE(m_scene->Fill(doc));

    FbxNode* root = m_scene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 1);
    FbxNode* g = root->GetChild(0);
    EXPECT_STREQ(g->GetName(), "group1");
    EXPECT_EQ(g->GetMesh(), nullptr);
    ASSERT_EQ(g->GetChildCount(), 2);
    EXPECT_STREQ(g->GetChild(0)->GetName(), "pCube1");
    EXPECT_STREQ(g->GetChild(1)->GetName(), "pCube1");
    EXPECT_EQ(g->GetChild(2), nullptr);
    FbxMesh* mesh = g->GetChild(1)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNode(0), g->GetChild(1));
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 6);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 1), 3);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 3), -1);
    EXPECT_EQ(mesh->GetPolygonVertex(2, 0), -1);
    EXPECT_EQ(mesh->GetPolygonSize(-1), -1);
    EXPECT_EQ(mesh->GetControlPoints()[3], FbxVector4(1, 1, 0));
}

}  // namespace
