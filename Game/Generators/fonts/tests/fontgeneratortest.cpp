// The font program's output, read back as the game reads it.

#include <gtest/gtest.h>

#include <lodepng.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graphicstest/gldevicefixture.h"
#include "resources/font.h"
#include "resources/texture.h"

namespace {

class FontGeneratorTest : public GLDeviceTest {
protected:
    // Runs the program; its exit status, -1 when it did not end normally.
    int Generate(const std::string& fontFile, const std::string& name) {
        const std::string folder = (m_temp / "Resources" / "Fonts").string();
        std::filesystem::create_directories(folder);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(60);
            std::freopen("/dev/null", "w", stdout);
            execl(FONT_GENERATOR_EXE, FONT_GENERATOR_EXE, fontFile.c_str(), "32", folder.c_str(), name.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};

TEST_F(FontGeneratorTest, DejaVuSansLoadsAsAFontWhoseMetricsAndAtlasAgree) {
    ASSERT_EQ(Generate(DEJAVU_SANS, "MeiryoUI"), 0);
    KUTL::KelvoPointer<KelvoGFX::iFont> loaded = m_device->GetFont("MeiryoUI");
    auto* font = dynamic_cast<KelvoGFX::Font*>(loaded.Get());
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->HasGlyphs());

    // The atlas is as large as the metrics say: 16 cells to a row, 14 rows
    // for the characters 32 to 255.
    EXPECT_EQ(font->GetFirstChar(), 32);
    EXPECT_EQ(font->GetTexture()->GetWidth(), font->GetAtlasWidth());
    EXPECT_EQ(font->GetTexture()->GetHeight(), font->GetAtlasHeight());
    EXPECT_EQ(font->GetAtlasWidth(), 16 * font->GetCellWidth());
    EXPECT_EQ(font->GetAtlasHeight(), 14 * font->GetCellHeight());
    EXPECT_GE(font->GetLineHeight(), 32);
    // Advances: none below the first character, every one within its cell, a
    // wide letter wider than a narrow one.
    EXPECT_EQ(font->GetCharWidth('\n'), 0);
    EXPECT_GT(font->GetCharWidth(' '), 0);
    EXPECT_GT(font->GetCharWidth('W'), font->GetCharWidth('i'));
    for (int code = 32; code < 256; ++code) {
        EXPECT_LE(font->GetCharWidth(static_cast<char>(code)), font->GetCellWidth()) << code;
    }

    // The glyph of "A" covers part of its cell; the space's cell is clear.
    std::vector<unsigned char> rgba;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_EQ(lodepng::decode(rgba, width, height, (m_temp / "Resources" / "Fonts" / "MeiryoUI.png").string()), 0u);
    auto coverage = [&](char c) {
        float rect[4];
        EXPECT_TRUE(font->GetGlyphRect(c, rect));
        int x0 = static_cast<int>(rect[0] * width + 0.5f);
        int y0 = static_cast<int>(rect[1] * height + 0.5f);
        int opaque = 0;
        for (int y = y0; y < y0 + font->GetCellHeight(); ++y) {
            for (int x = x0; x < x0 + font->GetCharWidth(c); ++x) {
                opaque += rgba[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4 + 3] > 128 ? 1 : 0;
            }
        }
        return opaque;
    };
    EXPECT_GT(coverage('A'), 40);
    EXPECT_EQ(coverage(' '), 0);
}

TEST_F(FontGeneratorTest, AFontFileThatCannotBeReadFails) {
    m_temp.Write("not-a-font.ttf", "nothing here");
    EXPECT_EQ(Generate((m_temp / "not-a-font.ttf").string(), "Broken"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_temp / "Resources" / "Fonts" / "Broken.DAT"));
}

}  // namespace
