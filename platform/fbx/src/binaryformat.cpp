/*
 * Converts between a tree of records and the bytes of a binary FBX file. EncodeBinaryRecords
 * drives a Writer that appends to one output buffer, goes back to fill in sizes once they are
 * known, and is followed by the footer. DecodeBinaryRecords checks the header and drives a Reader
 * that walks the bytes recursively, testing lengths and a shared decode budget before it
 * allocates. From version 7500 on, the three numbers that open a record take 8 bytes instead of 4,
 * and both classes are told so at construction. A failure leaves the output container empty and a
 * reason in the error string.
 */
#include <zlib.h>

#include <cstring>

#include "record.h"

namespace fbxfile {

namespace {

constexpr char kMagic[] = "Kaydara FBX Binary  ";  // 20 characters and its terminator
constexpr size_t kHeaderSize = 27;                 // magic, 0x1A 0x00, version
// zlib cannot expand data by more than about 1032 to 1; a declared size past
// that is a lie, whatever the stream holds.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint8_t kFooter[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                 0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};

// Bytes per array element as stored in the file, not in memory, where elements are widened. A type
// that is not an array gives 0.
size_t ElementSize(char type) {
    switch (type) {
        case 'b': return 1;
        case 'f': case 'i': return 4;
        case 'd': case 'l': return 8;
        default: return 0;
    }
}

// ---- writing ----

class Writer {
public:
    Writer(std::vector<uint8_t>& out, bool wide, bool compress) : m_out(out), m_wide(wide), m_compress(compress) {}

