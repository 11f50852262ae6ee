/*
 * Rewrites path text: one function turns backslashes into slashes, the other drops leading
 * separators of both kinds.
 */
#include "pathtext.h"

#include <algorithm>

KUTL::Path ToForwardSlashes(const KUTL::Path& path) {
    std::string text = path.m_path;
    std::replace(text.begin(), text.end(), '\\', '/');
    return KUTL::Path(text);
}

KUTL::Path StripLeadingSeparators(const KUTL::Path& path) {
    const size_t first = path.m_path.find_first_not_of("\\/");
    // Nothing but separators gives an empty path; substr would throw on npos.
    return KUTL::Path(first == std::string::npos ? std::string() : path.m_path.substr(first));
}
