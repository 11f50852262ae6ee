/*
 * Converts hulls to and from a little-endian binary layout: a hull count, then per hull the name
 * length, name, point count, triangle count, points and triangles. Parsing checks each count
 * against the bytes that are left before it allocates, and m_hulls is filled only when the whole
 * input was accepted. Any failure leaves m_hulls empty. Serialize writes the same layout, so its
 * output can be parsed back.
 */
#include "shapefile.h"

#include <cstdio>
#include <cstring>

#include "fileio.h"
#include "wholefile.h"

namespace KPHY {

namespace {

// Sequential little-endian reads that never pass the end of the bytes.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Cannot wrap around, because each read checks the remaining bytes before it moves the offset.
    size_t Remaining() const { return m_size - m_offset; }

    bool ReadU32(uint32_t& value) {
        if (Remaining() < 4) return false;
        const uint8_t* p = m_data + m_offset;
        value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_offset += 4;
        return true;
    }
    bool ReadI32(int32_t& value) {
        uint32_t u;
        if (!ReadU32(u)) return false;
        // Copies the bits, so values with the top bit set become negative numbers.
        std::memcpy(&value, &u, 4);
        return true;
    }
    bool ReadF32(float& value) {
        uint32_t u;
        if (!ReadU32(u)) return false;
        std::memcpy(&value, &u, 4);
        return true;
    }
    bool ReadText(size_t length, std::string& text) {
        if (Remaining() < length) return false;
        text.assign(reinterpret_cast<const char*>(m_data + m_offset), length);
        m_offset += length;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 24));
}

void PutF32(std::vector<uint8_t>& out, float value) {
    uint32_t u;
    std::memcpy(&u, &value, 4);
    PutU32(out, u);
}

// Returns false so that callers can report and leave in one statement. A null error drops the
// reason.
bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Counts above this would be negative as signed 32-bit values.
constexpr uint32_t MAX_COUNT = 0x7fffffffu;
// Four floats of 4 bytes each.
constexpr size_t POINT_BYTES = 16;
// Three 32-bit indices.
constexpr size_t TRIANGLE_BYTES = 12;
// Name length, point count and triangle count of an empty-named hull.
constexpr size_t MIN_HULL_BYTES = 12;

// On failure the hull may be partly filled, so the caller has to discard it.
bool ParseHull(ByteReader& in, ShapeFile::Hull& hull, std::string* error) {
    uint32_t nameLength, pointCount, triangleCount;
    if (!in.ReadU32(nameLength)) return Fail(error, "hull name length past the end");
    // With this check passed, ReadText cannot fail and its result needs no test.
    if (nameLength > MAX_COUNT || nameLength > in.Remaining())
        return Fail(error, "hull name runs past the end");
    in.ReadText(nameLength, hull.m_name);
    if (!in.ReadU32(pointCount) || !in.ReadU32(triangleCount))
        return Fail(error, "hull counts past the end");
    if (pointCount > MAX_COUNT || triangleCount > MAX_COUNT)
        return Fail(error, "negative point or triangle count");
    if (pointCount == 0) return Fail(error, "hull without points");
    // Summed in 64 bits, since the largest counts give about 6e10 bytes. A hull of 8 points and 12
    // triangles needs 128 + 144 = 272. Once this fits, the point and index reads below cannot run
    // out of bytes.
    const uint64_t needed = uint64_t(pointCount) * POINT_BYTES + uint64_t(triangleCount) * TRIANGLE_BYTES;
    if (needed > in.Remaining()) return Fail(error, "hull points or triangles run past the end");

    hull.m_points.resize(pointCount);
    for (KMAT::Vector4& p : hull.m_points) {
        in.ReadF32(p.x);
        in.ReadF32(p.y);
        in.ReadF32(p.z);
        in.ReadF32(p.w);
    }
    hull.m_triangles.resize(triangleCount);
    for (ShapeTriangle& t : hull.m_triangles) {
        for (int32_t& index : t) {
            in.ReadI32(index);
            // ShapeMesh::Finalize uses these indices to address its arrays without checking them,
            // so bad ones must be stopped here.
            if (index < 0 || uint32_t(index) >= pointCount)
                return Fail(error, "triangle index outside the hull's points");
        }
    }
    return true;
}

}  // namespace

