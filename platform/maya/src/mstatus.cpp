/*
 * Turns a status into text: success gives an empty string, a stored description comes first, and a
 * general text for the code fills in when there is none.
 */
#include "maya/mstatus.h"

#include <cstdio>

MString MStatus::errorString() const {
    if (m_code == kSuccess) return MString();
    if (m_description.length() > 0) return m_description;
    switch (m_code) {
        case kInvalidParameter: return "(kInvalidParameter): Invalid parameter";
        case kNotImplemented: return "(kNotImplemented): Not implemented";
        default: return "(kFailure): Unexpected Internal Failure";
    }
}

void MStatus::perror(const MString& text) const {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", text.asChar(), errorString().asChar());
    std::fflush(stderr);
}
