#pragma once
// One kind of source file the converter handles: its extension, its folder
// below the working folder, and the rules that place its outputs below the
// resources folder.

#include <memory>
#include <string>
#include <vector>

#include "outputrule.h"
#include "path.h"

struct Conversion {
    Conversion(const std::string& sourceExtension, const std::string& sourceFolder);
    virtual ~Conversion();

    // True when every output of the file was written. On failure no output
    // is left that looks up to date, and m_failure says why.
    virtual bool Convert(const KUTL::Path& file) = 0;

    // Records why the conversion failed; returns false.
    bool Fail(std::string reason);

    // The file has this conversion's extension (case counts) and lies below
    // its source folder.
    bool MatchesFile(const KUTL::Path& file) const;
    // True when the file lies below the source folder of the working folder;
    // extraPath then receives the folders between the two.
    bool GetExtraPath(const KUTL::Path& file, KUTL::Path* extraPath = nullptr) const;
    // An output is missing or older than the file (equal times are up to date).
    bool NeedsConversion(const KUTL::Path& file) const;
    // The folder of the first rule with the extension; throws
    // KUTL::KelvoException when no rule has it.
    KUTL::Path GetOutputRule(const std::string& extension) const;
    // Resources folder + rule folder + extra path + the file's name with the
    // rule's extension.
    KUTL::Path GetOutputPath(const KUTL::Path& file, const OutputRule& rule, const KUTL::Path& extraPath) const;

    std::string m_sourceExtension;
    std::string m_sourceFolder;
    std::vector<std::string> m_noCollision;
    std::vector<std::string> m_hullCollision;
    std::vector<std::string> m_accurateCollision;
    std::vector<OutputRule> m_outputRules;
    // Why the last Convert failed.
    std::string m_failure;
};

using ConversionList = std::vector<std::unique_ptr<Conversion>>;

// Converts the file; false with conversion.m_failure set when it fails. An
// allocation that fails fails only this file ("out of memory").
bool RunConversion(Conversion& conversion, const KUTL::Path& file);

// The first conversion of the list (registration order) that handles the file.
Conversion* FindConversion(const ConversionList& conversions, const KUTL::Path& file);

// Creates the folder and its missing parents when it does not exist. Failure
// is not reported: the write that follows fails.
void MakeDirectory(const KUTL::Path& folder);
