// Our example echo server fails loudly when it cannot write its IOR file: a message on standard
// error and a non-zero exit, before it prints its ready line.

#include <gtest/gtest.h>

#include <string>

#include "tests/interop/OmniTools.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {
namespace {

TEST(EchoServerIorFile, AnUnwritableFileEndsTheServer) {
    testing::TempDir dir;
    const std::string file = dir.file("missing") + "/echo.ior";  // in a directory that is not there
    const auto run = ChildProcess::run(ZembraPrograms::echoServer, {"--port", "0", "--ior", file, "--seconds", "20"},
                                       kPeerTimeout, {.mergeStderr = true});
    EXPECT_EQ(run.status, 1) << run.output();
    EXPECT_NE(run.output().find("echo_server: cannot write the IOR to " + file), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("ready port="), std::string::npos) << run.output();
}

}  // namespace
}  // namespace zembra::interop
