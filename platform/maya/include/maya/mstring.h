/*
 * Holds library text as a std::string, built from a C string or a std::string; a null pointer
 * becomes empty text, so asChar never returns null.
 */
#pragma once
// Text handed to and from the Maya library.

#include <string>

class MString {
public:
    MString() = default;
    MString(const char* text) : m_text(text ? text : "") {}
    MString(const std::string& text) : m_text(text) {}

    const char* asChar() const { return m_text.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(m_text.size()); }
    bool operator==(const MString& other) const { return m_text == other.m_text; }

private:
    std::string m_text;
};
