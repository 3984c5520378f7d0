// The ORB object's init, settings, listen point and shutdown. Tests name loopback hosts, except
// the default host (the local host's own address), which is bound but never listens.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/platform/SocketStartup.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/types/cCBStringValue.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/RawSocket.h"
#include "tests/support/SystemExceptionRecord.h"
#include "tests/support/TempDir.h"

using namespace zembra;
using zembra::platform::ErrorRecord;
using zembra::testing::closedPort;
using zembra::testing::raisedBy;
using zembra::testing::RawSocket;
using zembra::testing::sysExNo;
using zembra::testing::TempDir;

namespace {

// These numbers are compared whole with what sysExNo builds, so a changed code in the ORB shows as
// a failed record comparison.
constexpr int32_t kBadParam = 0x40201;
constexpr int32_t kBadInvOrder = 0x40210;
// The literal does not fit a signed 32-bit integer, so it is written unsigned and cast; as an
// int32_t it is negative, -2147211456, which is the form an ErrorRecord carries.
constexpr int32_t kAddrInUse = static_cast<int32_t>(0x80042740u);

// The defaults give an ORB on loopback with a port chosen by the system, so a test names only the
// settings it is about. Designated initialisers must follow the order of declaration: moving a
// field here breaks calls that name it together with another.
struct InitArgs {
    std::string OAHost = "127.0.0.1";
    std::string OAPort = "0";
    int16_t OAVersion = 258;
    std::string ORBInitRef{};
    std::string LogFile{};
    // Without a LogFile this level has no effect: the ORB then reports level 0, as LogSettings
    // checks.
    int16_t LogLevel = 4;
    bool VisiWorkaround = false;
};

// The ORB id and the fifth argument are fixed at "", so tests that need another value there have
// to call init themselves.
void initWith(cOrbImpl& orb, const InitArgs& a) {
    orb.init("", a.OAHost, a.OAPort, a.OAVersion, "", a.ORBInitRef, a.LogFile, a.LogLevel, a.VisiWorkaround);
}

// Whether another socket can bind the address now.
bool canBind(const std::string& host, const std::string& port) {
    auto probe = std::make_shared<cOrbSocket>();
    // Any error at all counts as "cannot bind", not only an address in use, so a malformed host or
    // port also gives false.
    return !raisedBy([&] { probe->initBind(host, port); });
}

bool reuseAddressSet(int fd) {
    // Starting from 0 makes a failed query return false, besides failing the test through the
    // EXPECT below. The option counts as set for any value other than 0, not just for 1.
    int v = 0;
    socklen_t len = sizeof v;
    EXPECT_EQ(::getsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &v, &len), 0);
    return v != 0;
}

// id and URL text of each initial reference, in registration order.
std::vector<std::pair<std::string, std::string>> registered(const cOrbImpl& orb) {
    std::vector<std::pair<std::string, std::string>> out;
    // Values are stored as objects, so each is taken as a string value before its text can be
    // compared.
    for (const auto& entry : orb.initRefs()) out.emplace_back(entry.key, entry.value.toObjectOf<cCBStringValue>()->Value());
    return out;
}

// What a failed init must leave: the state of an ORB never initialised and no socket in the listen
// point. An orderly shutdown differs, as it ends in ORB_STATE_SHUTTING_DOWN and isDown stays
// false.
void expectReleased(const cOrbImpl& orb) {
    EXPECT_EQ(orb.state(), OrbState::ORB_STATE_DESTROYED);
    EXPECT_TRUE(orb.isDown());
    EXPECT_EQ(orb.listenPoint().oSocket, nullptr);
}

// Each test gets a fresh ORB. Tests that loop over cases make one ORB per case and shut it down
// themselves, because TearDown reaches only the fixture's; that one is then still uninitialised,
// and shutting it down changes nothing.
class OrbLifecycle : public ::testing::Test {
protected:
    // The ORB holds nothing that refers back to it yet; closing its listen socket is all the
    // clean-up there is before the event loop exists.
    void TearDown() override { orb->shutdown(false); }

    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
};

