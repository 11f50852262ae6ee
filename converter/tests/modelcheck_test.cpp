/*
 * Checks that NonFiniteValue finds an infinite or NaN value anywhere in a model's vertices and
 * describes it with the mesh name and the kind of value. Each case damages one value in an
 * otherwise finite model and compares the whole message; an empty message means that everything is
 * finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modelcheck.h"

namespace {

// A model of two meshes of one triangle each; the second mesh's third vertex
// gets the damage.
std::string CheckWith(void (*damage)(KelvoGFX::ModelVertex&)) {
    // The damage sits in the last vertex of the last mesh, so a check that stops after the first
    // mesh or the first vertex would miss it. A null function leaves the model intact.
    KelvoGFX::ModelData model;
    for (const char* name : {"\\Good", "\\Bad"}) {
        std::vector<KelvoGFX::ModelVertex> vertices(3);
        for (int i = 0; i < 3; ++i) {
            vertices[i].position = KMAT::Vector3(float(i), float(i % 2), 0.0f);
            vertices[i].normal = KMAT::Vector3(0.0f, 0.0f, 1.0f);
            vertices[i].u = 0.5f;
            vertices[i].v = 0.25f;
        }
        if (damage && std::string(name) == "\\Bad") damage(vertices[2]);
        auto* mesh = new KelvoGFX::MeshData(name);
        mesh->AppendVertices(vertices.data(), 3);
        model.AddMesh(mesh, KMAT::Matrix4::Identity());
    }
    return NonFiniteValue(model);
}

// Constants at namespace scope can be used by the lambdas below without a capture. A lambda with a
// capture would not convert to the plain function pointer that CheckWith takes.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ModelCheck, EveryNonFiniteVertexValueIsNamedWithItsMesh) {
    const struct {
        const char* what;
        void (*damage)(KelvoGFX::ModelVertex&);
        const char* value;
    } cases[] = {
        {"position x NaN", [](KelvoGFX::ModelVertex& v) { v.position.x = kNaN; }, "position"},
        {"position z infinite", [](KelvoGFX::ModelVertex& v) { v.position.z = -kInf; }, "position"},
        {"normal y NaN", [](KelvoGFX::ModelVertex& v) { v.normal.y = kNaN; }, "normal"},
        {"normal z infinite", [](KelvoGFX::ModelVertex& v) { v.normal.z = kInf; }, "normal"},
        {"u NaN", [](KelvoGFX::ModelVertex& v) { v.u = kNaN; }, "texture coordinate"},
        {"v infinite", [](KelvoGFX::ModelVertex& v) { v.v = kInf; }, "texture coordinate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckWith(c.damage),
                  std::string("the mesh \\Bad has a vertex ") + c.value + " that is infinite or not a number");
    }
    // Large finite values are kept.
    EXPECT_EQ(CheckWith([](KelvoGFX::ModelVertex& v) { v.position.x = std::numeric_limits<float>::max(); }), "");
    EXPECT_EQ(CheckWith(nullptr), "");
}

}  // namespace