    void U8(uint8_t v) { m_out.push_back(v); }
    // Copies the bytes in the machine's own order, which matches the format's little-endian layout
    // on little-endian machines. The reader's memcpy calls rest on the same condition.
    void U32(uint32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void Raw(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }
    // In narrow files the value is cut to 32 bits without a test here; EncodeBinaryRecords catches
    // that at the end by looking at the total size.
    void Offset(uint64_t v) { m_wide ? U64(v) : U32(static_cast<uint32_t>(v)); }
    // Overwrites a number written earlier by Offset. It takes an index rather than a pointer
    // because the buffer may have been reallocated since.
    void PatchOffset(size_t at, uint64_t v) {
        if (m_wide) {
            std::memcpy(&m_out[at], &v, 8);
        } else {
            const uint32_t narrow = static_cast<uint32_t>(v);
            std::memcpy(&m_out[at], &narrow, 4);
        }
    }
    // Three zero offsets and a zero name length: 3 * 8 + 1 = 25 bytes when wide, 3 * 4 + 1 = 13
    // when narrow.
    void NullRecord() { m_out.insert(m_out.end(), m_wide ? 25 : 13, 0); }

    // Set instead of stopping, so the walk over the tree needs no error path. EncodeBinaryRecords
    // must test it after the last record and discard the output.
    bool m_tooLarge = false;  // an array or string longer than 32 bits can count

    void Record(const fbxfile::Record& record) {
        const size_t start = m_out.size();
        const size_t width = m_wide ? 8 : 4;
        // The end offset and the property list length are not known yet, so zeros hold their
        // places until they are patched below. The value count between them is final at once.
        Offset(0);
        Offset(record.values.size());
        Offset(0);
        // The length is stored in one byte, so a name of 300 characters keeps its first 255.
        const size_t nameLength = std::min<size_t>(record.name.size(), 255);
        U8(static_cast<uint8_t>(nameLength));
        Raw(record.name.data(), nameLength);
        const size_t propertiesStart = m_out.size();
        for (const Value& value : record.values) Property(value);
        // The length field is the third number: for a wide record starting at byte 27 it lies at
        // 27 + 2 * 8 = 43. It must be patched before the children are written, or their bytes
        // would be counted too.
        PatchOffset(start + 2 * width, m_out.size() - propertiesStart);
        // A null record closes a list of children. It is also written for a record with neither
        // values nor children, while a leaf with values ends right after its last property.
        if (!record.children.empty() || record.values.empty()) {
            for (const fbxfile::Record& child : record.children) Record(child);
            NullRecord();
        }
        // The end is a position counted from the start of the buffer, so it is right only if the
        // buffer began empty and holds the whole file.
        PatchOffset(start, m_out.size());
    }

private:
    void Property(const Value& value) {
        U8(static_cast<uint8_t>(value.type));
        switch (value.type) {
            case 'Y': { const int16_t v = static_cast<int16_t>(value.integer); Raw(&v, 2); break; }
            case 'C': U8(value.integer ? 1 : 0); break;
            case 'I': { const int32_t v = static_cast<int32_t>(value.integer); Raw(&v, 4); break; }
            case 'L': { const int64_t v = value.integer; Raw(&v, 8); break; }
            case 'F': { const float v = static_cast<float>(value.real); Raw(&v, 4); break; }
            case 'D': Raw(&value.real, 8); break;
            case 'S': case 'R':
                if (value.text.size() > UINT32_MAX) {
                    m_tooLarge = true;
                    // A zero length keeps the record well formed while the flag marks the whole
                    // output as unusable.
                    U32(0);
                    break;
                }
                U32(static_cast<uint32_t>(value.text.size()));
                Raw(value.text.data(), value.text.size());
                break;
            default: Array(value); break;
        }
    }

    void Array(const Value& value) {
        const bool real = value.type == 'f' || value.type == 'd';
        const size_t count = real ? value.reals.size() : value.integers.size();
        // Count and byte length are both stored in 32 bits. An array of 'd' values thus stops
        // fitting at 536870912 elements, as 8 times that is 4294967296.
        if (count * ElementSize(value.type) > UINT32_MAX) {
            m_tooLarge = true;
            U32(0), U32(0), U32(0);
            return;
        }
        std::vector<uint8_t> raw(count * ElementSize(value.type));
        // The tag argument serves only for its type, which selects the stored width; the source
        // elements are cast to it one by one.
        auto fill = [&raw](const auto& source, auto tag) {
            for (size_t i = 0; i < source.size(); ++i) {
                const decltype(tag) v = static_cast<decltype(tag)>(source[i]);
                std::memcpy(raw.data() + i * sizeof(v), &v, sizeof(v));
            }
        };
        switch (value.type) {
            case 'f': fill(value.reals, float()); break;
            case 'd': fill(value.reals, double()); break;
            case 'i': fill(value.integers, int32_t()); break;
            case 'l': fill(value.integers, int64_t()); break;
            case 'b': fill(value.integers, uint8_t()); break;
        }
        U32(static_cast<uint32_t>(count));
        // Short arrays stay plain: 16 doubles make 128 bytes and are tried, 15 make 120 and are
        // not.
        if (m_compress && raw.size() >= 128) {
            // compressBound gives the worst case, so the buffer cannot be too small. compress2
            // then replaces packedSize with the real length, which is what gets written.
            uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
            std::vector<uint8_t> packed(packedSize);
            if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) ==
                    Z_OK &&
                packedSize < raw.size()) {
                U32(1);
                U32(static_cast<uint32_t>(packedSize));
                Raw(packed.data(), packedSize);
                return;
            }
        }
        // Encoding 0, plain data. This is also the way out when compression fails or does not make
        // the data smaller.
        U32(0);
        U32(static_cast<uint32_t>(raw.size()));
        Raw(raw.data(), raw.size());
    }

    std::vector<uint8_t>& m_out;
    bool m_wide;
    bool m_compress;
};

// ---- reading ----

class Reader {
public:
    // Every read is bounded by the limits the records give, checked against the size first.
    Reader(const uint8_t* data, bool wide) : m_data(data), m_wide(wide) {}

    // Holds the first failure, and means something only after Record has returned false.
    std::string m_error;

