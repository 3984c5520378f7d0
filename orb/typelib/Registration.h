#pragma once
// DllRegisterServer and DllUnregisterServer in C++: the registration and the description written
// into, and removed from, a folder the caller names. Nothing is written anywhere else.

#include <string>

namespace zembra::typelib {

// Writes Zembra.registration and Zembra.typelib into the folder, which must exist, replacing
// earlier ones. Label "DllRegisterServer".
void registerServer(const std::string& folder);
// Removes the two files; one that is not there is no failure. A file of that name that the
// library did not write is left alone and refused with the path/file access error 75.
// Label "DllUnregisterServer".
void unregisterServer(const std::string& folder);

}  // namespace zembra::typelib
