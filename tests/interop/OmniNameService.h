#pragma once
// omniNames as a fixture: a fresh naming service on a free loopback port, its data in a
// temporary directory, stopped by its pid at the end of the test.

#include <cstdint>
#include <string>

#include "tests/interop/OmniTools.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {

class OmniNameService {
public:
    OmniNameService();

    uint16_t port() const { return port_; }
    const std::string& rootIor() const { return rootIor_; }
    // corbaloc::127.0.0.1:<port>/NameService
    std::string corbaloc() const;

    // Binds a stringified name ("a.ctx/b.obj", no escaped slashes) to ior with omniORB's nameclt,
    // making the contexts on its way; throws std::runtime_error with nameclt's output when that
    // fails.
    void bind(const std::string& name, const std::string& ior);

private:
    void nameclt(const std::vector<std::string>& args, bool mayExist);

    testing::TempDir dir_;
    ChildProcess process_;
    std::string rootIor_;
    uint16_t port_ = 0;
};

}  // namespace zembra::interop