    // One record starting at pos and ending no later than limit. A null record
    // (all zero) sets isNull.
    bool Record(size_t& pos, size_t limit, fbxfile::Record& out, bool& isNull, int depth) {
        isNull = false;
        const size_t headerSize = m_wide ? 25 : 13;
        // Needs pos <= limit, since the subtraction is unsigned. The callers keep to that: a
        // finished record leaves pos at its own end, which was checked against the limit.
        if (limit - pos < headerSize) return Fail(pos, "record header runs past its end");
        const uint64_t end = Offset(pos), count = Offset(pos), propertiesLength = Offset(pos);
        const uint8_t nameLength = m_data[pos++];
        // Tested before the depth, so that the null record closing the children of a record at the
        // greatest allowed depth is still accepted.
        if (end == 0 && count == 0 && propertiesLength == 0 && nameLength == 0) {
            isNull = true;
            return true;
        }
        if (depth > kMaxRecordDepth) return Fail(pos, "records nested too deeply");
        // pos is already past the header here, so a record cannot claim to end inside it. That
        // also means a record always moves pos forward.
        if (end > limit || end < pos) return Fail(pos, "record end offset out of range");
        if (end - pos < nameLength) return Fail(pos, "record name runs past the record");
        if (!m_budget.Take(sizeof(fbxfile::Record) + nameLength)) return Fail(pos, DecodeBudget::kRefusal);
        out.name.assign(reinterpret_cast<const char*>(m_data + pos), nameLength);
        pos += nameLength;
        if (propertiesLength > end - pos) return Fail(pos, "property list of \"" + out.name + "\" runs past the record");
        const size_t propertiesEnd = pos + propertiesLength;
        // A property takes at least its type byte, so 5 properties cannot fit in 4 bytes. This
        // keeps the resize below in proportion to the input.
        if (count > propertiesLength) return Fail(pos, "more properties than bytes in \"" + out.name + "\"");
        if (!m_budget.Take(count * sizeof(Value))) return Fail(pos, DecodeBudget::kRefusal);
        out.values.resize(count);
        for (Value& value : out.values) {
            if (!Property(pos, propertiesEnd, value)) return false;
        }
        // The count and the byte length must agree exactly; properties that stop short of the
        // list's end are refused like those that run over it.
        if (pos != propertiesEnd) return Fail(pos, "property list of \"" + out.name + "\" has the wrong length");
        // Children are read until a null record or until the end is reached exactly, so a missing
        // null record is accepted. Bytes left after a null record are caught by the check after
        // the loop.
        while (pos < end) {
            fbxfile::Record child;
            bool childNull = false;
            if (!Record(pos, end, child, childNull, depth + 1)) return false;
            if (childNull) break;
            out.children.push_back(std::move(child));
        }
        if (pos != end) return Fail(pos, "children of \"" + out.name + "\" do not fill the record");
        return true;
    }

private:
    bool Fail(size_t pos, const std::string& what) {
        // Callers pass false straight up, and a message already set is kept, so the report names
        // the byte where the trouble was first seen.
        if (m_error.empty()) m_error = "damaged FBX file at byte " + std::to_string(pos) + ": " + what;
        return false;
    }
    uint64_t Offset(size_t& pos) { return m_wide ? U64(pos) : U32(pos); }
    // This and the other small readers do no bounds check; the caller must have made sure that
    // enough bytes remain. memcpy is used because values in the file need not be aligned.
    uint32_t U32(size_t& pos) {
        uint32_t v;
        std::memcpy(&v, m_data + pos, 4);
        pos += 4;
        return v;
    }
    uint64_t U64(size_t& pos) {
        uint64_t v;
        std::memcpy(&v, m_data + pos, 8);
        pos += 8;
        return v;
    }
    template <class T>
    T Scalar(size_t& pos) {
        T v;
        std::memcpy(&v, m_data + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }

    bool Property(size_t& pos, size_t end, Value& value) {
        if (pos >= end) return Fail(pos, "property runs past its list");
        value.type = static_cast<char>(m_data[pos++]);
        const size_t left = end - pos;
        // A case that finds too few bytes breaks out to the shared failure after the switch, while
        // a case that succeeds returns directly.
        switch (value.type) {
            case 'Y': if (left < 2) break; value.integer = Scalar<int16_t>(pos); return true;
            case 'C': if (left < 1) break; value.integer = m_data[pos++]; return true;
            case 'I': if (left < 4) break; value.integer = Scalar<int32_t>(pos); return true;
            case 'L': if (left < 8) break; value.integer = Scalar<int64_t>(pos); return true;
            case 'F': if (left < 4) break; value.real = Scalar<float>(pos); return true;
            case 'D': if (left < 8) break; value.real = Scalar<double>(pos); return true;
            case 'S': case 'R': {
                if (left < 4) break;
                const uint32_t length = U32(pos);
                if (length > end - pos) return Fail(pos, "string runs past its property list");
                if (!m_budget.Take(length)) return Fail(pos, DecodeBudget::kRefusal);
                value.text.assign(reinterpret_cast<const char*>(m_data + pos), length);
                pos += length;
                return true;
            }
            case 'f': case 'd': case 'i': case 'l': case 'b': return Array(pos, end, value);
            default: return Fail(pos - 1, std::string("unknown property type ") + std::to_string(int(uint8_t(value.type))));
        }
        return Fail(pos, "property runs past its list");
    }

    bool Array(size_t& pos, size_t end, Value& value) {
        if (end - pos < 12) return Fail(pos, "array header runs past its property list");
        // The three fields are read in the order they are declared, which is their order in the
        // file.
        const uint32_t count = U32(pos), encoding = U32(pos), storedLength = U32(pos);
        const uint64_t rawLength = uint64_t(count) * ElementSize(value.type);
        if (storedLength > end - pos) return Fail(pos, "array data runs past its property list");
        // Kept as 8-byte elements, and inflated first when compressed.
        const uint64_t decoded = uint64_t(count) * sizeof(int64_t) + (encoding == 1 ? rawLength : 0);
        // Three 'i' elements cost 24 bytes plain, and 24 + 12 = 36 compressed, because the
        // inflated copy exists alongside the result.
        if (!m_budget.Take(decoded)) return Fail(pos, DecodeBudget::kRefusal);
        std::vector<uint8_t> inflated;
        const uint8_t* raw = m_data + pos;
        if (encoding == 0) {
            if (storedLength != rawLength) return Fail(pos, "array length does not match its element count");
        } else if (encoding == 1) {
            // Checked before the resize: 10 stored bytes may claim at most 10 * 1032 + 64 = 10384
            // bytes.
            if (rawLength > uint64_t(storedLength) * kMaxInflateRatio + 64) {
                return Fail(pos, "compressed array claims more data than it can hold");
            }
            inflated.resize(rawLength);
            z_stream stream{};
            if (inflateInit(&stream) != Z_OK) return Fail(pos, "cannot start decompression");
            stream.next_in = const_cast<Bytef*>(m_data + pos);
            stream.avail_in = storedLength;
            stream.next_out = inflated.data();
            stream.avail_out = static_cast<uInt>(rawLength);
            // Z_FINISH asks for the whole stream in one call, which works because the output
            // buffer has the full expected size.
            const int status = inflate(&stream, Z_FINISH);
            const uint64_t produced = stream.total_out;
            // Comes before the check so that zlib's state is released on failure as well; the byte
            // total is therefore copied out first.
            inflateEnd(&stream);
            if (status != Z_STREAM_END || produced != rawLength) {
                return Fail(pos, "compressed array is damaged or has the wrong length");
            }
            raw = inflated.data();
        } else {
            return Fail(pos, "unknown array encoding " + std::to_string(encoding));
        }
        // Advances by the stored length, not the decoded one, so the next property starts in the
        // right place for both encodings.
        pos += storedLength;
        // The lambda copies the pointer, so it has to be created after raw has been switched to
        // the inflated data.
        auto read = [raw](size_t i, auto tag) {
            decltype(tag) v;
            std::memcpy(&v, raw + i * sizeof(v), sizeof(v));
            return v;
        };
        switch (value.type) {
            case 'f': value.reals.resize(count); for (size_t i = 0; i < count; ++i) value.reals[i] = read(i, float()); break;
            case 'd': value.reals.resize(count); for (size_t i = 0; i < count; ++i) value.reals[i] = read(i, double()); break;
            case 'i': value.integers.resize(count); for (size_t i = 0; i < count; ++i) value.integers[i] = read(i, int32_t()); break;
            case 'l': value.integers.resize(count); for (size_t i = 0; i < count; ++i) value.integers[i] = read(i, int64_t()); break;
            case 'b': value.integers.resize(count); for (size_t i = 0; i < count; ++i) value.integers[i] = raw[i]; break;
        }
        return true;
    }

    const uint8_t* m_data;
    bool m_wide;
    DecodeBudget m_budget;
};

}  // namespace

// The size is tested first so that a shorter buffer is not read past its end. The two bytes after
// the magic are not compared.
bool IsBinary(const uint8_t* data, size_t size) {
    return size >= sizeof(kMagic) && std::memcmp(data, kMagic, sizeof(kMagic)) == 0;
}

bool EncodeBinaryRecords(const std::vector<Record>& records, uint32_t version, bool compress,
                         std::vector<uint8_t>& out, std::string& error) {
    // Must happen before any writing, as record end offsets are positions in this buffer.
    out.clear();
    Writer writer(out, version >= 7500, compress);
    writer.Raw(kMagic, sizeof(kMagic));
    writer.U8(0x1a);
    writer.U8(0x00);
    writer.U32(version);
    for (const Record& record : records) writer.Record(record);
    writer.NullRecord();
    // Footer: an id, padding to 16 bytes, the version and the closing magic.
    static const uint8_t kFooterId[16] = {0xfa, 0xbc, 0xab, 0x09, 0xd0, 0xc8, 0xd4, 0x66,
                                          0xb1, 0x76, 0xfb, 0x83, 0x1c, 0xf7, 0x26, 0x7e};
    writer.Raw(kFooterId, 16);
    // At 100 bytes, 100 % 16 is 4 and 12 zeros follow. At 96 bytes the formula gives 0, and the
    // next line then writes a full 16 instead.
    const size_t padding = (16 - out.size() % 16) % 16;
    out.insert(out.end(), padding == 0 ? 16 : padding, 0);
    writer.U32(0);
    writer.U32(version);
    out.insert(out.end(), 120, 0);
    writer.Raw(kFooter, 16);
    // Narrow offsets have been cut to 32 bits while writing, so the total size decides here
    // whether they were all still exact.
    if (writer.m_tooLarge || (version < 7500 && out.size() > UINT32_MAX)) {
        out.clear();
        error = "the scene is too large for a binary FBX " + std::to_string(version) + " file";
        return false;
    }
    return true;
}

bool DecodeBinaryRecords(const uint8_t* data, size_t size, std::vector<Record>& records, uint32_t& version,
                         std::string& error) {
    records.clear();
    if (!IsBinary(data, size) || size < kHeaderSize) {
        error = "not a binary FBX file";
        return false;
    }
    // The version follows 21 bytes of magic and 2 fixed bytes. It is stored before the range
    // check, so the caller sees it even when it is refused.
    std::memcpy(&version, data + 23, 4);
    if (version < 7000 || version >= 8000) {
        error = "unsupported binary FBX version " + std::to_string(version);
        return false;
    }
    Reader reader(data, version >= 7500);
    size_t pos = kHeaderSize;
    // Ends at the top-level null record, and what follows it is not examined. Data that runs out
    // before that record is an error, not a normal end.
    for (;;) {
        Record record;
        bool isNull = false;
        if (!reader.Record(pos, size, record, isNull, 1)) {
            error = reader.m_error;
            records.clear();
            return false;
        }
        if (isNull) break;
        records.push_back(std::move(record));
    }
    return true;
}

}  // namespace fbxfile
