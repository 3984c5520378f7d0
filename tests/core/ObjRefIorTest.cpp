// IORs read and written: references made by omniORB, hand-built IORs with unusual and hostile
// contents, profile selection and its log lines, the address text, and releasing a reference.

#include <gtest/gtest.h>

#include <functional>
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

// --- References made by omniORB ---

// object_to_string of omniORB 4.2 references: servants of a root POA (little-endian bodies with
// TAG_ORB_TYPE, TAG_CODE_SETS and, published with endPointPublish all(addr), one
// TAG_ALTERNATE_IIOP_ADDRESS per further endpoint) and references made from corbaloc URLs.
struct PeerIor {
    const char* what;
    std::string text;
    std::string typeId;
    // Major version in the high byte, minor in the low one: 0x102 is the 1.2 that shows up in the
    // address text.
    int16_t version;
    // An entry starts with its version and an @, except for IIOP 1.0, which is written as plain
    // :host:port. Alternate addresses of the same profile follow after commas.
    std::string addresses;  // IIOPAddress of the selected profile
    // Escaped text, not raw octets: the blank in the key of the last corbaloc row is expected back
    // as %20.
    std::string key;
    // Both are 0 where the selected profile carries no code set component, as in the rows made
    // from corbaloc URLs.
    int32_t sncsc, sncsw;
};

// Shared with the logging and release tests further down. The log lines expected there spell out
// this reference's code sets, so replacing the text means adapting them too.
const std::string kServant12 =
    "IOR:010000001300000049444c3a50726f62652f4563686f3a312e30000001000000000000007c000000010102000a0000003132372e3"
    "02e302e3100d9590e000000fe6418296b000051a3006563686f00000300000000000000080000000100000000545441010000001c00"
    "0000010000000100010001000000010001050901010001000000090101000300000014000000010000000a0000003132372e302e302"
    "e3200da59";

// The getters answer for the selected profile only, so a row describes the first IIOP profile even
// if the IOR has more. The row with five endpoints is the upper limit: one address in the body and
// four alternates. The next test shows that a sixth is refused.
const PeerIor kPeerIors[] = {
    {"servant, IIOP 1.2, two endpoints", kServant12, "IDL:Probe/Echo:1.0", 0x102,
     ":1.2@127.0.0.1:23001,:1.2@127.0.0.2:23002", "%FEd%18)k%00%00Q%A3%00echo", kLatin1, kUtf16},
    {"servant, IIOP 1.1",
     "IOR:010000001300000049444c3a50726f62652f4563686f3a312e30000001000000000000003c000000010101000a0000003132372"
     "e302e302e3100d9590e000000fe6c18296b000051fb006563686f00000100000000000000080000000100000000545441",
     "IDL:Probe/Echo:1.0", 0x101, ":1.1@127.0.0.1:23001", "%FEl%18)k%00%00Q%FB%00echo", 0, 0},
    {"servant, IIOP 1.0",
     "IOR:010000001300000049444c3a50726f62652f4563686f3a312e300000010000000000000026000000010100000a0000003132372"
     "e302e302e3100d9590e000000fe6c18296b000051f9006563686f",
     "IDL:Probe/Echo:1.0", 0x100, ":127.0.0.1:23001", "%FEl%18)k%00%00Q%F9%00echo", 0, 0},
    {"servant on localhost:65535",
     "IOR:010000001300000049444c3a50726f62652f4563686f3a312e300000010000000000000060000000010102000a0000006c6f636"
     "16c686f737400ffff0e000000fe6c18296b000051fd006563686f00000200000000000000080000000100000000545441010000001c"
     "00000001000000010001000100000001000105090101000100000009010100",
     "IDL:Probe/Echo:1.0", 0x102, ":1.2@localhost:65535", "%FEl%18)k%00%00Q%FD%00echo", kLatin1, kUtf16},
    {"servant, five endpoints",
     "IOR:010000001300000049444c3a50726f62652f4563686f3a312e3000000100000000000000d0000000010102000a0000003132372"
     "e302e302e3100e3590e000000fe7718296b0000538a006563686f00000600000000000000080000000100000000545441010000001c"
     "000000010000000100010001000000010001050901010001000000090101000300000014000000010000000a0000003132372e302e3"
     "02e3200e4590300000014000000010000000a0000003132372e302e302e3300e5590300000014000000010000000a0000003132372e"
     "302e302e3400e6590300000014000000010000000a0000003132372e302e302e3500e759",
     "IDL:Probe/Echo:1.0", 0x102,
     ":1.2@127.0.0.1:23011,:1.2@127.0.0.2:23012,:1.2@127.0.0.3:23013,:1.2@127.0.0.4:23014,:1.2@127.0.0.5:23015",
     "%FEw%18)k%00%00S%8A%00echo", kLatin1, kUtf16},
    {"corbaloc::1.2@hostA:2809,:1.2@hostB:2810/NameService",
     "IOR:01000000010000000000000001000000000000003c0000000101020006000000686f73744100f90a0b0000004e616d6553657276"
     "696365000100000003000000100000000100000006000000686f73744200fa0a",
     "", 0x102, ":1.2@hostA:2809,:1.2@hostB:2810", "NameService", 0, 0},
    {"corbaloc::1.1@h1/key",
     "IOR:01000000010000000000000001000000000000001c000000010101000300000068310000f90a0000030000006b65790000000000",
     "", 0x101, ":1.1@h1:2809", "key", 0, 0},
    // The second address goes into a TAG_MULTIPLE_COMPONENTS profile, which is not selected.
    {"corbaloc::1.0@h1:1,:1.2@h2:2/k%20x",
     "IOR:01000000010000000000000002000000000000001700000001010000030000006831000001000000030000006b2078000100000"
     "01e0000000100000001000000030000000e0000000100000003000000683200000200",
     "", 0x100, ":h1:1", "k%20x", 0, 0},
};