// Null data is fine with size 0, because the first read fails before touching the pointer. Bytes
// after the last hull are ignored.
bool ShapeFile::Parse(const uint8_t* data, size_t size, std::string* error) {
    m_hulls.clear();
    ByteReader in(data, size);
    uint32_t hullCount;
    if (!in.ReadU32(hullCount)) return Fail(error, "no hull count");
    if (hullCount > MAX_COUNT) return Fail(error, "negative hull count");
    // Keeps a bad count from causing a huge allocation: 3 hulls need at least 36 bytes after the
    // count.
    if (uint64_t(hullCount) * MIN_HULL_BYTES > in.Remaining())
        return Fail(error, "hull count larger than the file holds");

    // Parsed into a local vector so that a failure halfway leaves no partial hulls in m_hulls.
    std::vector<Hull> hulls(hullCount);
    for (Hull& hull : hulls) {
        if (!ParseHull(in, hull, error)) return false;
    }
    m_hulls = std::move(hulls);
    return true;
}

std::vector<uint8_t> ShapeFile::Serialize() const {
    // Starts with the 4 bytes of the hull count and adds up the exact output size, so the buffer
    // is allocated once.
    size_t total = 4;
    for (const Hull& hull : m_hulls)
        total += MIN_HULL_BYTES + hull.m_name.size() + POINT_BYTES * hull.m_points.size() +
                 TRIANGLE_BYTES * hull.m_triangles.size();
    std::vector<uint8_t> out;
    out.reserve(total);
    PutU32(out, uint32_t(m_hulls.size()));
    for (const Hull& hull : m_hulls) {
        PutU32(out, uint32_t(hull.m_name.size()));
        out.insert(out.end(), hull.m_name.begin(), hull.m_name.end());
        PutU32(out, uint32_t(hull.m_points.size()));
        PutU32(out, uint32_t(hull.m_triangles.size()));
        for (const KMAT::Vector4& p : hull.m_points) {
            PutF32(out, p.x);
            PutF32(out, p.y);
            PutF32(out, p.z);
            PutF32(out, p.w);
        }
        for (const ShapeTriangle& t : hull.m_triangles)
            for (int32_t index : t) PutU32(out, uint32_t(index));
    }
    return out;
}

// Finds the length by seeking to the end, then reads it all in one go. After a failed read the
// buffer may hold incomplete data, so it must not be used when this returns false.
bool ShapeFile::ReadBytes(const KUTL::Path& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = OpenFile(path, "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long length = ok ? std::ftell(file) : -1;
    ok = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        // resize keeps the capacity, so a reused buffer never shrinks
        bytes.resize(size_t(length));
        // An empty file counts as success without a read, as data() may be null then.
        ok = length == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

bool ShapeFile::Read(const KUTL::Path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadBytes(path, bytes)) {
        // Leaves the object empty, just as a failed Parse does.
        m_hulls.clear();
        return Fail(error, "cannot read the file");
    }
    return Parse(bytes.data(), bytes.size(), error);
}

bool ShapeFile::Write(const KUTL::Path& path) const {
    const std::vector<uint8_t> bytes = Serialize();
    return KUTL::WriteWholeFile(path.GetFullPath(), bytes.data(), bytes.size());
}

// The folder is cut off before the dot is searched, so dots in folder names do not matter. Only
// the last extension goes: "a/crate.v2.bin" gives "crate.v2".
std::string ShapeFile::GroupName(const KUTL::Path& path) {
    const std::string& text = path.m_path;
    const size_t slash = text.find_last_of("\\/");
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace KPHY