TEST_F(OrbLifecycle, InitWithDefaultsBindsTheLocalHostAtOnce) {
    // The empty host asks for the default one, and port "0" leaves the choice to the system.
    orb->init("", "", "0", 258, "", "", "", 4, false);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_INITIALIZED);
    EXPECT_FALSE(orb->isDown());
    const OAEntry& oa = orb->listenPoint();
    ASSERT_NE(oa.oSocket, nullptr);
    EXPECT_TRUE(oa.oSocket->isOpen());
    EXPECT_FALSE(oa.oSocket->isListen());
    EXPECT_EQ(orb->localHost(), cOrbSocket().getHostName(true));
    EXPECT_EQ(oa.sHost, orb->localHost());
    EXPECT_NE(oa.sPort, "0");
    // The listen point must show the port really bound, not the "0" that was asked for, since
    // clients are told this one.
    EXPECT_EQ(oa.sPort, oa.oSocket->socketPort());
    EXPECT_FALSE(canBind(oa.oSocket->socketHost(), oa.sPort)) << "the port must be held from init on";
    EXPECT_EQ(oa.iGIOPVersion, 258);
    EXPECT_EQ(orb->connCount(), 2);

    EXPECT_EQ(orb->id(), "");
    EXPECT_EQ(orb->getLogFile(), "");
    // Level 4 was passed, but with no log file it is dropped to 0.
    EXPECT_EQ(orb->getLogLevel(), 0);
    EXPECT_TRUE(orb->OnewayRebind());
    EXPECT_EQ(orb->RelativeRoundtripTimeout(), 7200000);
    EXPECT_EQ(orb->RelativeConnReuseTimeout(), 20000);
    EXPECT_FALSE(orb->VisiWorkaround());
}

// Covers how host and port texts combine: a port after the colon in the host overrides the port
// argument, and a leading plus in the port asks for address reuse without being part of the
// number.
TEST_F(OrbLifecycle, HostAndPortForms) {
    struct Case {
        const char* name;
        std::string host;  // {P} stands for a free port
        std::string port;
        bool fixedPort;  // the bound port is {P}
        bool reuse;
    };
    const Case cases[] = {
        {"system's port", "127.0.0.1", "0", false, false},
        {"given port", "127.0.0.1", "{P}", true, false},
        {"port in the host text wins", "127.0.0.1:{P}", "0", true, false},
        {"plus: reuse, system's port", "127.0.0.1", "+0", false, true},
        {"plus: reuse, given port", "127.0.0.1", "+{P}", true, true},
        {"other loopback address", "127.0.0.2", "0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Picked anew for each case, so no case depends on a port that an earlier one has just
        // given up.
        const std::string free = std::to_string(closedPort());
        auto fill = [&](std::string text) {
            if (auto at = text.find("{P}"); at != std::string::npos) text.replace(at, 3, free);
            return text;
        };
        auto o = std::make_shared<cOrbImpl>();
        initWith(*o, {.OAHost = fill(c.host), .OAPort = fill(c.port), .OAVersion = 257});
        const OAEntry& oa = o->listenPoint();
        const std::string boundHost = fill(c.host).substr(0, fill(c.host).find(':'));
        // A named host is advertised as bound, also when it is 127.0.0.1.
        EXPECT_EQ(o->localHost(), boundHost);
        EXPECT_EQ(oa.oSocket->socketHost(), boundHost);
        if (c.fixedPort) {
            EXPECT_EQ(oa.sPort, free);
        }
        EXPECT_NE(oa.sPort, "0");
        // Checks the recorded port against the socket itself. The duplicate gives the RawSocket a
        // descriptor of its own, so the listen point's stays usable for the next check.
        EXPECT_EQ(oa.sPort, std::to_string(RawSocket(::dup(oa.oSocket->socketFd())).port()));
        EXPECT_EQ(reuseAddressSet(oa.oSocket->socketFd()), c.reuse);
        EXPECT_EQ(oa.iGIOPVersion, 257);
        o->shutdown(false);
    }
}

TEST_F(OrbLifecycle, APortInUseFailsInitAndReleasesEverySocketStartUp) {
    // The holder must outlive the init below, as its bound port is what makes that init fail.
    auto holder = std::make_shared<cOrbSocket>();
    holder->initBind("127.0.0.1", "0");
    const std::string port = holder->socketPort();

    auto e = raisedBy([&] { initWith(*orb, {.OAPort = port}); });
    ASSERT_TRUE(e);
    // The source names the calls from the outermost inwards, so this failure came from the bind
    // inside init.
    EXPECT_EQ(*e, (ErrorRecord{kAddrInUse, "Orb.init:Socket.Bind", "address in use: " + port}));
    expectReleased(*orb);
    // The released socket ended the socket start-ups of the process, the holder's too.
    EXPECT_FALSE(platform::wsaStarted());

    // A failed init leaves a fresh ORB: it can be initialised again, and a new socket starts up.
    initWith(*orb, {});
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_INITIALIZED);
    EXPECT_TRUE(orb->listenPoint().oSocket->isOpen());
}

