#pragma once
// The physics fixture run from "Game/Bin" of a temporary tree, so that the
// components' "..\..\Resources\" paths reach the tree's "Resources" folder;
// with writers for resource files, model files and particle effects there.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphicstest/modelfiles.h"
#include "testsupport/tempdir.h"

#include "enginetest/physicsfixture.h"

namespace enginetest {

// A particle effect document of the given emitter names, each a short
// burst of bright particles.
inline std::string ParticleEffectText(const std::vector<std::string>& emitters) {
    std::string xml = "<?xml version=\"1.0\" ?>\n<ParticleEffect>\n";
    for (const std::string& name : emitters) {
        xml += "  <ParticleEmitter><Name>" + name +
               "</Name>\n"
               "    <Settings><V name=\"burstMode\">true</V><V name=\"maxParticles\">40</V></Settings>\n"
               "    <Description><V name=\"lifeTime\"><E>0.5</E><E>1</E></V></Description>\n"
               "  </ParticleEmitter>\n";
    }
    return xml + "</ParticleEffect>\n";
}

class ResourceTreeFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        m_tree = std::make_unique<testsupport::TempDir>();
        std::filesystem::create_directories(Root() / "Game" / "Bin");
        m_cwd = std::filesystem::current_path();
        std::filesystem::current_path(Root() / "Game" / "Bin");
        PhysicsFixture::SetUp();
    }
    void TearDown() override {
        PhysicsFixture::TearDown();
        std::filesystem::current_path(m_cwd);
        m_tree.reset();
    }

    std::filesystem::path Root() const { return std::filesystem::path(m_tree->Str()); }
    // Resources/<relative> ('/' separated) with the text.
    void WriteResource(const std::string& relative, const std::string& text) {
        m_tree->Write("Resources/" + relative, text);
    }
    // Resources/<relative> as a model file of the entries.
    void WriteModelResource(const std::string& relative, const std::vector<graphicstest::MeshEntry>& entries) {
        const std::filesystem::path path = Root() / "Resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(graphicstest::WriteModel(path.string(), entries));
    }

    // The two effect files of the destructibles' deaths: one emitter for the
    // explosion, two for the emp.
    void WriteDeathEffects() {
        WriteResource("ParticleEffects/Explosion_Vavazezi.pfx", ParticleEffectText({"flash"}));
        WriteResource("ParticleEffects/Vavazezi_EMP.pfx", ParticleEffectText({"ring", "sparks"}));
    }

    std::unique_ptr<testsupport::TempDir> m_tree;
    std::filesystem::path m_cwd;
};

}  // namespace enginetest
