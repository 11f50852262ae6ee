#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "d3d9/d3d9.h"
#include "graphicstest/devicefixture.h"
#include "render/renderstate.h"
#include "resources/backbuffer.h"
#include "resources/pixelshader.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "window/windowhandle.h"

namespace {

using KelvoGFX::RenderState;
using KUTL::KelvoPointer;
using StateList = std::vector<std::pair<DWORD, DWORD>>;
using CallList = std::vector<std::string>;

// Length of a full send. A list this long means everything was sent, a shorter one means a
// comparison took place, so the constant must follow the number of states Apply sends.
constexpr size_t kEveryRenderState = 24;

class RenderStateCacheTest : public FakeDeviceTest {
protected:
    // A fatal failure here makes googletest skip the test body, though TearDown still runs.
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_resources = m_device->GetResourceManager();
        m_backBuffer = m_resources->GetBackBuffer();
    }
    // The back buffer goes before the device: the render manager's is the
    // cached one, so the device's shutdown does not empty this one.
    void TearDown() override {
        m_backBuffer = KelvoPointer<KelvoGFX::RenderTarget>();
        FakeDeviceTest::TearDown();
    }
    // A default state drawing into the back buffer.
    RenderState Default() const {
        RenderState state;
        // Slot 0 has to be filled, because Apply refuses a state whose first target is empty.
        state.renderTargets[0] = m_backBuffer;
        return state;
    }
    // Applies the state and returns the render states sent by that call alone, since the recording
    // is cleared beforehand. The full call log of the same Apply stays in m_fake.log for the
    // caller. A failing Apply is reported but the list is still returned.
    StateList Apply(const RenderState& state) {
        m_fake.ClearCalls();
        EXPECT_EQ(state.Apply(m_device), KelvoGFX::GR_OK);
        return m_fake.renderStates;
    }
    // Gives the surface the same label the log uses, so expected log lines can be built from it.
    std::string Surface(const KelvoPointer<KelvoGFX::RenderTarget>& target) const {
        return Name(target->GetSurface());
    }
    // The calls that clear the slots before targets and textures are bound.
    static CallList ClearSlots() {
        // Target 0 is not among them: Direct3D 9 does not accept null there, so it is replaced
        // directly when the new target is bound.
        return {"SetRenderTarget 1 null", "SetRenderTarget 2 null", "SetRenderTarget 3 null", "SetTexture 0 null",
                "SetTexture 1 null",      "SetTexture 2 null",      "SetTexture 3 null"};
    }

    KelvoGFX::ResourceManager* m_resources = nullptr;
    KelvoPointer<KelvoGFX::RenderTarget> m_backBuffer;
};

// Pins the first and last state of a full send, then shows that the cache follows what was sent.
TEST_F(RenderStateCacheTest, FirstApplySendsEverythingThenOnlyChanges) {
    RenderState state = Default();
    StateList first = Apply(state);
    ASSERT_EQ(first.size(), kEveryRenderState);
    EXPECT_EQ(first.front(), std::make_pair(DWORD(D3DRS_CULLMODE), DWORD(D3DCULL_CW)));
    EXPECT_EQ(first.back(), std::make_pair(DWORD(D3DRS_COLORWRITEENABLE), DWORD(15)));
    EXPECT_EQ(m_fake.log.front(), "SetPixelShader null");
    EXPECT_TRUE(Apply(state).empty());

    state.wireframe = true;
    // Switching wireframe on and back off gives one entry each time. If the cache kept the older
    // value, the second switch would look like no change.
    EXPECT_EQ(Apply(state), (StateList{{D3DRS_FILLMODE, D3DFILL_WIREFRAME}}));
    state.wireframe = false;
    EXPECT_EQ(Apply(state), (StateList{{D3DRS_FILLMODE, D3DFILL_SOLID}}));

    state.writeGreen = false;
    state.writeBlue = false;
    // The write flags share one mask: 15 less green (2) and blue (4) leaves 9. Two changed flags
    // therefore cost a single call.
    EXPECT_EQ(Apply(state), (StateList{{D3DRS_COLORWRITEENABLE, 9}}));

    m_fake.ClearCalls();
    // The second argument forces a full send. Nothing changed since the Apply above, so a
    // comparison would have sent nothing.
    EXPECT_EQ(state.Apply(m_device, true), KelvoGFX::GR_OK);
    EXPECT_EQ(m_fake.renderStates.size(), kEveryRenderState);
}

