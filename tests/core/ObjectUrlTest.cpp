// Object URLs read by the ORB: every scheme with the references it gives and the errors of bad
// texts, the parts of corbaname texts, stringified IORs of references and their round trips, and
// IORs made by omniORB's own tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orb/core/UrlParts.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/foundation/mZembra.h"
#include "tests/core/ObjectUrlTesting.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/Programs.h"
#include "tests/support/SystemExceptionRecord.h"

using namespace zembra;
using namespace zembra::testing;
using zembra::platform::ErrorRecord;

namespace {

constexpr int32_t kBadInvOrder = 0x40210;

// Used in both directions: read as a URL it must give null, and objectToString(nullptr) must write
// exactly this text.
const std::string kNilIor = "IOR:00000000000000010000000000000000";

// Gives the characters alone, without a length or a closing zero octet. Where a CDR string is
// meant, the caller adds both around it, as the ejbKey rows do.
std::string hexOfText(const std::string& text) { return hexOf(std::vector<uint8_t>(text.begin(), text.end())); }

// Takes its orb from InitialisedOrb, so the tests on it start with an ORB that reads URLs. The
// tests about the state before init make their own cOrbImpl instead.
class ObjectUrls : public InitialisedOrb {
protected:
    // The URL's reference; fails the test when it gives none.
    std::shared_ptr<cOrbObjRef> refOf(const std::string& url) {
        // An error raised here is not caught, so it ends the calling test. Texts that should be
        // refused go through raisedBy instead.
        std::shared_ptr<cOrbObject> obj = orb->stringToObject(url);
        auto ref = std::dynamic_pointer_cast<cOrbObjRef>(obj);
        // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void.
        // The null is therefore handed back, and a caller must check it before using the
        // reference.
        EXPECT_TRUE(ref) << url;
        return ref;
    }
};

// --- URLs that give references ---

// None of these texts names a type id.
struct Resolved {
    std::string url;
    // Version 1.0 is left out: "1.0@h:1" reads back as ":h:1", while 1.1 and 1.2 stay in front of
    // the "@". A missing port shows as 2809.
    std::string address;  // IIOPAddress of the selected profile
    // In escaped form, so "%20" stays as it is and a raw "#" becomes "%23", but a "/" is kept
    // plain.
    std::string key;      // objectKey
};

// The key of an EJB, octet by octet: byte order, the magic P M C 0, padding, then the RMI id, the
// EJB id and "/persistent" as CDR strings, each with its length, its zero octet and the padding
// before the next length.
std::string ejbKey(std::initializer_list<std::string> hexParts) {
    // Each length counts the closing zero octet. For "RMI:A" that is 5 + 1 = 6, hence "00000006".
    // Its string starts at octet 12 and ends at 18, so two octets of padding bring the next length
    // to 20, a multiple of four. "B/C" then takes 3 + 1 = 4 and ends at 28, which needs no
    // padding.
    std::string hex;
    for (const std::string& part : hexParts) hex += part;
    // Escaped just as objectKey() gives it, so that the expected key can be compared as text.
    return mZembra::escapeObjKey(octetsOfHex(hex));
}

// The round-trip test walks these rows too, so a new row must also survive being written by
// objectToString and read again. A closing "#" with nothing behind it is accepted for corbaloc;
// the same URL with text after the "#" stands among the refused ones.
const Resolved kResolved[] = {
    {kIorOfH1K, ":h:1", "k"},
    {"corbaloc:iiop:1.2@hostA:2810,:1.2@hostB/a%20b", ":1.2@hostA:2810,:1.2@hostB:2809", "a%20b"},
    {"corbaloc::hostA/key", ":hostA:2809", "key"},
    {"corbaloc:iiop:host:2809/abc#", ":host:2809", "abc"},
    {"corbaloc:iiop:1.1@h:1/x/y", ":1.1@h:1", "x/y"},
    {"corbaloc:iiop:h", ":h:2809", ""},
    {"corbaloc::localhost:5/k", ":127.0.0.1:5", "k"},
    // iioploc takes the rest whole: a "#" is part of the key.
    {"iioploc://h:1234/key#x", ":h:1234", "key%23x"},
    {"iioploc://1.2@h", ":1.2@h:2809", ""},
    {"ias_ejb:iiop:1.2@ejbhost:9000/RMI:com.x.Home:0000000000000000/MyEjb", ":1.2@ejbhost:9000",
     ejbKey({"00", "504D4300", "000000", "00000020", hexOfText("RMI:com.x.Home:0000000000000000"), "00", "00000006",
             hexOfText("MyEjb"), "00", "0000", "0000000C", hexOfText("/persistent"), "00"})},
    {"ias_ejb::h/RMI:A/B/C", ":h:2809",
     ejbKey({"00", "504D4300", "000000", "00000006", hexOfText("RMI:A"), "00", "0000", "00000004", hexOfText("B/C"),
             "00", "0000000C", hexOfText("/persistent"), "00"})},
};

TEST_F(ObjectUrls, SchemesGiveTheirReferences) {
    for (const Resolved& c : kResolved) {
        SCOPED_TRACE(c.url);
        std::shared_ptr<cOrbObjRef> ref = refOf(c.url);
        // refOf has already recorded the failure; going on lets the remaining rows be checked.
        if (!ref) continue;
        // The reference must belong to the very ORB that read the URL.
        EXPECT_EQ(ref->Orb(), orb);
        EXPECT_EQ(ref->TypeId(), "");
        EXPECT_EQ(ref->IIOPAddress(), c.address);
        EXPECT_EQ(ref->objectKey(), c.key);
    }
}

TEST_F(ObjectUrls, NilIorsGiveNull) {
    // Calls stringToObject directly, since refOf counts a null result as a failure.
    EXPECT_EQ(orb->stringToObject(kNilIor), nullptr);
    EXPECT_EQ(orb->stringToObject("IOR:01000000010000000000000000000000"), nullptr);  // little-endian
}

// --- URLs that are refused ---

struct Refused {
    std::string url;
    // Number, source and description, all compared. The source is the chain of methods joined by
    // colons with the innermost last, so moving a check to another method changes the expected
    // record.
    ErrorRecord error;
};

const Refused kRefused[] = {
    {"ior:" + kIorOfH1K.substr(4),
     badParam(7, "Unknown URL schema name: ior:" + kIorOfH1K.substr(4), "stringToObject")},
    {"", badParam(7, "Unknown URL schema name: ", "stringToObject")},
    {"Corbaloc::h/k", badParam(7, "Unknown URL schema name: Corbaloc::h/k", "stringToObject")},
    {"iiop://h/k", badParam(7, "Unknown URL schema name: iiop://h/k", "stringToObject")},
    {"IOR:00zz", badParam(10, "IOR unmarshalling", "stringToObject:urlIor")},
    // A type id longer than the IOR, and a profile count no IOR of this size can hold.
    {"IOR:00000000000000FF00", badParam(10, "IOR unmarshalling", "stringToObject:urlIor")},
    {"IOR:000000000000000100000000FFFFFFF0", badParam(10, "IOR unmarshalling", "stringToObject:urlIor")},
    {"corbaloc:iiop:host:2809/abc#frag",
     badParam(9, "Inadequate # character in 'corbaloc:iiop:host:2809/abc#frag'", "stringToObject:urlCorbaloc")},
    {"corbaloc:rir:#x", badParam(9, "Inadequate # character in 'corbaloc:rir:#x'", "stringToObject:urlCorbaloc")},
    {"corbaloc:/key", badParam(8, "Missing an address in 'corbaloc:/key'", "stringToObject:urlCorbaloc")},
    {"corbaloc:", badParam(8, "Missing an address in 'corbaloc:'", "stringToObject:urlCorbaloc")},
    {"corbaloc:#", badParam(8, "Missing an address in 'corbaloc:#'", "stringToObject:urlCorbaloc")},
    {"corbaloc:host/key", badParam(9, "Missing a protocol identifier in address 'host' of 'corbaloc:host/key'",
                                   "stringToObject:urlCorbaloc")},
    // "rir:" among other addresses is no address of a list.
    {"corbaloc:rir:,iiop:h/x",
     badParam(9, "Invalid start of IIOP address 'rir:' in 'rir:,iiop:h/x'", "stringToObject:urlCorbaloc:initByURL")},
    {"corbaloc:iiop:h:99999/k",
     badParam(10, "Portnumber 99999 is out of range", "stringToObject:urlCorbaloc:initByURL")},
    {"iioploc://h:x/k", badParam(10, "Portnumber x is invalid", "stringToObject:initByURL")},
    {"ias_ejb:host/NoRmi", {mZembra::kErrCheck, "stringToObject:urlIas_ejb", "Missing /RMI Id: host/NoRmi"}},
    {"ias_ejb:host/RMI:x", {mZembra::kErrCheck, "stringToObject:urlIas_ejb", "Missing /EJB Id: host/RMI:x"}},
    {"ias_ejb:rsh:h/RMI:x/E",
     badParam(
         9,
         "Invalid start of IIOP address 'rsh:h' in 'rsh:h/%00PMC%00%00%00%00%00%00%00%06RMI:x%00%00%00%00%00%00%02E%00"
         "%00%00%00%00%00%0C/persistent%00'",
         "stringToObject:urlIas_ejb:initByURL")},
    // Host and path go into the request's first line: nothing may end it early.
    {"http://bad host/x", badParam(9, "Blank or control character in host or path of 'http://bad host/x'",
                                   "stringToObject:urlHttpToObject")},
    {"http://h/a\r\nX-Injected: 1",
     badParam(9, "Blank or control character in host or path of 'http://h/a\r\nX-Injected: 1'",
              "stringToObject:urlHttpToObject")},
    {"http://h/a\tb",
     badParam(9, "Blank or control character in host or path of 'http://h/a\tb'", "stringToObject:urlHttpToObject")},
    {"http://h/\x7F",
     badParam(9, "Blank or control character in host or path of 'http://h/\x7F'", "stringToObject:urlHttpToObject")},
    {"http://h/\u0085",
     badParam(9, "Blank or control character in host or path of 'http://h/\u0085'", "stringToObject:urlHttpToObject")},
    {"http://h\n/x",
     badParam(9, "Blank or control character in host or path of 'http://h\n/x'", "stringToObject:urlHttpToObject")},
    {"file://",
     {mZembra::kLibraryBits | platform::errBadFileName, "stringToObject:urlFileToObject",
      std::string(platform::errText(platform::errBadFileName))}},
};

TEST_F(ObjectUrls, BadTextsAreRefusedWithTheirErrors) {
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.url);
        auto e = raisedBy([&] { (void)orb->stringToObject(c.url); });
        // Must be ASSERT, because the next line dereferences the optional. A row that raises
        // nothing therefore ends the test, and the rows after it are not run.
        ASSERT_TRUE(e);
        EXPECT_EQ(*e, c.error);
    }
}

