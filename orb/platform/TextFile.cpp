/*
 * Reads, appends to, replaces and removes files through C stdio, turning errno values into
 * platform file errors. Opening goes through one helper, which rejects an empty path and returns
 * an owning handle, so a raised error still closes the file. The writing functions take the handle
 * back and close it themselves, because buffered octets may fail to reach the disk only at that
 * point.
 */
#include "orb/platform/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra::platform {
namespace {

// Drops the result of fclose, which is harmless after reading but would hide a failed flush after
// writing.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void raiseFileError(int err, bool opening, bool forWrite) {
    int32_t number = errDeviceIo;
    switch (err) {
        // Opening for writing creates a missing file, so ENOENT there means that a directory on
        // the way is missing.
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
    // If fopen failed without setting errno, a stale value would pick the wrong error; 0 falls to
    // device I/O.
    errno = 0;
    File f(std::fopen(path.c_str(), mode));
    if (!f) raiseFileError(errno, true, forWrite);
    return f;
}

}  // namespace

void appendToFile(const std::string& path, std::string_view octets) {
    File f = open(path, "ab", true);
    if (std::fwrite(octets.data(), 1, octets.size(), f.get()) != octets.size()) raiseFileError(errno, false, true);
    // Released before closing, so that the raise below cannot close the stream a second time.
    std::FILE* raw = f.release();
    if (std::fclose(raw) != 0) raiseFileError(errno, false, true);
}

std::string readWholeFile(const std::string& path) {
    File f = open(path, "rb", false);
    std::string out;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
    if (std::ferror(f.get())) raiseFileError(errno, false, false);
    return out;
}

std::string readFirstLine(const std::string& path, size_t maxOctets) {
    File f = open(path, "rb", false);
    std::string out;
    // The length is tested before the read, so a maxOctets of 0 returns an empty string without
    // reading an octet.
    for (int c; out.size() < maxOctets && (c = std::fgetc(f.get())) != EOF;) {
        if (c == '\n' || c == '\r') return out;
        out += static_cast<char>(c);
    }
    if (std::ferror(f.get())) raiseFileError(errno, false, false);
    return out;
}

void replaceFile(const std::string& path, std::string_view octets) {
    const std::string temp = path + ".new";
    {
        File f = open(temp, "wb", true);
        const bool written = std::fwrite(octets.data(), 1, octets.size(), f.get()) == octets.size();
        // Saved at once, since the fclose below may overwrite errno; the close's own errno counts
        // only when the write succeeded.
        const int writeErr = errno;
        std::FILE* raw = f.release();
        const bool closed = std::fclose(raw) == 0;
        if (!written || !closed) {
            const int err = written ? errno : writeErr;
            std::remove(temp.c_str());
            raiseFileError(err, false, true);
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // std::remove may change errno, so the rename's error is kept first.
        const int err = errno;
        std::remove(temp.c_str());
        raiseFileError(err, true, true);
    }
}

bool removeFile(const std::string& path) {
    if (path.empty()) raisePlatform(errBadFileName);
    if (std::remove(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    raiseFileError(errno, true, true);
}

}  // namespace zembra::platform
