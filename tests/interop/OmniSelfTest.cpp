// omniORB against omniORB: proves the peer programs and fixtures that the interoperability tests
// of our ORB stand on. Every process a test starts is stopped by its pid when the test ends.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <set>
#include <string>

#include "tests/interop/EchoCases.h"
#include "tests/interop/OmniEchoServer.h"
#include "tests/interop/OmniNameService.h"
#include "tests/interop/OmniTools.h"
#include "tests/support/RawSocket.h"

namespace zembra::interop {
namespace {

using namespace std::chrono_literals;

class OmniVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Every call gives its expected answer, and every request travels in the version asked for. The
// peer sends wide strings only under GIOP 1.2 to a reference that names a wchar code set.
TEST_P(OmniVersionTest, ClientCallsEveryOperation) {
    const VersionCase& c = GetParam();
    OmniEchoServer::Options options;
    options.giop = c.giop;
    OmniEchoServer server(options);
    const std::string url = c.viaCorbaloc ? server.corbaloc() : server.ior();
    ChildProcess::Finished run = runEchoClient(url, {"--giop", c.giop});

    ASSERT_EQ(run.status, 0) << run.output();
    const bool wide = c.giop == "1.2" && !c.viaCorbaloc;
    EXPECT_EQ(clientLine(run, "echoWString").starts_with("echoWString: ok "), wide) << run.output();
    std::set<std::string> expected = kEchoOperations;
    if (!wide) expected.erase("echoWString");
    EXPECT_EQ(operationsIn(server.takeRequests(), c.giop, &kEchoOperations), expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, OmniVersionTest, ::testing::ValuesIn(kVersionCases), versionCaseName);

TEST(OmniClientTest, ShowsWhatWasSent) {
    OmniEchoServer server;
    ChildProcess::Finished run = runEchoClient(server.ior(), {"--only", "echoString,echoWString,fail,failSystem,movePoint"});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "echoString: ok \"h\xc3\xa9llo, w\xc3\xb6rld\"",
                             "echoWString: ok \"w\xc3\xb6rld \xe2\x82\xac \xf0\x9f\x98\x80\"",
                             "fail: ok Oops code=42 why=\"fail(42)\"",
                             "failSystem: ok BAD_PARAM minor=7 completed=NO",
                             "movePoint: ok {x=13, y=-4, label=\"p+\"}",
                         }));
}

// A peer that cannot be reached gives a non-zero status and the line of what failed: the client
// never reports a failure as success.
TEST(OmniClientTest, ReportsFailures) {
    const std::string nowhere = "corbaloc::1.2@127.0.0.1:" + std::to_string(testing::closedPort()) + "/Echo";
    ChildProcess::Finished refused = runEchoClient(nowhere);
    EXPECT_EQ(refused.status, 3) << refused.output();
    EXPECT_TRUE(clientLine(refused, "reference").starts_with("reference: FAIL TRANSIENT")) << refused.output();

    // An IOR names its type, so the calls themselves are what fails. (Its own key: should another
    // test's server get the port meanwhile, the calls still fail.)
    std::string ior;
    {
        OmniEchoServer::Options options;
        options.key = "Gone";
        OmniEchoServer gone(options);
        ior = gone.ior();
    }
    ChildProcess::Finished failing = runEchoClient(ior, {"--only", "add,echoString"});
    EXPECT_EQ(failing.status, 1) << failing.output();
    EXPECT_TRUE(clientLine(failing, "add").starts_with("add: FAIL ")) << failing.output();
    EXPECT_TRUE(clientLine(failing, "echoString").starts_with("echoString: FAIL ")) << failing.output();
}

// A server of GIOP 1.0 refuses a 1.2 request (MessageError), so tests can tell which versions a
// peer really speaks.
TEST(OmniClientTest, ServerRefusesAHigherVersion) {
    OmniEchoServer::Options options;
    options.giop = "1.0";
    OmniEchoServer server(options);
    ChildProcess::Finished run = runEchoClient(server.corbaloc("1.2"), {"--only", "add"});
    EXPECT_EQ(run.status, 3) << run.output();
    EXPECT_TRUE(clientLine(run, "reference").starts_with("reference: FAIL COMM_FAILURE")) << run.output();
    EXPECT_TRUE(server.takeRequests().empty());
}

struct ForwardCase {
    const char* name;
    bool permanent;
    bool targetByCorbaloc;
    bool viaCorbaloc;
    friend void PrintTo(const ForwardCase& c, std::ostream* os) { *os << c.name; }
};

class OmniForwardTest : public ::testing::TestWithParam<ForwardCase> {};

