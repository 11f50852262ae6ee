/*
 * Turns a tree of records into ASCII FBX text and parses such text back. Writing recurses through
 * AppendRecord and AppendValue, appending to one string and stopping at the first number that
 * cannot be written. Reading is a recursive descent over one cursor: Records loops over OneRecord,
 * which reads the values and calls Records again for a braced body. A failure sets one message and
 * unwinds as false. Number types are not kept exactly: a double of 1.0 is written as 1 and reads
 * back as an integer.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "record.h"

namespace fbxfile {

namespace {

// ---- writing ----

bool AppendNumber(std::string& out, double v, std::string& error) {
    if (!std::isfinite(v)) {
        error = "a number that is infinite or not a number cannot be written as ASCII";
        return false;
    }
    // to_chars gives the shortest text that reads back to the same double, at most 24 characters
    // (-1.7976931348623157e+308), so 32 bytes suffice and the result code needs no test.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
    out.append(buffer, result.ptr);
    return true;
}

// A quote inside the text would end the string early for the reader, so it is written as an entity
// that Quoted turns back.
void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += "&quot;";
        else out += c;
    }
    out += '"';
}

// Scalars go on the record's own line; the remaining types are arrays, written as a count and a
// braced list, for example *3 with "a: 1,2,3" inside. The depth only sets the indentation of the
// list and its closing brace.
bool AppendValue(std::string& out, const Value& value, int depth, std::string& error) {
    const std::string indent(depth, '\t');
    switch (value.type) {
        case 'Y': case 'C': case 'I': case 'L': out += std::to_string(value.integer); return true;
        case 'F': case 'D': return AppendNumber(out, value.real, error);
        case 'S': case 'R': AppendQuoted(out, value.text); return true;
        default: break;
    }
    const bool real = value.type == 'f' || value.type == 'd';
    const size_t count = real ? value.reals.size() : value.integers.size();
    out += "*" + std::to_string(count) + " {\n" + indent + "\ta: ";
    for (size_t i = 0; i < count; ++i) {
        // A line break comes after every 16 elements. It follows the comma, where the reader
        // accepts a new line.
        if (i) out += (i % 16 == 0) ? ",\n" + indent + "\t" : ",";
        if (real) {
            if (!AppendNumber(out, value.reals[i], error)) return false;
        } else {
            out += std::to_string(value.integers[i]);
        }
    }
    out += "\n" + indent + "}";
    return true;
}

bool AppendRecord(std::string& out, const Record& record, int depth, std::string& error) {
    out.append(depth, '\t');
    out += record.name + ": ";
    for (size_t i = 0; i < record.values.size(); ++i) {
        if (i) out += ", ";
        if (!AppendValue(out, record.values[i], depth, error)) return false;
    }
    // A record with neither values nor children still gets braces, because the reader takes a bare
    // name at the end of the data for a truncated file.
    if (!record.children.empty() || record.values.empty()) {
        out += " {\n";
        for (const Record& child : record.children) {
            if (!AppendRecord(out, child, depth + 1, error)) return false;
        }
        out.append(depth, '\t');
        out += "}";
    }
    out += "\n";
    return true;
}

// ---- reading ----

class Parser {
public:
    Parser(const char* data, size_t size) : m_start(data), m_p(data), m_end(data + size) {}

    // Reads records until the closing brace when nested, or until the end of the data at the top
    // level; meeting the other terminator is an error. The closing brace is consumed here, not by
    // the caller.
    bool Records(std::vector<Record>& out, int depth, bool nested) {
        for (;;) {
            Skip();
            if (m_p == m_end) {
                if (nested) return Fail("'}' missing at the end of the file");
                return true;
            }
            if (*m_p == '}') {
                if (!nested) return Fail("'}' without '{'");
                ++m_p;
                return true;
            }
            // The budget is charged before the record is built, so a file of countless tiny
            // records is refused before it can exhaust memory.
            if (!m_budget.Take(sizeof(Record))) return Fail(DecodeBudget::kRefusal);
            Record record;
            if (!OneRecord(record, depth)) return false;
            out.push_back(std::move(record));
        }
    }

    std::string m_error;

private:
    bool Fail(const std::string& what) {
        // Only the first failure is kept, since it names the real cause. The line number is
        // counted from the start of the data at this point, which spares the parser from tracking
        // it.
        if (m_error.empty()) m_error = "damaged ASCII FBX file at line " + std::to_string(Line()) + ": " + what;
        return false;
    }
    int Line() const {
        int line = 1;
        for (const char* p = m_start; p < m_p; ++p) line += *p == '\n';
        return line;
    }

    // Crosses line ends, unlike SkipInline, so it is used only where a line break has no meaning:
    // between records, after a comma and inside arrays.
    void Skip() {
        while (m_p < m_end) {
            if (*m_p == ';') {
                while (m_p < m_end && *m_p != '\n') ++m_p;
            } else if (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n') {
                ++m_p;
            } else {
                return;
            }
        }
    }
    static bool NameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '|' ||
               c == '-' || c == '.';
    }
    // An identifier followed by ':' starts a record.
    bool AtName() const {
        const char* p = m_p;
        if (p == m_end || !NameChar(*p) || *p == '-' || (*p >= '0' && *p <= '9')) return false;
        while (p < m_end && NameChar(*p)) ++p;
        while (p < m_end && (*p == ' ' || *p == '\t')) ++p;
        return p < m_end && *p == ':';
    }

    bool OneRecord(Record& record, int depth) {
        // Each nested body adds one to the depth, so this limit also bounds the recursion and
        // protects the call stack.
        if (depth > kMaxRecordDepth) return Fail("records nested too deeply");
        if (!AtName()) return Fail("a record name was expected");
        // AtName has already found the ':' before the end of the data, so the scans for it need no
        // bound check.
        const char* start = m_p;
        while (NameChar(*m_p)) ++m_p;
        record.name.assign(start, m_p);
        while (*m_p != ':') ++m_p;
        ++m_p;
        SkipInline();
        // Values: up to the end of the line, or up to '{'; a comma carries on.
        if (m_p < m_end && *m_p != '\n' && *m_p != '{' && *m_p != '}' && *m_p != ';' && !AtName()) {
            // After a comma Skip may cross to the next line, so "1,\n2" is one list of two values;
            // without a comma the list ends at the line end.
            for (;;) {
                if (!m_budget.Take(sizeof(Value))) return Fail(DecodeBudget::kRefusal);
                Value value;
                if (!OneValue(value)) return false;
                record.values.push_back(std::move(value));
                SkipInline();
                if (m_p < m_end && *m_p == ',') {
                    ++m_p;
                    Skip();
                    continue;
                }
                break;
            }
        }
        SkipInline();
        // The brace must follow on the same line as the name or the last value, because SkipInline
        // stops at a line end.
        if (m_p < m_end && *m_p == '{') {
            ++m_p;
            return Records(record.children, depth + 1, true);
        }
        // A bare name at the very end is a file cut short, not an empty record.
        if (m_p == m_end && record.values.empty()) return Fail("the file ends inside \"" + record.name + "\"");
        return true;
    }

    // Leaves the line end in place, even after a comment, because OneRecord needs it to see where
    // the values stop.
    void SkipInline() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r')) ++m_p;
        if (m_p < m_end && *m_p == ';') {
            while (m_p < m_end && *m_p != '\n') ++m_p;
        }
    }

    bool OneValue(Value& value) {
        if (m_p == m_end) return Fail("a value was expected");
        if (*m_p == '"') return Quoted(value);
        if (*m_p == '*') return Array(value);
        if (*m_p == '-' || *m_p == '+' || *m_p == '.' || (*m_p >= '0' && *m_p <= '9')) return Number(value);
        if (NameChar(*m_p)) {
            // A bare word (such as T, Y, N): kept as text.
            const char* start = m_p;
            while (m_p < m_end && NameChar(*m_p)) ++m_p;
            value = Value::String(std::string(start, m_p));
            return true;
        }
        return Fail(std::string("unexpected character '") + *m_p + "'");
    }

    bool Quoted(Value& value) {
        ++m_p;
        const char* start = m_p;
        while (m_p < m_end && *m_p != '"') ++m_p;
        if (m_p == m_end) return Fail("string not closed");
        // The raw length is charged as an upper bound: decoding only shrinks the text, as each
        // six-character entity becomes one character. A string may span lines.
        if (!m_budget.Take(uint64_t(m_p - start))) return Fail(DecodeBudget::kRefusal);
        // One pass: replacing each "&quot;" in place costs the text's length
        // per quote.
        std::string text;
        text.reserve(size_t(m_p - start));
        for (const char* p = start; p < m_p;) {
            // The length test keeps the comparison from reading past the closing quote.
            if (m_p - p >= 6 && std::memcmp(p, "&quot;", 6) == 0) {
                text += '"';
                p += 6;
            } else {
                text += *p++;
            }
        }
        ++m_p;
        value = Value::String(std::move(text));
        return true;
    }

    bool Number(Value& value) {
        const char* start = m_p;
        // from_chars does not accept a leading '+', so it is left out of the parsed range.
        if (*m_p == '+') ++start, ++m_p;
        bool real = false;
        // The scan takes every name character, not just digits, so that 12abc is taken whole and
        // refused below instead of being read as 12 with leftovers.
        while (m_p < m_end && (NameChar(*m_p) || *m_p == '+')) {
            if (*m_p == '.' || *m_p == 'e' || *m_p == 'E') real = true;
            ++m_p;
        }
        if (!real) {
            int64_t v = 0;
            const auto result = std::from_chars(start, m_p, v);
            if (result.ec == std::errc() && result.ptr == m_p) {
                value = Value::Long(v);
                return true;
            }
        }
        // Integers too large for 64 bits also arrive here: 9223372036854775808 becomes a double
        // instead of an error. A value outside the range of a double, such as 1e999, is refused.
        double v = 0.0;
        const auto result = std::from_chars(start, m_p, v);
        if (result.ec != std::errc() || result.ptr != m_p) return Fail("bad number '" + std::string(start, m_p) + "'");
        value = Value::Double(v);
        return true;
    }

    // *N { a: v, v, ... }
    bool Array(Value& value) {
        ++m_p;
        const char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        // A missing count or one that overflows 64 bits fails here. The count is only compared
        // with the elements found and never used to reserve memory, so a huge claimed count costs
        // nothing.
        uint64_t count = 0;
        const auto counted = std::from_chars(start, m_p, count);
        if (counted.ec != std::errc() || counted.ptr != m_p) return Fail("array count expected after '*'");
        Skip();
        if (m_p == m_end || *m_p != '{') return Fail("'{' expected after the array count");
        ++m_p;
        Skip();
        std::vector<double> reals;
        std::vector<int64_t> integers;
        bool real = false;
        size_t elements = 0;
        // The list may be absent, which passes only for a count of 0.
        if (m_p < m_end && *m_p == 'a') {
            ++m_p;
            SkipInline();
            if (m_p == m_end || *m_p != ':') return Fail("'a:' expected in an array");
            ++m_p;
            Skip();
            while (m_p < m_end && *m_p != '}') {
                if (elements >= count) return Fail("array holds more elements than its count");
                if (!m_budget.Take(sizeof(int64_t))) return Fail(DecodeBudget::kRefusal);
                Value element;
                if (!Number(element)) return false;
                // Elements stay integers until the first real one, which converts those already
                // read: 1,2,2.5 moves 1 and 2 into reals before adding 2.5. Later whole numbers
                // are converted as they come.
                if (element.type == 'D' && !real) {
                    real = true;
                    reals.assign(integers.begin(), integers.end());
                }
                if (real) {
                    double v = 0.0;
                    element.Number(v);
                    reals.push_back(v);
                } else {
                    integers.push_back(element.integer);
                }
                ++elements;
                Skip();
                // A comma before the closing brace is accepted, since the loop then ends on the
                // brace.
                if (m_p < m_end && *m_p == ',') {
                    ++m_p;
                    Skip();
                } else {
                    break;
                }
            }
        }
        Skip();
        if (m_p == m_end || *m_p != '}') return Fail("array not closed");
        ++m_p;
        if (elements != count) return Fail("array holds fewer elements than its count");
        if (real) {
            value = Value::DoubleArray(std::move(reals));
        } else {
            value = Value::IntArray(std::move(integers));
            // The elements were parsed as 64-bit integers, so the array is marked with the
            // matching type.
            value.type = 'l';
        }
        return true;
    }

    const char* m_start;
    // Stays between m_start and m_end. The data is borrowed and need not end in a zero byte, so
    // reads are bounded by m_end.
    const char* m_p;
    const char* m_end;
    // Shared by the whole parse: records, values, quoted text and array elements all draw on it.
    DecodeBudget m_budget;
};

}  // namespace

// Replaces what out held. The first line starts with ';', so Skip passes over it as a comment on
// reading. After a failure out holds the text written so far and must not be used.
bool EncodeAsciiRecords(const std::vector<Record>& records, std::string& out, std::string& error) {
    out = "; FBX 7.4.0 project file\n\n";
    for (const Record& record : records) {
        if (!AppendRecord(out, record, 0, error)) return false;
        out += "\n";
    }
    return true;
}

bool DecodeAsciiRecords(const uint8_t* data, size_t size, std::vector<Record>& records, std::string& error) {
    records.clear();
    Parser parser(reinterpret_cast<const char*>(data), size);
    // Top-level records count as depth 1. On failure the records already read are dropped, so the
    // caller never sees a partial tree.
    if (!parser.Records(records, 1, false)) {
        error = parser.m_error;
        records.clear();
        return false;
    }
    return true;
}

}  // namespace fbxfile
