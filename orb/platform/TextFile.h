#pragma once
// Files, opened and closed per use. A failure raises the platform's file error (53 not found,
// 76 path not found, 75 access, 61 disk full, 57 device I/O); nothing fails silently.

#include <cstddef>
#include <string>
#include <string_view>

namespace zembra::platform {

// Appends the octets to the file, creating it when it does not exist.
void appendToFile(const std::string& path, std::string_view octets);
// The whole file's octets.
std::string readWholeFile(const std::string& path);
// The octets of the file's first line, without its line end (a line feed or a carriage return),
// and at most maxOctets of them: nothing past that is read.
std::string readFirstLine(const std::string& path, size_t maxOctets);
// Replaces the file's content with the octets: they are written to path + ".new" beside it,
// which then takes the file's place, so a failure leaves the old file as it was.
void replaceFile(const std::string& path, std::string_view octets);
// Removes the file; false when there was none.
bool removeFile(const std::string& path);

}  // namespace zembra::platform
