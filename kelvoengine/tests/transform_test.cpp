/*
 * Checks how a Transform stores changes, reports them through its signals and combines them into a
 * matrix. The fixture makes one entity in a headless engine and connects a log to the four signals
 * of its transform. Setters and direct writes do not show in the log until PreUpdate is called, so
 * the signal tests call it by hand. A new transform has everything to report, which is why those
 * tests spend one PreUpdate and clear the log before making changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "delegate.h"

#include "components/body.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"

namespace {

using Strings = std::vector<std::string>;

struct SignalLog {
    Strings entries;
    void Changed() { entries.push_back("changed"); }
    void Translation() { entries.push_back("translation"); }
    void Rotation() { entries.push_back("rotation"); }
    void Scale() { entries.push_back("scale"); }
    // The delegates keep this object's address, so the log has to stay where it is while the
    // transform can still signal.
    void Listen(KENG::Transform& t) {
        t.m_changedSignal.Connect(KUTL::MakeDelegate(this, &SignalLog::Changed));
        t.m_translationChangedSignal.Connect(KUTL::MakeDelegate(this, &SignalLog::Translation));
        t.m_rotationChangedSignal.Connect(KUTL::MakeDelegate(this, &SignalLog::Rotation));
        t.m_scaleChangedSignal.Connect(KUTL::MakeDelegate(this, &SignalLog::Scale));
    }
};

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_entity = m_engine->CreateEntity("e");
        m_transform = m_entity->GetTransform();
        m_log.Listen(*m_transform);
    }
    enginetest::HeadlessEngine m_engine;
    KUTL::KelvoPointer<KENG::Entity> m_entity;
    KUTL::KelvoPointer<KENG::Transform> m_transform;
    SignalLog m_log;
};

TEST_F(TransformTest, FirstPreUpdateReportsEverythingOnceThenNothing) {
    m_transform->PreUpdate(0.0f);
    // The general signal comes before the specific ones, and the order of the entries is part of
    // the check.
    EXPECT_EQ(m_log.entries, (Strings{"changed", "translation", "rotation", "scale"}));
    m_log.entries.clear();
    m_transform->PreUpdate(0.0f);
    EXPECT_TRUE(m_log.entries.empty());
}

TEST_F(TransformTest, ChangesBelowToleranceAreIgnored) {
    m_transform->PreUpdate(0.0f);
    m_log.entries.clear();
    // Each difference is 5e-7, small enough for the setters to drop the value instead of storing
    // it: x is still exactly 0 afterwards and no dirty flag is set.
    m_transform->SetTranslation(KMAT::Vector3(5e-7f, -5e-7f, 0.0f));
    m_transform->SetScale(KMAT::Vector3(1.0f + 5e-7f, 1.0f, 1.0f));
    m_transform->SetRotation(KMAT::Quaternion(5e-7f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(m_transform->m_translationDirty || m_transform->m_scaleDirty || m_transform->m_rotationDirty);
    EXPECT_EQ(m_transform->m_translation.x, 0.0f);
    m_transform->PreUpdate(0.0f);
    EXPECT_TRUE(m_log.entries.empty());
}

TEST_F(TransformTest, EachChangeFiresItsOwnSignal) {
    m_transform->PreUpdate(0.0f);
    struct Case {
        const char* name;
        std::function<void(KENG::Transform&)> change;
        Strings expected;
    };
    // The direct write bypasses the setters, so PreUpdate has to notice the new value by itself.
    // The cases share one transform and touch different parts of it, so a leftover report from an
    // earlier case would show up as an extra entry.
    const Case cases[] = {
        {"setter", [](KENG::Transform& t) { t.SetScale(KMAT::Vector3(2, 2, 2)); }, {"changed", "scale"}},
        {"direct write", [](KENG::Transform& t) { t.m_translation.y = 4.0f; }, {"changed", "translation"}},
        {"rotation", [](KENG::Transform& t) { t.SetRotationFromDirections(KMAT::Vector3(0, 0, 1), KMAT::Vector3(0, -1, 0)); },
         {"changed", "rotation"}},
    };
    for (const Case& c : cases) {
        m_log.entries.clear();
        c.change(*m_transform);
        m_transform->PreUpdate(0.0f);
        EXPECT_EQ(m_log.entries, c.expected) << c.name;
    }
}

TEST_F(TransformTest, RotationFromDirectionsMapsLocalAxes) {
    const KMAT::Vector3 up(0, 0, 1);
    const KMAT::Vector3 forward(0, -1, 0);
    m_transform->SetRotationFromDirections(up, forward);
    const KMAT::Quaternion q = m_transform->GetRotation();
    // Local +Y has to land on the up direction and local +Z on the forward direction.
    EXPECT_EQ(q.Rotate(KMAT::Vector3(0, 1, 0)), up);
    EXPECT_EQ(q.Rotate(KMAT::Vector3(0, 0, 1)), forward);
}

TEST_F(TransformTest, WithABodySettersMoveTheBodyFirst) {
    auto body = m_entity->AddComponent<KENG::Body>();
    // A quarter turn about Y: the sine and cosine of the half angle, 45 degrees, are both the
    // square root of 0.5.
    const KMAT::Quaternion turned(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    m_transform->SetRotation(turned);
    m_transform->SetTranslation(KMAT::Vector3(1, 2, 3));
    EXPECT_EQ(body->GetOrientation(), turned);
    EXPECT_EQ(body->GetPosition(), KMAT::Vector3(1, 2, 3));
    EXPECT_EQ(m_transform->GetRotation(), turned);
    EXPECT_EQ(m_transform->GetTranslation(), KMAT::Vector3(1, 2, 3));
    // Passing the values on to the body does not replace the transform's own change tracking; both
    // parts are still marked.
    EXPECT_TRUE(m_transform->m_rotationDirty && m_transform->m_translationDirty);

    // Without a body only the Transform changes.
    auto other = m_engine->CreateEntity("plain");
    other->GetTransform()->SetTranslation(KMAT::Vector3(7, 0, 0));
    EXPECT_EQ(other->GetTransform()->GetTranslation(), KMAT::Vector3(7, 0, 0));
    EXPECT_EQ(body->GetPosition(), KMAT::Vector3(1, 2, 3));
}

TEST_F(TransformTest, MatrixScalesRotatesThenTranslates) {
    m_transform->SetTranslation(KMAT::Vector3(1, 2, 3));
    m_transform->SetScale(KMAT::Vector3(2, 2, 2));
    // (1,0,0) is scaled to (2,0,0) and then moved to (3,2,3). Translating before scaling would
    // give (4,4,6).
    EXPECT_EQ(m_transform->GetMatrix().TransformPoint(KMAT::Vector3(1, 0, 0)), KMAT::Vector3(3, 2, 3));

    // A quarter turn about Y takes +X to -Z before the translation.
    m_transform->SetRotation(KMAT::Quaternion(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    // The scaled point (2,0,0) turns to (0,0,-2), and adding (1,2,3) gives (1,2,1).
    EXPECT_EQ(m_transform->GetMatrix().TransformPoint(KMAT::Vector3(1, 0, 0)), KMAT::Vector3(1, 2, 1));
}

TEST_F(TransformTest, DistanceTo) {
    // An empty pointer counts as infinitely far away, so it can never win a search for the nearest
    // transform.
    EXPECT_EQ(m_transform->DistanceTo(KUTL::KelvoPointer<KENG::Transform>()), std::numeric_limits<float>::infinity());
    EXPECT_EQ(m_transform->DistanceTo(m_transform), 0.0f);
    auto other = m_engine->CreateEntity("other")->GetTransform();
    other->SetTranslation(KMAT::Vector3(3, 4, 0));
    EXPECT_FLOAT_EQ(m_transform->DistanceTo(other), 5.0f);
}

}  // namespace
