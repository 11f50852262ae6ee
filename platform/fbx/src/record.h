#pragma once
// The generic tree of an FBX file: named records, each with typed values and
// child records. Both encodings (binary, ASCII) read into and write from it.

#include <cstdint>
#include <string>
#include <vector>

namespace fbxfile {

struct Value {
    // Binary type codes: scalars 'Y' 'C' 'I' 'F' 'D' 'L', text 'S' 'R',
    // arrays 'f' 'd' 'i' 'l' 'b'.
    char type = 'I';
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
    std::vector<double> reals;     // 'f', 'd'
    std::vector<int64_t> integers; // 'i', 'l', 'b'

    static Value Int(int32_t v) { Value x; x.type = 'I'; x.integer = v; return x; }
    static Value Long(int64_t v) { Value x; x.type = 'L'; x.integer = v; return x; }
    static Value Double(double v) { Value x; x.type = 'D'; x.real = v; return x; }
    static Value String(std::string v) { Value x; x.type = 'S'; x.text = std::move(v); return x; }
    static Value DoubleArray(std::vector<double> v) { Value x; x.type = 'd'; x.reals = std::move(v); return x; }
    static Value IntArray(std::vector<int64_t> v) { Value x; x.type = 'i'; x.integers = std::move(v); return x; }

    bool IsArray() const { return type == 'f' || type == 'd' || type == 'i' || type == 'l' || type == 'b'; }
    bool IsString() const { return type == 'S' || type == 'R'; }
    // The scalar as a number; false for text and arrays.
    bool Number(double& out) const;
    bool Integer(int64_t& out) const;
    // The array's elements as numbers; false when this is no array.
    bool Reals(std::vector<double>& out) const;
    // The array's elements as 32-bit integers; false when this is no integer
    // array or an element does not fit.
    bool Ints(std::vector<int>& out) const;
};

struct Record {
    std::string name;
    std::vector<Value> values;
    std::vector<Record> children;

    Record() = default;
    Record(std::string n, std::vector<Value> v = {}) : name(std::move(n)), values(std::move(v)) {}
    Record& Add(Record child) {
        children.push_back(std::move(child));
        return children.back();
    }
    const Record* Child(const std::string& childName) const {
        for (const Record& child : children) {
            if (child.name == childName) return &child;
        }
        return nullptr;
    }
};

// Deepest record nesting either encoding accepts.
inline constexpr int kMaxRecordDepth = 64;

// Memory the decoded tree of one file may take: records, values, text, array
// elements as they are kept (8 bytes each, whatever the stored width) and
// decompression buffers. Charged before each allocation, so forged counts are
// refused before anything large is allocated. 1 GiB holds scenes of tens of
// millions of vertices, far beyond what the converter is given.
inline constexpr uint64_t kMaxDecodedBytes = uint64_t(1) << 30;

class DecodeBudget {
public:
    // False, taking nothing, when the bytes do not fit in what is left.
    bool Take(uint64_t bytes) {
        if (bytes > m_left) return false;
        m_left -= bytes;
        return true;
    }
    static constexpr const char* kRefusal = "the file would take more than 1 GiB of memory to read";

private:
    uint64_t m_left = kMaxDecodedBytes;
};

// Binary: version 7000..7999 (7500 and later with 64-bit record offsets).
// False when the data does not fit the format (offsets or array lengths past 32 bits).
bool EncodeBinaryRecords(const std::vector<Record>& records, uint32_t version, bool compress,
                         std::vector<uint8_t>& out, std::string& error);
bool DecodeBinaryRecords(const uint8_t* data, size_t size, std::vector<Record>& records, uint32_t& version,
                         std::string& error);
bool IsBinary(const uint8_t* data, size_t size);

// ASCII: false when a number cannot be written as text (infinite, not a number).
bool EncodeAsciiRecords(const std::vector<Record>& records, std::string& out, std::string& error);
bool DecodeAsciiRecords(const uint8_t* data, size_t size, std::vector<Record>& records, std::string& error);

}  // namespace fbxfile
