#pragma once
// The configuration file brim.config: one property per line,
//   "Working Directory" : C:\Work\Game
//   "Resources Directory" : C:\Work\Resources
// read in pieces of at most 255 characters. Lines with a fault set nothing and
// add a warning.

#include <cstdio>
#include <string>
#include <vector>

struct BrimConfig {
    std::string m_workingFolder;
    std::string m_resourcesFolder;
    int m_workingCount = 0;    // accepted "Working Directory" lines
    int m_resourcesCount = 0;  // accepted "Resources Directory" lines
    // Line warnings in order, then, when both properties were given, the
    // multiple-property warnings (working first).
    std::vector<std::string> m_warnings;
};

// Parses the file's text as a text-mode read delivers it (carriage returns
// before line feeds already dropped).
BrimConfig ParseBrimConfig(const std::string& text);

// Reads an open file in text mode (a carriage return before a line feed is
// dropped) and parses it.
BrimConfig ReadBrimConfig(std::FILE* file);
