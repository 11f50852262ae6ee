/*
 * Reads a Value through its type code, converting stored scalars and arrays to the number type the
 * caller asks for. A type that does not fit returns false and leaves out as it was.
 */
#include "record.h"

#include <cmath>
#include <limits>

namespace fbxfile {

bool Value::Number(double& out) const {
    switch (type) {
        case 'Y': case 'C': case 'I': case 'L': out = static_cast<double>(integer); return true;
        case 'F': case 'D': out = real; return true;
        default: return false;
    }
}

bool Value::Integer(int64_t& out) const {
    switch (type) {
        case 'Y': case 'C': case 'I': case 'L': out = integer; return true;
        case 'F': case 'D':
            // The range test keeps the cast below within int64_t, and 9.0e15 is under 2^53, where
            // doubles still hold each whole number exactly. 3.0 gives 3; 2.5 is refused.
            if (!std::isfinite(real) || real != std::floor(real) || std::fabs(real) > 9.0e15) return false;
            out = static_cast<int64_t>(real);
            return true;
        default: return false;
    }
}

bool Value::Reals(std::vector<double>& out) const {
    if (type == 'f' || type == 'd') {
        out = reals;
        return true;
    }
    if (type == 'i' || type == 'l' || type == 'b') {
        out.assign(integers.begin(), integers.end());
        return true;
    }
    return false;
}

bool Value::Ints(std::vector<int>& out) const {
    if (type != 'i' && type != 'l' && type != 'b') return false;
    out.clear();
    out.reserve(integers.size());
    for (int64_t v : integers) {
        // Elements before the misfit are already in out when this returns false.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out.push_back(static_cast<int>(v));
    }
    return true;
}

}  // namespace fbxfile