TEST_F(OrbLifecycle, OtherBindFailuresKeepTheSocketStartUps) {
    // Never bound, but kept alive across the failure. Unlike an address in use, this failure must
    // leave the process's socket start-ups in place.
    auto keeper = std::make_shared<cOrbSocket>();
    auto e = raisedBy([&] { initWith(*orb, {.OAPort = "70000"}); });
    ASSERT_TRUE(e);
    // 70000 is above 65535, the highest port, so the failure arises while the address is
    // converted, as the last part of the source shows.
    EXPECT_EQ(*e, (ErrorRecord{int32_t(0x80040006), "Orb.init:Socket.Bind:openSocket:inet_p2n",
                               "Portnumber 70000 is out of range"}));
    expectReleased(*orb);
    EXPECT_TRUE(platform::wsaStarted());
}

// One blank separates items and the first equal sign splits an item, so "A=u=v" registers A as
// "u=v". A second blank makes an empty item, which lacks its equal sign, while a single trailing
// blank is accepted. Ids differing only in case count as the same.
TEST_F(OrbLifecycle, InitRefItems) {
    const std::string missingEqual = "Missing equal sign in ORBInitRef parameter";
    struct Case {
        std::string text;
        // Filled in failing cases too: items are registered one by one, and those before the bad
        // item stay although init fails. "A=x B" leaves A registered.
        std::vector<std::pair<std::string, std::string>> registered;
        ErrorRecord error;  // empty when init succeeds
    };
    using Refs = std::vector<std::pair<std::string, std::string>>;
    const Case cases[] = {
        {"", {}, {}},
        {"A=corbaloc::h:2809/A", Refs{{"A", "corbaloc::h:2809/A"}}, {}},
        {"A=x B=y", Refs{{"A", "x"}, {"B", "y"}}, {}},
        {"A=x ", Refs{{"A", "x"}}, {}},
        {"A=u=v", Refs{{"A", "u=v"}}, {}},
        {"A=x  B=y", Refs{{"A", "x"}}, sysExNo(kBadParam, "BAD_PARAM", 99, missingEqual, "Orb.init")},
        {" A=x", {}, sysExNo(kBadParam, "BAD_PARAM", 99, missingEqual, "Orb.init")},
        {"A", {}, sysExNo(kBadParam, "BAD_PARAM", 99, missingEqual, "Orb.init")},
        {"A=x B", Refs{{"A", "x"}}, sysExNo(kBadParam, "BAD_PARAM", 99, missingEqual, "Orb.init")},
        {"=x", {}, sysExNo(kBadParam, "BAD_PARAM", 0, "InitRefId is empty", "Orb.init:registerInitRefStr")},
        {"A=", {}, sysExNo(kBadParam, "BAD_PARAM", 0, "InitRef is empty", "Orb.init:registerInitRefStr")},
        {"A=x a=y", Refs{{"A", "x"}},
         sysExNo(kBadParam, "BAD_PARAM", 0, "Id a already registered", "Orb.init:registerInitRefStr")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("ORBInitRef \"" + c.text + "\"");
        auto o = std::make_shared<cOrbImpl>();
        auto e = raisedBy([&] { initWith(*o, {.ORBInitRef = c.text}); });
        // No error is turned into an empty record, so successful and failing cases share one
        // comparison.
        EXPECT_EQ(e.value_or(ErrorRecord{}), c.error);
        EXPECT_EQ(registered(*o), c.registered);
        if (e) expectReleased(*o);
        else EXPECT_EQ(o->state(), OrbState::ORB_STATE_INITIALIZED);
        o->shutdown(false);
    }
}

TEST_F(OrbLifecycle, LogSettings) {
    TempDir dir;
    const std::string file = dir.file("orb.log");
    struct Case {
        std::string logFile;
        int16_t level;
        bool visi;
        int16_t expectedLevel;
    };
    const Case cases[] = {
        {"", 255, false, 0},  // no file, no level: nothing is ever written
        {file, 255, true, 255},
        {file, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logFile + " / " + std::to_string(c.level));
        auto o = std::make_shared<cOrbImpl>();
        initWith(*o, {.LogFile = c.logFile, .LogLevel = c.level, .VisiWorkaround = c.visi});
        EXPECT_EQ(o->getLogFile(), c.logFile);
        EXPECT_EQ(o->getLogLevel(), c.expectedLevel);
        EXPECT_EQ(o->VisiWorkaround(), c.visi);
        // Every case uses the same path, so a file created by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(file)) << "init writes no line";
        o->shutdown(false);
    }
}

TEST_F(OrbLifecycle, ASecondInitIsRefusedAndKeepsTheOrb) {
    initWith(*orb, {.ORBInitRef = "A=x"});
    const std::string port = orb->listenPoint().sPort;
    // Holding the socket lets the test see both that the listen point still has this very object
    // and that it was not closed.
    const auto socket = orb->listenPoint().oSocket;
    const auto refused = sysExNo(kBadInvOrder, "BAD_INV_ORDER", 1, "", "Orb.init");

    // The arguments differ from the first init's, so any setting applied before the refusal would
    // show below.
    EXPECT_EQ(raisedBy([&] { initWith(*orb, {.ORBInitRef = "B=y", .LogFile = "x.log"}); }), refused);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_INITIALIZED);
    EXPECT_EQ(orb->listenPoint().oSocket, socket);
    EXPECT_TRUE(socket->isOpen());
    EXPECT_EQ(orb->listenPoint().sPort, port);
    EXPECT_EQ(orb->getLogFile(), "");
    EXPECT_EQ(registered(*orb), (std::vector<std::pair<std::string, std::string>>{{"A", "x"}}));

    orb->shutdown(false);
    // An ORB that is shutting down is not a fresh one: init is refused here as well, unlike after
    // a failed init.
    EXPECT_EQ(raisedBy([&] { initWith(*orb, {}); }), refused);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_SHUTTING_DOWN);
}

