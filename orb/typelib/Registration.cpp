#include "orb/typelib/Registration.h"

#include "orb/foundation/Handler.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/ModulePath.h"
#include "orb/platform/TextFile.h"
#include "orb/typelib/TypeLibraryText.h"

namespace zembra::typelib {
namespace {

std::string pathIn(const std::string& folder, std::string_view file) {
    if (folder.empty()) platform::raisePlatform(platform::errBadFileName);
    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += file;
    return path;
}

// A file of ours, or none: anything else under the name is not ours to replace or remove.
bool mayReplace(const std::string& path, std::string_view header) {
    std::string first;
    auto failed = failureOf([&] { first = platform::readFirstLine(path, header.size() + 1); });
    if (failed && failed->Number == platform::errFileNotFound) {
        platform::clearCurrentError();
        return true;
    }
    if (failed) platform::raise(*failed);
    return first == header;
}

// The two files in the folder, each refused before either is touched when it is not ours.
struct Files {
    std::string typelib;
    std::string registration;

    explicit Files(const std::string& folder)
        : typelib(pathIn(folder, kTypeLibraryFile)), registration(pathIn(folder, kRegistrationFile)) {
        if (!mayReplace(typelib, kTypeLibraryHeader) || !mayReplace(registration, kRegistrationHeader))
            platform::raisePlatform(platform::errPathFileAccess);
    }
};

}  // namespace

void registerServer(const std::string& folder) {
    labeled("DllRegisterServer", [&] {
        const Files files(folder);
        // The description first: a registration never names a description that is not there.
        platform::replaceFile(files.typelib, typeLibraryText());
        platform::replaceFile(files.registration, registrationText(platform::modulePathOf(
                                                      reinterpret_cast<const void*>(&registerServer))));
    });
}

void unregisterServer(const std::string& folder) {
    labeled("DllUnregisterServer", [&] {
        const Files files(folder);
        platform::removeFile(files.registration);
        platform::removeFile(files.typelib);
    });
}

}  // namespace zembra::typelib
