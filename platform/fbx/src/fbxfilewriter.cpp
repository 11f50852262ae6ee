/*
 * Encodes a document as binary or ASCII FBX and stores it on disk. Both forms validate, convert to
 * records and encode in memory before the target is opened, so a document that cannot be encoded
 * leaves an existing file as it was.
 */
#include "fbx/fbxfilewriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "documentrecords.h"
#include "record.h"
#include "win32/nativepath.h"

namespace fbxfile {

namespace {

bool WriteAll(const std::string& path, const void* data, size_t size, std::string& error) {
    const std::string native = win32::ToNativePath(path);
    // Opening with "wb" empties an existing file at once; its old content is gone even if the
    // write then fails.
    FILE* file = std::fopen(native.c_str(), "wb");
    if (!file) {
        error = "cannot create \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    struct stat status;
    // Must be asked before fclose, which ends the descriptor.
    const bool regular = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Saved because fclose may overwrite errno before the message is built.
    const int writeErrno = errno;
    // Buffered data may reach the disk only now, so a full disk can show up here although fwrite
    // succeeded.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write \"" + path + "\": " + std::strerror(written ? errno : writeErrno);
        // A cut-short file is removed; a device or pipe is left alone.
        if (regular) std::remove(native.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool EncodeBinary(const Document& document, std::vector<uint8_t>& out, std::string& error,
                  const WriteOptions& options) {
    out.clear();
    // An empty string from Validate means success.
    error = Validate(document);
    if (!error.empty()) return false;
    // Accepts 7000 up to 7999.
    if (options.version < 7000 || options.version >= 8000) {
        error = "cannot write binary FBX version " + std::to_string(options.version);
        return false;
    }
    return EncodeBinaryRecords(ToRecords(document, true, options.version), options.version, options.compressArrays, out,
                               error);
}

bool EncodeAscii(const Document& document, std::string& out, std::string& error) {
    out.clear();
    error = Validate(document);
    if (!error.empty()) return false;
    // Uses the default version 7400; text left by a failed encoding is discarded.
    if (!EncodeAsciiRecords(ToRecords(document, false), out, error)) {
        out.clear();
        return false;
    }
    return true;
}

bool WriteBinaryFile(const Document& document, const std::string& path, std::string& error,
                     const WriteOptions& options) {
    std::vector<uint8_t> bytes;
    return EncodeBinary(document, bytes, error, options) && WriteAll(path, bytes.data(), bytes.size(), error);
}

bool WriteAsciiFile(const Document& document, const std::string& path, std::string& error) {
    std::string text;
    return EncodeAscii(document, text, error) && WriteAll(path, text.data(), text.size(), error);
}

}  // namespace fbxfile