// The forwarder answers with a forward to the real server; the client follows it, so every
// operation reaches the real server.
TEST_P(OmniForwardTest, ClientFollowsTheForward) {
    const ForwardCase& c = GetParam();
    OmniEchoServer target;
    OmniEchoServer::Options options;
    options.forwardTo = c.targetByCorbaloc ? target.corbaloc() : target.ior();
    options.forwardPerm = c.permanent;
    OmniEchoServer forwarder(options);
    // Wide strings need a wchar code set in every reference on the way, which corbaloc has not.
    const bool wide = !c.targetByCorbaloc && !c.viaCorbaloc;
    ChildProcess::Finished run = runEchoClient(c.viaCorbaloc ? forwarder.corbaloc() : forwarder.ior(),
                                               {"--skip", wide ? "" : "echoWString"});

    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_FALSE(forwarder.takeRequests().empty());
    std::set<std::string> expected = kEchoOperations;
    if (!wide) expected.erase("echoWString");
    EXPECT_EQ(operationsIn(target.takeRequests(), "1.2", &kEchoOperations), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OmniForwardTest,
                         ::testing::Values(ForwardCase{"ToIor", false, false, false},
                                           ForwardCase{"ToCorbaloc", false, true, false},
                                           ForwardCase{"FromCorbaloc", false, false, true},
                                           ForwardCase{"Permanent", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CatiorCase {
    const char* name;
    std::string giop;
    std::string key;
    friend void PrintTo(const CatiorCase& c, std::ostream* os) { *os << c.name; }
};

class OmniCatiorTest : public ::testing::TestWithParam<CatiorCase> {};

TEST_P(OmniCatiorTest, DecodesTheServersIor) {
    const CatiorCase& c = GetParam();
    OmniEchoServer::Options options;
    options.giop = c.giop;
    options.key = c.key;
    OmniEchoServer server(options);
    auto decoded = catior(server.ior());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->typeId, "IDL:Demo/Echo:1.0");
    ASSERT_EQ(decoded->profiles.size(), 1u);
    const IiopProfile& p = decoded->profiles.front();
    EXPECT_EQ(p.version, c.giop);
    EXPECT_EQ(p.host, "127.0.0.1");
    EXPECT_EQ(p.port, server.port());
    EXPECT_EQ(p.key, c.key);
    EXPECT_EQ(server.key(), c.key);
}

INSTANTIATE_TEST_SUITE_P(Cases, OmniCatiorTest,
                         ::testing::Values(CatiorCase{"Giop10", "1.0", "Echo"}, CatiorCase{"Giop11", "1.1", "Echo"},
                                           CatiorCase{"Giop12", "1.2", "Echo"},
                                           CatiorCase{"OtherKey", "1.2", "Other.Key-7"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OmniCatiorTest, RefusesAnInvalidIor) { EXPECT_FALSE(catior("IOR:zz").has_value()); }

struct NamingCase {
    const char* name;
    std::string resolve;  // the name after '#'
    int status;
    const char* addLine;  // how the client's add line starts
    friend void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }
};

class OmniNamingTest : public ::testing::TestWithParam<NamingCase> {};

// A compound name bound with nameclt resolves through a corbaname URL; a name that is not bound
// fails the reference.
TEST_P(OmniNamingTest, ClientResolvesThroughCorbaname) {
    const NamingCase& c = GetParam();
    OmniNameService names;
    OmniEchoServer server;
    names.bind("a.ctx/b.obj", server.ior());
    const std::string url = "corbaname::127.0.0.1:" + std::to_string(names.port()) + "#" + c.resolve;
    ChildProcess::Finished run = runEchoClient(url, {"--only", "add"});
    EXPECT_EQ(run.status, c.status) << run.output();
    EXPECT_TRUE(run.output().starts_with(c.addLine)) << run.output();
}

INSTANTIATE_TEST_SUITE_P(Cases, OmniNamingTest,
                         ::testing::Values(NamingCase{"Bound", "a.ctx/b.obj", 0, "add: ok 42"},
                                           NamingCase{"NotBound", "a.ctx/c.obj", 3, "reference: FAIL BAD_PARAM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With --close-idle-ms the server ends a connection that stays idle: a CloseConnection, then the
// end of the stream.
TEST(OmniEchoServerTest, ClosesIdleConnections) {
    OmniEchoServer::Options options;
    options.closeIdleMs = 1000;
    OmniEchoServer server(options);
    testing::RawSocket peer = testing::RawSocket::connectTo(server.port());
    std::string received;
    bool ended = false;
    for (int waits = 0; waits < 100 && !ended; ++waits) {  // at most 10 s
        if (!peer.readableWithin(100)) continue;
        char buf[256];
        ssize_t n = ::recv(peer.fd(), buf, sizeof buf, 0);
        if (n > 0) received.append(buf, static_cast<size_t>(n));
        ended = n <= 0;
    }
    ASSERT_TRUE(ended) << "the idle connection stayed open";
    ASSERT_EQ(received.size(), 12u) << "no CloseConnection before the end";
    EXPECT_EQ(received.substr(0, 4), "GIOP");
    EXPECT_EQ(received[7], 5) << "message type";
}

// The server ends cleanly (status 0) on SIGTERM, as the fixtures and the bench script stop it.
TEST(OmniEchoServerTest, StopsCleanlyOnTerm) {
    OmniEchoServer server;
    EXPECT_EQ(runEchoClient(server.ior(), {"--only", "add"}).status, 0);
    EXPECT_EQ(server.process().stop(), 0);
}

}  // namespace
}  // namespace zembra::interop