TEST_F(OrbLifecycle, ShutdownWithoutListening) {
    // Before init nothing changes.
    orb->shutdown(false);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_DESTROYED);

    initWith(*orb, {});
    const std::string port = orb->listenPoint().sPort;
    // Read before the shutdown, because the host must survive it although the socket does not.
    const std::string host = orb->localHost();
    orb->shutdown(false);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_SHUTTING_DOWN);
    // ORB_STATE_SHUTTING_DOWN does not count as down.
    EXPECT_FALSE(orb->isDown());
    EXPECT_EQ(orb->listenPoint().oSocket, nullptr);
    EXPECT_TRUE(canBind("127.0.0.1", port)) << "the listen socket must be closed";
    EXPECT_EQ(orb->localHost(), host);

    // Shutting down again changes nothing.
    orb->shutdown(false);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_SHUTTING_DOWN);
}

TEST_F(OrbLifecycle, ShutdownReleasesAListenSocketThatIsAlreadyClosed) {
    // As a failed start of listening leaves it.
    initWith(*orb, {});
    // Closes the socket but leaves the object in the listen point, so shutdown has to drop it
    // without relying on its being open.
    orb->listenPoint().oSocket->closeSocket();
    orb->shutdown(false);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_SHUTTING_DOWN);
    EXPECT_EQ(orb->listenPoint().oSocket, nullptr);
}

}  // namespace
