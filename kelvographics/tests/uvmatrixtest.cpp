// The UV matrix of a drawn entry: texture animation frames and scrolls.
#include <gtest/gtest.h>

#include "kelvopointer.h"
#include "render/uvmatrix.h"
#include "resources/textureanimationinfo.h"
#include "scene/scene.h"
#include "scene/textureanimation.h"
#include "testsupport/tempdir.h"

namespace {

using KelvoGFX::TextureAnimation;
using KelvoGFX::TextureAnimationInfo;
using KelvoGFX::TextureScroll;
using KMAT::Matrix4;
using KMAT::Vector4;
using KUTL::KelvoPointer;

// Writes the text to a file and reads it back through the real loader. A failed load is reported
// as a test failure but does not stop the test.
KelvoPointer<TextureAnimationInfo> Sheet(testsupport::TempDir& temp, const std::string& text) {
    KelvoPointer<TextureAnimationInfo> info(new TextureAnimationInfo("sheet.atx"));
    EXPECT_TRUE(info->Load(KUTL::Path(temp.Write("sheet.atx", text).string())));
    return info;
}

TEST(UVMatrix, AFourByTwoSheetPlaysItsRowsInOrder) {
    testsupport::TempDir temp;
    TextureAnimation animation(Sheet(temp, "columns: 4\nrows: 2\nframeCount: 8\nframeLength: 0.5\n"));
    KelvoGFX::Scene::SceneEntity entry;
    entry.m_animation = &animation;
    const float rows[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int frame = 0; frame < 9; ++frame) {
        SCOPED_TRACE(frame);
        // Aims at the middle of each frame, so rounding cannot tip it into a neighbour. Frame 5 is
        // at 2.75 s: column 1 of row 1, offset (0.25, 0.5). Frame 8 is at 4.25 s, past the 4 s
        // length, and shows frame 0 again.
        animation.m_time = 0.5f * static_cast<float>(frame) + 0.25f;
        const Matrix4 m = KelvoGFX::EntryUVMatrix(entry);
        // The origin moved by the matrix is the frame's offset itself.
        const Vector4 uv = m * Vector4(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(uv.x, static_cast<float>(frame % 4) / 4.0f);
        EXPECT_FLOAT_EQ(uv.y, rows[frame % 8] * 0.5f) << "v offsets 0 and 0.5, the ninth frame wraps";
        EXPECT_FLOAT_EQ(m(0, 0), 1.0f) << "a translation only";
    }
}

TEST(UVMatrix, AScrollBeatsAnAnimationAndScalesAfterItsOffset) {
    testsupport::TempDir temp;
    TextureAnimation animation(Sheet(temp, "columns: 4\nrows: 2\nframeCount: 8\nframeLength: 0.5\n"));
    // 3.2 s falls in frame 6, whose offset (0.5, 0.5) would give (1, 0.75) below if the animation
    // won.
    animation.m_time = 3.2f;
    TextureScroll scroll;
    scroll.m_scaleU = 2.0f;
    scroll.m_scaleV = 3.0f;
    scroll.m_offsetU = 0.25f;
    scroll.m_offsetV = 0.5f;
    KelvoGFX::Scene::SceneEntity entry;
    entry.m_animation = &animation;
    entry.m_scroll = &scroll;
    const Vector4 uv = KelvoGFX::EntryUVMatrix(entry) * Vector4(0.5f, 0.25f, 0.0f, 1.0f);
    // Offset first, then scale: 2 x 0.75 = 1.5. The other order would give 2 x 0.5 + 0.25 = 1.25.
    EXPECT_FLOAT_EQ(uv.x, 2.0f * (0.5f + 0.25f));
    EXPECT_FLOAT_EQ(uv.y, 3.0f * (0.25f + 0.5f));
    EXPECT_FLOAT_EQ((scroll.GetMatrix() * Vector4(0.0f, 0.0f, 7.0f, 1.0f)).z, 0.0f) << "no third coordinate";
    // Neither: the identity.
    EXPECT_EQ(KelvoGFX::EntryUVMatrix(KelvoGFX::Scene::SceneEntity()).data[3], 0.0f);
}

}  // namespace
