#pragma once
// Where the code of this library was loaded from.

#include <string>

namespace zembra::platform {

// The path of the loaded file (the shared library, or the program it is linked into) that holds
// the address; "" when the system cannot tell.
std::string modulePathOf(const void* address);

}  // namespace zembra::platform
