/*
 * Checks the error methods of cZembra, which take the caller's own error object where the module's
 * procedures use the current error. A record passes from that object into the current error or
 * onto the save stack, and comes back through ErrOfDll or ErrLoad. An object whose number is 0 is
 * refused before anything changes.
 */
#include <gtest/gtest.h>

#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/HostHooks.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra;
using zembra::platform::ErrObject;
using zembra::platform::ErrorRecord;
using zembra::testing::makeCurrent;
using zembra::testing::raisedBy;

namespace {

class FrontObjectErrors : public ::testing::Test {
protected:
    // The stack and the message box handler belong to the process, not to z. The handler holds a
    // reference to a local string of its test, so it must not stay installed.
    void TearDown() override {
        while (mZembra::errStackDepth() > 0) mZembra::ErrLoad();
        platform::setMessageBoxHandler({});
    }
    cZembra z;
};

TEST_F(FrontObjectErrors, ErrRaiseAddsTheLibraryBits) {
    EXPECT_EQ(*raisedBy([&] { z.ErrRaise(5, "d", "s"); }), (ErrorRecord{int32_t(0x80040005), "s", "d"}));
    EXPECT_EQ(*raisedBy([&] { z.ErrRaise(5, "d"); }), (ErrorRecord{int32_t(0x80040005), "", "d"}));
}

TEST_F(FrontObjectErrors, ClientHandlerChainsItsLabelOverTheLibrarys) {
    // A client's handler: save its error, clean up (which fails), reraise what it loaded.
    ErrObject clientErr(ErrorRecord{int32_t(0x80040201), "Orb.init", "CORBA System Exception: ..."});
    // Saving first keeps the client's error through the failing clean-up, which makes error 9
    // current. ErrLoad then returns the saved record, and the new label goes in front of
    // "Orb.init".
    z.ErrSave(clientErr);
    makeCurrent({9, "", "clean-up failed"});
    auto loaded = z.ErrLoad();
    auto e = raisedBy([&] { z.ErrReraise(*loaded, "Client.start"); });
    EXPECT_EQ(*e, (ErrorRecord{int32_t(0x80040201), "Client.start:Orb.init", "CORBA System Exception: ..."}));
}

TEST_F(FrontObjectErrors, ErrReraiseUsesTheGivenObjectNotTheCurrentError) {
    makeCurrent({1, "lib", "library's"});
    ErrObject mine(ErrorRecord{13, "VBA", "Type mismatch"});
    // 13 becomes 0x8004000D, and its Source "VBA" is dropped because 13 is no library number.
    // Nothing of the current error 1 may show up.
    auto e = raisedBy([&] { z.ErrReraise(mine, "X", "detail"); });
    EXPECT_EQ(*e, (ErrorRecord{int32_t(0x8004000D), "X", "Type mismatch, detail"}));
}

TEST_F(FrontObjectErrors, EmptyErrorObjectsAreRefused) {
    ErrObject empty;
    const ErrorRecord expected{int32_t(0x80040001), "ErrToDll", "ErrObj.Number = 0"};
    EXPECT_EQ(*raisedBy([&] { z.ErrToDll(empty); }), expected);
    EXPECT_EQ(*raisedBy([&] { z.ErrSave(empty); }), expected);  // not "Err.Number = 0"
    EXPECT_EQ(mZembra::errStackDepth(), 0);
}

TEST_F(FrontObjectErrors, ErrToDllAndErrOfDllShareTheCurrentError) {
    ErrObject mine(ErrorRecord{77, "s", "d"});
    z.ErrToDll(mine);
    // 77 arrives unchanged: handing an error over adds no library bits, unlike raising it.
    EXPECT_EQ(z.ErrOfDll()->record(), (ErrorRecord{77, "s", "d"}));
    EXPECT_FALSE(z.ErrIsSystemEx());
}

TEST_F(FrontObjectErrors, MessageBoxShowsThreeLinesThenClears) {
    struct Case {
        ErrorRecord rec;
        const char* text;
    };
    const Case cases[] = {
        {{5, "", "Bad call"}, "Error: 5\r\nPrefix\r\nBad call"},
        {{int32_t(0x800A0005), "", "neg"}, "Error: -2146828283\r\nPrefix\r\nneg"},
        {{int32_t(0x80040201), "Orb.init", "CORBA"}, "Error: 0x80040201\r\nPrefix:Orb.init\r\nCORBA"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Takes the text in place of a real dialog, so the test never waits for a user.
        platform::setMessageBoxHandler([&](std::string_view t) { shown = t; });
        ErrObject obj(c.rec);
        z.ErrMsgBox(obj, "Prefix");
        EXPECT_EQ(shown, c.text);
        // The caller's object is emptied once the text has been shown.
        EXPECT_EQ(obj.Number(), 0);
        EXPECT_EQ(obj.Description(), "");
    }
}

}  // namespace