// Checks each IOR in two ways. The getters show what was parsed, and encoding the reference again
// shows that nothing was dropped, which also covers components and profiles that no getter
// reports.
TEST(PeerIors, ReadAndWriteBackUnchanged) {
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kPeerIors) {
        SCOPED_TRACE(c.what);
        cOrbObjRef ref;
        // initByIOR returns true for a nil reference, so false is the normal result. ASSERT keeps
        // the getters from running on a reference that was not read.
        ASSERT_FALSE(ref.initByIOR(orb, *iorStream(orb, c.text)));
        EXPECT_FALSE(ref.isNil());
        EXPECT_EQ(ref.TypeId(), c.typeId);
        EXPECT_EQ(ref.IIOPVersion(), c.version);
        EXPECT_EQ(ref.IIOPAddress(), c.addresses);
        EXPECT_EQ(ref.objectKey(), c.key);
        EXPECT_EQ(ref.SNCSC(), c.sncsc);
        EXPECT_EQ(ref.SNCSW(), c.sncsw);
        // Written in the peer's byte order, every profile goes out as it came in.
        EXPECT_EQ(encapsulatedIor(orb, ref, ref.TypeId(), true), octetsOfIor(c.text));
    }
}

// Selecting the profile is part of initByIOR, so too many addresses make the whole read fail, not
// just a later selection. The expected source shows this nesting: the outer call, a colon, then
// the inner call with the profile index.
TEST(PeerIors, SixthAddressIsTheSubscriptError) {
    const std::string sixEndpoints =
        "IOR:010000001300000049444c3a50726f62652f4563686f3a312e3000000100000000000000ec000000010102000a0000003132372"
        "e302e302e3100ed590e000000fe7718296b00005394006563686f00000700000000000000080000000100000000545441010000001c"
        "000000010000000100010001000000010001050901010001000000090101000300000014000000010000000a0000003132372e302e3"
        "02e3200ee590300000014000000010000000a0000003132372e302e302e3300ef590300000014000000010000000a0000003132372e"
        "302e302e3400f0590300000014000000010000000a0000003132372e302e302e3500f1590300000014000000010000000a000000313"
        "2372e302e302e3600f259";
    auto orb = std::make_shared<cOrbImpl>();
    cOrbObjRef ref;
    // raisedBy hands back the error that the lambda raised, or something false if none came; it
    // has to be asserted before it is dereferenced.
    auto err = raisedBy([&] { ref.initByIOR(orb, *iorStream(orb, sixEndpoints)); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, platformError(platform::errSubscript, "initByIOR:selectIIOPProfile(0)"));
}

// Runs the same read with only the bit set, with all eight low bits set, and with all of them but
// this one (0xFF - 0x20 = 0xDF). Only the last must stay silent, which shows that the level is a
// bit mask and not a threshold.
TEST(PeerIors, SelectionLogsUnderBit0x20) {
    for (int16_t level : {int16_t{0x20}, int16_t{0xFF}, int16_t{0xDF}}) {
        SCOPED_TRACE(level);
        // A new ORB for each level, so that lines logged in the previous round cannot satisfy this
        // one.
        auto orb = std::make_shared<LoggingOrb>();
        orb->logLevel = level;
        cOrbObjRef ref;
        ref.initByIOR(orb, *iorStream(orb, kServant12));
        ref.unselectProfile();
        // Code sets are logged in hex without a prefix. An SCCS line appears for a conversion set
        // and the SNCS line for the native pair, after them; a component without conversion sets
        // gives the SNCS line alone, as the selection test shows.
        const std::vector<std::string> expected = {"D selectIIOPProfile 0", "D SCCS-C= 5010001", "D SCCS-W= 10109",
                                                   "D SNCS-C= 10001, SNCS-W= 10109", "D unselectProfile"};
        EXPECT_EQ(orb->lines, (level & 0x20) != 0 ? expected : std::vector<std::string>{});
    }
}

// --- Hand-built IORs ---

using Writer = std::function<void(cOrbStream&)>;

// A profile or a component: the tag and an encapsulation (big-endian) that body fills.
void tagged(cOrbStream& s, int32_t tag, const Writer& body) {
    // The tag stays outside the encapsulation, so a reader can pass over an entry it does not know
    // by its length.
    s.writeUlong(tag);
    s.writeEncapOpen(false);
    // A null body leaves an encapsulation without further contents. The test is needed because
    // calling an empty std::function throws std::bad_function_call.
    if (body) body(s);
    // Has to come after the body: the length in front of the encapsulation is known only then.
    // Components are tagged inside a profile, so open and close calls nest and must stay paired.
    s.writeEncapClose();
}

// The start of an IIOP profile body: version, host, port, key.
Writer iiopHead(uint8_t major, uint8_t minor, const std::string& host, int16_t port, const std::string& key) {
    // Captures by value, since the Writer is kept in static tables and runs long after the
    // arguments are gone. The same holds for the other Writer factories.
    return [=](cOrbStream& s) {
        s.writeOctet(major);
        s.writeOctet(minor);
        s.writeString(host);
        s.writeUshort(port);
        // The key's characters go out as they are, without percent decoding; a %20 given here
        // would be three octets of the key.
        const Octets k(key.begin(), key.end());
        s.writeSeqOctet(k, static_cast<int32_t>(k.size()));
    };
}

// Takes plain longs rather than structured arguments so that rows can write false counts. A code
// set component is the native char set, the number of conversion sets, those sets, then the same
// three parts for wchar: {kLatin1, 2, kUtf8, 0x10020, kUtf16, 1, 0x10100} has two char conversion
// sets and one for wchar. Rows also use it to fill foreign profiles and unknown components.
Writer codeSets(std::vector<int32_t> longs) {
    return [=](cOrbStream& s) {
        for (int32_t v : longs) s.writeUlong(v);
    };
}

// An IIOP body with the components given.
Writer iiopBody(uint8_t major, uint8_t minor, const std::string& host, int16_t port, const std::string& key,
                std::vector<std::pair<int32_t, Writer>> components) {
    // The component count is written even when it is 0, as bodies from 1.1 on carry the list. A
    // 1.0 body ends after the key and is built with iiopHead alone.
    return [=](cOrbStream& s) {
        iiopHead(major, minor, host, port, key)(s);
        s.writeUlong(static_cast<int32_t>(components.size()));
        for (const auto& [tag, body] : components) tagged(s, tag, body);
    };
}

// The type id and the counted list of tagged profiles, in the order given. Tag 0 marks an IIOP
// profile; a profile's place in this list, foreign ones included, is the index used for selecting
// it.
Writer ior(const std::string& typeId, std::vector<std::pair<int32_t, Writer>> profiles) {
    return [=](cOrbStream& s) {
        s.writeString(typeId);
        s.writeUlong(static_cast<int32_t>(profiles.size()));
        for (const auto& [tag, body] : profiles) tagged(s, tag, body);
    };
}

std::shared_ptr<cOrbStream> built(const std::shared_ptr<cOrbImpl>& orb, const Writer& w) {
    auto s = orbStream(orb);
    w(*s);
    // Writing leaves the position at the end, and initByIOR reads from wherever the stream stands.
    s->setPos(0);
    return s;
}

// Nil takes both an empty type id and an empty profile list. Either one alone is not enough: the
// table below has a type id without profiles, and there the reference is not nil.
TEST(BuiltIors, NilReference) {
    auto orb = std::make_shared<cOrbImpl>();
    cOrbObjRef ref;
    EXPECT_TRUE(ref.initByIOR(orb, *built(orb, ior("", {}))));
    EXPECT_TRUE(ref.isNil());
    EXPECT_EQ(ref.IIOPVersion(), 0);
    EXPECT_EQ(ref.objectKey(), "");
    EXPECT_EQ(ref.IIOPAddress(), "");
    auto out = orbStream(orb);
    // Writing the nil reference under a type id raises BAD_PARAM 99.
    auto err = raisedBy([&] { ref.writeMe(*out, "IDL:T:1.0"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::BAD_PARAM, 99, "Object has to be nothing", "writeMe"));
}

// count, then two profiles with empty profile_data: 16 octets.
void twoEmptyProfiles(cOrbStream& s, int32_t count) {
    s.writeString("IDL:T:1.0");
    s.writeUlong(count);
    // Neither tag is 0, so no profile is selected and the missing body is never parsed. Each
    // profile takes 8 octets, a tag and a zero length, which is the least a profile can occupy;
    // the count checks rest on this number.
    for (int32_t tag : {1, 2}) {
        s.writeUlong(tag);
        s.writeUlong(0);
    }
}

struct BuiltCase {
    const char* what;
    Writer ior;
    std::string typeId;
    // 0 when the IOR has no IIOP profile; the reference is still valid and can be written back.
    int16_t version;  // IIOPVersion after reading
    std::string key;
    int32_t sncsc, sncsw;
};

// These are legal but unusual IORs. The expected values show which parts are read and which are
// passed over, while the written result must keep both.
const BuiltCase kBuilt[] = {
    {"only foreign profiles", ior("IDL:T:1.0", {{1, codeSets({7, 8})}, {0x4F4D0001, nullptr}}), "IDL:T:1.0", 0, "",
     0, 0},
    {"profiles filling the rest exactly", [](cOrbStream& s) { twoEmptyProfiles(s, 2); }, "IDL:T:1.0", 0, "", 0, 0},
    {"a type id and no profiles", ior("IDL:T:1.0", {}), "IDL:T:1.0", 0, "", 0, 0},
    // Whatever follows the key of a 1.0 body is no component list.
    {"1.0 body with octets after the key",
     ior("", {{0, [](cOrbStream& s) {
                   iiopHead(1, 0, "h", 1, "k")(s);
                   // A well-formed code set component that a reader of 1.1 and later would take
                   // in. The row expects 0 for both code sets, so it fails if the list is read in
                   // spite of the version.
                   s.writeUlong(1);
                   tagged(s, 1, codeSets({kUtf8, 0, kUtf16, 0}));
               }}}),
     "", 0x100, "k", 0, 0},
    {"1.3 body read like 1.2",
     ior("", {{0, iiopBody(1, 3, "h", 1, "k", {{1, codeSets({kUtf8, 0, kUtf16, 0})}, {3, [](cOrbStream& s) {
                                                                                        // An alternate address. Only the version, key and
                                                                                        // code sets are checked for this row, because asking
                                                                                        // a 1.3 profile for its address text raises an
                                                                                        // error, as a test below expects.
                                                                                        s.writeString("g");
                                                                                        s.writeShort(2);
                                                                                    }}})}}),
     "", 0x103, "k", kUtf8, kUtf16},
    {"unknown components skipped",
     ior("", {{0, iiopBody(1, 2, "h", 1, "k", {{0, codeSets({1, 2, 3})}, {1, codeSets({kUtf8, 1, 9, kUtf16, 0})},
                                              {0x7FFFFFFF, nullptr}})}}),
     "", 0x102, "k", kUtf8, kUtf16},
    // The first IIOP profile is selected, wherever it stands.
    {"foreign profile first", ior("", {{1, nullptr}, {0, iiopBody(1, 1, "h", 1, "k2", {})}}), "", 0x101, "k2", 0, 0},
    {"code sets with conversion sets",
     ior("", {{0, iiopBody(1, 2, "h", 1, "", {{1, codeSets({kLatin1, 2, kUtf8, 0x10020, kUtf16, 1, 0x10100})}})}}),
     "", 0x102, "", kLatin1, kUtf16},
};

TEST(BuiltIors, ReadAndWriteBackUnchanged) {
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kBuilt) {
        SCOPED_TRACE(c.what);
        // Kept in a variable since its contents are compared with the output after reading.
        auto in = built(orb, c.ior);
        cOrbObjRef ref;
        ASSERT_FALSE(ref.initByIOR(orb, *in));
        EXPECT_FALSE(ref.isNil());
        EXPECT_EQ(ref.TypeId(), c.typeId);
        EXPECT_EQ(ref.IIOPVersion(), c.version);
        EXPECT_EQ(ref.objectKey(), c.key);
        EXPECT_EQ(ref.SNCSC(), c.sncsc);
        EXPECT_EQ(ref.SNCSW(), c.sncsw);
        auto out = orbStream(orb);
        ref.writeMe(*out, ref.TypeId());
        // Both streams come from orbStream and so share a byte order, which lets the octets be
        // compared directly. Foreign profiles and unknown components must therefore be stored as
        // they arrived, not rebuilt from parsed fields.
        EXPECT_EQ(contents(*out), contents(*in));
    }
}

struct BadIorCase {
    const char* what;
    Writer ior;
    // The complete record, including the source, so a row also pins down which step refused the
    // data.
    platform::ErrorRecord error;
};

platform::ErrorRecord marshal1(const std::string& detail, const std::string& source) {
    return systemError(SysEx::MARSHAL, 1, detail, source);
}

// Source of errors found inside a profile body. The 0 is the profile's index, so this fits only
// rows whose IIOP profile comes first. Stream calls that fail add their own names behind it.
const std::string kInBody = "initByIOR:selectIIOPProfile(0)";

// The version appears in hex without leading zeros: 1.4 is 104, 2.0 is 200, and 0.9 is just 9.
platform::ErrorRecord badVersion(const std::string& hex) {
    return systemError(SysEx::BAD_PARAM, 8, "IIOP version " + hex + " is unsupported", kInBody);
}

// A 1.2 body whose one component claims a length, and whose octets end there.
Writer claimingComponent(int32_t tag, int32_t length) {
    return [=](cOrbStream& s) {
        iiopHead(1, 2, "h", 1, "k")(s);
        s.writeUlong(1);
        s.writeUlong(tag);
        // Written by hand, because writeEncapClose would fill in the true length. With tag 3 the
        // component is opened and readEncapOpen refuses the length; tag 9 is unknown and the
        // refusal comes from readSkip.
        s.writeUlong(length);
    };
}

const BadIorCase kBadIors[] = {
    // Counts from a peer are checked before they size anything.
    {"negative profile count",
     [](cOrbStream& s) {
         s.writeString("IDL:T:1.0");
         // Counts are unsigned on the wire but read as signed 32-bit values, so the top bit makes
         // them negative. A check against the upper limit alone would let this one through.
         s.writeUlong(INT32_MIN);
         tagged(s, 1, nullptr);
     },
     marshal1("Unexpected profile count: -2147483648", "initByIOR")},
    {"profile count beyond the data",
     [](cOrbStream& s) {
         s.writeString("");
         // At 8 octets a profile this count needs 0x80000000 octets, one more than a signed 32-bit
         // number holds. A check that multiplies in 32 bits could wrap and accept it.
         s.writeUlong(0x10000000);
         tagged(s, 1, nullptr);
     },
     marshal1("Unexpected profile count: 268435456", "initByIOR")},
    {"one profile more than fits",
     [](cOrbStream& s) {
         // Three profiles need at least 3 * 8 = 24 octets, and 16 + 7 = 23 follow the count.
         // Together with the row of two profiles in exactly 16 octets this fixes the limit from
         // both sides.
         twoEmptyProfiles(s, 3);
         for (int i = 0; i < 7; ++i) s.writeOctet(0);
     },
     marshal1("Unexpected profile count: 3", "initByIOR")},
    {"char conversion count beyond the component",
     ior("", {{0, iiopBody(1, 2, "h", 1, "k", {{1, codeSets({kLatin1, 0x7FFFFFFF, kUtf16, 0})}})}}),
     marshal1("Unexpected code set count: 2147483647", kInBody)},
    {"negative wchar conversion count",
     ior("", {{0, iiopBody(1, 2, "h", 1, "k", {{1, codeSets({kLatin1, 0, kUtf16, -1})}})}}),
     marshal1("Unexpected code set count: -1", kInBody)},
    // The component holds one conversion set; the next component's octets are not the second.
    {"conversion count reaching into the next component",
     ior("", {{0, iiopBody(1, 2, "h", 1, "k",
                           {{1, codeSets({kLatin1, 0, kUtf16, 2, kUtf16})}, {0, codeSets({1, 2})}})}}),
     marshal1("Unexpected code set count: 2", kInBody)},
    {"IIOP 1.4", ior("", {{0, iiopBody(1, 4, "h", 1, "k", {})}}), badVersion("104")},
    {"IIOP 0.9", ior("", {{0, iiopBody(0, 9, "h", 1, "k", {})}}), badVersion("9")},
    {"IIOP 2.0", ior("", {{0, iiopBody(2, 0, "h", 1, "k", {})}}), badVersion("200")},
    // A body is read from its own octets only.
    {"body ending inside the port",
     ior("", {{0,
               [](cOrbStream& s) {
                   // The body stops behind the host, so reading the port finds no octets. This
                   // surfaces as the subscript error, not as MARSHAL like a bad length.
                   s.writeOctet(1);
                   s.writeOctet(2);
                   s.writeString("h");
               }}}),
     platformError(platform::errSubscript, kInBody + ":readShort")},
    {"component longer than the body", ior("", {{0, claimingComponent(3, 64)}}),
     marshal1("Unexpected seqlen: 64", kInBody + ":readEncapOpen")},
    {"unknown component longer than the body", ior("", {{0, claimingComponent(9, 64)}}),
     systemError(SysEx::MARSHAL, 0, "Unexpected skiplen: 64", kInBody + ":readSkip")},
    {"profile data longer than the IOR",
     [](cOrbStream& s) {
         s.writeString("");
         s.writeUlong(1);
         s.writeUlong(0);
         // The count of 1 is plausible, since 12 octets follow it, so the failure comes only at
         // the data: 1000 octets are claimed and 4 remain.
         s.writeUlong(1000);
         s.writeUlong(0);
     },
     marshal1("Unexpected seqLen: 1000", "initByIOR:readSeqOctet:readOctets")},
};

// Comparing whole records matters here: many rows raise MARSHAL, and only the detail and source
// show that the intended check caught them.
TEST(BuiltIors, RefusesMalformedAndHostileIors) {
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kBadIors) {
        SCOPED_TRACE(c.what);
        cOrbObjRef ref;
        auto err = raisedBy([&] { ref.initByIOR(orb, *built(orb, c.ior)); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, c.error);
    }
}

// With the third argument true, initByIOR expects a single tagged profile with no type id or
// profile count in front. The type id stays empty, and the stream must be used up to the end of
// the profile.
TEST(BuiltIors, ProfileOnlyRead) {
    auto orb = std::make_shared<cOrbImpl>();
    auto in = built(orb, [](cOrbStream& s) { tagged(s, 0, iiopBody(1, 2, "h", 7, "key", {})); });
    cOrbObjRef ref;
    EXPECT_FALSE(ref.initByIOR(orb, *in, true));
    EXPECT_EQ(ref.TypeId(), "");
    EXPECT_EQ(ref.IIOPAddress(), ":1.2@h:7");
    EXPECT_EQ(ref.objectKey(), "key");
    EXPECT_EQ(in->Available(), 0);
}

// --- Selection ---

// Profiles 0 and 2 are foreign; 1 is IIOP 1.2 with code sets, 3 is IIOP 1.0.
Writer mixedIor() {
    return ior("IDL:T:1.0", {{1, nullptr},
                             {0, iiopBody(1, 2, "h1", 1, "k1", {{1, codeSets({kUtf8, 0, kUtf16, 0})}})},
                             {2, nullptr},
                             {0, iiopHead(1, 0, "h2", 2, "k2")}});
}

// The address text depends on the selection: with a profile selected it covers that profile alone,
// otherwise all IIOP profiles.
TEST(Selection, WalksTheIIOPProfilesInOrder) {
    auto orb = std::make_shared<LoggingOrb>();
    orb->logLevel = 0x20;
    cOrbObjRef ref;
    ref.initByIOR(orb, *built(orb, mixedIor()));
    EXPECT_EQ(ref.IIOPAddress(), ":1.2@h1:1");
    // initByIOR has already selected profile 1, which would keep the walk from happening. Its log
    // lines are cleared next so that only the walk is compared.
    ref.unselectProfile();
    orb->lines.clear();
    // With nothing selected the address text walks every IIOP profile and leaves none selected.
    EXPECT_EQ(ref.IIOPAddress(), ":1.2@h1:1,:h2:2");
    // The foreign profiles 0 and 2 are passed over without a line. Profile 3 adds no code set line
    // since its 1.0 body has none.
    EXPECT_EQ(orb->lines, (std::vector<std::string>{"D selectIIOPProfile 1", "D SNCS-C= 5010001, SNCS-W= 10109",
                                                    "D selectIIOPProfile 3", "D unselectProfile",
                                                    "D unselectProfile"}));
    EXPECT_EQ(ref.IIOPVersion(), 0);
    EXPECT_EQ(ref.objectKey(), "");
}

TEST(Selection, SelectsByIndex) {
    auto orb = std::make_shared<LoggingOrb>();
    orb->logLevel = 0x20;
    cOrbObjRef ref;
    ref.initByIOR(orb, *built(orb, mixedIor()));
    // The index counts all profiles, not just IIOP ones: 3 is the second IIOP profile.
    ref.selectIIOPProfile(3);
    EXPECT_EQ(ref.IIOPVersion(), 0x100);
    EXPECT_EQ(ref.objectKey(), "k2");
    // A body without code sets names none.
    EXPECT_EQ(ref.SNCSC(), 0);
    // The transmission code sets fall back to ISO 8859-1 and UTF-16 when the profile names none,
    // while SNCSC stays 0.
    EXPECT_EQ(ref.TCSC(), kLatin1);
    EXPECT_EQ(ref.TCSW(), kUtf16);

    // The selected profile again reads nothing.
    orb->lines.clear();
    ref.selectIIOPProfile(3);
    EXPECT_EQ(orb->lines, std::vector<std::string>{"D selectIIOPProfile 3"});

    // Going back must bring in the values of profile 1 again, with nothing left over from profile
    // 3 or its defaults.
    ref.selectIIOPProfile(1);
    EXPECT_EQ(ref.IIOPAddress(), ":1.2@h1:1");
    EXPECT_EQ(ref.TCSC(), kUtf8);
}

struct BadSelection {
    int32_t profNo;
    // Whether profile 1, selected by initByIOR, is still selected when the bad index is tried.
    bool selectedBefore;
    platform::ErrorRecord error;
};

// Two kinds of refusal: an index in range that belongs to a foreign profile is INTERNAL, an index
// outside 0 to 3 is BAD_PARAM. The upper bound in the text is the number of profiles.
TEST(Selection, RefusesWhatCannotBeSelected) {
    const BadSelection cases[] = {
        {0, true, systemError(SysEx::INTERNAL, 0, "Profile 0 is not an IIOP profile", "selectIIOPProfile(0)")},
        {2, false, systemError(SysEx::INTERNAL, 0, "Profile 2 is not an IIOP profile", "selectIIOPProfile(2)")},
        {4, true, systemError(SysEx::BAD_PARAM, 0, "Out of bounds 0 <= 4 < 4", "selectIIOPProfile(4)")},
        {-1, true, systemError(SysEx::BAD_PARAM, 0, "Out of bounds 0 <= -1 < 4", "selectIIOPProfile(-1)")},
    };
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profNo);
        cOrbObjRef ref;
        ref.initByIOR(orb, *built(orb, mixedIor()));
        if (!c.selectedBefore) ref.unselectProfile();
        auto err = raisedBy([&] { ref.selectIIOPProfile(c.profNo); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, c.error);
        EXPECT_EQ(ref.IIOPVersion(), 0) << "the profile selected before is unselected";
    }
    // -1 with nothing selected asks for what already holds.
    cOrbObjRef ref;
    ref.initByIOR(orb, *built(orb, mixedIor()));
    ref.unselectProfile();
    ref.selectIIOPProfile(-1);
    EXPECT_EQ(ref.IIOPVersion(), 0);
}