TEST(ObjectUrlsOfAnOrb, AreRefusedBeforeInitAndAfterDestroy) {
    auto orb = std::make_shared<cOrbImpl>();
    const ErrorRecord refused = sysExNo(kBadInvOrder, "BAD_INV_ORDER", 0, "", "stringToObject");
    // The text is a valid IOR, so the refusal can only come from the state of the ORB.
    auto e = raisedBy([&] { (void)orb->stringToObject(kIorOfH1K); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, refused);
    // Shut down is not destroyed: the ORB still reads URLs.
    orb->init("", "127.0.0.1", "0", 258, "", "", "", 0, false);
    orb->shutdown(false);
    EXPECT_NE(orb->stringToObject(kIorOfH1K), nullptr);
}

TEST(ObjectUrlsOfAnOrb, RequestIdsAreEvenFromTwo) {
    // No init is needed to draw ids.
    cOrbImpl orb;
    EXPECT_EQ(orb.getNextReqId(), 2);
    EXPECT_EQ(orb.getNextReqId(), 4);
    EXPECT_EQ(orb.getNextReqId(), 6);
}

// --- The parts of corbaname texts ---

struct CorbanameCase {
    // The text without its "corbaname:" prefix.
    std::string text;
    // "corbaloc:", the address list, "/" and the key, where a missing or empty key becomes
    // NameService.
    std::string contextUrl;
    // The fragment with its "%" escapes decoded, unlike a key in the other tables, which stays
    // escaped.
    std::string name;
};

// "iiop:host/#a%2Fb%20c.k" shows the order of steps. The "#" divides the text first, leaving
// "iiop:host/" with an empty key, so NameService is put in; then the fragment is decoded to "a/b
// c.k". "%e9" gives the character U+00E9. The addresses are not checked here: the empty text
// yields "corbaloc:/NameService" without an error, although stringToObject refuses a corbaloc URL
// that has no address.
const CorbanameCase kCorbanames[] = {
    {"iiop:host:2809#a/b", "corbaloc:iiop:host:2809/NameService", "a/b"},
    {"iiop:host:2809/Ctx#x", "corbaloc:iiop:host:2809/Ctx", "x"},
    {"iiop:host/#a%2Fb%20c.k", "corbaloc:iiop:host/NameService", "a/b c.k"},
    {"iiop:host", "corbaloc:iiop:host/NameService", ""},
    {"iiop:h/k/l#n", "corbaloc:iiop:h/k/l", "n"},
    // Only the first "#" counts, and a "/" after it belongs to the name.
    {"iiop:h#n/x#y", "corbaloc:iiop:h/NameService", "n/x#y"},
    {":1.2@h1,:h2/Root#%e9", "corbaloc::1.2@h1,:h2/Root", "\u00E9"},
    {"rir:#x", "corbaloc:rir:/NameService", "x"},
    {"", "corbaloc:/NameService", ""},
};

TEST(CorbanameParts, ContextUrlAndName) {
    for (const CorbanameCase& c : kCorbanames) {
        SCOPED_TRACE(c.text);
        const urlparts::CorbanameTarget target = urlparts::corbanameTarget(c.text);
        EXPECT_EQ(target.contextUrl, c.contextUrl);
        EXPECT_EQ(target.name, c.name);
    }
}

TEST(CorbanameParts, MissingSeparatorsLeaveKeyAndFragmentAsTheyWere) {
    // Key and fragment are passed by reference and written only when their separator is found, so
    // these starting values show whether a call touched them. They carry over from one call to the
    // next.
    std::string key = "k0";
    std::string fragment = "f0";
    EXPECT_EQ(urlparts::splitIiopAddrList("iiop:h", key, fragment), "iiop:h");
    EXPECT_EQ(key, "k0");
    EXPECT_EQ(fragment, "f0");
    // The "#" is honoured before the "/", so the slash lands in the fragment and the key keeps its
    // old value.
    EXPECT_EQ(urlparts::splitIiopAddrList("iiop:h#a/b", key, fragment), "iiop:h");
    EXPECT_EQ(key, "k0");
    EXPECT_EQ(fragment, "a/b");
    // Both separators are present with nothing behind them, so both values are overwritten with
    // empty text. That is how a caller can tell an empty part from a missing one.
    EXPECT_EQ(urlparts::splitIiopAddrList("iiop:h/#", key, fragment), "iiop:h");
    EXPECT_EQ(key, "");
    EXPECT_EQ(fragment, "");
}

// --- Stringified IORs ---

TEST_F(ObjectUrls, ObjectToStringWritesBigEndianUpperCaseText) {
    // The whole text is compared, so any change in padding, digit case or profile layout shows up
    // here.
    EXPECT_EQ(orb->objectToString(refOf("corbaloc:iiop:1.0@h:1/k")), kIorOfH1K);
    EXPECT_EQ(orb->objectToString(nullptr), kNilIor);
}

TEST_F(ObjectUrls, ObjectToStringOfANilReferenceIsRefused) {
    // A reference object that was never given an address is not the same as a null pointer: the
    // pointer is written as the nil IOR, this object is refused.
    auto nil = std::make_shared<cOrbObjRef>();
    auto e = raisedBy([&] { (void)orb->objectToString(nil); });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, badParam(99, "Object has to be nothing", "objectToString:writeObject:writeMe"));
}

