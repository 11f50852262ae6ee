#pragma once
// Outcome of the last operation of an importer, with a message on failure.

#include <string>

class FbxStatus {
public:
    enum EStatusCode { eSuccess = 0, eFailure, eInvalidFile, eInvalidFileVersion };

    EStatusCode GetCode() const { return m_code; }
    bool Error() const { return m_code != eSuccess; }
    const char* GetErrorString() const { return m_message.c_str(); }

    void SetCode(EStatusCode code, const std::string& message = "") {
        m_code = code;
        m_message = message;
    }
    void Clear() { SetCode(eSuccess); }

private:
    EStatusCode m_code = eSuccess;
    std::string m_message;
};