// Covers two ways to a reset: calling Reset directly, and ResetDevice after a frame has found the
// device lost.
TEST_F(RenderStateCacheTest, EveryResetForcesTheNextApply) {
    RenderState state = Default();
    Apply(state);
    {
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(m_device->Reset(m_window, false, 800, 600));
    }
    // Direct3D's own defaults now hold (culling counter-clockwise among
    // them): a default state must be sent whole, not compared.
    EXPECT_EQ(*m_device->GetRenderStateCache(), RenderState());
    // The cached values are the defaults again, so comparing would find no render state to send.
    // The full count shows that the reset forces the send apart from those values.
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
    RenderState state = Default();
    Apply(state);
    RenderState twoSided = state;
    twoSided.cullMode = 1;  // D3DCULL_NONE
    twoSided.alphaBlending = true;
    {
        testsupport::CaptureStderr debug;
        // Two values differ from the cache, so two calls are due and the second one, blending, is
        // refused.
        m_fake.Fail("SetRenderState", 2);
        EXPECT_EQ(twoSided.Apply(m_device), KelvoGFX::GR_FAILED);
        // The code is printed as an unsigned decimal, 2289436780. Without the cast the signed
        // HRESULT would read -2005530516.
        EXPECT_EQ(debug.Text(), "Internal Failure! HR: " + std::to_string(unsigned(D3DERR_INVALIDCALL)) + "\n");
    }
    // The cull mode reached the device, blending did not; the cache still
    // holds the old state, so everything is sent again.
    EXPECT_EQ(*m_device->GetRenderStateCache(), state);
    EXPECT_EQ(Apply(state).size(), kEveryRenderState);
    // One complete Apply is enough to end the forcing.
    EXPECT_TRUE(Apply(state).empty());
}

TEST_F(RenderStateCacheTest, TargetsAndTexturesAreBoundWhenTheirSlotsChange) {
    KelvoPointer<KelvoGFX::RenderTarget> target = m_resources->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8);
    KelvoPointer<KelvoGFX::Texture> asTexture = target;  // shares the target's block
    // Builds the seven log lines expected for one bound texture: the texture itself, then its six
    // sampler states in the order Apply sends them.
    auto sampled = [&](int stage, const KelvoPointer<KelvoGFX::Texture>& texture) {
        const std::string s = "SetSamplerState " + std::to_string(stage) + " ";
        return CallList{"SetTexture " + std::to_string(stage) + " " + Name(texture->GetD3DTexture()),
                        s + "11 0", s + "1 1", s + "2 1", s + "6 3", s + "5 2", s + "7 2"};
    };
    auto join = [](CallList a, const CallList& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // One row of the table. The states are built by callbacks when the row runs, so the rows do
    // not share state objects.
    struct Case {
        const char* name;
        std::function<void(RenderState& first, RenderState& second)> build;
        std::function<CallList()> expected;
        bool directBind = false;  // a target bound outside Apply in between
    };
    const Case cases[] = {
        {"the same state twice makes no call",
         [&](RenderState& first, RenderState& second) {
             // The second state is a copy of the first, and a copy does not count as a slot
             // change.
             first = Default();
             second = first;
         },
         [] { return CallList{}; }},
        {"states built apart rebind slots but send no render state",
         [&](RenderState& first, RenderState& second) {
             // Both hold the same back buffer, yet filling the slots separately counts as a
             // change, unlike the copy in the row above.
             first = Default();
             second = Default();
         },
         [&] { return join(ClearSlots(), {"SetRenderTarget 0 " + Surface(m_backBuffer)}); }},
        {"a texture that becomes target 0 leaves its stage first",
         [&](RenderState& first, RenderState& second) {
             // The texture and the target are one resource, and Direct3D 9 must not sample a
             // surface while drawing into it. The stage is therefore emptied before the target is
             // bound.
             first = Default();
             first.textures[0] = asTexture;
             second = first;
             second.renderTargets[0] = target;
             // Emptying the slot is itself a change, so "SetTexture 0 null" appears twice: once
             // among the seven clears and once for this slot.
             second.textures[0] = KelvoPointer<KelvoGFX::Texture>();
         },
         [&] { return join(ClearSlots(), {"SetTexture 0 null", "SetRenderTarget 0 " + Surface(target)}); }},
        {"a texture is bound with its sampler states",
         [&](RenderState& first, RenderState& second) {
             // Changing one texture rebinds the target too: seven clears, one target and seven
             // texture lines make fifteen calls.
             first = Default();
             second = first;
             second.textures[0] = asTexture;
         },
         [&] { return join(join(ClearSlots(), {"SetRenderTarget 0 " + Surface(m_backBuffer)}), sampled(0, asTexture)); }},
        {"a direct bind makes the next Apply rebind",
         [&](RenderState& first, RenderState& second) {
             // The same copy as in the first row, which made no call. Here the mark set between
             // the two Applies brings the eight binding calls back.
             first = Default();
             second = first;
         },
         [&] { return join(ClearSlots(), {"SetRenderTarget 0 " + Surface(m_backBuffer)}); }, true},
    };
    // The device and its cache live on from row to row, so Apply(first) sets the baseline and its
    // result is ignored.
    for (const Case& c : cases) {
        RenderState first;
        RenderState second;
        c.build(first, second);
        Apply(first);
        if (c.directBind) {
            // Must come after the first Apply, which would otherwise use up the mark itself.
            m_device->MarkRenderTargetsUnknown();
        }
        EXPECT_TRUE(Apply(second).empty()) << c.name << ": no render state";
        EXPECT_EQ(m_fake.log, c.expected()) << c.name;
    }
}

