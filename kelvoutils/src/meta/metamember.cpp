/*
 * Describes one member of a type by name, type name and tags; spaces in the type name become
 * underscores, so "long int" is kept as "long_int".
 */
#include "metamember.h"

#include <algorithm>

namespace KUTL {

MetaMember::MetaMember(const std::string& name, const std::string& typeName) : m_name(name), m_typeName(typeName) {
    std::replace(m_typeName.begin(), m_typeName.end(), ' ', '_');
}

bool MetaMember::IsColorVector() const {
    return std::find(m_tags.begin(), m_tags.end(), "isColorVector") != m_tags.end();
}

}  // namespace KUTL
