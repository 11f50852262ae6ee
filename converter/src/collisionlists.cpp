/*
 * Loads the three lists of model names that steer the collision shapes, from the Collision folder
 * below the working folder. All three files are opened before the first is read, because the lists
 * are filled only when every file is there; otherwise they are left as they were. g_workingFolder
 * must be set before the call.
 */
#include "collisionlists.h"

#include <cstdio>
#include <string>
#include <vector>

#include "conversion.h"
#include "converterfolders.h"
#include "win32/regularfile.h"

namespace {

// Every line without its line break (a carriage return before it dropped),
// the last one too when it has no line break.
void ReadLines(std::FILE* file, std::vector<std::string>& lines) {
    // "a\nb" gives a and b, "a\n" gives only a, and an empty line gives an empty entry.
    std::string line;
    bool pending = false;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
            pending = false;
        } else {
            line += static_cast<char>(c);
            pending = true;
        }
    }
    if (pending) lines.push_back(line);
}

}  // namespace

void LoadCollisionLists(Conversion& conversion) {
    const KUTL::Path folder = g_workingFolder + KUTL::Path("Collision");
    const char* names[3] = {"no_collision.kcol", "hull_collision.kcol", "accurate_collision.kcol"};
    std::vector<std::string>* lists[3] = {&conversion.m_noCollision, &conversion.m_hullCollision,
                                          &conversion.m_accurateCollision};
    std::FILE* files[3] = {};
    bool allOpen = true;
    for (int i = 0; i < 3; ++i) {
        const KUTL::Path path = folder + KUTL::Path(names[i]);
        files[i] = win32::OpenRegularFile(path.GetFullPath(), "r");
        allOpen = allOpen && files[i];
    }
    // Closes whatever was opened, even when a missing file means that nothing is read.
    for (int i = 0; i < 3; ++i) {
        if (!files[i]) continue;
        if (allOpen) ReadLines(files[i], *lists[i]);
        std::fclose(files[i]);
    }
}