TEST_F(ObjectUrls, RoundTripsKeepTypeIdProfilesAndText) {
    for (const Resolved& c : kResolved) {
        SCOPED_TRACE(c.url);
        // Should refOf give null, the nil IOR is written here; reading it back gives null again
        // and the row is left below.
        const std::string text = orb->objectToString(refOf(c.url));
        EXPECT_TRUE(text.starts_with("IOR:00")) << text;
        // find_first_not_of takes its argument as a set of characters, not a pattern. It catches
        // lower-case digits and stray line ends, while the order of the text is left to the other
        // checks.
        EXPECT_EQ(text.find_first_not_of("IOR:0123456789ABCDEF"), std::string::npos) << text;
        std::shared_ptr<cOrbObjRef> back = refOf(text);
        if (!back) continue;
        EXPECT_EQ(back->TypeId(), "");
        EXPECT_EQ(back->IIOPAddress(), c.address);
        EXPECT_EQ(back->objectKey(), c.key);
        // Writing the reread reference must give the same text again, which also covers parts that
        // the getters above do not show.
        EXPECT_EQ(orb->objectToString(back), text);
    }
}

// --- IORs made by omniORB ---

struct PeerMade {
    // Type id, host, port and key in genior's order. With "-x" the key is given in hex.
    std::vector<std::string> geniorArgs;
    std::string typeId;
    std::string address;
    // Escaped as objectKey() gives it: the octets 00 ff 41 become "%00%FFA", since 41 is a plain
    // "A".
    std::string key;
};

