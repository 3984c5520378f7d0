/*
 * Launches the server, blocks until its ready line arrives and only then reads the IOR file, so a
 * constructed object already holds its port, key and IOR.
 */
#include "tests/interop/EchoServerProcess.h"

#include <fstream>
#include <stdexcept>

namespace zembra::interop {

std::vector<std::string> EchoServerProcess::withIorFile(std::vector<std::string> args) const {
    args.insert(args.end(), {"--ior", dir_.file("echo.ior")});
    return args;
}

// Members initialise in header order: dir_ has to come before process_, whose arguments name a
// file in it.
EchoServerProcess::EchoServerProcess(const std::string& program, std::vector<std::string> args, std::string giop,
                                     ChildProcess::Options options)
    : giop_(std::move(giop)),
      process_(program, withIorFile(std::move(args)), options),
      ready_(process_.waitReady(kPeerTimeout)) {
    std::ifstream in(dir_.file("echo.ior"));
    std::getline(in, ior_);
    if (!ior_.starts_with("IOR:")) throw std::runtime_error(program + " wrote no IOR");
}

std::string EchoServerProcess::corbaloc(const std::string& version) const {
    return "corbaloc::" + version + "@127.0.0.1:" + std::to_string(port()) + "/" + key();
}

}  // namespace zembra::interop
