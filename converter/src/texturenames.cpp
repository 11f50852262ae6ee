/*
 * Turns texture file names into names of PNG resources: CutWorkingFolder takes the working folder
 * off the front, and ToTextureResourceName maps the rest into Textures, first stripping the
 * separator that the cut can leave.
 */
#include "texturenames.h"

#include <algorithm>
#include <cctype>

#include "consoleoutput.h"
#include "path.h"
#include "pathtext.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Control characters shown as '?', so a name cannot drive the terminal.
std::string Printable(std::string text) {
    for (char& c : text) {
        // The cast is needed because iscntrl is undefined for negative char values.
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    }
    return text;
}

}  // namespace

// With the working folder C:\Work, C:\Work\a.tga gives \a.tga, while C:\Workshop\a.tga is kept
// with a warning. An empty working folder cuts nothing and does not warn.
std::string CutWorkingFolder(const std::string& fileName, const std::string& workingFolder) {
    const size_t length = workingFolder.size();
    if (length == 0) return fileName;
    const bool begins = fileName.size() >= length && KUTL::Path(fileName.substr(0, length)) == KUTL::Path(workingFolder);
    const bool atBoundary = fileName.size() == length || IsSeparator(workingFolder.back()) || IsSeparator(fileName[length]);
    if (begins && atBoundary) return fileName.substr(length);
    ConsoleOutput console;
    console.Print("  Warning: Texture " + Printable(fileName) + " is not below the working folder " +
                      Printable(workingFolder) + "; its name is kept.\n",
                  kYellow);
    return fileName;
}

std::string ToTextureResourceName(const std::string& name) {
    KUTL::Path texture = StripLeadingSeparators(KUTL::Path(name));
    std::replace(texture.m_path.begin(), texture.m_path.end(), '/', '\\');
    // The prefix is spelt with backslashes and has no leading separator, so both steps above must
    // come first.
    texture.RemovePrefix(KUTL::Path("Art\\Assets"));
    texture.ChangeExtension("png");
    return (KUTL::Path("Textures") + texture).m_path;
}
