#pragma once
// The converter's exception: a conversion asked to handle a file or an output
// extension it does not know.

#include <exception>
#include <string>

namespace KUTL {

class KelvoException : public std::exception {
public:
    explicit KelvoException(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

}  // namespace KUTL
