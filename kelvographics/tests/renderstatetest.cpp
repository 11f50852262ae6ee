#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "render/renderstate.h"

namespace {

using KelvoGFX::RenderState;
using StateList = std::vector<std::pair<DWORD, DWORD>>;

constexpr size_t kEveryRenderState = 24;

class RenderStateCacheTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
    }
    StateList Apply(const RenderState& state) {
        m_fake.renderStates.clear();
        EXPECT_EQ(state.Apply(m_device), KelvoGFX::GR_OK);
        return m_fake.renderStates;
    }
};

TEST_F(RenderStateCacheTest, FirstApplySendsEverythingThenOnlyChanges) {
    RenderState state;
    StateList first = Apply(state);
    ASSERT_EQ(first.size(), kEveryRenderState);
    EXPECT_EQ(first.front(), std::make_pair(DWORD(D3DRS_CULLMODE), DWORD(D3DCULL_CW)));
    EXPECT_EQ(first.back(), std::make_pair(DWORD(D3DRS_COLORWRITEENABLE), DWORD(15)));
    EXPECT_TRUE(Apply(state).empty());

    state.wireframe = true;
    EXPECT_EQ(Apply(state), (StateList{{D3DRS_FILLMODE, D3DFILL_WIREFRAME}}));
    state.wireframe = false;
    EXPECT_EQ(Apply(state), (StateList{{D3DRS_FILLMODE, D3DFILL_SOLID}}));

    state.writeGreen = false;
    state.writeBlue = false;
    EXPECT_EQ(Apply(state), (StateList{{D3DRS_COLORWRITEENABLE, 9}}));

    m_fake.renderStates.clear();
    EXPECT_EQ(state.Apply(m_device, true), KelvoGFX::GR_OK);
    EXPECT_EQ(m_fake.renderStates.size(), kEveryRenderState);
}

TEST_F(RenderStateCacheTest, EveryResetForcesTheNextApply) {
    RenderState state;
    Apply(state);
    {
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(m_device->Reset(m_window, false, 800, 600));
    }
    // Direct3D's own defaults now hold (culling counter-clockwise among
    // them): a default state must be sent whole, not compared.
    EXPECT_EQ(*m_device->GetRenderStateCache(), RenderState());
    EXPECT_EQ(Apply(state).size(), kEveryRenderState);
    EXPECT_TRUE(Apply(state).empty());

    m_fake.cooperativeResults = {D3DERR_DEVICENOTRESET};
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_FAILED);
    {
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(m_device->ResetDevice());
    }
    EXPECT_EQ(Apply(state).size(), kEveryRenderState);
}

TEST_F(RenderStateCacheTest, AnApplyThatFailsPartWayForcesTheNext) {
    RenderState state;
    Apply(state);
    RenderState twoSided = state;
    twoSided.cullMode = 1;  // D3DCULL_NONE
    twoSided.alphaBlending = true;
    {
        testsupport::CaptureStderr debug;
        m_fake.Fail("SetRenderState", 2);
        EXPECT_EQ(twoSided.Apply(m_device), KelvoGFX::GR_FAILED);
        EXPECT_EQ(debug.Text(), "Internal Failure! HR: " + std::to_string(unsigned(D3DERR_INVALIDCALL)) + "\n");
    }
    // The cull mode reached the device, blending did not; the cache still
    // holds the old state, so everything is sent again.
    EXPECT_EQ(*m_device->GetRenderStateCache(), state);
    EXPECT_EQ(Apply(state).size(), kEveryRenderState);
    EXPECT_TRUE(Apply(state).empty());
}

}  // namespace
