// Shaders compiled on real GL: results, logs, hot reload, and every shader
// file of the source tree's Resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphicstest/gldevicefixture.h"
#include "resources/pixelshader.h"
#include "resources/vertexshader.h"

namespace {

using KelvoGFX::PixelShader;
using KelvoGFX::VertexShader;

using ShaderGLTest = GLDeviceTest;

// Text without a newline comes back whole, since find then gives npos and substr takes everything;
// "a\nb" gives "a".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The path given to Compile climbs two folders because the tests run from Game/Bin under the
// temporary tree, which is also where the logs land.
TEST_F(ShaderGLTest, ASyntaxErrorFailsAndLeavesTheCompilerTextInTheLog) {
    m_temp.Write("Resources/Shaders/Broken.psh", "void main() {\n    oColor0 = vec4(1.0) +;\n}\n");
    PixelShader shader("Shaders\\Broken.psh", m_device->GetD3DDevice());
    testsupport::CaptureStdout out;
    testsupport::CaptureStderr debug;
    EXPECT_EQ(shader.Compile("..\\..\\Resources\\Shaders\\Broken.psh"), KelvoGFX::GR_SHADER_FAILED);
    EXPECT_EQ(shader.GetShader(), nullptr);
    // E_FAIL is 0x80004005, so the cast to unsigned makes the expected text end in 2147500037 and
    // not in a negative number.
    EXPECT_EQ(debug.Text(), "Internal Failure! HR: " + std::to_string(unsigned(E_FAIL)) + "\n");
    std::string log = testsupport::TempDir::Read(m_temp / "Game" / "Bin" / "PixelShaderDebug.log");
    EXPECT_NE(FirstLine(log).find("Broken.psh"), std::string::npos) << log;
    // The first line is cut off because it holds the file name, whose path could itself contain a
    // "2" and satisfy the line number check below. Were there no newline, npos + 1 wraps to 0 and
    // the whole log is searched.
    std::string compiler = log.substr(log.find('\n') + 1);
    EXPECT_NE(compiler.find("error"), std::string::npos) << log;
    EXPECT_NE(compiler.find("2"), std::string::npos) << "the line of the error: " << log;
    // No viewer here: the log's path is printed.
    EXPECT_EQ(out.Text(), std::filesystem::absolute("PixelShaderDebug.log").string() + "\n");
}

// Reading the unset variable is legal GLSL but draws a message from the compiler. The log is
// therefore written on success as well, and each shader kind has its own log file.
TEST_F(ShaderGLTest, AWarningStillCompilesAndWritesTheLog) {
    m_temp.Write("Resources/Shaders/Warns.vsh",
                 "void main() {\n    vec4 unset;\n    gl_Position = unset;\n    vTexCoord0 = inTexCoord0;\n}\n");
    VertexShader shader("Shaders\\Warns.vsh", m_device->GetD3DDevice());
    testsupport::CaptureStdout out;
    EXPECT_EQ(shader.Compile("..\\..\\Resources\\Shaders\\Warns.vsh"), KelvoGFX::GR_OK);
    EXPECT_NE(shader.GetShader(), nullptr);
    std::string log = testsupport::TempDir::Read(m_temp / "Game" / "Bin" / "VertexShaderDebug.log");
    EXPECT_NE(log.find("unset"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(m_temp / "Game" / "Bin" / "PixelShaderDebug.log"));
}

// Neither shader has been through Compile, so there is no file to read again.
TEST_F(ShaderGLTest, ReloadWithoutAPathIsFalse) {
    PixelShader pixel("p", m_device->GetD3DDevice());
    VertexShader vertex("v", m_device->GetD3DDevice());
    EXPECT_FALSE(pixel.Reload());
    EXPECT_FALSE(vertex.Reload());
}

// One shader object goes through four versions of its file: good, edited, broken and good again.
// The pointer stays the same throughout, so its holders see each reload.
TEST_F(ShaderGLTest, ABrokenShaderFailsToReloadUntilItIsFixed) {
    const char* good = "uniform sampler2D s3;\nvoid main() {\n    oColor0 = texture(s3, vTexCoord0.xy);\n}\n";
    m_temp.Write("Resources/Shaders/Fill.psh", good);
    KUTL::KelvoPointer<PixelShader> shader = m_resources->GetPixelShader("Shaders\\Fill.psh");
    ASSERT_NE(shader->GetShader(), nullptr);

    m_temp.Write("Resources/Shaders/Fill.psh", "void main() {\n    oColor0 = vec4(0.5);\n}\n");
    EXPECT_EQ(ReloadChangedFiles(), "Reloaded ..\\..\\Resources\\Shaders\\Fill.psh\n");
    EXPECT_NE(shader->GetShader(), nullptr);

    m_temp.Write("Resources/Shaders/Fill.psh", "void main() {\n    oColor0 = ;\n}\n");
    std::string output;
    {
        // The compile failure writes to stderr, which is kept out of the test's output.
        testsupport::CaptureStderr debug;
        output = ReloadChangedFiles();
    }
    EXPECT_NE(output.find("Failed to reload ..\\..\\Resources\\Shaders\\Fill.psh\n"), std::string::npos) << output;
    // A failed reload drops the old shader, unlike a texture, which keeps its last image. Code
    // that draws must expect null here.
    EXPECT_EQ(shader->GetShader(), nullptr);

    m_temp.Write("Resources/Shaders/Fill.psh", good);
    EXPECT_EQ(ReloadChangedFiles(), "Reloaded ..\\..\\Resources\\Shaders\\Fill.psh\n");
    EXPECT_NE(shader->GetShader(), nullptr);
    // Only successful reloads count: the edit and the repair make 2, and the broken version adds
    // nothing.
    EXPECT_EQ(shader->GetReloadCount(), 2);
}

TEST_F(ShaderGLTest, EveryShaderOfTheSourceTreeCompiles) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(graphicstest::SourceResources() / "Shaders")) {
        std::string extension = entry.path().extension().string();
        if (extension != ".psh" && extension != ".vsh") continue;
        ++files;
        testsupport::CaptureStdout out;
        testsupport::CaptureStderr debug;
        // The shaders are temporaries that end with this statement; only the result code is
        // needed.
        KelvoGFX::GRESULT result =
            extension == ".psh" ? PixelShader("p", m_device->GetD3DDevice()).Compile(entry.path().string())
                                : VertexShader("v", m_device->GetD3DDevice()).Compile(entry.path().string());
        const char* log = extension == ".psh" ? "PixelShaderDebug.log" : "VertexShaderDebug.log";
        EXPECT_EQ(result, KelvoGFX::GR_OK) << testsupport::TempDir::Read(log);
        // Messages would open the log viewer at every start.
        EXPECT_FALSE(std::filesystem::exists(log)) << entry.path() << ": " << testsupport::TempDir::Read(log);
        // A log left behind by one shader would fail the existence check of the next one of its
        // kind.
        std::filesystem::remove(log);
    }
    // Guards against a wrong or empty folder, where the loop would check nothing and the test
    // would still pass.
    EXPECT_GE(files, 2);
}

}  // namespace
