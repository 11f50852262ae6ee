/*
 * Checks who owns the animation and scroll records of textured nodes, on a fake device. The scene
 * manager lists the records, a node asks for them by file name or by a switch, and the flattened
 * render list points at them. A node has an animation or a scroll, not both, and a record that is
 * removed, replaced or left by a deleted node must vanish from the manager's list. A last test
 * covers the lookup of animation sets through the device.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphicstest/devicefixture.h"
#include "resources/animationset.h"
#include "resources/resourcemanager.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::Node;
using KelvoGFX::SceneManager;
using KelvoGFX::TextureAnimation;
using KelvoGFX::TextureAnimationInfo;
using KelvoGFX::TextureScroll;
using KUTL::KelvoPointer;

class TextureAnimationNodeTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // Fire lasts 8 x 0.5 = 4 s and Smoke 4 x 0.25 = 1 s; the different frame counts tell them
        // apart once loaded.
        m_temp.Write("Resources/Animations/Fire.atx", "columns: 4\nrows: 2\nframeCount: 8\nframeLength: 0.5\n");
        m_temp.Write("Resources/Animations/Smoke.atx", "columns: 2\nrows: 2\nframeCount: 4\nframeLength: 0.25\n");
        ASSERT_NE(MakeDevice(), nullptr);
        m_manager = m_device->GetSceneManager();
        m_node = std::make_unique<Node>(m_device, "n");
    }

    void TearDown() override {
        // The node goes first, while the manager can still be asked. A test may end with an
        // animation set on the node, so the empty lists show that the node's destructor gives its
        // record back.
        m_node.reset();
        EXPECT_TRUE(m_manager->GetTextureAnimations().empty());
        EXPECT_TRUE(m_manager->GetTextureScrolls().empty());
        FakeDeviceTest::TearDown();
    }

    // Taken from the device in SetUp; nothing here deletes it.
    SceneManager* m_manager = nullptr;
    std::unique_ptr<Node> m_node;
};

TEST_F(TextureAnimationNodeTest, RecordsAreListedAndReleasedByTheSceneManager) {
    KelvoPointer<TextureAnimationInfo> info = m_device->GetResourceManager()->GetTextureAnimationInfo("Animations/Fire.atx");
    KelvoPointer<TextureAnimation> a = m_manager->AddTextureAnimation(info);
    // The same info gives a new record on each call, so nodes that share a file can keep separate
    // times.
    KelvoPointer<TextureAnimation> b = m_manager->AddTextureAnimation(info);
    KelvoPointer<TextureAnimation> c = m_manager->AddTextureAnimation(info);
    EXPECT_FLOAT_EQ(a->m_time, 0.0f);
    EXPECT_EQ(a->m_info, info);

    m_manager->RemoveTextureAnimation(KelvoPointer<TextureAnimation>());  // empty: nothing
    // Made by hand, so the manager does not know it. Removing it must neither destroy it nor touch
    // the three listed records.
    KelvoPointer<TextureAnimation> unlisted(new TextureAnimation(info));
    m_manager->RemoveTextureAnimation(unlisted);
    EXPECT_NE(unlisted.Get(), nullptr);
    ASSERT_EQ(m_manager->GetTextureAnimations().size(), 3u);

    // The list a, b, c becomes c, b: removal does not keep the order, so an index into the list is
    // not valid across it.
    m_manager->RemoveTextureAnimation(a);
    EXPECT_EQ(a.Get(), nullptr);  // every holder reads empty
    ASSERT_EQ(m_manager->GetTextureAnimations().size(), 2u);
    EXPECT_EQ(m_manager->GetTextureAnimations()[0], c);  // the last moved into its place
    EXPECT_EQ(m_manager->GetTextureAnimations()[1], b);
    m_manager->RemoveTextureAnimation(b);
    m_manager->RemoveTextureAnimation(c);

    // A new scroll is already switched on and drifts along V alone, with scale 1.
    KelvoPointer<TextureScroll> scroll = m_manager->AddTextureScroll();
    EXPECT_TRUE(scroll->m_enabled);
    EXPECT_FLOAT_EQ(scroll->m_speedU, 0.0f);
    EXPECT_FLOAT_EQ(scroll->m_speedV, 0.1f);
    EXPECT_FLOAT_EQ(scroll->m_scaleU, 1.0f);
    EXPECT_FLOAT_EQ(scroll->m_scaleV, 1.0f);
    EXPECT_FLOAT_EQ(scroll->m_offsetU + scroll->m_offsetV, 0.0f);
    // A second pointer to the record shows that removal destroys the record itself and does not
    // just clear the pointer passed in.
    KelvoPointer<TextureScroll> holder = scroll;
    m_manager->RemoveTextureScroll(scroll);
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST_F(TextureAnimationNodeTest, TheSameNameKeepsTheTimeAndAnotherRestarts) {
    m_node->SetTextureAnimation("Animations/Fire.atx");
    // Kept raw to compare identity: the steps below must change this record and not swap in a new
    // one.
    TextureAnimation* fire = m_node->GetTextureAnimation();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(m_manager->GetTextureAnimations().size(), 1u);

    struct Step {
        void (*apply)(Node&);
        float time;
    };
    // The steps run in order on one record. Frame 3 gives 3 x 0.5 = 1.5 s, and setting the same
    // name again must leave that 1.5, which proves something only because the time is not zero by
    // then.
    const Step steps[] = {
        {[](Node& n) { n.SetAnimationTime(1.25f); }, 1.25f},
        {[](Node& n) { n.SetAnimationProgress(0.5f); }, 2.0f},  // 8 frames x 0.5 s x 0.5
        {[](Node& n) { n.SetAnimationFrame(3); }, 1.5f},
        {[](Node& n) { n.SetTextureAnimation("Animations/Fire.atx"); }, 1.5f},
    };
    for (const Step& step : steps) {
        step.apply(*m_node);
        ASSERT_EQ(m_node->GetTextureAnimation(), fire);
        EXPECT_FLOAT_EQ(fire->m_time, step.time);
    }

    // Held across the change of name, to see that the old record is destroyed and not only let go
    // by the node.
    KelvoPointer<TextureAnimation> old = m_node->GetAnimationPointer();
    m_node->SetTextureAnimation("Animations/Smoke.atx");
    EXPECT_EQ(old.Get(), nullptr);
    ASSERT_NE(m_node->GetTextureAnimation(), nullptr);
    EXPECT_FLOAT_EQ(m_node->GetTextureAnimation()->m_time, 0.0f);
    EXPECT_EQ(m_node->GetTextureAnimation()->m_info->GetFrameCount(), 4);
    EXPECT_EQ(m_manager->GetTextureAnimations().size(), 1u);

    // No such file was written. A name that cannot be loaded still takes the old animation away,
    // so the node ends with none.
    m_node->SetTextureAnimation("Animations/Missing.atx");
    EXPECT_EQ(m_node->GetTextureAnimation(), nullptr);
    EXPECT_TRUE(m_manager->GetTextureAnimations().empty());
    m_node->SetAnimationTime(3.0f);  // nothing to set
}

TEST_F(TextureAnimationNodeTest, AnimationAndScrollExcludeEachOther) {
    m_node->EnableTextureScroll(false);  // no scroll: nothing made
    EXPECT_EQ(m_node->GetScrollPointer().Get(), nullptr);
    m_node->SetScrollSpeed(1.0f, 1.0f);  // nothing to set

    m_node->SetTextureAnimation("Animations/Fire.atx");
    // Switching the scroll on drops the animation from the node and from the manager's list.
    m_node->EnableTextureScroll(true);
    EXPECT_EQ(m_node->GetTextureAnimation(), nullptr);
    EXPECT_TRUE(m_manager->GetTextureAnimations().empty());
    // The raw pointer lets the setters and the off switch be checked against one and the same
    // record.
    TextureScroll* scroll = m_node->GetScrollPointer().Get();
    ASSERT_NE(scroll, nullptr);
    m_node->SetScrollSpeed(0.5f, 0.25f);
    m_node->SetScrollScale(2.0f, 3.0f);
    m_node->SetScrollOffset(0.1f, 0.2f);
    EXPECT_FLOAT_EQ(scroll->m_speedV, 0.25f);
    EXPECT_FLOAT_EQ(scroll->m_scaleU, 2.0f);
    EXPECT_FLOAT_EQ(scroll->m_offsetV, 0.2f);

    m_node->EnableTextureScroll(false);
    EXPECT_EQ(m_node->GetScrollPointer().Get(), scroll);  // kept, switched off
    EXPECT_FALSE(scroll->m_enabled);
    m_node->EnableTextureScroll(true);
    EXPECT_TRUE(scroll->m_enabled);

    // Unlike switching off, which keeps the record, setting an animation removes the scroll
    // altogether.
    m_node->SetTextureAnimation("Animations/Fire.atx");
    EXPECT_EQ(m_node->GetScrollPointer().Get(), nullptr);
    EXPECT_TRUE(m_manager->GetTextureScrolls().empty());
    EXPECT_NE(m_node->GetTextureAnimation(), nullptr);
}

TEST_F(TextureAnimationNodeTest, FlatteningCarriesTheRecordsAndDeletedNodesGiveThemBack) {
    KelvoGFX::Scene scene(m_device);
    Node* animated = scene.AddChild(new Node(m_device, "animated"));
    Node* scrolled = scene.AddChild(new Node(m_device, "scrolled"));
    // Both nodes share one mesh, so their entries are told apart by the animation and scroll they
    // carry.
    KelvoPointer<KelvoGFX::Mesh> mesh(new KelvoGFX::Mesh(m_device));
    animated->AttachMesh(mesh);
    scrolled->AttachMesh(mesh);
    animated->SetTextureAnimation("Animations/Fire.atx");
    scrolled->EnableTextureScroll(true);
    scene.BuildRenderLists();
    ASSERT_EQ(scene.GetOpaqueList().size(), 2u);
    // The entries come in the order the children were added. They hold plain pointers to the
    // nodes' records, so a list must not be read after its nodes are gone.
    EXPECT_EQ(scene.GetOpaqueList()[0].m_animation, animated->GetTextureAnimation());
    EXPECT_EQ(scene.GetOpaqueList()[0].m_scroll, nullptr);
    EXPECT_EQ(scene.GetOpaqueList()[1].m_scroll, scrolled->GetScrollPointer().Get());

    // Each removal gives back just that node's record: the scroll stays listed until its own node
    // goes. Neither node pointer is used after its removal.
    scene.RemoveChild(animated);
    EXPECT_TRUE(m_manager->GetTextureAnimations().empty());
    EXPECT_EQ(m_manager->GetTextureScrolls().size(), 1u);
    scene.RemoveChild(scrolled);
    EXPECT_TRUE(m_manager->GetTextureScrolls().empty());
}

}  // namespace

namespace {

TEST_F(FakeDeviceTest, TheDeviceHandsOutCachedAnimationSets) {
    // The set is asked for below without the Game/Bin part of this path.
    m_temp.Write("Game/Bin/Sets/ship.anim", "Idle\n-\n1\n2\n3\n4\n5\n6\n0.5\n");
    ASSERT_NE(MakeDevice(), nullptr);
    KelvoGFX::AnimationSet* set = m_device->GetAnimSet("Sets/ship.anim");
    ASSERT_NE(set, nullptr);
    // Another case and a backslash still find the same object, so the cache key does not depend on
    // either.
    EXPECT_EQ(m_device->GetResourceManager()->GetAnimSet("sets\\SHIP.anim"), set);
    KelvoGFX::iAnimation* idle = set->CreateInstance("Idle");
    ASSERT_NE(idle, nullptr);
    // The 3 is the third number after the dash in the file written above.
    EXPECT_EQ(idle->GetThird(), 3);
    set->DestroyInstance(&idle);
}

}  // namespace
