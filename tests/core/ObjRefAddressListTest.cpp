// References built from corbaloc address lists: the profiles an address list gives, the body
// octets written for them, and every malformed list with its error.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/platform/ErrNumbers.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// A code set of 0 stands for unknown. The type id is the same for all lists, so the tests can
// compare against one text.
std::shared_ptr<cOrbObjRef> fromList(const std::shared_ptr<cOrbImpl>& orb, const std::string& list,
                                     const std::string& defaultPort = "2809", int32_t ncsc = 0, int32_t ncsw = 0) {
    auto ref = std::make_shared<cOrbObjRef>();
    ref->initByURL(orb, list, defaultPort, "IDL:Probe/Echo:1.0", ncsc, ncsw);
    return ref;
}

// The profile count as written into an IOR.
int32_t profileCount(const std::shared_ptr<cOrbImpl>& orb, cOrbObjRef& ref) {
    auto s = orbStream(orb);
    ref.writeMe(*s, ref.TypeId());
    s->setPos(0);
    // The type id is written before the count, so it has to be read past before the number comes
    // up.
    s->readString();
    return s->readUlong();
}

// The addresses of each profile, each selected in turn.
std::vector<std::string> addressesByProfile(const std::shared_ptr<cOrbImpl>& orb, cOrbObjRef& ref) {
    std::vector<std::string> out;
    // The count is taken once, before the first selection. The last profile stays selected
    // afterwards, so a check on the first one has to come before a call of this function.
    for (int32_t i = 0, n = profileCount(orb, ref); i < n; ++i) {
        ref.selectIIOPProfile(i);
        out.push_back(ref.IIOPAddress());
    }
    return out;
}

struct ListCase {
    std::string list;
    std::string defaultPort;
    std::vector<std::string> profiles;  // the addresses of each profile
    std::string key;                    // objectKey
    // Major version in the high octet, minor in the low: 0x102 is 1.2.
    int16_t firstVersion;
};

// Neighbouring addresses of the same version share a profile from 1.1 on. A 1.0 body has no place
// for alternates, so two such addresses give two profiles. In :1.2@h1,:h2,:1.2@h3 the 1.0 address
// in the middle parts the two others, which gives three. An address without a version counts as
// 1.0, and one without a port takes the default.
const ListCase kLists[] = {
    {":1.2@h1:1,:1.2@h2:2", "2809", {":1.2@h1:1,:1.2@h2:2"}, "", 0x102},
    {":1.1@h1,:1.2@h2,:1.2@h3", "2809", {":1.1@h1:2809", ":1.2@h2:2809,:1.2@h3:2809"}, "", 0x101},
    {":1.2@h1,:h2,:1.2@h3", "2809", {":1.2@h1:2809", ":h2:2809", ":1.2@h3:2809"}, "", 0x102},
    {":h1,:h2", "2809", {":h1:2809", ":h2:2809"}, "", 0x100},
    {"iiop:1.0@h1:1,iiop:1.0@h2:2", "2809", {":h1:1", ":h2:2"}, "", 0x100},
    {":1.1@h1:1,:1.1@h2:2,:1.1@h3:3,:1.1@h4:4,:1.1@h5:5", "2809",
     {":1.1@h1:1,:1.1@h2:2,:1.1@h3:3,:1.1@h4:4,:1.1@h5:5"}, "", 0x101},
    {":1.2@h1:1,:1.1@h2:2,:1.1@h3:3", "2809", {":1.2@h1:1", ":1.1@h2:2,:1.1@h3:3"}, "", 0x102},
    {"iiop:h", "683", {":h:683"}, "", 0x100},
    {":h:65535", "2809", {":h:65535"}, "", 0x100},
    {":h:0", "2809", {":h:0"}, "", 0x100},
    {":1.2@hostA:2809,:1.2@hostB:2809/NameService", "2809", {":1.2@hostA:2809,:1.2@hostB:2809"}, "NameService",
     0x102},
    // The first "/" ends the list; the rest is the key, its escapes decoded.
    {"iiop:1.1@h:1/Name%20Service/x%2ey", "2809", {":1.1@h:1"}, "Name%20Service/x%2Ey", 0x101},
    {":1.2@h:1/", "2809", {":1.2@h:1"}, "", 0x102},
    // Only "localhost" in that case stands for the ORB's host.
    {":LocalHost:1", "2809", {":LocalHost:1"}, "", 0x100},
};

