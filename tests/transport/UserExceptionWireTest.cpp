// User exceptions in a USER_EXCEPTION reply body: writeMe writes the id (and the members),
// initByRead reads the members after the id.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "orb/foundation/cOrbException.h"
#include "orb/foundation/cOrbInvalidName.h"
#include "orb/foundation/cOrbTypeCodeBadKind.h"
#include "orb/foundation/cOrbTypeCodeBounds.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using platform::ErrorRecord;

namespace {

// A CDR string: its length with the terminating zero, its octets, the zero.
Octets cdrString(const std::string& text) {
    // The length counts the terminating zero, so "ab" becomes 0 0 0 3, then the two characters and
    // a zero: seven octets.
    return cat({bigEndianLong(static_cast<uint32_t>(text.size() + 1)), Octets(text.begin(), text.end()), {0}});
}

// The description is the sole carrier of the type id here: the Plain case expects writeMe to take
// the id from between the square brackets of this text.
std::shared_ptr<cOrbException> plainException(const std::string& description) {
    auto ex = std::make_shared<cOrbException>();
    ex->addInfos("", description);
    return ex;
}

// Holds a factory rather than a ready exception, so that each test works on an object of its own
// and no state passes from one to the next.
struct WireCase {
    const char* name;
    std::function<std::shared_ptr<cOrbException>()> make;
    std::string id;
    std::string writeLabel;
    friend void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }
};

class UserExceptionWire : public ::testing::TestWithParam<WireCase> {};

TEST_P(UserExceptionWire, WritesTheIdAloneAndReadsNothing) {
    const auto& c = GetParam();
    auto ex = c.make();
    auto out = newStream();
    // With one octet written the position is 1, and the id's length has to start at 4. That gives
    // the three zero octets expected after 0xEE.
    out->writeOctet(0xEE);  // the id is aligned like any string
    ex->writeMe(*out);
    EXPECT_EQ(contents(*out), cat({{0xEE, 0, 0, 0}, cdrString(c.id)}));

    // Position 3 is deliberately unaligned: a read that did no more than align would already move
    // it to 4. Of the eight octets, 8 - 3 = 5 must remain.
    auto in = loaded(Octets(8, 0x33));
    in->setPos(3);
    ex->initByRead(*in);
    EXPECT_EQ(in->getPos(), 3);
    EXPECT_EQ(in->Available(), 5);
}

TEST_P(UserExceptionWire, AFailedWriteCarriesTheClassLabel) {
    const auto& c = GetParam();
    auto out = newStream();
    // A destroyed stream makes the write raise. The comparison takes in the colon after the label,
    // so the source must name a further, inner step, whatever that is called.
    out->destroy();
    auto e = raisedBy([&] { c.make()->writeMe(*out); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source.substr(0, c.writeLabel.size() + 1), c.writeLabel + ":");
}

INSTANTIATE_TEST_SUITE_P(
    Classes, UserExceptionWire,
    ::testing::Values(
        WireCase{"Plain", [] { return plainException("CORBA User Exception: [IDL:bank/Locked:1.0], Locked"); },
                 "IDL:bank/Locked:1.0", "Exception.write"},
        WireCase{"InvalidName", [] { return std::make_shared<cOrbInvalidName>(); },
                 "IDL:omg.org/CORBA/ORB/InvalidName:1.0", "InvalidName.write"},
        WireCase{"BadKind", [] { return std::make_shared<cOrbTypeCodeBadKind>(); },
                 "IDL:omg.org/CORBA/TypeCode/BadKind:1.0", "BadKind.write"},
        WireCase{"Bounds", [] { return std::make_shared<cOrbTypeCodeBounds>(); },
                 "IDL:omg.org/CORBA/TypeCode/Bounds:1.0", "Bounds.write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserExceptionWire, APlainExceptionWithoutAnIdCannotBeWritten) {
    auto out = newStream();
    // This text has no bracketed id. The expected error quotes it back, together with the
    // exception's source, which is empty here.
    auto e = raisedBy([&] { plainException("no id here")->writeMe(*out); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ErrorRecord{static_cast<int32_t>(0x80040001u), "Exception.write:TypeId",
                               "Empty or invalid description, Descr= no id here, Source= "}));
    EXPECT_EQ(out->Available(), 0);
}

}  // namespace
