#pragma once
// The text forms of the type library and of the classes' registration (README.md gives their
// grammar). The library writes them; it never reads them back.

#include <string>
#include <string_view>

#include "orb/typelib/TypeLibrary.h"

namespace zembra::typelib {

inline constexpr std::string_view kTypeLibraryFile = "Zembra.typelib";
inline constexpr std::string_view kRegistrationFile = "Zembra.registration";
inline constexpr std::string_view kTypeLibraryHeader = "zembra-typelib 1";
inline constexpr std::string_view kRegistrationHeader = "zembra-registration 1";

// One member as the description writes it, without the indentation and line end:
// "method readString(optional maxLen int32 = 0) string".
std::string memberText(const Member& m);
// The whole description: the library, then each class's interface and class, in order.
std::string typeLibraryText();
// One line per class; server is the path of the module that serves them.
std::string registrationText(std::string_view server);

}  // namespace zembra::typelib
