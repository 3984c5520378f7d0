/*
 * Checks how errors are numbered, labelled, saved and restored by the module's procedures. Two
 * pieces of shared state are involved: the current error and a stack of at most ten saved ones.
 * makeCurrent sets the former, and raisedBy runs a body and hands back the record it raised. Both
 * states outlive a single test body, so the fixture empties them before and after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra;
using zembra::platform::ErrorRecord;
using zembra::testing::makeCurrent;
using zembra::testing::raisedBy;

namespace {

class ErrorModel : public ::testing::Test {
protected:
    void SetUp() override { drainStack(); }
    void TearDown() override { drainStack(); }
    // The order matters: ErrLoad makes the popped record current, so the current error can be
    // cleared only after the stack is empty.
    static void drainStack() {
        while (mZembra::errStackDepth() > 0) mZembra::ErrLoad();
        platform::clearCurrentError();
    }
};

// The current error before the call, the two arguments of reraiseErr, and the record it must
// raise.
struct ReraiseCase {
    ErrorRecord before;
    const char* prefix;
    const char* post;
    ErrorRecord after;
};

class Reraise : public ErrorModel, public ::testing::WithParamInterface<ReraiseCase> {};

TEST_P(Reraise, FollowsTheRule) {
    const auto& c = GetParam();
    makeCurrent(c.before);
    // reraiseErr takes no record. It works on the current error, which is why makeCurrent has to
    // run first.
    auto got = raisedBy([&] { mZembra::reraiseErr(c.prefix, c.post); });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reraise,
    ::testing::Values(
        // library error: number kept, label chained in front
        ReraiseCase{{int32_t(0x80040201), "", "D"}, "X", "", {int32_t(0x80040201), "X", "D"}},
        ReraiseCase{{int32_t(0x80040201), "X", "D"}, "Y", "", {int32_t(0x80040201), "Y:X", "D"}},
        // platform error: library bits added, old Source dropped
        ReraiseCase{{13, "VBA", "Type mismatch"}, "X", "", {int32_t(0x8004000D), "X", "Type mismatch"}},
        ReraiseCase{{-5, "", "neg"}, "X", "", {-5 | int32_t(0x80040000), "X", "neg"}},
        // one of the two bits only is no library error
        ReraiseCase{{int32_t(0x800A0005), "S", "D"}, "X", "", {int32_t(0x800E0005), "X", "D"}},
        // details are appended after ", ", also to an empty Description
        ReraiseCase{{int32_t(0x80040001), "", "D"}, "X", "more", {int32_t(0x80040001), "X", "D, more"}},
        ReraiseCase{{int32_t(0x80040001), "", ""}, "X", "more", {int32_t(0x80040001), "X", ", more"}},
        // an empty label still chains with a colon
        ReraiseCase{{int32_t(0x80040001), "S", "D"}, "", "", {int32_t(0x80040001), ":S", "D"}}));

TEST_F(ErrorModel, RaiseOrbErrAddsTheBitsOnce) {
    // 6 gains the bits of 0x80040000 and becomes 0x80040006. A number that already has them passes
    // unchanged, so raising it again is harmless.
    EXPECT_EQ(raisedBy([] { mZembra::raiseOrbErr(6, "d", "s"); })->Number, int32_t(0x80040006));
    EXPECT_EQ(raisedBy([] { mZembra::raiseOrbErr(int32_t(0x80040006), "d", "s"); })->Number, int32_t(0x80040006));
}

TEST_F(ErrorModel, TenSavesHoldTheEleventhEmptiesTheStack) {
    // Counts from 1 because an error numbered 0 counts as no error and ErrSave refuses it.
    for (int i = 1; i <= 10; ++i) {
        makeCurrent({i, "s", "d"});
        mZembra::ErrSave();
    }
    EXPECT_EQ(mZembra::errStackDepth(), 10);
    makeCurrent({11, "s", "d"});
    // The failing save stores nothing and drops the ten records already held, so the ErrLoad below
    // finds an empty stack. That failed load in turn must leave the depth at 0 and not take it
    // below.
    auto e = raisedBy([] { mZembra::ErrSave(); });
    EXPECT_EQ(*e, (ErrorRecord{int32_t(0x80040001), "ErrSave", "lErrIdx > 9"}));
    EXPECT_EQ(mZembra::errStackDepth(), 0);
    EXPECT_EQ(*raisedBy([] { mZembra::ErrLoad(); }), (ErrorRecord{int32_t(0x80040001), "ErrLoad", "lErrIdx < 0"}));
    EXPECT_EQ(mZembra::errStackDepth(), 0);
}

TEST_F(ErrorModel, SaveWithoutAnErrorFails) {
    // Relies on SetUp having cleared the current error, which leaves its number at 0.
    EXPECT_EQ(*raisedBy([] { mZembra::ErrSave(); }), (ErrorRecord{int32_t(0x80040001), "ErrSave", "Err.Number = 0"}));
    EXPECT_EQ(mZembra::errStackDepth(), 0);
}

TEST_F(ErrorModel, SaveAndLoadRestoreAcrossAnotherRaise) {
    makeCurrent({int32_t(0x80040201), "A:B", "first"});
    mZembra::ErrSave();
    // Stands for a failure during clean-up. ErrLoad must overwrite it with the saved record and
    // pop that record.
    makeCurrent({99, "other", "second"});
    mZembra::ErrLoad();
    EXPECT_EQ(platform::currentError(), (ErrorRecord{int32_t(0x80040201), "A:B", "first"}));
    EXPECT_EQ(mZembra::errStackDepth(), 0);
}

TEST_F(ErrorModel, ReplacePutsTheCurrentErrorOnTop) {
    makeCurrent({1, "s1", "d1"});
    mZembra::ErrSave();
    makeCurrent({2, "s2", "d2"});
    mZembra::ErrReplace();
    // Still 1: the top entry was exchanged, not pushed on, so the first error is gone.
    EXPECT_EQ(mZembra::errStackDepth(), 1);
    // Without this the check below would pass even if ErrLoad did nothing, since the second error
    // would still be current.
    platform::clearCurrentError();
    mZembra::ErrLoad();
    EXPECT_EQ(platform::currentError(), (ErrorRecord{2, "s2", "d2"}));
    EXPECT_EQ(*raisedBy([] { mZembra::ErrReplace(); }),
              (ErrorRecord{int32_t(0x80040001), "ErrReplace", "lErrIdx < 0"}));
}

TEST_F(ErrorModel, LabeledChainsTheLabelsOfNestedProcedures) {
    auto e = raisedBy([] {
        // Labels are added from the inside out: the empty Source becomes "B", then "A:B".
        labeled("A", [] { labeled("B", [] { mZembra::raiseOrbErr(1, "check", ""); }); });
    });
    EXPECT_EQ(*e, (ErrorRecord{int32_t(0x80040001), "A:B", "check"}));
}

TEST_F(ErrorModel, LabeledTurnsForeignFailuresIntoPlatformNumbers) {
    auto e = raisedBy([] { labeled("A", [] { labeled("B", [] { throw std::bad_alloc(); }); }); });
    // Running out of memory is platform error 7, and with the library bits added it is 0x80040007.
    EXPECT_EQ(e->Number, int32_t(0x80040007));
    EXPECT_EQ(e->Source, "A:B");
}

TEST_F(ErrorModel, LabeledReturnsTheBodysValue) {
    EXPECT_EQ(labeled("A", [] { return 42; }), 42);
}

TEST_F(ErrorModel, CleanupRunsAndItsFailureDoesNotReplaceTheError) {
    bool cleaned = false;
    auto e = raisedBy([&] {
        labeled(
            "Outer", [] { mZembra::raiseOrbErr(5, "first", "inner"); },
            [&] {
                // The clean-up runs after the body has failed. Its own error 6 is dropped, and
                // error 5 leaves with "Outer" chained before "inner". The depth of 0 below shows
                // that no saved record is left behind.
                cleaned = true;
                mZembra::raiseOrbErr(6, "cleanup failed", "");
            });
    });
    EXPECT_TRUE(cleaned);
    EXPECT_EQ(*e, (ErrorRecord{int32_t(0x80040005), "Outer:inner", "first"}));
    EXPECT_EQ(mZembra::errStackDepth(), 0);
}

TEST_F(ErrorModel, NumberTexts) {
    EXPECT_EQ(mZembra::errNumberText(int32_t(0x80040201)), "0x80040201");
    EXPECT_EQ(mZembra::errNumberText(5), "5");
    EXPECT_EQ(mZembra::errNumberText(-5), "0xFFFFFFFB");  // a negative number may carry the bits
    // 0x800A0005 has the top bit but lacks 0x00040000, so it counts as no library number and is
    // shown in signed decimal.
    EXPECT_EQ(mZembra::errNumberText(int32_t(0x800A0005)), "-2146828283");
}

}  // namespace
