/*
 * Checks the scene tree: how nodes are flattened into render lists, how settings spread, and how
 * placed copies stay tied to the model they came from. BuildRenderLists walks from the root,
 * multiplies transforms down the tree and sorts nodes with a mesh into an opaque or a transparent
 * list. New children, transforms and deletion pass from a prototype to its copies, and changes
 * made on a copy do not pass back. Parents own their children, so the raw Node pointers in these
 * tests are valid just as long as the tree around them. No test needs a device, so null is passed
 * for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/mesh.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace {

using KelvoGFX::Mesh;
using KelvoGFX::Node;
using KelvoGFX::Scene;
using KMAT::Matrix4;
using KMAT::Vector3;
using KUTL::KelvoPointer;

// The bounds are set by hand because there is no geometry to derive them from. The defaults give a
// unit sphere at the origin, and the half extents are 1 on each axis.
KelvoPointer<Mesh> MakeMesh(const Vector3& centre = Vector3(), float radius = 1.0f) {
    KelvoPointer<Mesh> mesh(new Mesh(nullptr));
    mesh->SetBounds(centre, Vector3(1.0f, 1.0f, 1.0f), radius);
    return mesh;
}

// A new child of the parent, with a mesh and a local transform when given
// (before it joins, so that copies made for it share them).
Node* AddNode(Node* parent, const std::string& name, const KelvoPointer<Mesh>& mesh = KelvoPointer<Mesh>(),
              const Matrix4* local = nullptr) {
    // Ownership passes to the parent in AddChild, so callers must not delete the returned node.
    Node* node = new Node(nullptr, name);
    // With the default argument this attaches an empty pointer, which leaves the node without a
    // mesh.
    node->AttachMesh(mesh);
    if (local != nullptr) node->SetTransform(*local);
    return parent->AddChild(node);
}

// Compares with googletest's float tolerance, since products of matrices can differ in the last
// bits. The element number is added to the message.
void ExpectMatrix(const Matrix4& actual, const Matrix4& expected, const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(actual.data[i], expected.data[i]) << what << " element " << i;
    }
}

// Reduces a render list to its mesh addresses, so that content and order can be checked in one
// comparison.
std::vector<Mesh*> Meshes(const std::vector<Scene::SceneEntity>& list) {
    std::vector<Mesh*> meshes;
    for (const Scene::SceneEntity& entry : list) meshes.push_back(entry.m_mesh);
    return meshes;
}

// Follows values from node to list entry over two frames, using different settings on a and its
// child b to show what is inherited and what is not.
TEST(SceneGraphTest, FlatteningFillsEntriesDepthFirstFromTheNodes) {
    Scene scene(nullptr);
    const Matrix4 move = Matrix4::Translation(1.0f, 2.0f, 3.0f);
    const Matrix4 scale = Matrix4::Scale(2.0f, 5.0f, 3.0f);
    KelvoPointer<Mesh> meshA = MakeMesh(Vector3(0.0f, 0.0f, 1.0f), 2.0f);
    KelvoPointer<Mesh> meshB = MakeMesh();
    KelvoPointer<Mesh> meshC = MakeMesh();
    Node* a = AddNode(&scene, "a", meshA, &move);
    Node* b = AddNode(a, "b", meshB, &scale);
    AddNode(&scene, "c", meshC);
    // Has no mesh, so it must not produce an entry.
    AddNode(a, "empty");
    // The false argument in these setters keeps the change on a alone; b is already its child and
    // must keep its defaults.
    a->SetColor(Vector3(0.25f, 0.5f, 0.75f), false);
    a->SetCastShadows(false, false);
    a->SetEntryFlagA(false, false);
    a->SetDepthTest(false, false);
    a->SetEntryFlagB(true, false);
    a->SetLayerMask(0x30, false);

    scene.BuildRenderLists();
    // The whole sub-tree of a comes before its sibling c, which is why b is second.
    ASSERT_EQ(Meshes(scene.GetOpaqueList()), (std::vector<Mesh*>{meshA.Get(), meshB.Get(), meshC.Get()}));
    EXPECT_TRUE(scene.GetTransparentList().empty());

    const Scene::SceneEntity& entryA = scene.GetOpaqueList()[0];
    ExpectMatrix(entryA.m_world, move, "world of a");
    // Before the first frame there is no earlier world, so the previous one is the identity.
    ExpectMatrix(entryA.m_previousWorld, Matrix4::Identity(), "previous world of a");
    // The alpha of 1 is the node's untouched opacity, joined to the colour in the entry.
    EXPECT_EQ(entryA.m_color, KelvoGFX::Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FALSE(entryA.m_castShadows);
    EXPECT_FALSE(entryA.m_entryFlagA);
    EXPECT_FALSE(entryA.m_depthTest);
    EXPECT_TRUE(entryA.m_entryFlagB);
    EXPECT_FALSE(entryA.m_additive);
    EXPECT_EQ(entryA.GetLayerMask(), 0x30);
    EXPECT_EQ(entryA.m_animation, nullptr);
    EXPECT_EQ(entryA.m_scroll, nullptr);
    // The sphere centre is moved into world space: 1 in the mesh plus 3 from the translation gives
    // 4.
    EXPECT_FLOAT_EQ(entryA.m_sphereCentre.z, 4.0f);
    EXPECT_FLOAT_EQ(entryA.m_sphereRadius, 2.0f);

    // The child's world is the parent's times its own; the radius grows with
    // the largest axis scale.
    const Scene::SceneEntity& entryB = scene.GetOpaqueList()[1];
    ExpectMatrix(entryB.m_world, move * scale, "world of b");
    // The unit radius times the largest of 2, 5 and 3 is 5, so the sphere still encloses the mesh
    // when it is stretched unevenly.
    EXPECT_FLOAT_EQ(entryB.m_sphereRadius, 5.0f);
    EXPECT_TRUE(entryB.m_castShadows);  // flags were set on a alone
    // The default mask has all bits set.
    EXPECT_EQ(entryB.GetLayerMask(), -1);

    // A second frame sees the first one's world as the previous.
    a->SetTransform(Matrix4::Identity());
    scene.BuildRenderLists();
    // The entry's previous world is the product from the first frame, although a has since
    // changed.
    ExpectMatrix(scene.GetOpaqueList()[1].m_previousWorld, move * scale, "previous world of b");
    // The node itself already holds this frame's world: the identity of a times b's scale.
    ExpectMatrix(*b->GetLastWorldTransform(), scale, "last world of b");
}

// The walk updates a hidden node's own world before it turns back, so its children keep the values
// of the last frame in which they were visited.
TEST(SceneGraphTest, AHiddenSubTreeIsLeftOutAndKeepsItsLastWorldTransforms) {
    Scene scene(nullptr);
    const Matrix4 first = Matrix4::Translation(1.0f, 0.0f, 0.0f);
    const Matrix4 second = Matrix4::Translation(0.0f, 7.0f, 0.0f);
    KelvoPointer<Mesh> mesh = MakeMesh();
    Node* hidden = AddNode(&scene, "hidden", mesh, &first);
    Node* child = AddNode(hidden, "child", mesh, &first);
    scene.BuildRenderLists();
    EXPECT_EQ(scene.GetOpaqueList().size(), 2u);

    hidden->SetHidden(true);
    // Moved while hidden, so an updated transform can be told from a stale one.
    hidden->SetTransform(second);
    scene.BuildRenderLists();
    EXPECT_TRUE(scene.GetOpaqueList().empty());
    EXPECT_TRUE(scene.GetTransparentList().empty());
    ExpectMatrix(*hidden->GetLastWorldTransform(), second, "the hidden node's own is updated");
    // Still the product from the visible frame, a move of 1 twice, giving 2 along x.
    ExpectMatrix(*child->GetLastWorldTransform(), first * first, "its child's is not");
}

// The limit lies between 0.99999 and 0.999999. A fully transparent node is still listed rather
// than dropped.
TEST(SceneGraphTest, OpacityBelowTheThresholdIsTransparent) {
    struct Case {
        float opacity;
        bool transparent;
    };
    const Case cases[] = {{1.0f, false}, {0.999999f, false}, {0.99999f, true}, {0.5f, true}, {0.0f, true}};
    for (const Case& c : cases) {
        // A fresh scene per case keeps the expected list sizes at 0 and 1.
        Scene scene(nullptr);
        Node* node = AddNode(&scene, "n", MakeMesh());
        node->SetOpacity(c.opacity, false);
        scene.BuildRenderLists();
        EXPECT_EQ(scene.GetTransparentList().size(), c.transparent ? 1u : 0u) << c.opacity;
        EXPECT_EQ(scene.GetOpaqueList().size(), c.transparent ? 0u : 1u) << c.opacity;
        const auto& list = c.transparent ? scene.GetTransparentList() : scene.GetOpaqueList();
        EXPECT_FLOAT_EQ(list[0].m_color.a, c.opacity);
    }
}

TEST(SceneGraphTest, SettersReachTheSubTreeOnlyWhenRecursive) {
    Scene scene(nullptr);
    Node* top = AddNode(&scene, "top");
    Node* child = AddNode(top, "child");
    Node* grandchild = AddNode(child, "grandchild");

    // The Renderable operation changes the whole sub-tree.
    static_cast<KelvoGFX::Renderable*>(top)->SetLayerMask(0x100);
    for (Node* node : {top, child, grandchild}) EXPECT_EQ(node->GetLayerMask(), 0x100) << node->GetName();
    // With false the mask stops at top, and child keeps the value given to the whole sub-tree
    // above.
    top->SetLayerMask(0x4, false);
    EXPECT_EQ(top->GetLayerMask(), 0x4);
    EXPECT_EQ(child->GetLayerMask(), 0x100);

    // Values differ from the defaults, so a node that was not reached would show it.
    top->SetCastShadows(false, true);
    top->SetDepthTest(false, true);
    top->SetEntryFlagA(false, true);
    top->SetEntryFlagB(true, true);
    top->SetOpacity(0.5f, true);
    top->SetColor(Vector3(0.1f, 0.2f, 0.3f), true);
    for (Node* node : {top, child, grandchild}) {
        EXPECT_FALSE(node->GetCastShadows());
        EXPECT_FALSE(node->GetDepthTest());
        EXPECT_FALSE(node->GetEntryFlagA());
        EXPECT_TRUE(node->GetEntryFlagB());
        EXPECT_FLOAT_EQ(node->GetOpacity(), 0.5f);
        EXPECT_FLOAT_EQ(node->GetColor().z, 0.3f);
    }
    // Changing the middle node alone checks the other direction: the grandchild keeps the value it
    // was given earlier and does not look it up from its parent.
    child->SetCastShadows(true, false);
    child->SetColor(Vector3(1.0f, 1.0f, 1.0f), false);
    EXPECT_TRUE(child->GetCastShadows());
    EXPECT_FALSE(grandchild->GetCastShadows());
    EXPECT_FLOAT_EQ(grandchild->GetColor().x, 0.1f);
}

// A model's scene with a child and a grandchild, placed twice under a world root.
struct PlacedModel {
    // The model is complete before it is placed, so both copies receive part and tip.
    PlacedModel() {
        part = AddNode(model.get(), "part", partMesh, &partLocal);
        tip = AddNode(part, "tip");
        first = world->AddCopyOf(model.get());
        second = world->AddCopyOf(model.get());
    }

    const Matrix4 partLocal = Matrix4::Translation(0.0f, 1.0f, 0.0f);
    KelvoPointer<Mesh> partMesh = MakeMesh();
    // Declared before the model, so the model is destroyed first and takes its copies out of a
    // world that still exists.
    std::unique_ptr<Scene> world = std::make_unique<Scene>(nullptr);
    std::unique_ptr<Scene> model = std::make_unique<Scene>(nullptr);
    Node* part = nullptr;
    Node* tip = nullptr;
    // The copies of the model's root, owned by the world. They dangle once the world or the model
    // is reset.
    Node* first = nullptr;
    Node* second = nullptr;
};

// A copy is a full tree of its own nodes, each linked to its prototype, while the mesh is shared.
TEST(SceneGraphTest, CopiesMirrorTheModelAndShareItsMeshBlocks) {
    PlacedModel placed;
    ASSERT_EQ(placed.world->GetChildCount(), 2u);
    for (Node* copy : {placed.first, placed.second}) {
        // The copied root keeps the name of the model's scene.
        EXPECT_EQ(copy->GetName(), "root");
        EXPECT_TRUE(copy->IsCopy());
        EXPECT_EQ(copy->GetPrototype(), placed.model.get());
        Node* part = copy->FindNode("part", false);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetPrototype(), placed.part);
        // Two pointers to one block report the same count, so equal counts are the sign that the
        // mesh was shared and not duplicated.
        EXPECT_EQ(part->GetMeshPointer().GetReferenceCount(), placed.partMesh.GetReferenceCount());
        EXPECT_NE(part->FindNode("tip", false), nullptr);
    }
    EXPECT_EQ(placed.part->GetCopies().size(), 2u);

    // What the copy constructor does not take over.
    placed.part->SetHidden(true);
    placed.part->SetOpacity(0.5f, false);
    placed.part->SetLayerMask(0x8, false);
    placed.part->SetNodeFlag(false);
    // Made directly on the stack and declared after placed, so it goes first. A prototype also
    // deletes its placed copies, which must not happen to a stack object.
    Node copy(*placed.part);
    // Hidden state and opacity start again at their defaults, while the layer mask and node flag
    // set above are carried over.
    EXPECT_FALSE(copy.IsHidden());
    EXPECT_FLOAT_EQ(copy.GetOpacity(), 1.0f);
    EXPECT_EQ(copy.GetLayerMask(), 0x8);
    EXPECT_FALSE(copy.GetNodeFlag());
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetChildCount(), 1u);
    // The copy constructor registers the new node with its prototype, next to the two already
    // placed.
    EXPECT_EQ(placed.part->GetCopies().size(), 3u);
}

// The default colour is white and the new one is red, so the green component, y, tells them apart:
// 0 where the colour arrived and 1 where it did not.
TEST(SceneGraphTest, ColoursOnACopyLeaveThePrototypeAlone) {
    PlacedModel placed;
    placed.first->SetColor(Vector3(1.0f, 0.0f, 0.0f), true);
    Node* part = placed.first->FindNode("part", false);
    Node* tip = placed.first->FindNode("part/tip", false);
    EXPECT_FLOAT_EQ(part->GetColor().y, 0.0f);
    EXPECT_FLOAT_EQ(tip->GetColor().y, 0.0f);
    for (Node* node : {static_cast<Node*>(placed.model.get()), placed.part, placed.tip,
                       placed.second->FindNode("part", false)}) {
        EXPECT_FLOAT_EQ(node->GetColor().y, 1.0f) << node->GetName();
    }
}

// A copy reads its prototype's transform until SetTransform is called on it. From then on that one
// node is cut loose, and other copies keep following.
TEST(SceneGraphTest, ACopyFollowsItsPrototypeUntilGivenItsOwnTransform) {
    PlacedModel placed;
    Node* copy = placed.first->FindNode("part", false);
    ExpectMatrix(copy->GetTransform(false, false), placed.partLocal, "before");
    const Matrix4 moved = Matrix4::Translation(4.0f, 0.0f, 0.0f);
    placed.part->SetTransform(moved);
    ExpectMatrix(copy->GetTransform(false, false), moved, "following");
    // Passing on the prototype's value must not mark it as the copy's own, or following would stop
    // after the first change.
    EXPECT_FALSE(copy->HasOwnTransform());

    const Matrix4 own = Matrix4::Scale(2.0f, 2.0f, 2.0f);
    // The returned address is the copy's own storage, so the value was not written through to the
    // prototype.
    EXPECT_EQ(copy->SetTransform(own), &copy->GetLocalTransform());
    EXPECT_TRUE(copy->HasOwnTransform());
    placed.part->SetTransform(Matrix4::Translation(9.0f, 9.0f, 9.0f));
    ExpectMatrix(copy->GetTransform(false, false), own, "after its own");
    ExpectMatrix(placed.second->FindNode("part", false)->GetTransform(false, false),
                 Matrix4::Translation(9.0f, 9.0f, 9.0f), "the other copy still follows");
}

// With both flags set, the product starts beneath the root's child. This gives a node's place
// within its own object, wherever that object stands in the world.
TEST(SceneGraphTest, TransformsBelowTheTopAncestorLeaveItAndTheRootOut) {
    Scene world(nullptr);
    const Matrix4 rootLocal = Matrix4::Translation(100.0f, 0.0f, 0.0f);
    const Matrix4 topLocal = Matrix4::Translation(0.0f, 10.0f, 0.0f);
    const Matrix4 childLocal = Matrix4::Translation(0.0f, 0.0f, 1.0f);
    const Matrix4 grandLocal = Matrix4::Scale(3.0f, 3.0f, 3.0f);
    world.SetTransform(rootLocal);
    Node* top = AddNode(&world, "top", KelvoPointer<Mesh>(), &topLocal);
    Node* child = AddNode(top, "child", KelvoPointer<Mesh>(), &childLocal);
    Node* grand = AddNode(child, "grand", KelvoPointer<Mesh>(), &grandLocal);

    struct Case {
        Node* node;
        bool world, belowTop;
        Matrix4 expected;
    };
    // For grand the full product moves by (100, 10, 1), while below the top it moves by (0, 0, 1).
    // The top node has nothing beneath itself to multiply, hence the identity. Without the world
    // flag the second flag changes nothing.
    const Case cases[] = {
        {top, true, true, Matrix4::Identity()},
        {child, true, true, childLocal},
        {grand, true, true, childLocal * grandLocal},
        {grand, true, false, rootLocal * topLocal * childLocal * grandLocal},
        {grand, false, true, grandLocal},
        {&world, true, true, rootLocal},  // no parent: its own
    };
    for (const Case& c : cases) {
        ExpectMatrix(c.node->GetTransform(c.world, c.belowTop), c.expected,
                     c.node->GetName() + (c.world ? " world" : " local") + (c.belowTop ? " below top" : ""));
    }
}

// Adding to a prototype also adds a copy of the child under each of the prototype's copies.
TEST(SceneGraphTest, AChildAddedToAModelNodeReachesEveryPlacedCopy) {
    PlacedModel placed;
    KelvoPointer<Mesh> mesh = MakeMesh();
    Node* added = AddNode(placed.part, "added", mesh);
    // Added after its parent was already copied, so it reaches the copies through a second round
    // of the same mechanism.
    added->AddChild(new Node(nullptr, "below"));
    EXPECT_EQ(placed.part->GetChildCount(), 2u);
    EXPECT_EQ(added->GetCopies().size(), 2u);
    for (Node* copy : {placed.first, placed.second}) {
        Node* part = copy->FindNode("part", false);
        ASSERT_EQ(part->GetChildCount(), 2u);
        // New children go to the end, behind the tip made by the fixture.
        Node* addedCopy = part->GetChild(1);
        EXPECT_EQ(addedCopy->GetName(), "added");
        EXPECT_EQ(addedCopy->GetParent(), part);
        EXPECT_EQ(addedCopy->GetMeshPointer().GetReferenceCount(), mesh.GetReferenceCount());
        EXPECT_NE(addedCopy->FindNode("below", false), nullptr);
    }
    // A child added to a copy stays there.
    AddNode(placed.first, "local");
    EXPECT_EQ(placed.model->GetChildCount(), 1u);
    EXPECT_EQ(placed.second->GetChildCount(), 1u);
}

// Separators of either kind split the path and runs count as one. Without the create flag a failed
// search leaves the tree unchanged.
TEST(SceneGraphTest, FindNodeWalksAndMakesPaths) {
    struct Case {
        const char* path;
        bool create;
        bool found;
        std::vector<std::string> namesAfter;  // child names of the root, then of its first child
    };
    // Leading and trailing separators add no nodes, so "//x\" makes x alone. A path with no name
    // in it makes a single child with an empty name.
    const Case cases[] = {
        {"a/b", false, false, {}},
        {"a/b", true, true, {"a", "b"}},
        {"//x\\", true, true, {"x"}},
        {"x", false, false, {}},
        {"", true, true, {""}},
        {"\\/", true, true, {""}},
    };
    for (const Case& c : cases) {
        Scene scene(nullptr);
        Node* node = scene.FindNode(c.path, c.create);
        EXPECT_EQ(node != nullptr, c.found) << c.path;
        std::vector<std::string> names;
        // The names of both levels go into one flat list, so {"a", "b"} means b inside a here, not
        // beside it.
        for (unsigned i = 0; i < scene.GetChildCount(); ++i) names.push_back(scene.GetChild(i)->GetName());
        if (scene.GetChildCount() > 0) {
            for (unsigned i = 0; i < scene.GetChild(0)->GetChildCount(); ++i) {
                names.push_back(scene.GetChild(0)->GetChild(i)->GetName());
            }
        }
        EXPECT_EQ(names, c.namesAfter) << c.path;
    }

    Scene scene(nullptr);
    Node* b = scene.FindNode("a\\b", true);
    EXPECT_EQ(scene.FindNode("a//b", false), b);
    EXPECT_EQ(scene.FindNode("a/B", false), nullptr);  // names are case-sensitive
    // The existing a and b are reused and only c is made, so the root still has one child.
    EXPECT_EQ(scene.FindNode("a/b/c", true)->GetParent(), b);
    EXPECT_EQ(scene.GetChildCount(), 1u);
    // An index past the end gives null.
    EXPECT_EQ(scene.GetChild(1), nullptr);
}

// A node further down, or null, is ignored without an error.
TEST(SceneGraphTest, RemoveChildDeletesOnlyDirectChildren) {
    Scene scene(nullptr);
    Node* a = AddNode(&scene, "a");
    Node* b = AddNode(&scene, "b");
    Node* c = AddNode(&scene, "c");
    Node* grandchild = AddNode(b, "grandchild");
    scene.RemoveChild(grandchild);
    scene.RemoveChild(nullptr);
    EXPECT_EQ(scene.GetChildCount(), 3u);
    EXPECT_EQ(b->GetChildCount(), 1u);

    // The node is deleted, so a must not be used after this line.
    scene.RemoveChild(a);
    ASSERT_EQ(scene.GetChildCount(), 2u);
    // The remaining children close up in their old order, which Prune does not promise.
    EXPECT_EQ(scene.GetChild(0), b);
    EXPECT_EQ(scene.GetChild(1), c);
}

// The copies sit in another scene, yet they go with the model. Holders of pointers to placed nodes
// must let go of them before the model is deleted.
TEST(SceneGraphTest, DeletingAPrototypeDeletesItsPlacedCopies) {
    PlacedModel placed;
    // Belongs to the copy alone and has no prototype, so it can only disappear along with its
    // parent.
    Node* local = AddNode(placed.first, "local");
    (void)local;
    // An ordinary child of the world, to show that nothing but the copies is removed.
    AddNode(placed.world.get(), "other");
    placed.model.reset();  // deletes both copies (with the node only the copy had)
    ASSERT_EQ(placed.world->GetChildCount(), 1u);
    EXPECT_EQ(placed.world->GetChild(0)->GetName(), "other");
    EXPECT_EQ(placed.partMesh->GetRadius(), 1.0f);  // the mesh lives on in its holders
}

TEST(SceneGraphTest, DeletingACopyLeavesThePrototype) {
    PlacedModel placed;
    placed.world->RemoveChild(placed.first);
    // The deleted copy has taken itself off the prototype's list. Otherwise deleting the model
    // later would reach a freed node.
    EXPECT_EQ(placed.model->GetCopies(), std::vector<Node*>{placed.second});
    EXPECT_EQ(placed.part->GetCopies().size(), 1u);
    EXPECT_EQ(placed.model->GetChildCount(), 1u);
    // Removes the second copy with its world. The lists must become empty at each depth of the
    // model, not just at its root.
    placed.world.reset();
    EXPECT_TRUE(placed.model->GetCopies().empty());
    EXPECT_TRUE(placed.part->GetCopies().empty());
    EXPECT_TRUE(placed.tip->GetCopies().empty());
}

// Nodes whose generation differs from the argument are deleted, and the test is repeated inside
// the nodes that stay.
TEST(SceneGraphTest, PruneKeepsTheNodesOfTheGeneration) {
    Scene scene(nullptr);
    for (const char* name : {"keep", "drop1", "drop2", "last"}) AddNode(&scene, name);
    // Marks the first and last of the four, so that a gap opens in the middle.
    scene.GetChild(0)->SetGeneration(1);
    scene.GetChild(3)->SetGeneration(1);
    Node* inner = AddNode(scene.GetChild(0), "inner");
    AddNode(scene.GetChild(0), "innerKeep")->SetGeneration(1);
    (void)inner;
    // From keep, drop1, drop2, last the result is keep, last. Gaps are filled from the end, so the
    // order of children and their indices can change.
    scene.Prune(1);
    ASSERT_EQ(scene.GetChildCount(), 2u);
    EXPECT_EQ(scene.GetChild(0)->GetName(), "keep");
    EXPECT_EQ(scene.GetChild(1)->GetName(), "last");  // moved into the first dropped place
    ASSERT_EQ(scene.GetChild(0)->GetChildCount(), 1u);
    EXPECT_EQ(scene.GetChild(0)->GetChild(0)->GetName(), "innerKeep");
}

// Once a node has a mesh, a later attach is ignored, so replacing a mesh this way has no effect.
TEST(SceneGraphTest, TheFirstMeshAttachedStaysAndBoundsComeFromIt) {
    Scene scene(nullptr);
    Node* node = AddNode(&scene, "n");
    // Values no bounds here would give, so a write by the call below would be noticed.
    Vector3 centre(7.0f, 7.0f, 7.0f);
    float radius = -1.0f;
    node->GetBoundingSphere(&centre, &radius);  // no mesh: nothing written
    EXPECT_FLOAT_EQ(centre.x, 7.0f);
    EXPECT_FLOAT_EQ(radius, -1.0f);
    EXPECT_FALSE(node->HasMesh());

    KelvoPointer<Mesh> first = MakeMesh(Vector3(1.0f, 2.0f, 3.0f), 4.0f);
    node->AttachMesh(first);
    // This mesh has its centre at the origin and radius 1, so the 2 and 4 read below must come
    // from the first.
    node->AttachMesh(MakeMesh());
    EXPECT_TRUE(node->HasMesh());
    EXPECT_EQ(node->GetMeshPointer(), first);
    // Either output may be null when the caller wants just the other.
    node->GetBoundingSphere(&centre, nullptr);
    node->GetBoundingSphere(nullptr, &radius);
    EXPECT_FLOAT_EQ(centre.y, 2.0f);
    EXPECT_FLOAT_EQ(radius, 4.0f);
    Vector3 halfExtents;
    node->GetBoundingBox(nullptr, &halfExtents);
    EXPECT_FLOAT_EQ(halfExtents.x, 1.0f);
}

}  // namespace