TEST_F(RenderStateCacheTest, AnEmptyTargetZeroReturnsMinusOneWithNoCall) {
    RenderState state;
    // Filling slot 1 shows that the test is on slot 0, not on whether some target is present.
    state.renderTargets[1] = m_backBuffer;
    m_fake.ClearCalls();
    EXPECT_EQ(state.Apply(m_device), KelvoGFX::GR_FAILED);
    EXPECT_TRUE(m_fake.log.empty());
    // The state the device is in is still unknown: the next Apply sends it all.
    EXPECT_EQ(Apply(Default()).size(), kEveryRenderState);
}

TEST_F(RenderStateCacheTest, AFailingShaderTargetOrTextureCallForcesTheNextApply) {
    KelvoPointer<KelvoGFX::RenderTarget> target = m_resources->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8);
    // The shader need not compile; a pointer that differs from the baseline's null is enough to
    // cause the SetPixelShader call.
    KelvoGFX::PixelShader shader("Shaders\\None.psh", m_device->GetD3DDevice());
    // The shader, the target bound at slot 0 (after slots 1 to 3 are
    // cleared) and the texture set on stage 1 (after stages 0 to 3 are).
    const std::pair<const char*, int> failing[] = {{"SetPixelShader", 1}, {"SetRenderTarget", 4}, {"SetTexture", 5}};
    for (const auto& [call, occurrence] : failing) {
        RenderState state = Default();
        Apply(state);
        RenderState changed = Default();
        // A raw pointer to a local object. The Apply below fails, so the cache keeps the baseline
        // and never takes this pointer over.
        changed.pixelShader = &shader;
        changed.textures[1] = target;
        // Armed after the baseline Apply, so the occurrences are counted from the changed state's
        // calls.
        m_fake.Fail(call, occurrence, D3DERR_DEVICELOST);
        {
            testsupport::CaptureStderr debug;
            EXPECT_EQ(changed.Apply(m_device), KelvoGFX::GR_FAILED) << call;
            EXPECT_EQ(debug.Text(), "Internal Failure! HR: " + std::to_string(unsigned(D3DERR_DEVICELOST)) + "\n")
                << call;
        }
        EXPECT_EQ(*m_device->GetRenderStateCache(), state) << call;
        EXPECT_EQ(Apply(state).size(), kEveryRenderState) << call;
    }
}

// A layer device beside the stand-in: D3DX compiles on its GL context, and
// the shader is then created on the stand-in.
class RenderStateShaderTest : public RenderStateCacheTest {
protected:
    void SetUp() override {
        RenderStateCacheTest::SetUp();
        m_compilerWindow = Platform::CreateHeadlessHandle(8, 8);
        m_compiler = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_compiler, nullptr);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.Windowed = TRUE;
        parameters.BackBufferWidth = 8;
        parameters.BackBufferHeight = 8;
        ASSERT_EQ(m_compiler->CreateDevice(0, D3DDEVTYPE_HAL, m_compilerWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                           &parameters, &m_compilerDevice),
                  D3D_OK);
    }
    void TearDown() override {
        // The null tests matter because SetUp can stop early, leaving these pointers unset. The
        // device goes before the object that made it, and the window goes last.
        if (m_compilerDevice != nullptr) m_compilerDevice->Release();
        if (m_compiler != nullptr) m_compiler->Release();
        DestroyWindow(m_compilerWindow);
        RenderStateCacheTest::TearDown();
    }
    HWND m_compilerWindow = nullptr;
    IDirect3D9* m_compiler = nullptr;
    IDirect3DDevice9* m_compilerDevice = nullptr;
};

TEST_F(RenderStateShaderTest, AReloadedShaderIsBoundAgain) {
    m_temp.Write("Resources/Shaders/Fill.psh", "void main() {\n    oColor0 = vec4(1.0);\n}\n");
    KelvoPointer<KelvoGFX::PixelShader> shader = m_resources->GetPixelShader("Shaders\\Fill.psh");
    ASSERT_NE(shader->GetShader(), nullptr);
    RenderState state = Default();
    // The state keeps the address of the PixelShader object, which a reload does not change.
    state.pixelShader = shader.Get();
    Apply(state);
    EXPECT_TRUE(Apply(state).empty());
    // The list holds render states alone, so the log is checked as well to show that the shader
    // was not bound again.
    EXPECT_TRUE(m_fake.log.empty());

    // The state is identical before and after this, so comparing its shader pointer could not
    // reveal that a new bind is due.
    ASSERT_TRUE(shader->Reload());
    Apply(state);
    // The log holds this single call: a reload resends neither render states nor targets.
    EXPECT_EQ(m_fake.log, CallList{"SetPixelShader " + Name(shader->GetShader())});
}

}  // namespace
