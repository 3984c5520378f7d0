/*
 * Appends to and reads files through C stdio in binary mode, so octets pass unchanged. Each
 * function gets its file from open, whose owning pointer closes it on every way out, and a failed
 * open, read, write or close ends in raiseFileError, which turns errno into a platform error
 * number.
 */
#include "orb/platform/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra::platform {
namespace {

struct FileCloser {
    // The result of the close is dropped here, which loses nothing after a read; appendToFile
    // closes its file itself to see it.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void raiseFileError(int err, bool opening, bool forWrite) {
    int32_t number = errDeviceIo;
    switch (err) {
        // Opening for append creates a missing file, so ENOENT then means that a directory of the
        // path is missing: 76 instead of 53.
        case ENOENT: number = (opening && !forWrite) ? errFileNotFound : errPathNotFound; break;
        case ENOTDIR: number = errPathNotFound; break;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: number = errPathFileAccess; break;
        case ENOSPC:
        case EDQUOT: number = errDiskFull; break;
        case ENAMETOOLONG: number = errBadFileName; break;
        default: break;
    }
    raisePlatform(number);
}

File open(const std::string& path, const char* mode, bool forWrite) {
    if (path.empty()) raisePlatform(errBadFileName);
    // If fopen fails without setting errno, the 0 maps to device I/O and not to a leftover error.
    errno = 0;
    File f(std::fopen(path.c_str(), mode));
    if (!f) raiseFileError(errno, true, forWrite);
    return f;
}

}  // namespace

void appendToFile(const std::string& path, std::string_view octets) {
    File f = open(path, "ab", true);
    if (std::fwrite(octets.data(), 1, octets.size(), f.get()) != octets.size()) raiseFileError(errno, false, true);
    // Buffered octets may reach the disk only in fclose, so a full disk can show up there.
    // Releasing first keeps the deleter from closing the file a second time.
    std::FILE* raw = f.release();
    if (std::fclose(raw) != 0) raiseFileError(errno, false, true);
}

std::string readWholeFile(const std::string& path) {
    File f = open(path, "rb", false);
    std::string out;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
    // A count of 0 means end of file or an error; only ferror tells them apart.
    if (std::ferror(f.get())) raiseFileError(errno, false, false);
    return out;
}

std::string readFirstLine(const std::string& path, size_t maxOctets) {
    File f = open(path, "rb", false);
    std::string out;
    // The size is tested before fgetc, so a maxOctets of 0 gives an empty string from a file that
    // opens. c is an int so that octet 0xFF differs from EOF.
    for (int c; out.size() < maxOctets && (c = std::fgetc(f.get())) != EOF;) {
        if (c == '\n' || c == '\r') return out;
        out += static_cast<char>(c);
    }
    if (std::ferror(f.get())) raiseFileError(errno, false, false);
    return out;
}

}  // namespace zembra::platform
