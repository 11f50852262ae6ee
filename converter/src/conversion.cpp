/*
 * Holds what the conversions share: matching a source file, deriving its output paths, deciding
 * whether it is out of date and running it. GetExtraPath is the base of the rest, as it both tests
 * that a file lies below the source folder and yields the sub-folders repeated on the output side.
 * The constructor loads the collision lists, so the working folder must be set before a conversion
 * is created.
 */
#include "conversion.h"

#include <new>

#include "collisionlists.h"
#include "converterfolders.h"
#include "kelvoexception.h"

Conversion::Conversion(const std::string& sourceExtension, const std::string& sourceFolder)
    : m_sourceExtension(sourceExtension), m_sourceFolder(sourceFolder) {
    LoadCollisionLists(*this);
}

Conversion::~Conversion() = default;

// Returns false so that a Convert can end with one statement that also records the reason.
bool Conversion::Fail(std::string reason) {
    m_failure = std::move(reason);
    return false;
}

bool RunConversion(Conversion& conversion, const KUTL::Path& file) {
    // Conversions are reused, so a reason from the previous file must not survive. Only running
    // out of memory is caught; a KelvoException passes on to the caller.
    conversion.m_failure.clear();
    bool converted = false;
    try {
        converted = conversion.Convert(file);
    } catch (const std::bad_alloc&) {
        conversion.m_failure = "out of memory";
    }
    if (!converted && conversion.m_failure.empty()) conversion.m_failure = "the conversion failed";
    return converted;
}

bool Conversion::MatchesFile(const KUTL::Path& file) const {
    return file.GetExtension() == m_sourceExtension && GetExtraPath(file);
}

bool Conversion::GetExtraPath(const KUTL::Path& file, KUTL::Path* extraPath) const {
    KUTL::Path rest(file.m_path);
    if (!rest.RemovePrefix(g_workingFolder)) return false;
    if (!rest.RemovePrefix(KUTL::Path(m_sourceFolder))) return false;
    if (extraPath) {
        // For Art\Assets\Ships\t_hull.psd below the working folder the extra path is the Ships
        // part; a path without an extension is taken as a folder and kept whole.
        std::string extra = rest.HasExtension() ? rest.GetParent().m_path : rest.m_path;
        extraPath->m_path = std::move(extra);
        extraPath->m_workingDirectory = file.m_workingDirectory;
    }
    return true;
}

KUTL::Path Conversion::GetOutputPath(const KUTL::Path& file, const OutputRule& rule,
                                     const KUTL::Path& extraPath) const {
    KUTL::Path name = file.GetFileName();
    name.ChangeExtension(rule.m_extension);
    return g_resourcesFolder + rule.m_folder + extraPath + name;
}

bool Conversion::NeedsConversion(const KUTL::Path& file) const {
    if (!MatchesFile(file)) return false;
    // One missing or older output is enough. Equal times count as up to date, and a conversion
    // without rules never needs to run.
    for (const OutputRule& rule : m_outputRules) {
        KUTL::Path extra;
        if (!GetExtraPath(file, &extra)) return false;
        const KUTL::Path output = GetOutputPath(file, rule, extra);
        if (!output.Exists()) return true;
        if (file.Exists() && file.GetModifiedTime() > output.GetModifiedTime()) return true;
    }
    return false;
}

KUTL::Path Conversion::GetOutputRule(const std::string& extension) const {
    for (const OutputRule& rule : m_outputRules)
        if (rule.m_extension == extension) return rule.m_folder;
    throw KUTL::KelvoException("Could not get sub-path from extension. Extension has not been registered.");
}

// The first match in list order wins. The list keeps ownership, so the pointer is valid only while
// the list holds the conversion.
Conversion* FindConversion(const ConversionList& conversions, const KUTL::Path& file) {
    const std::string extension = file.GetExtension();
    for (const std::unique_ptr<Conversion>& conversion : conversions)
        if (conversion->m_sourceExtension == extension && conversion->GetExtraPath(file)) return conversion.get();
    return nullptr;
}

void MakeDirectory(const KUTL::Path& folder) {
    if (!folder.Exists()) folder.CreateDirectory();
}
