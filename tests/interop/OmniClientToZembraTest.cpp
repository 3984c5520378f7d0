// omniORB's client against our example echo server: every operation at GIOP 1.0, 1.1 and 1.2,
// through the server's stringified IOR and through a corbaloc URL; the IOR as catior reads it; a
// large payload under GIOP 1.1, which omniORB fragments and we refuse; a clean stop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interop/EchoCases.h"
#include "tests/interop/OmniTools.h"
#include "tests/interop/ZembraEchoServer.h"

namespace zembra::interop {
namespace {

using namespace std::chrono_literals;

ZembraEchoServer::Options serverOptions(std::string giop, std::string key = "Echo", std::vector<std::string> extra = {}) {
    ZembraEchoServer::Options o;
    o.giop = std::move(giop);
    o.key = std::move(key);
    o.extra = std::move(extra);
    return o;
}

class OmniClientToZembra : public ::testing::TestWithParam<VersionCase> {};

// Each line is "ok" or a skip the peer names (it sends wide strings under GIOP 1.2 only, to a
// reference that names a wchar code set). Not called under GIOP 1.1: the large octet sequence
// (its own test below).
TEST_P(OmniClientToZembra, EveryOperationAnswered) {
    const VersionCase& c = GetParam();
    ZembraEchoServer server(serverOptions(c.giop));
    const std::string skip = c.giop == "1.1" ? "echoOctetsLarge" : "";
    const ChildProcess::Finished run =
        runEchoClient(c.viaCorbaloc ? server.corbaloc() : server.ior(), {"--giop", c.giop, "--skip", skip});
    ASSERT_EQ(run.status, 0) << run.output();
    const bool wide = c.giop == "1.2" && !c.viaCorbaloc;
    EXPECT_EQ(clientLine(run, "echoWString").starts_with("echoWString: ok "), wide) << run.output();
    EXPECT_EQ(clientLine(run, "self"), "self: ok add=3");
    EXPECT_EQ(clientLine(run, "fail"), "fail: ok Oops code=42 why=\"fail(42)\"");
    EXPECT_EQ(clientLine(run, "failSystem"), "failSystem: ok BAD_PARAM minor=7 completed=NO");
    EXPECT_EQ(clientLine(run, "echoAny"), "echoAny: ok Point{x=1, y=2, label=\"any\"}");
    EXPECT_EQ(run.lines.size(), c.giop == "1.1" ? 13u : 14u) << run.output();
    EXPECT_TRUE(server.process().running());
}

INSTANTIATE_TEST_SUITE_P(Versions, OmniClientToZembra, ::testing::ValuesIn(kVersionCases), versionCaseName);

// omniORB sends a GIOP 1.1 message above 8192 octets in fragments, which GIOP 1.1 cannot name
// a request for: the call fails clearly, and the server goes on serving.
TEST(OmniClientToZembraTest, LargeMessageUnderGiop11IsRefused) {
    ZembraEchoServer server(serverOptions("1.1"));
    const ChildProcess::Finished run = runEchoClient(server.ior(), {"--giop", "1.1", "--only", "echoOctetsLarge,add"});
    EXPECT_EQ(run.status, 1) << run.output();
    EXPECT_TRUE(clientLine(run, "echoOctetsLarge").starts_with("echoOctetsLarge: FAIL COMM_FAILURE")) << run.output();
    EXPECT_EQ(clientLine(run, "add"), "add: ok 42") << run.output();
}

// omniORB's Any of a Point through our server's echo and back.
TEST(OmniClientToZembraTest, AnyComesBack) {
    ZembraEchoServer server;
    const ChildProcess::Finished run = runEchoClient(server.ior(), {"--only", "echoAny"});
    EXPECT_EQ(run.status, 0) << run.output();
    EXPECT_EQ(clientLine(run, "echoAny"), "echoAny: ok Point{x=1, y=2, label=\"any\"}");
}

class CatiorReadsOurIor : public ::testing::TestWithParam<std::string> {};

TEST_P(CatiorReadsOurIor, OneProfile) {
    ZembraEchoServer server(serverOptions(GetParam(), "Echo/Key-1"));
    const auto decoded = catior(server.ior());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->typeId, "IDL:Demo/Echo:1.0");
    ASSERT_EQ(decoded->profiles.size(), 1u);
    const IiopProfile& p = decoded->profiles.front();
    EXPECT_EQ(p.version, GetParam());
    EXPECT_EQ(p.host, "127.0.0.1");
    EXPECT_EQ(p.port, server.port());
    EXPECT_EQ(p.key, "Echo/Key-1");
}

INSTANTIATE_TEST_SUITE_P(Versions, CatiorReadsOurIor, ::testing::Values("1.0", "1.1", "1.2"),
                         [](const auto& info) {
                             std::string v = info.param;
                             v.erase(v.find('.'), 1);
                             return "Giop" + v;
                         });

// SIGTERM and the end of --seconds both shut the ORB down and end the program with status 0.
TEST(OmniClientToZembraTest, StopsCleanly) {
    ZembraEchoServer byTerm;
    EXPECT_EQ(runEchoClient(byTerm.ior(), {"--only", "add"}).status, 0);
    EXPECT_EQ(byTerm.process().stop(), 0);

    ZembraEchoServer timed(serverOptions("1.2", "Echo", {"--seconds", "1"}));
    EXPECT_EQ(timed.process().waitExit(10s), 0);
}

}  // namespace
}  // namespace zembra::interop
