/*
 * Finds the loaded file holding an address by asking the dynamic linker through dladdr.
 */
#include "orb/platform/ModulePath.h"

#include <dlfcn.h>

namespace zembra::platform {

std::string modulePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

}  // namespace zembra::platform