// genior writes little-endian IIOP 1.2 profiles in lower-case hex, with the code-set component.
const PeerMade kPeerMade[] = {
    {{"IDL:Probe/Echo:1.0", "myhost", "12345", "my key"}, "IDL:Probe/Echo:1.0", ":1.2@myhost:12345", "my%20key"},
    {{"-x", "IDL:T:1.0", "h", "1", "0x00ff41"}, "IDL:T:1.0", ":1.2@h:1", "%00%FFA"},
    {{"IDL:omg.org/CosNaming/NamingContext:1.0", "127.0.0.1", "65535", "NameService"},
     "IDL:omg.org/CosNaming/NamingContext:1.0",
     ":1.2@127.0.0.1:65535",
     "NameService"},
};

TEST_F(ObjectUrls, IorsOfOmniOrbAreRead) {
    const std::optional<std::string> genior = findOnPath("genior");
    // The tool is optional on a machine, so its absence skips the test and does not fail it.
    if (!genior) GTEST_SKIP() << "genior is not installed";
    for (const PeerMade& c : kPeerMade) {
        SCOPED_TRACE(c.key);
        std::string text = outputOf(*genior, c.geniorArgs);
        // Drops the line end the tool prints. If the output holds nothing else, find_last_not_of
        // gives npos, adding 1 wraps to 0 and the whole text is erased, which the next check then
        // reports.
        text.erase(text.find_last_not_of("\r\n") + 1);
        ASSERT_TRUE(text.starts_with("IOR:01")) << text;  // little-endian
        // Read from omniORB's text, then from ours of the same reference.
        for (std::string ior = text; const char* from : {"omniORB", "ours"}) {
            SCOPED_TRACE(from);
            std::shared_ptr<cOrbObjRef> ref = refOf(ior);
            // Without a reference there is nothing to write for the second round.
            if (!ref) break;
            EXPECT_EQ(ref->TypeId(), c.typeId);
            EXPECT_EQ(ref->IIOPAddress(), c.address);
            EXPECT_EQ(ref->objectKey(), c.key);
            // Checked in both rounds, so the code sets must be read from genior's component and
            // also kept when our text is written.
            EXPECT_EQ(ref->SNCSC(), kLatin1);
            EXPECT_EQ(ref->SNCSW(), kUtf16);
            // Replaces the input for the second round, which thus reads the big-endian text made
            // from the little-endian one.
            ior = orb->objectToString(ref);
        }
    }
}

TEST_F(ObjectUrls, OurTextOfAnOmniOrbIorIsReadByCatior) {
    const std::optional<std::string> genior = findOnPath("genior");
    const std::optional<std::string> catior = findOnPath("catior");
    if (!genior || !catior) GTEST_SKIP() << "genior or catior is not installed";
    std::string peerText = outputOf(*genior, {"IDL:Probe/Echo:1.0", "peerhost", "2345", "the key"});
    peerText.erase(peerText.find_last_not_of("\r\n") + 1);
    // The opposite direction of the test above: here omniORB's own reader judges the text we
    // write.
    const std::string ours = orb->objectToString(refOf(peerText));
    ASSERT_TRUE(ours.starts_with("IOR:00"));
    const std::vector<std::string> lines = trimmedLines(outputOf(*catior, {ours}));
    // Each entry must equal a whole trimmed line of catior's output, so the run of blanks before
    // "ISO-8859-1" counts.
    for (const char* shown : {"Type ID: \"IDL:Probe/Echo:1.0\"", "1. IIOP 1.2 peerhost 2345 \"the key\"",
                              "TAG_CODE_SETS char native code set:       ISO-8859-1"})
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), shown) != lines.end()) << shown;
}

}  // namespace