TEST(AddressList, GivesTheProfilesAndKeys) {
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kLists) {
        SCOPED_TRACE(c.list);
        auto ref = fromList(orb, c.list, c.defaultPort);
        EXPECT_EQ(ref->IIOPVersion(), c.firstVersion) << "the first profile is selected at once";
        EXPECT_EQ(ref->objectKey(), c.key);
        EXPECT_FALSE(ref->isNil());
        EXPECT_EQ(ref->TypeId(), "IDL:Probe/Echo:1.0");
        EXPECT_EQ(ref->Orb(), orb);
        // Comes last because it selects one profile after another, and the version and key above
        // are those of the first.
        EXPECT_EQ(addressesByProfile(orb, *ref), c.profiles);
    }
}

TEST(AddressList, LocalhostAndEmptyHostsAreTheOrbsHost) {
    auto orb = std::make_shared<cOrbImpl>();
    const std::string local = orb->localHost();
    // The empty host in :1.2@:2 and in iiop::3 is replaced just like localhost, and the first two
    // addresses still join in one profile.
    auto ref = fromList(orb, ":1.2@localhost:1,:1.2@:2,iiop::3,:LOCALHOST:4");
    EXPECT_EQ(addressesByProfile(orb, *ref),
              (std::vector<std::string>{":1.2@" + local + ":1,:1.2@" + local + ":2", ":" + local + ":3",
                                        ":LOCALHOST:4"}));
}

TEST(AddressList, WritesBigEndianBodiesWithAlternatesAndCodeSets) {
    auto orb = std::make_shared<cOrbImpl>();
    auto ref = fromList(orb, ":1.2@h1:1,:1.2@h2:2/k", "2809", kLatin1, kUtf16);
    auto s = orbStream(orb);
    // The type id passed here is the one written, not the one the reference was built with.
    ref->writeMe(*s, "IDL:T:1.0");
    // 80 octets in all. The alternate's 14 are the byte order with 3 of padding, the length 3, h2
    // with its zero and one of padding, and the port; 2 more, not counted in the 14, bring the
    // next tag to a multiple of 4. The 20 of the code sets are the byte order with padding and,
    // for char and wchar, a native set and a count of 0 conversion sets.
    const Octets body = {
        0x00, 0x01, 0x02, 0x00,                    // big-endian, IIOP 1.2
        0x00, 0x00, 0x00, 0x03, 'h', '1', 0, 0,    // host
        0x00, 0x01, 0x00, 0x00,                    // port
        0x00, 0x00, 0x00, 0x01, 'k', 0, 0, 0,      // key
        0x00, 0x00, 0x00, 0x02,                    // two components
        0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0E,  // TAG_ALTERNATE_IIOP_ADDRESS
        0x00, 0, 0, 0, 0x00, 0x00, 0x00, 0x03, 'h', '2', 0, 0, 0x00, 0x02, 0, 0,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x14,  // TAG_CODE_SETS
        0x00, 0, 0, 0, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x01, 0x01, 0x09, 0, 0, 0, 0,
    };
    // Before the body stand the type id, whose length 10 counts 9 characters and the zero, a
    // profile count of 1, the tag 0 for an IIOP profile and the body's length.
    const Octets expected = cat({{0, 0, 0, 10, 'I', 'D', 'L', ':', 'T', ':', '1', '.', '0', 0, 0, 0},
                                 bigEndianLong(1), bigEndianLong(0), bigEndianLong(80), body});
    EXPECT_EQ(contents(*s), expected);
    EXPECT_EQ(ref->SNCSC(), kLatin1);
    EXPECT_EQ(ref->SNCSW(), kUtf16);
}

struct CodeSetCase {
    std::string list;
    int32_t ncsc, ncsw;
    int32_t sncsc, sncsw;  // after the first profile is selected
    int32_t tcsc, tcsw;
};

// Where the selected profile gives no set, the last pair falls back to Latin-1 and UTF-16, for
// each of the two on its own: the second row keeps UTF-8 and falls back to UTF-16 beside it. In
// the last row the 1.2 address does not help, since the 1.0 profile is the one selected.
const CodeSetCase kCodeSets[] = {
    {":1.2@h:1", kUtf8, 0x00010100, kUtf8, 0x00010100, kUtf8, 0x00010100},
    {":1.1@h:1", kUtf8, 0, kUtf8, 0, kUtf8, kUtf16},
    {":1.2@h:1", 0, 0, 0, 0, kLatin1, kUtf16},
    // A 1.0 body carries no components, so the code sets given stay unknown.
    {":1.0@h:1", kUtf8, 0x00010100, 0, 0, kLatin1, kUtf16},
    {":h:1,:1.2@g:2", kUtf8, 0x00010100, 0, 0, kLatin1, kUtf16},
};

