#pragma once
// Result of a Maya library call.

#include "maya/mstring.h"

class MStatus {
public:
    enum MStatusCode {
        kSuccess = 0,
        kFailure,
        kInvalidParameter,
        kNotImplemented,
    };

    MStatus() = default;
    MStatus(MStatusCode code, const MString& description = MString()) : m_code(code), m_description(description) {}

    bool error() const { return m_code != kSuccess; }
    MStatusCode statusCode() const { return m_code; }
    operator bool() const { return m_code == kSuccess; }
    bool operator==(MStatusCode code) const { return m_code == code; }
    bool operator!=(MStatusCode code) const { return m_code != code; }

    // What went wrong ("" on success).
    MString errorString() const;
    // Writes the text, ": " and the error description to standard error.
    void perror(const MString& text) const;

private:
    MStatusCode m_code = kSuccess;
    MString m_description;
};