// --- The address text ---

TEST(AddressText, RefusesAVersion1_3Profile) {
    // A 1.3 profile can be read and selected, but has no address text. The number in the message
    // is the version in decimal: 0x103 = 259.
    auto orb = std::make_shared<cOrbImpl>();
    cOrbObjRef ref;
    ref.initByIOR(orb, *built(orb, ior("", {{0, iiopBody(1, 3, "h", 1, "k", {})}})));
    auto err = raisedBy([&] { ref.IIOPAddress(); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::BAD_PARAM, 8, "Invalid GIOP version 259", ""));
}

// --- The object interfaces, the forward getters, releasing ---

TEST(ObjRef, IsItsOwnObject) {
    auto orb = std::make_shared<cOrbImpl>();
    // Held by a shared_ptr, unlike the local objects in the other tests, because getObjRef and
    // ObjRefFw are compared with this pointer.
    auto ref = std::make_shared<cOrbObjRef>();
    ref->initByURL(orb, ":1.2@h:1/k", "2809", "IDL:T:1.0", kUtf8, 0);
    EXPECT_EQ(ref->getObjRef(), ref);
    EXPECT_EQ(ref->getId(), "IDL:T:1.0");
    EXPECT_TRUE(ref->isObjRef());
    EXPECT_TRUE(ref->setObjRef(nullptr, true));
    // Setting a reference on a reference is not implemented, whereas the null passed with true
    // before is accepted.
    auto err = raisedBy([&] { ref->setObjRef(ref, false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::NO_IMPLEMENT, 0, "", "setObjRef"));

    // Without a forward reference the "Fw" getters answer for the reference itself.
    EXPECT_EQ(ref->ObjRefFw(), ref);
    EXPECT_EQ(ref->TypeIdFw(), "IDL:T:1.0");
    EXPECT_EQ(ref->objectKeyFw(), "k");
    EXPECT_EQ(ref->IIOPAddressFw(), ":1.2@h:1");
    EXPECT_EQ(ref->IIOPVersionFw(), 0x102);
    EXPECT_EQ(ref->SNCSCFw(), kUtf8);
    EXPECT_EQ(ref->SNCSWFw(), 0);
    EXPECT_EQ(ref->TCSCFw(), kUtf8);
    // The URL was given no wchar code set, so SNCSW is 0 and the transmission set is the UTF-16
    // default.
    EXPECT_EQ(ref->TCSWFw(), kUtf16);
}

TEST(ObjRef, ReleaseLeavesANilReferenceWithoutOrb) {
    auto orb = std::make_shared<cOrbImpl>();
    // Both ways of filling a reference must release alike.
    for (bool fromUrl : {true, false}) {
        SCOPED_TRACE(fromUrl);
        cOrbObjRef ref;
        if (fromUrl) ref.initByURL(orb, ":1.2@h:1,:h:2/k", "2809", "IDL:T:1.0", 0, 0);
        else ref.initByIOR(orb, *iorStream(orb, kServant12));
        ref.releaseMe();
        EXPECT_TRUE(ref.isNil());
        EXPECT_EQ(ref.Orb(), nullptr);
        EXPECT_EQ(ref.TypeId(), "");
        EXPECT_EQ(ref.IIOPVersion(), 0);
        EXPECT_EQ(ref.objectKey(), "");
        EXPECT_EQ(ref.IIOPAddress(), "");
        // Selecting after the release fails on the bounds and not on the missing ORB: no profiles
        // are left, so index 0 is already out of range.
        auto err = raisedBy([&] { ref.selectIIOPProfile(0); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, systemError(SysEx::BAD_PARAM, 0, "Out of bounds 0 <= 0 < 0", "selectIIOPProfile(0)"));
    }
    // Counted after both references are destroyed. A shared_ptr kept anywhere else, for example in
    // a cycle, would show as a higher number.
    EXPECT_EQ(orb.use_count(), 1) << "nothing holds the ORB any more";
}

}  // namespace