TEST(AddressList, CodeSetsOnlyInBodiesFromVersion1_1) {
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kCodeSets) {
        SCOPED_TRACE(c.list);
        auto ref = fromList(orb, c.list, "2809", c.ncsc, c.ncsw);
        EXPECT_EQ(ref->SNCSC(), c.sncsc);
        EXPECT_EQ(ref->SNCSW(), c.sncsw);
        EXPECT_EQ(ref->TCSC(), c.tcsc);
        EXPECT_EQ(ref->TCSW(), c.tcsw);
    }
}

struct BadListCase {
    std::string list;
    std::string defaultPort;
    int32_t minor;
    std::string detail;
};

// Minor 9 is for text without the shape of an address: a wrong start, or a version tag not of the
// form a.b. Minor 10 is for the right shape with a value that cannot be used, so :a.b@h is an
// unsupported version and not a bad tag. A minus sign passes as part of a number: -1 is out of
// range, while x1 is invalid.
const BadListCase kBadLists[] = {
    {"", "2809", 9, "Invalid start of IIOP address '' in ''"},
    {"IIOP:h1", "2809", 9, "Invalid start of IIOP address 'IIOP:h1' in 'IIOP:h1'"},
    {"iiop:h1,h2/key", "2809", 9, "Invalid start of IIOP address 'h2' in 'iiop:h1,h2/key'"},
    {":h1,", "2809", 9, "Invalid start of IIOP address '' in ':h1,'"},
    {"corbaloc::h1", "2809", 9, "Invalid start of IIOP address 'corbaloc::h1' in 'corbaloc::h1'"},
    {":12@h", "2809", 9, "IIOP version tag '12' is invalid"},
    {":1-2@h", "2809", 9, "IIOP version tag '1-2' is invalid"},
    {":1.2.0@h", "2809", 9, "IIOP version tag '1.2.0' is invalid"},
    {":@h", "2809", 9, "IIOP version tag '' is invalid"},
    {":1.3@h", "2809", 10, "IIOP version '1.3' is unsupported"},
    {":a.b@h", "2809", 10, "IIOP version 'a.b' is unsupported"},
    {":0.9@h", "2809", 10, "IIOP version '0.9' is unsupported"},
    {":2.0@h", "2809", 10, "IIOP version '2.0' is unsupported"},
    {":h:65536", "2809", 10, "Portnumber 65536 is out of range"},
    {":h:-1", "2809", 10, "Portnumber -1 is out of range"},
    {":h:99999999999999999999", "2809", 10, "Portnumber 99999999999999999999 is out of range"},
    {":h:x1", "2809", 10, "Portnumber x1 is invalid"},
    {":h:80x", "2809", 10, "Portnumber 80x is invalid"},
    {":h: 80", "2809", 10, "Portnumber  80 is invalid"},
    {":h:", "2809", 10, "Portnumber  is invalid"},
    {":h", "abc", 10, "Portnumber abc is invalid"},
    {":h", "", 10, "Portnumber  is invalid"},
    {":h:1,:g:1.5", "2809", 10, "Portnumber 1.5 is invalid"},
};

TEST(AddressList, RefusesMalformedLists) {
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kBadLists) {
        SCOPED_TRACE(c.list);
        auto err = raisedBy([&] { fromList(orb, c.list, c.defaultPort); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, systemError(SysEx::BAD_PARAM, c.minor, c.detail, "initByURL"));
    }
}

TEST(AddressList, FiveAddressesAtMost) {
    auto orb = std::make_shared<cOrbImpl>();
    // The addresses of the first list would fit in one profile and those of the second need six,
    // so the limit counts addresses and not profiles.
    for (const std::string list : {":1.2@a:1,:1.2@b:2,:1.2@c:3,:1.2@d:4,:1.2@e:5,:1.2@f:6", ":a,:b,:c,:d,:e,:f"}) {
        SCOPED_TRACE(list);
        auto err = raisedBy([&] { fromList(orb, list); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, platformError(platform::errSubscript, "initByURL"));
    }
    // The sixth address is parsed before it is counted.
    auto err = raisedBy([&] { fromList(orb, ":a,:b,:c,:d,:e,:f:x"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::BAD_PARAM, 10, "Portnumber x is invalid", "initByURL"));
}

}  // namespace
