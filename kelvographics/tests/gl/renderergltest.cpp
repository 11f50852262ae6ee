// The deferred frame on real GL: pictures of a 160 x 90 back buffer, read in
// the present hook, checked by tolerant region tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "device/dxdevice.h"
#include "graphicstest/meshbuilder.h"
#include "graphicstest/sceneimagetest.h"
#include "render/rendermanager.h"
#include "resources/backbuffer.h"
#include "scene/camera.h"
#include "scene/decal.h"
#include "scene/inode.h"
#include "resources/cubemap.h"
#include "scene/scenemanager.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "win32/shellexecute.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

using KelvoGFX::Color;
using KMAT::Matrix4;
using KMAT::Vector3;

TEST_F(SceneImageTest, TheBuiltInCubeShowsItsInsideUnderAmbientLightAndTheCornersTheFog) {
    KelvoGFX::iNode* cube = m_device->CreateModelNode("__default_cube__");
    ASSERT_NE(cube, nullptr);
    cube->SetTransform(Matrix4::Scale(4.0f, 4.0f, 4.0f));
    cube->SetColor(Vector3(1.0f, 0.5f, 0.0f), true);
    // White ambient light leaves the albedo unchanged, so the middle shows the node's own colour.
    // The corners, where the cube does not reach, show the blue fog.
    m_camera->SetAmbientColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    Look(m_camera, Vector3(0.0f, -12.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_COLOUR(Mean(76, 41, 84, 49), 1.0f, 0.5f, 0.0f);
    for (const Pixel& corner : {At(1, 1), At(kWidth - 2, 1), At(1, kHeight - 2), At(kWidth - 2, kHeight - 2)}) {
        EXPECT_COLOUR(corner, 0.0f, 0.0f, 1.0f);
    }
}

TEST_F(SceneImageTest, AnEntryWithoutDepthTestShowsInFrontOfANearerOne) {
    Box("near", Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(0, 1, 0));
    // The far box looks larger than the near one despite its distance: its front is 15 from the
    // camera with half size 3, a ratio of 0.2, against 1 / 7, about 0.14. It therefore covers the
    // whole sampled block once its depth test is off.
    KelvoGFX::iNode* far = Box("far", Vector3(3, 1, 3), Vector3(0, 8, 0), Vector3(1, 0, 0));
    Look(m_camera, Vector3(0.0f, -8.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_COLOUR(Mean(77, 42, 83, 48), 0.0f, 1.0f, 0.0f);
    far->SetDepthTest(false, true);
    Frame();
    EXPECT_COLOUR(Mean(77, 42, 83, 48), 1.0f, 0.0f, 0.0f);
}

TEST_F(SceneImageTest, ASkyEntryShowsOnlyWhileTheCameraSkyboxMaskSharesItsBitCentredOnTheCamera) {
    KelvoGFX::iNode* sky = m_device->CreateModelNode("__default_cube__");
    ASSERT_NE(sky, nullptr);
    sky->SetLayerMask(kSkyboxLayer, true);
    sky->SetColor(Vector3(1.0f, 1.0f, 0.0f), true);
    // Far from the sky's own origin: drawn around the camera all the same.
    Look(m_camera, Vector3(300.0f, -200.0f, 50.0f), Vector3(300.0f, 0.0f, 50.0f));
    Frame();
    // The camera's skybox mask has not been given the sky's bit yet. The mean runs over the whole
    // picture, so a sky that covered any sizeable part of it would spoil the pure fog colour.
    EXPECT_COLOUR(Mean(0, 0, kWidth, kHeight), 0.0f, 0.0f, 1.0f);
    m_camera->SetSkyboxMask(kSkyboxLayer);
    Frame();
    // The camera is inside the cube when the sky is centred on it, so two opposite corners show it
    // as well as the middle.
    for (const Pixel& p : {At(2, 2), At(80, 45), At(kWidth - 3, kHeight - 3)}) {
        EXPECT_COLOUR(p, 1.0f, 1.0f, 0.0f);
    }
}

TEST_F(SceneImageTest, ATransparentQuadBlendsOverAnOpaqueOne) {
    Box("back", Vector3(3, 0.1f, 3), Vector3(0, 2, 0), Vector3(1, 0, 0));
    std::vector<KelvoGFX::ModelVertex> quad = graphicstest::BoxVertices(Vector3(1, 0.05f, 1));
    const int triangles = static_cast<int>(quad.size() / 3);
    KelvoGFX::iNode* glass = m_device->CreateMeshNode("glass", quad.data(), static_cast<int>(quad.size()), &triangles, 1);
    ASSERT_NE(glass, nullptr);
    glass->SetColor(Vector3(0, 0, 1), true);
    glass->SetOpacity(0.5f, true);
    Look(m_camera, Vector3(0.0f, -8.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    Frame();
    // Half blue over red gives (0.5, 0, 0.5). The glass is a closed box, and this value needs one
    // blended layer: a second blue layer from its rear face would give (0.25, 0, 0.75).
    EXPECT_COLOUR(Mean(78, 43, 82, 47), 0.5f, 0.0f, 0.5f);
    EXPECT_COLOUR(Mean(40, 43, 44, 47), 1.0f, 0.0f, 0.0f);
}

TEST_F(SceneImageTest, ARightHalfCameraFillsOnlyTheRightHalf) {
    // The fixture's own pointer is let go before the camera is destroyed, so that it does not
    // refer to it afterwards. The right-half camera made next then draws alone.
    m_cameraPointer = KUTL::KelvoPointer<KelvoGFX::iCamera>();
    m_device->DestroyCamera(m_device->GetRenderManager()->GetCameras().front());
    KelvoGFX::Camera* right = MakeCamera(KelvoGFX::Viewport{80, 0, 80, 90});
    right->SetReflectionsEnabled(false);
    right->SetFogColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    Frame();
    // Columns 78 to 81 around the border at 80 are left out. The left half belongs to no camera
    // and must stay black, not take the fog colour.
    EXPECT_COLOUR(Mean(0, 0, 78, kHeight), 0.0f, 0.0f, 0.0f);
    EXPECT_COLOUR(Mean(82, 0, kWidth, kHeight), 0.0f, 1.0f, 0.0f);
}

TEST_F(SceneImageTest, DebugBoxAndLinePixelsShowInTheirColour) {
    Look(m_camera, Vector3(0.0f, -10.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    m_device->DrawBox(Matrix4::Scale(6.0f, 6.0f, 6.0f), Color(1.0f, 0.0f, 0.0f, 1.0f), -1);
    m_device->SetDebugColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    m_device->MoveTo(-20.0f, 0.0f, 0.0f);
    m_device->LineTo(20.0f, 0.0f, 0.0f, -1);
    Frame();
    int red = 0;
    int green = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Pixel p = At(x, y);
            // Near yields a bool, which adds 1 for a match. The wide tolerance of 0.2 also accepts
            // pixels whose colour is slightly off.
            red += Near(p, 1, 0, 0, 0.2f);
            green += Near(p, 0, 1, 0, 0.2f);
        }
    }
    EXPECT_GT(red, 40);
    EXPECT_GT(green, 100);  // the line crosses the picture at its middle row
    int onMiddleRow = 0;
    // The middle of 90 rows falls between rows 44 and 45, and the line may land in either. A
    // column counts once even if both match.
    for (int x = 0; x < kWidth; ++x) onMiddleRow += Near(At(x, 44), 0, 1, 0, 0.2f) || Near(At(x, 45), 0, 1, 0, 0.2f);
    EXPECT_GT(onMiddleRow, 120);
}

TEST_F(SceneImageTest, PreviewModeTwoColoursTheFacesOfABoxByTheirNormals) {
    Box("box", Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Seen from the front, right and top at once.
    Look(m_camera, Vector3(4.0f, -4.0f, 4.0f), Vector3(0.0f, 0.0f, 0.0f));
    m_device->SetPreviewMode(2);
    Frame();
    // Three faces, three different normals: distinct colours around the
    // middle; the background shows no normal.
    const Pixel left = Mean(70, 44, 74, 48);
    // The left block shows the -y face, the right one the +x face and the upper one the +z face.
    // From this camera their normals have a view x of about -0.71 and 0.71 for the two sides, and
    // a view y of about 0.82 for the top.
    const Pixel right = Mean(86, 44, 90, 48);
    const Pixel top = Mean(78, 32, 82, 36);
    auto distance = [](const Pixel& a, const Pixel& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_GT(distance(left, right), 0.3f) << Show(left) << Show(right);
    EXPECT_GT(distance(left, top), 0.3f) << Show(left) << Show(top);
    EXPECT_GT(distance(right, top), 0.3f) << Show(right) << Show(top);
    // A face turned to the camera's right has a normal with positive view x.
    EXPECT_GT(right.r, 0.6f) << Show(right);
    EXPECT_LT(left.r, 0.4f) << Show(left);
    EXPECT_GT(top.g, 0.6f) << Show(top);
    EXPECT_COLOUR(At(2, 2), 0.0f, 0.0f, 0.0f);
}

TEST_F(SceneImageTest, TheIdentityColourMapKeepsTheImageAndAnotherMapChangesIt) {
    Box("box", Vector3(3, 1, 3), Vector3(0, 0, 0), Vector3(0.8f, 0.4f, 0.2f));
    Look(m_camera, Vector3(0.0f, -8.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    Frame();
    // Taken with the levels still on, as the fixture leaves them, to compare with the frame that
    // follows without them.
    const Pixel graded = Mean(76, 41, 84, 49);
    m_device->SetLevelsEnabled(false);
    Frame();
    const Pixel plain = Mean(76, 41, 84, 49);
    EXPECT_COLOUR(plain, 0.8f, 0.4f, 0.2f);
    // The sum over three channels may be 3 / 255, which is one 8-bit step in each.
    EXPECT_LE(std::abs(graded.r - plain.r) + std::abs(graded.g - plain.g) + std::abs(graded.b - plain.b), 3.0f / 255.0f)
        << Show(graded) << Show(plain);
    // An inverting map, blended in fully as map 1.
    std::vector<uint8_t> invert(256 * 16 * 4);
    // The map is a row of 16 tiles, each 16 x 16: red runs along x within a tile, green down y,
    // and blue steps from tile to tile. A step of 17 spreads 0 to 15 over 0 to 255. At x 18, y 3
    // the entry is red 255 - 2 * 17 = 221, green 255 - 3 * 17 = 204 and blue 255 - 17 = 238.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = &invert[static_cast<size_t>(y * 256 + x) * 4];
            p[0] = static_cast<uint8_t>(255 - (x % 16) * 17);
            p[1] = static_cast<uint8_t>(255 - y * 17);
            p[2] = static_cast<uint8_t>(255 - (x / 16) * 17);
            p[3] = 255;
        }
    }
    // The file has to be there before the camera is given its name in the next step.
    ASSERT_TRUE(graphicstest::WritePng(m_temp / "Resources" / "Textures" / "Invert.png", 256, 16, invert));
    m_camera->SetColorMap(1, "Textures\\Invert.png");
    m_camera->SetColorMapBlend(1.0f);
    m_device->SetLevelsEnabled(true);
    Frame();
    // Each channel is one minus the plain value: 0.8, 0.4, 0.2 become 0.2, 0.6, 0.8.
    EXPECT_COLOUR(Mean(76, 41, 84, 49), 0.2f, 0.6f, 0.8f);
}

TEST_F(SceneImageTest, ADecalMarksThePlaneInsideItsBoxOnlyAndOneAtOpacityOneHundredthNotAtAll) {
    // Half height 0.5 around z -0.5 puts the ground's top at z 0, through the middle of the
    // decal's box.
    Box("ground", Vector3(20, 20, 0.5f), Vector3(0, 0, -0.5f), Vector3(0.3f, 0.3f, 0.3f));
    Look(m_camera, Vector3(0.0f, -6.0f, 10.0f), Vector3(0.0f, 0.0f, 0.0f));
    KelvoGFX::DecalInfo info;
    info.transform = Matrix4::Scale(4.0f, 4.0f, 4.0f);
    info.diffuseName = "__DEFAULT__.png";
    auto* decal = static_cast<KelvoGFX::Decal*>(m_device->CreateDecal(info));
    ASSERT_NE(decal, nullptr);
    Frame();
    EXPECT_COLOUR(Mean(78, 43, 82, 47), 1.0f, 1.0f, 1.0f);
    // This block in the lower left corner shows ground outside the decal's box, which keeps its
    // grey.
    EXPECT_COLOUR(Mean(2, 80, 10, 88), 0.3f, 0.3f, 0.3f);
    // Written straight into the live decal: the next frame has to pick it up without the decal
    // being made again.
    decal->m_info.diffuseOpacity = 0.01f;
    Frame();
    EXPECT_COLOUR(Mean(78, 43, 82, 47), 0.3f, 0.3f, 0.3f);
    m_device->DestroyDecal(decal);
}

TEST_F(SceneImageTest, AMovingCubeSmearsWithMotionBlurOnAndStaysSharpWithItOff) {
    Look(m_camera, Vector3(0.0f, -10.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    KelvoGFX::iNode* cube = Box("mover", Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(1, 0, 0));
    ASSERT_NE(cube, nullptr);
    // Red pixels of the middle row that are neither red nor the blue fog.
    auto blended = [this]() {
        int count = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Pixel p = At(x, 45);
            // Red is 1 on the cube and 0 in the fog, so a value between the two marks a mixed edge
            // pixel.
            count += p.r > 0.15f && p.r < 0.85f;
        }
        return count;
    };
    int counts[2] = {0, 0};
    for (int blur = 0; blur < 2; ++blur) {
        m_device->SetMotionBlurEnabled(blur * 2);
        // Blur needs movement between frames, so the cube steps by 0.6 from x -2 to -0.2. The
        // count is taken from the last frame alone: the first frame of the second round follows a
        // jump back to the start, while the last follows an ordinary step.
        for (int frame = 0; frame < 4; ++frame) {
            cube->SetTransform(Matrix4::Translation(-2.0f + 0.6f * static_cast<float>(frame), 0.0f, 0.0f));
            Frame();
        }
        counts[blur] = blended();
    }
    // Without blur the cube has two upright edges in the row, with at most one mixed pixel allowed
    // for each.
    EXPECT_LE(counts[0], 2) << "sharp edges without blur";
    EXPECT_GE(counts[1], counts[0] + 4) << "smeared edges with blur";
}

TEST_F(SceneImageTest, SixColouredWallsAreEachSeenThroughTheirOwnReflectionFace) {
    // The six walls and the mirrors are kept apart by layer: the walls are on the skybox layer,
    // which the camera's mask lets in, and the mirrors on layer 1, outside this mask, so that a
    // mirror does not appear in its own reflection.
    m_device->SetReflectionLayerMask(256);
    m_camera->SetReflectionsEnabled(true);
    m_camera->SetSkyboxMask(kSkyboxLayer);
    // Walls of the sky, drawn with ambient 1 in every face: +x red, -x green,
    // +y blue, -y yellow, +z magenta, -z cyan.
    const struct {
        Vector3 half, centre, colour;
    } walls[6] = {
        {Vector3(0.1f, 5, 5), Vector3(5, 0, 0), Vector3(1, 0, 0)}, {Vector3(0.1f, 5, 5), Vector3(-5, 0, 0), Vector3(0, 1, 0)},
        {Vector3(5, 0.1f, 5), Vector3(0, 5, 0), Vector3(0, 0, 1)}, {Vector3(5, 0.1f, 5), Vector3(0, -5, 0), Vector3(1, 1, 0)},
        {Vector3(5, 5, 0.1f), Vector3(0, 0, 5), Vector3(1, 0, 1)}, {Vector3(5, 5, 0.1f), Vector3(0, 0, -5), Vector3(0, 1, 1)},
    };
    for (int i = 0; i < 6; ++i) {
        KelvoGFX::iNode* wall = Box("wall" + std::to_string(i), walls[i].half, walls[i].centre, walls[i].colour);
        ASSERT_NE(wall, nullptr);
        wall->SetLayerMask(kSkyboxLayer, true);
    }
    // A black mirror (not in the reflection layer) seen head-on along +y,
    // +x and +z: it shows the wall behind the camera, a fifth of its colour.
    struct View {
        Vector3 position, half, up, behind;
    };
    // Each mirror is thin along the view axis. In the first row the camera at y -4 looks along +y,
    // so the mirror sends the view back to the -y wall, which is yellow.
    const View views[] = {
        {Vector3(0, -4, 0), Vector3(1.5f, 0.05f, 1.5f), Vector3(0, 0, 1), Vector3(1, 1, 0)},
        {Vector3(-4, 0, 0), Vector3(0.05f, 1.5f, 1.5f), Vector3(0, 0, 1), Vector3(0, 1, 0)},
        {Vector3(0, 0, -4), Vector3(1.5f, 1.5f, 0.05f), Vector3(0, 1, 0), Vector3(0, 1, 1)},
    };
    for (size_t v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        KelvoGFX::iNode* mirror = Box("mirror" + std::to_string(v), views[v].half, Vector3(0, 0, 0), Vector3(0, 0, 0));
        ASSERT_NE(mirror, nullptr);
        mirror->SetLayerMask(1, true);
        Look(m_camera, views[v].position, Vector3(0.0f, 0.0f, 0.0f));
        // The third view looks along z, where z as up would be parallel to the view, so the up
        // vector comes from the table.
        m_camera->m_up = KMAT::Vector4(views[v].up, 0.0f);
        Frame();
        const Vector3 c = views[v].behind;
        // The mirror's own colour is black, so the reflection is all that shows: the yellow wall
        // gives (0.2, 0.2, 0).
        EXPECT_COLOUR(Mean(77, 42, 83, 48), 0.2f * c.x, 0.2f * c.y, 0.2f * c.z);
        // All the mirrors stand at the origin. One left behind would still be there in the next
        // view.
        m_device->DestroyNode(mirror);
    }
    // Each face holds the wall its camera looks at.
    const int lookedAt[6] = {0, 1, 2, 3, 5, 4};  // faces 4 and 5 look along -z and +z
    // The faces are read after the last Frame and still hold what that frame drew into them.
    const auto& cube = m_device->GetRenderManager()->GetReflectionMap();
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        std::vector<float> rgba;
        UINT width = 0;
        ASSERT_EQ(D3D9Layer::ReadSurface(m_device->GetD3DDevice(), cube->GetFace(face)->GetSurface(), &rgba, &width),
                  D3D_OK);
        // The middle texel, with the width used for the height as well because cube faces are
        // square. At width 128 it is (64 * 128 + 64) * 4 = 33024.
        const size_t centre = (static_cast<size_t>(width / 2) * width + width / 2) * 4;
        const Pixel p = {rgba[centre], rgba[centre + 1], rgba[centre + 2]};
        // The table turns a face into a wall index: face 4 takes walls[5], the cyan one at -z, and
        // face 5 takes walls[4], the magenta one.
        const Vector3 c = walls[lookedAt[face]].colour;
        EXPECT_COLOUR(p, c.x, c.y, c.z);
    }
}

}  // namespace
