// Our client against omniORB: the example echo client calling omniORB's echo server in each GIOP
// version (every operation, the refusals that are the peer's, a payload the peer fragments under
// GIOP 1.1), following the peer's forwards; our servant calling out to omniORB from inside
// execute while an omniORB client calls it; and the resend after the peer closed an idle
// connection. Besides, our client against our own server. Every process a test starts is
// stopped by its pid.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/core/cOrbSkeleton.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/interop/EchoCases.h"
#include "tests/interop/OmniEchoServer.h"
#include "tests/interop/OmniTools.h"
#include "tests/interop/ZembraEchoServer.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {
namespace {

using namespace std::chrono_literals;

// The operations our client calls: all of them.
const std::set<std::string> kCalled = echoOperationsBut({});

// What echoAny's five Anys (a Point, a sequence, a string, a long, a nested Any) come back as.
const std::string kAnyLine =
    "echoAny: ok Point{x=3, y=-4, label=\"p\"} [7, -1, 2147483647] \"h\xc3\xa9llo, w\xc3\xb6rld\" -42 "
    "any(Point{x=5, y=6, label=\"in\"})";

// How the echoWString line starts against the peer, which takes wide strings only under GIOP 1.2.
std::string wideLineFromPeer(const std::string& giop) {
    if (giop == "1.0") return "echoWString: FAIL MARSHAL";
    if (giop == "1.1") return "echoWString: FAIL BAD_PARAM";
    return "echoWString: ok \"w\xc3\xb6rld \xe2\x82\xac \xf0\x9f\x98\x80\"";
}

class OurClientVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Every call gives its expected answer in the version of the reference, but for the wide string
// the peer refuses below GIOP 1.2. (Under 1.1 the large payload is the peer's fragments: below.)
TEST_P(OurClientVersionTest, CallsEveryOperation) {
    const VersionCase& c = GetParam();
    OmniEchoServer::Options options;
    options.giop = c.giop;
    OmniEchoServer server(options);
    ChildProcess::Finished run = runZembraEchoClient(c.viaCorbaloc ? server.corbaloc() : server.ior(),
                                                  {"--skip", c.giop == "1.1" ? "echoOctetsLarge" : ""});

    const bool wide = c.giop == "1.2";
    EXPECT_EQ(run.status, wide ? 0 : 1) << run.output();
    EXPECT_TRUE(clientLine(run, "echoWString").starts_with(wideLineFromPeer(c.giop))) << run.output();
    for (const std::string& line : run.lines) {
        if (!line.starts_with("echoWString: ")) {
            EXPECT_EQ(line.find(": FAIL"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(clientLine(run, "echoString"), "echoString: ok \"h\xc3\xa9llo, w\xc3\xb6rld\"");
    EXPECT_EQ(clientLine(run, "fail"), "fail: ok Oops code=42 why=\"fail(42)\"");
    EXPECT_EQ(clientLine(run, "failSystem"), "failSystem: ok BAD_PARAM minor=7 completed=NO");
    EXPECT_EQ(clientLine(run, "echoAny"), kAnyLine) << "navigated after omniORB's echo";
    std::set<std::string> ops = operationsIn(server.takeRequests(), c.giop);
    // A corbaloc reference names no type: narrowing asks.
    if (c.viaCorbaloc) {
        EXPECT_EQ(ops.erase("_is_a"), 1u);
    }
    EXPECT_EQ(ops, kCalled);
}

INSTANTIATE_TEST_SUITE_P(Versions, OurClientVersionTest, ::testing::ValuesIn(kVersionCases), versionCaseName);

// Under GIOP 1.1 the peer sends a reply above 8192 octets in fragments, which GIOP 1.1 cannot
// join to their request: the call fails clearly, the connection is closed with it, and the next
// call goes out on a new one.
TEST(OurClientTest, AFragmentedGiop11ReplyIsRefused) {
    OmniEchoServer::Options options;
    options.giop = "1.1";
    OmniEchoServer server(options);
    ChildProcess::Finished run = runZembraEchoClient(server.ior(), {"--only", "add,echoOctetsLarge,echoLongs"});
    EXPECT_EQ(run.status, 1) << run.output();
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "add: ok 42",
                             "echoOctetsLarge: FAIL COMM_FAILURE minor=0 completed=MAYBE (Unsupported GIOP fragment "
                             "message)",
                             "echoLongs: ok [0, 1, -1, 2147483647, -2147483648, 16909060]",
                         }));
}

struct ForwardCase {
    const char* name;
    bool permanent;
    bool targetByCorbaloc;
    bool viaCorbaloc;
    std::string giop = "1.2";  // of both servers
    friend void PrintTo(const ForwardCase& c, std::ostream* os) { *os << c.name; }
};

class OurClientForwardTest : public ::testing::TestWithParam<ForwardCase> {};

// The forwarder answers every request with a forward to the real server; every call reaches it.
TEST_P(OurClientForwardTest, FollowsThePeersForward) {
    const ForwardCase& c = GetParam();
    OmniEchoServer::Options targetOptions;
    targetOptions.giop = c.giop;
    OmniEchoServer target(targetOptions);
    OmniEchoServer::Options options;
    options.giop = c.giop;
    options.forwardTo = c.targetByCorbaloc ? target.corbaloc() : target.ior();
    options.forwardPerm = c.permanent;
    OmniEchoServer forwarder(options);
    // What the peer refuses or fragments below GIOP 1.2 is tested above.
    const std::string skip = c.giop == "1.2" ? "" : c.giop == "1.1" ? "echoWString,echoOctetsLarge" : "echoWString";
    ChildProcess::Finished run =
        runZembraEchoClient(c.viaCorbaloc ? forwarder.corbaloc() : forwarder.ior(), {"--skip", skip});
    ASSERT_EQ(run.status, 0) << run.output();
    EXPECT_FALSE(forwarder.takeRequests().empty());
    std::set<std::string> ops = operationsIn(target.takeRequests(), c.giop);
    ops.erase("_is_a");
    std::set<std::string> called = kCalled;
    if (c.giop != "1.2") called.erase("echoWString");
    EXPECT_EQ(ops, called);
}

INSTANTIATE_TEST_SUITE_P(Cases, OurClientForwardTest,
                         ::testing::Values(ForwardCase{"ToIor", false, false, false},
                                           ForwardCase{"ToCorbaloc", false, true, false},
                                           ForwardCase{"FromCorbaloc", false, false, true},
                                           ForwardCase{"Permanent", true, false, false},
                                           ForwardCase{"Giop11", false, false, false, "1.1"},
                                           ForwardCase{"Giop10", false, false, false, "1.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Our client and our server ---

class OurClientToOurServer : public ::testing::TestWithParam<VersionCase> {};

// Two of our ORBs in two processes: every operation in every version, wide strings and the large
// payload included (our server sends nothing in fragments).
TEST_P(OurClientToOurServer, EveryCallAnswered) {
    const VersionCase& c = GetParam();
    ZembraEchoServer::Options options;
    options.giop = c.giop;
    ZembraEchoServer server(options);
    ChildProcess::Finished run = runZembraEchoClient(c.viaCorbaloc ? server.corbaloc() : server.ior());
    EXPECT_EQ(run.status, 0) << run.output();
    EXPECT_EQ(run.lines.size(), kCalled.size() + 1) << "the large payload besides";
    EXPECT_EQ(clientLine(run, "echoAny"), kAnyLine);
}

INSTANTIATE_TEST_SUITE_P(Versions, OurClientToOurServer, ::testing::ValuesIn(kVersionCases), versionCaseName);

// --- In this process ---

// An initialised ORB on loopback, its log kept; servants connected through it are disconnected
// at the end.
class OurOrb {
public:
    OurOrb() { orb->init("", "127.0.0.1", "0", 258, "", "", dir.file("orb.log"), 4, false); }
    ~OurOrb() {
        for (const auto& s : servants) orb->disconnect(s);
        orb->shutdown(false);
    }
    OurOrb(const OurOrb&) = delete;
    OurOrb& operator=(const OurOrb&) = delete;

    std::shared_ptr<cOrbObjRef> ref(const std::string& url) { return orb->stringToObject(url)->getObjRef(); }
    int logLinesWith(std::string_view text) const;

    testing::TempDir dir;
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    std::vector<std::shared_ptr<cOrbSkeleton>> servants;
};

int OurOrb::logLinesWith(std::string_view text) const {
    std::ifstream in(dir.file("orb.log"));
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

int32_t add(cOrbObjRef& echo, int32_t a, int32_t b) {
    auto request = echo.Request("add", false);
    request->InArg()->writeLong(a);
    request->InArg()->writeLong(b);
    request->invokeReqst(false);
    return request->OutRes()->readLong();
}

// A Demo::Echo servant of ours that answers add and echoString by calling the omniORB server.
class Relay : public cOrbSkeleton {
public:
    explicit Relay(std::shared_ptr<cOrbObjRef> target) : target_(std::move(target)) {}
    std::string_view className() const override { return "Relay"; }
    std::string TypeId(int16_t Item) override { return Item == 0 ? "IDL:Demo/Echo:1.0" : ""; }
    std::shared_ptr<cOrbObjRef> ObjRef() override { return ref_; }
    void ObjRef(const std::shared_ptr<cOrbObjRef>& value) override { ref_ = value; }
    int32_t execute(const std::string& op, cOrbStream& in, cOrbStream& out) override {
        ++calls;
        if (op == "add") {
            const int32_t a = in.readLong();
            out.writeLong(add(*target_, a, in.readLong()));
        } else if (op == "echoString") {
            auto request = target_->Request("echoString", false);
            request->InArg()->writeString(in.readString());
            request->invokeReqst(false);
            out.writeString(request->OutRes()->readString());
        } else {
            mZembra::raiseSys(SysEx::BAD_OPERATION, 0, CompletedNO, op);
        }
        return 0;
    }
    int calls = 0;

private:
    std::shared_ptr<cOrbObjRef> target_;
    std::shared_ptr<cOrbObjRef> ref_;
};

// omniORB's client calls our servant, which calls omniORB's server from inside execute: our ORB
// serves and waits in the same loop.
TEST(OurServantTest, CallsOutToOmniOrbFromInsideExecute) {
    OmniEchoServer server;
    OurOrb ours;
    auto target = ours.ref(server.ior());
    auto relay = std::make_shared<Relay>(target);
    ours.orb->connect(relay, "Relay");
    ours.servants.push_back(relay);
    ours.orb->performWork(0);  // listening before the client connects

    ChildProcess client(OmniPrograms::echoClient,
                        {ours.orb->objectToString(relay->ObjRef()), "--only", "add,echoString"});
    const auto until = std::chrono::steady_clock::now() + kPeerTimeout;
    while (!client.waitExit(0ms) && std::chrono::steady_clock::now() < until) ours.orb->performWork(10);
    client.readToEnd(kPeerTimeout);
    EXPECT_EQ(client.exitStatus(), 0) << client.output();
    EXPECT_EQ(client.lines(), (std::vector<std::string>{"echoString: ok \"h\xc3\xa9llo, w\xc3\xb6rld\"", "add: ok 42"}));
    EXPECT_EQ(relay->calls, 2);
    EXPECT_EQ(operationsIn(server.takeRequests(), "1.2"), (std::set<std::string>{"add", "echoString"}));
    target->releaseMe();
}

// The peer closes a connection that stays idle (a CloseConnection, then the end of the stream);
// the client, which runs no event loop between calls, reuses it, sees the close in place of a
// reply and sends the request once more on a new connection.
TEST(OurClientTest, ResendsAfterThePeerClosedAnIdleConnection) {
    OmniEchoServer::Options options;
    options.closeIdleMs = 1000;
    OmniEchoServer server(options);
    OurOrb ours;
    auto echo = ours.ref(server.ior());
    EXPECT_EQ(add(*echo, 1, 2), 3);
    // The peer scans in whole seconds; its close is there to read once the socket is readable
    // (looking does not read it).
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    const auto until = std::chrono::steady_clock::now() + 15s;
    auto closed = [&] {
        for (int32_t i = 0; i < ours.orb->connCount(); ++i) {
            const ConnEntry& e = ours.orb->connEntry(i);
            if (e.asHostPort == hostPort && e.oSocket) return e.oSocket->recvWait(0);
        }
        return false;
    };
    while (!closed() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(closed()) << "the peer kept the idle connection open";
    EXPECT_EQ(add(*echo, 3, 4), 7);
    EXPECT_EQ(add(*echo, 5, 6), 11);
    EXPECT_EQ(ours.logLinesWith("I CloseConnection message received"), 1);
    EXPECT_EQ(ours.logLinesWith("Open ORB connection to 127.0.0.1:" + std::to_string(server.port())), 2);
    EXPECT_EQ(server.takeRequests(), (std::vector<std::string>{"add giop=1.2", "add giop=1.2", "add giop=1.2"}));
    echo->releaseMe();
}

}  // namespace
}  // namespace zembra::interop
