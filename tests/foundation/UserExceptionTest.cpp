/*
 * Checks how a user exception object travels beside the platform's current error. raiseUserEx
 * keeps the object in a slot and raises an error record made from its Source and Description;
 * ErrIsUserEx recognises that error, and getException hands the object back, emptying the slot and
 * clearing the error. The tests run this path for several exception classes, then its special
 * cases: a second raise, a null object and nothing pending. The later tests cover the objects
 * themselves: their ids, how addInfos builds up their texts, and how the plain class reads its id
 * from its description.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orb/foundation/Handler.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/cOrbInvalidName.h"
#include "orb/foundation/cOrbTypeCodeBadKind.h"
#include "orb/foundation/cOrbTypeCodeBounds.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra;
using zembra::platform::ErrorRecord;
using zembra::testing::makeCurrent;
using zembra::testing::raisedBy;

namespace {

// The value is above the largest int32_t, so it is written as unsigned and converted; the result
// is the negative number that the error record holds.
constexpr int32_t kUserExNumber = static_cast<int32_t>(0x800402FFu);

// An application's own user exception: it implements the interface with a member of its own.
class AccountLocked : public cOrbException {
public:
    explicit AccountLocked(std::string account) : account_(std::move(account)) {}
    std::string_view className() const override { return "AccountLocked"; }
    std::string TypeId() const override { return "IDL:bank/AccountLocked:1.0"; }
    std::string Source() const override { return "Bank"; }
    // The text has to contain "CORBA User Exception:" because an error is recognised by its
    // description as well as its number. Without it ErrIsUserEx would be false after a raise.
    std::string Description() const override {
        return "CORBA User Exception: [" + TypeId() + "], AccountLocked, account " + account_;
    }
    const std::string& account() const { return account_; }

private:
    std::string account_;
};

// An exception to raise and the error record expected from it. The case holds a factory, not an
// object, so each test starts with a new exception that no other test has changed or left pending.
struct RaiseCase {
    const char* name;
    std::function<std::shared_ptr<cOrbException>()> make;
    ErrorRecord raised;
    friend void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.name; }
};

class RaiseAndTake : public ::testing::TestWithParam<RaiseCase> {
protected:
    cZembra z;
};

TEST_P(RaiseAndTake, KeepsTheObjectUntilTaken) {
    const auto& c = GetParam();
    // A system exception is current before the raise, so the checks below also show that raising a
    // user exception replaces it.
    makeCurrent({int32_t(0x80040201), "", "CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] ..."});
    auto ex = c.make();
    auto raised = raisedBy([&] { z.raiseUserEx(ex); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(*raised, c.raised);
    EXPECT_TRUE(z.ErrIsUserEx());
    EXPECT_FALSE(z.ErrIsSystemEx());

    // The checks on the raised error have to come before this call, since taking the object also
    // clears the current error that ErrIsUserEx looks at.
    auto taken = z.getException();
    EXPECT_EQ(taken, ex) << "the same object comes back";
    EXPECT_EQ(platform::currentError(), ErrorRecord{}) << "taking clears the current error";
    EXPECT_FALSE(z.ErrIsUserEx());
    EXPECT_EQ(z.getException(), nullptr) << "the slot is empty once taken";
}

TEST_P(RaiseAndTake, HandlersLabelTheErrorButNotTheObject) {
    const auto& c = GetParam();
    auto ex = c.make();
    auto raised = raisedBy([&] { labeled("Outer", [&] { labeled("Inner", [&] { z.raiseUserEx(ex); }); }); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number, kUserExNumber);
    // The labels go on from the inside out as the error passes the handlers, so Inner is joined to
    // the source first and Outer to that result. The object keeps the source it was raised with,
    // as the checks below show, so the error and the object may differ in Source.
    EXPECT_EQ(raised->Source, mZembra::joinSource("Outer", mZembra::joinSource("Inner", c.raised.Source)));
    EXPECT_TRUE(z.ErrIsUserEx());
    EXPECT_EQ(ex->Source(), c.raised.Source);
    EXPECT_EQ(ex->Description(), c.raised.Description);
    EXPECT_EQ(z.getException(), ex);
}

const std::string kBoundsDescr =
    "CORBA User Exception: [IDL:omg.org/CORBA/TypeCode/Bounds:1.0], cOrbTypeCodeBounds";

// The records are written out in full. Bounds has an empty source and the bare class text, while
// the plain exception has nothing of its own and shows only what addInfos gave it.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, RaiseAndTake,
    ::testing::Values(
        RaiseCase{"Bounds", [] { return std::make_shared<cOrbTypeCodeBounds>()->thisOrbException(); },
                  {kUserExNumber, "", kBoundsDescr}},
        RaiseCase{"BoundsWithInfos",
                  [] {
                      // The two calls fill one part each: the first adds only a detail, the second
                      // only a source. Together they give the source TypeCode.memberName and a
                      // description ending in ", index 4".
                      auto ex = std::make_shared<cOrbTypeCodeBounds>();
                      ex->addInfos("", "index 4");
                      ex->addInfos("TypeCode.memberName");
                      return ex->thisOrbException();
                  },
                  {kUserExNumber, "TypeCode.memberName", kBoundsDescr + ", index 4"}},
        RaiseCase{"Plain",
                  [] {
                      // A plain exception starts without a description, so the whole text, with
                      // the words by which it is recognised, is passed as the detail.
                      auto ex = std::make_shared<cOrbException>();
                      ex->addInfos("Client", "CORBA User Exception: [IDL:x/Y:1.0], Y");
                      return ex;
                  },
                  {kUserExNumber, "Client", "CORBA User Exception: [IDL:x/Y:1.0], Y"}},
        RaiseCase{"Application", [] { return std::make_shared<AccountLocked>("4711"); },
                  {kUserExNumber, "Bank",
                   "CORBA User Exception: [IDL:bank/AccountLocked:1.0], AccountLocked, account 4711"}}));

TEST(UserExceptionSlot, ASecondRaiseReplacesThePendingOne) {
    cZembra z;
    auto first = std::make_shared<cOrbInvalidName>();
    auto second = std::make_shared<AccountLocked>("1");
    raisedBy([&] { z.raiseUserEx(first->thisOrbException()); });
    raisedBy([&] { z.raiseUserEx(second); });
    // The cast gives null for an object of another class, so the assertion fails if the first
    // exception is still the one in the slot.
    auto taken = std::dynamic_pointer_cast<AccountLocked>(z.getException());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->account(), "1");
    EXPECT_EQ(z.getException(), nullptr);
}

TEST(UserExceptionSlot, TakingWithNothingPendingStillClearsTheError) {
    cZembra z;
    makeCurrent({13, "S", "Type mismatch"});
    EXPECT_EQ(z.getException(), nullptr);
    EXPECT_EQ(platform::currentError(), ErrorRecord{});
}

// An exception is left pending first, so that the null has something to displace. The raise then
// fails with the platform's number for an unset object, and the earlier exception must not come
// back from the slot.
TEST(UserExceptionSlot, RaisingNullEmptiesTheSlotAndFailsAsUnsetObject) {
    cZembra z;
    raisedBy([&] { z.raiseUserEx(std::make_shared<cOrbInvalidName>()->thisOrbException()); });
    auto raised = raisedBy([&] { z.raiseUserEx(nullptr); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number, platform::errObjectNotSet);
    EXPECT_EQ(z.getException(), nullptr);
}

struct RecognitionCase {
    ErrorRecord error;
    bool isUser;
};

TEST(UserExceptionTest, RecognisesByNumberAndDescription) {
    // Number and text must both fit. 0x800402F0 passes beside 0x800402FF, but 0x80042229 fails
    // even with the right text, as do 0x800002FF and 0x2FF, which lack the 0x40000 bit. The words
    // may stand anywhere in the description, as the text with "from a peer:" in front shows, but
    // their case matters.
    const RecognitionCase cases[] = {
        {{kUserExNumber, "", "CORBA User Exception: [IDL:x:1.0], X"}, true},
        {{int32_t(0x800402F0), "S", "CORBA User Exception: [IDL:x:1.0], X"}, true},
        {{kUserExNumber, "", "from a peer: CORBA User Exception: [IDL:x:1.0]"}, true},
        {{kUserExNumber, "", "corba user exception: [IDL:x:1.0]"}, false},
        {{kUserExNumber, "", "CORBA System Exception: [IDL:omg.org/CORBA/UNKNOWN:1.0]"}, false},
        {{int32_t(0x80042229), "", "CORBA User Exception: [IDL:x:1.0]"}, false},  // BAD_QOS, MAYBE
        {{int32_t(0x800002FF), "", "CORBA User Exception: [IDL:x:1.0]"}, false},
        {{0x2FF, "", "CORBA User Exception: [IDL:x:1.0]"}, false},
    };
    for (const auto& c : cases) {
        makeCurrent(c.error);
        EXPECT_EQ(mZembra::isCorbaUserError(), c.isUser) << c.error.Description << " / " << std::hex << c.error.Number;
    }
}

struct StandardCase {
    const char* className;
    const char* repoId;
    std::function<std::shared_ptr<StandardUserException>()> make;
    friend void PrintTo(const StandardCase& c, std::ostream* os) { *os << c.className; }
};

class StandardUserExceptions : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardUserExceptions, KnowTheirIdAndName) {
    const auto& c = GetParam();
    auto ex = c.make();
    EXPECT_EQ(ex->TypeId(), c.repoId);
    EXPECT_EQ(ex->className(), c.className);
    EXPECT_EQ(ex->Source(), "");
    EXPECT_EQ(ex->Description(), std::string("CORBA User Exception: [") + c.repoId + "], " + c.className);
    // The pointers are compared because the interface must be the same object, not a copy: details
    // added through one have to be seen through the other.
    EXPECT_EQ(ex->thisOrbException().get(), ex.get());
    // The plain class's TypeId rule finds the same id in the Description.
    auto plain = std::make_shared<cOrbException>();
    // The standard class's description becomes the whole text of the plain exception, so its id
    // can be recovered even where only the error text is at hand.
    plain->addInfos("", ex->Description());
    EXPECT_EQ(plain->TypeId(), c.repoId);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, StandardUserExceptions,
    ::testing::Values(StandardCase{"cOrbInvalidName", "IDL:omg.org/CORBA/ORB/InvalidName:1.0",
                                   [] { return std::make_shared<cOrbInvalidName>(); }},
                      StandardCase{"cOrbTypeCodeBadKind", "IDL:omg.org/CORBA/TypeCode/BadKind:1.0",
                                   [] { return std::make_shared<cOrbTypeCodeBadKind>(); }},
                      StandardCase{"cOrbTypeCodeBounds", "IDL:omg.org/CORBA/TypeCode/Bounds:1.0",
                                   [] { return std::make_shared<cOrbTypeCodeBounds>(); }}));

// descriptionEnd is the end of the text for the standard class, whose fixed beginning is checked
// separately, but the complete text for the plain class.
struct AddInfosCase {
    const char* name;
    std::function<std::shared_ptr<cOrbException>()> make;
    std::vector<std::pair<std::string, std::string>> calls;  // (SourcePrefix, PostDescr)
    std::string source;
    std::string descriptionEnd;
    friend void PrintTo(const AddInfosCase& c, std::ostream* os) { *os << c.name; }
};

class AddInfos : public ::testing::TestWithParam<AddInfosCase> {};

TEST_P(AddInfos, PrefixesTheSourceAndAppendsTheDetail) {
    const auto& c = GetParam();
    auto ex = c.make();
    // The calls build on each other: a new prefix goes in front of the source and a new detail
    // behind the description. In StandardTwice, A and then B give "B: A", and x and then y give ",
    // x, y" after the class name.
    for (const auto& [prefix, post] : c.calls) ex->addInfos(prefix, post);
    EXPECT_EQ(ex->Source(), c.source);
    EXPECT_TRUE(ex->Description().ends_with(c.descriptionEnd)) << ex->Description();
    if (dynamic_cast<cOrbTypeCodeBadKind*>(ex.get()))
        EXPECT_TRUE(ex->Description().starts_with("CORBA User Exception: [IDL:omg.org/CORBA/TypeCode/BadKind:1.0], "
                                                  "cOrbTypeCodeBadKind"));
    else
        EXPECT_EQ(ex->Description(), c.descriptionEnd);
}

// Both factories return the base type, so the cases can share one member type and the test finds
// out the class by a cast.
std::shared_ptr<cOrbException> badKind() { return std::make_shared<cOrbTypeCodeBadKind>(); }
std::shared_ptr<cOrbException> plain() { return std::make_shared<cOrbException>(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, AddInfos,
    ::testing::Values(
        // the standard classes join labels with ": ", the plain class with ":"
        AddInfosCase{"StandardTwice", badKind, {{"A", "x"}, {"B", "y"}}, "B: A", "cOrbTypeCodeBadKind, x, y"},
        AddInfosCase{"PlainTwice", plain, {{"A", "x"}, {"B", "y"}}, "B:A", "x, y"},
        // empty parts leave what is there
        AddInfosCase{"StandardEmptyParts", badKind, {{"A", ""}, {"", ""}, {"", "lTCKind = 3"}}, "A",
                     "cOrbTypeCodeBadKind, lTCKind = 3"},
        AddInfosCase{"PlainEmptyParts", plain, {{"A", ""}, {"", "d"}, {"", ""}}, "A", "d"},
        AddInfosCase{"StandardNothing", badKind, {{"", ""}}, "", "cOrbTypeCodeBadKind"}));

// An empty id and a refused one are different results: "x[]y" has brackets with nothing between
// them and gives "", while a text without a proper pair raises an error.
struct TypeIdCase {
    std::string description;
    std::optional<std::string> id;  // nullopt: refused
};

TEST(PlainUserException, TypeIdIsTheFirstBracketedText) {
    const TypeIdCase cases[] = {
        {"CORBA User Exception: [IDL:x/Y:1.0], Y", "IDL:x/Y:1.0"},
        {"[a]b]", "a"},
        {"[[a]", "[a"},
        {"x[]y", ""},
        {"", std::nullopt},
        {"no brackets", std::nullopt},
        {"[open only", std::nullopt},
        {"a]b[c", std::nullopt},  // the "]" must come after the "["
    };
    // The id runs from the first "[" to the first "]" after it. So "[a]b]" gives "a", and "[[a]"
    // gives "[a" because the second "[" already belongs to the id.
    for (const auto& c : cases) {
        auto ex = std::make_shared<cOrbException>();
        ex->addInfos("Src", c.description);
        if (c.id) {
            EXPECT_EQ(ex->TypeId(), *c.id) << c.description;
            continue;
        }
        auto raised = raisedBy([&] { (void)ex->TypeId(); });
        ASSERT_TRUE(raised) << c.description;
        // The raised error names TypeId as its source; the exception's own source, Src, appears
        // only at the end of the text. For the empty description nothing stands between "Descr= "
        // and the comma.
        EXPECT_EQ(*raised, (ErrorRecord{int32_t(0x80040001), "TypeId",
                                        "Empty or invalid description, Descr= " + c.description + ", Source= Src"}));
    }
}

}  // namespace
