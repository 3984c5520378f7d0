// The process's one ORB behind the front object: init, defaultOrb and the slot's rules. An ORB
// made with the default host binds the local host's own address but never listens.

#include <gtest/gtest.h>

#include <filesystem>

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbSocket.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/SystemExceptionRecord.h"
#include "tests/support/TempDir.h"

using namespace zembra;
using zembra::platform::ErrorRecord;
using zembra::testing::raisedBy;
using zembra::testing::sysExNo;
using zembra::testing::TempDir;

namespace {

// Raised by defaultOrb both for an empty slot and for one whose ORB is down.
const ErrorRecord kNoOrb = sysExNo(0x40210, "BAD_INV_ORDER", 0, "Initialize an ORB before using it");
const ErrorRecord kOtherOrbId = sysExNo(0x4020A, "NO_IMPLEMENT", 1, "Different ORBIds are not supported");

class OrbSlot : public ::testing::Test {
protected:
    // The slot belongs to the process, so an ORB left there would be returned by the next test's
    // init in place of a new one.
    void SetUp() override { mZembra::defaultOrbSlot().reset(); }
    // Closes the listen socket of whatever ORB the test left and empties the slot.
    void TearDown() override {
        // The shutdown comes before the reset because emptying the slot only drops one reference;
        // a test's own pointer could keep the ORB, and its port, alive.
        if (auto& orb = mZembra::defaultOrbSlot()) orb->shutdown(false);
        mZembra::defaultOrbSlot().reset();
    }

    cZembra z;
};

TEST_F(OrbSlot, DefaultOrbBeforeInit) {
    EXPECT_EQ(raisedBy([&] { (void)z.defaultOrb(); }), kNoOrb);
}

TEST_F(OrbSlot, ASecondInitReturnsTheLivingOrbAndIgnoresItsArguments) {
    TempDir dir;
    auto first = z.init();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state(), OrbState::ORB_STATE_INITIALIZED);
    const std::string port = first->listenPoint().sPort;

    // Called on another front object, which must reach the same ORB. The arguments differ from the
    // defaults used first, so any that took effect would show in the checks below.
    auto second = cZembra().init("", "127.0.0.1", "+0", 257, "", "A=x", dir.file("orb.log"), 255, true);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getLogFile(), "");
    EXPECT_EQ(second->listenPoint().sPort, port);
    EXPECT_EQ(second->listenPoint().iGIOPVersion, 258);
    EXPECT_TRUE(second->initRefs().empty());
    EXPECT_FALSE(second->VisiWorkaround());
    EXPECT_FALSE(std::filesystem::exists(dir.file("orb.log")));
    EXPECT_EQ(z.defaultOrb(), first);

    // Shutting down is not being down: the same ORB stays until its shutdown completes.
    first->shutdown(false);
    // The ORB is now in ORB_STATE_SHUTTING_DOWN, so init hands it back without starting it again.
    EXPECT_EQ(z.init(), first);
    EXPECT_EQ(z.defaultOrb(), first);
}

// The id is checked whether or not an ORB exists: a refused call neither fills an empty slot nor
// disturbs the ORB in a full one.
TEST_F(OrbSlot, AnotherOrbIdIsRefusedWhateverTheSlotHolds) {
    EXPECT_EQ(raisedBy([&] { (void)z.init("x"); }), kOtherOrbId);
    EXPECT_EQ(mZembra::defaultOrbSlot(), nullptr);

    auto orb = z.init("", "127.0.0.1");
    EXPECT_EQ(raisedBy([&] { (void)z.init("x", "127.0.0.1"); }), kOtherOrbId);
    EXPECT_EQ(z.defaultOrb(), orb);
}

TEST_F(OrbSlot, AnOrbThatIsDownIsReplaced) {
    // State 0, as a destroyed ORB is.
    auto down = std::make_shared<cOrbImpl>();
    // Put in directly: an ORB never initialised already has the destroyed state, so no complete
    // shutdown is needed to get one.
    mZembra::defaultOrbSlot() = down;
    EXPECT_EQ(raisedBy([&] { (void)z.defaultOrb(); }), kNoOrb);
    // Besides raising the error, defaultOrb empties the slot of an ORB that is down, which is why
    // the test has to put it back for the init case.
    EXPECT_EQ(mZembra::defaultOrbSlot(), nullptr);

    mZembra::defaultOrbSlot() = down;
    auto fresh = z.init("", "127.0.0.1");
    EXPECT_NE(fresh, down);
    EXPECT_EQ(fresh->state(), OrbState::ORB_STATE_INITIALIZED);
    // The replacement is a new object; the old ORB is not initialised again.
    EXPECT_EQ(down->state(), OrbState::ORB_STATE_DESTROYED);
    EXPECT_EQ(z.defaultOrb(), fresh);
}

TEST_F(OrbSlot, AFailedInitLeavesTheSlotEmpty) {
    // Keeps the port taken for the whole test, so the last init succeeds only because it asks for
    // the default port instead.
    auto holder = std::make_shared<cOrbSocket>();
    holder->initBind("127.0.0.1", "0");
    const std::string port = holder->socketPort();

    auto e = raisedBy([&] { (void)z.init("", "127.0.0.1", port); });
    ASSERT_TRUE(e);
    // The source starts at Orb.init, so the front object passes the ORB's error on without adding
    // its own name.
    EXPECT_EQ(*e, (ErrorRecord{int32_t(0x80042740u), "Orb.init:Socket.Bind", "address in use: " + port}));
    EXPECT_EQ(mZembra::defaultOrbSlot(), nullptr);
    EXPECT_EQ(raisedBy([&] { (void)z.defaultOrb(); }), kNoOrb);

    auto orb = z.init("", "127.0.0.1");
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_INITIALIZED);
}

}  // namespace
