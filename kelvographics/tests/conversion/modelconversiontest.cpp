// End to end: the converter program turns a scene file of a temporary working
// copy into a model file, which the graphics library loads as a node tree
// and reloads in place when the converter rewrites it. Run by name with
// verbose output, it prints the tree before and after.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "scene/scene.h"

namespace {

using KelvoGFX::Model;
using KelvoGFX::Node;
using KUTL::KelvoPointer;

// OBJ text named ".mb": objects become the scene's nodes.
std::string SceneText(const std::vector<std::string>& objects) {
    std::string text;
    int base = 1;
    for (const std::string& name : objects) {
        text += "o " + name + "\n";
        for (int i = 0; i < 4; ++i) {
            text += "v " + std::to_string(i % 2) + " " + std::to_string(i / 2) + " " + std::to_string(base) + "\n";
        }
        text += "f " + std::to_string(base) + " " + std::to_string(base + 1) + " " + std::to_string(base + 3) + "\n";
        text += "f " + std::to_string(base) + " " + std::to_string(base + 3) + " " + std::to_string(base + 2) + "\n";
        base += 4;
    }
    return text;
}

// "name*" for a node with a mesh, children in brackets.
std::string Tree(Node* node) {
    std::string text = node->GetName() + (node->HasMesh() ? "*" : "");
    if (node->GetChildCount() == 0) return text;
    text += "[";
    for (unsigned i = 0; i < node->GetChildCount(); ++i) text += (i ? " " : "") + Tree(node->GetChild(i));
    return text + "]";
}

class ModelConversionTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        std::filesystem::create_directories(m_temp / "work" / "Art" / "Assets" / "Ships");
    }

    // The scene file, dated hours from now: a rewrite dated ahead is newer
    // than the output of the conversion before it.
    void WriteScene(const std::vector<std::string>& objects, int hours) {
        const auto file = m_temp.Write("work/Art/Assets/Ships/m_ship.mb", SceneText(objects));
        std::filesystem::last_write_time(file,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::hours(hours));
    }

    // Runs the converter once over the working copy (exit on finish); its
    // exit status, -1 when it did not end normally.
    int Convert() {
        const std::string work = (m_temp / "work").string();
        const std::string resources = (m_temp / "Resources").string();
        const std::string log = (m_temp / "brimhold.log").string();
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(60);
            std::freopen(log.c_str(), "a", stdout);
            std::freopen("/dev/null", "r", stdin);
            setenv("KELVO_REGISTRY_FILE", "/nonexistent/registry.reg", 1);
            execl(BRIMHOLD_EXE, BRIMHOLD_EXE, "-x", "-i", work.c_str(), "-o", resources.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};

TEST_F(ModelConversionTest, AConvertedSceneLoadsAsANodeTreeAndReloadsInPlace) {
    WriteScene({"Hull", "Wing"}, -2);
    ASSERT_EQ(Convert(), 0) << testsupport::TempDir::Read(m_temp / "brimhold.log");
    ASSERT_TRUE(std::filesystem::exists(m_temp / "Resources" / "Models" / "Ships" / "m_ship.kmb"));

    ASSERT_NE(MakeDevice(), nullptr);
    KelvoGFX::ResourceManager* resources = m_device->GetResourceManager();
    KelvoPointer<Model> model;
    {
        testsupport::CaptureStdout quiet;  // default textures missing from the temp tree
        model = resources->GetModel("Models\\Ships\\m_ship.kmb");
    }
    ASSERT_NE(model.Get(), nullptr);
    EXPECT_EQ(Tree(model->GetScene()), "root[Hull* Wing*]");
    EXPECT_EQ(model->GetMeshes().size(), 2u);
    EXPECT_EQ(model->GetScene()->FindNode("Hull", false)->GetMeshPointer()->GetIndexCount(), 6);
    KelvoGFX::Scene world(m_device);
    Node* placed = world.AddCopyOf(model->GetScene());
    std::printf("Model tree before: %s\n", Tree(model->GetScene()).c_str());

    // One mesh fewer and one more: the converter rewrites the file and the
    // hot reload re-reads it into the live scene and the placed copy.
    WriteScene({"Hull", "Fin"}, 1);
    ASSERT_EQ(Convert(), 0) << testsupport::TempDir::Read(m_temp / "brimhold.log");
    std::string output;
    {
        testsupport::CaptureStdout out;
        resources->ReloadChangedFiles();
        output = out.Text();
    }
    EXPECT_NE(output.find("Reloaded ..\\..\\Resources\\Models\\Ships\\m_ship.kmb"), std::string::npos) << output;
    EXPECT_EQ(Tree(model->GetScene()), "root[Hull* Fin*]");
    EXPECT_EQ(Tree(placed), "root[Hull* Fin*]");
    std::printf("Model tree after:  %s\n", Tree(model->GetScene()).c_str());
}

}  // namespace
