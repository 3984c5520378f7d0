// The message headers after the GIOP header: Request, Reply, LocateRequest and LocateReply
// written octet for octet in each GIOP version and read back; omniORB's little-endian Requests
// and LocateRequests read; the CodeSets context a request announces and the code set its strings
// are written in; service contexts, principals and malformed fields on reading.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OmniOrbMessages.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RequestMessages.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// Logged in hex without leading zeros, here as "10100".
constexpr int32_t kUcs2 = 0x00010100;
constexpr int32_t kLatin2 = 0x00010002;

// Each test gets its own ORB. A typical path through the helpers is target for the reference,
// written for its request, sendGIOPToReadAgain to turn that message round for reading, and
// incoming to parse its header.
class GiopHeaders : public ::testing::Test {
protected:
    std::shared_ptr<LoggingOrb> orb = std::make_shared<LoggingOrb>();

    // A reference to key on a profile of the version given, naming the server's code sets.
    std::shared_ptr<cOrbObjRef> target(int16_t version, const std::string& key = "key", int32_t ncsc = 0,
                                       int32_t ncsw = 0) {
        // The port is given in the URL and again as the default; code sets of 0 make a profile
        // that names none.
        auto ref = std::make_shared<cOrbObjRef>();
        ref->initByURL(orb, ":" + mZembra::giopVersionStr(version) + "@127.0.0.1:683/" + key, "683", "", ncsc, ncsw);
        return ref;
    }

    // An empty operation gives a LocateRequest, any other a Request.
    std::shared_ptr<cOrbStream> written(cOrbObjRef& ref, const std::string& operation, bool oneway = false,
                                        int32_t reqId = 2) {
        return writtenRequest(orb, ref, operation, oneway, reqId);
    }

    // An incoming request made from a message positioned at its body.
    std::shared_ptr<cOrbRequest> incoming(const std::shared_ptr<cOrbStream>& message) {
        auto request = std::make_shared<cOrbRequest>();
        // A gtest ASSERT cannot be used in a function that returns a value, so a failure is only
        // recorded here and the request is returned all the same.
        EXPECT_TRUE(request->initInRequest(orb, 0, message));
        return request;
    }
};

// --- Written octet for octet, and read back ---

struct WrittenCase {
    const char* what;
    GiopMsg type;
    int16_t version;
    bool oneway;
    int32_t reqId;
    const char* hex;  // as written: flags, type and size are completed when the message is sent
};

// The operation "notify" on the key "key"; the CodeSets context of a server that names none.
constexpr const char* kRequest_1_2 =
    "47494F50 01020000 00000000"
    " 00000006 03000000 00000000 00000003 6B657900 00000007 6E6F7469 66790000"
    " 00000001 00000001 0000000C 00000000 00010001 00010109"
    " 00000000";

// Up to 1.1 the service contexts come first in a Request, in 1.2 they come last. A string counts
// its final zero, so "notify" has length 7 and one octet of padding; a key is plain octets, so
// "key" has length 3. Each CodeSets context is 12 octets long: the byte order octet padded to 4,
// then the char and the wide code set. A LocateRequest ends with the key and is not padded.
const WrittenCase kWritten[] = {
    {"Request 1.0", GiopMsg::Request, 0x100, false, 2,
     "47494F50 01000000 00000000"
     " 00000001 00000001 0000000C 00000000 00010001 00010109"  // CodeSets context
     " 00000002 01000000 00000003 6B657900 00000007 6E6F7469 66790000"
     " 00000000"},  // empty principal
    {"Request 1.1 oneway: reserved octets", GiopMsg::Request, 0x101, true, 4,
     "47494F50 01010000 00000000"
     " 00000001 00000001 0000000C 00000000 00010001 00010109"
     " 00000004 00000000 00000003 6B657900 00000007 6E6F7469 66790000"
     " 00000000"},
    {"Request 1.2: contexts last, padded to 8", GiopMsg::Request, 0x102, false, 6, kRequest_1_2},
    {"Request 1.2 oneway", GiopMsg::Request, 0x102, true, 8,
     "47494F50 01020000 00000000"
     " 00000008 00000000 00000000 00000003 6B657900 00000007 6E6F7469 66790000"
     " 00000001 00000001 0000000C 00000000 00010001 00010109"
     " 00000000"},
    {"LocateRequest 1.0", GiopMsg::LocateRequest, 0x100, false, 2,
     "47494F50 01000000 00000000 00000002 00000003 6B6579"},
    {"LocateRequest 1.1", GiopMsg::LocateRequest, 0x101, false, 2,
     "47494F50 01010000 00000000 00000002 00000003 6B6579"},
    {"LocateRequest 1.2: KeyAddr", GiopMsg::LocateRequest, 0x102, false, 2,
     "47494F50 01020000 00000000 00000002 00000000 00000003 6B6579"},
    // The answers to "_non_existent" for a key without a servant: the boolean True.
    {"Reply 1.0", GiopMsg::Reply, 0x100, false, 2, "47494F50 01000000 00000000 00000000 00000002 00000000 01"},
    {"Reply 1.1", GiopMsg::Reply, 0x101, false, 2, "47494F50 01010000 00000000 00000000 00000002 00000000 01"},
    {"Reply 1.2: 24 octets need no padding", GiopMsg::Reply, 0x102, false, 2,
     "47494F50 01020000 00000000 00000002 00000000 00000000 01"},
    // The answers for a key without a servant: UNKNOWN_OBJECT, no body.
    {"LocateReply 1.0", GiopMsg::LocateReply, 0x100, false, 2, "47494F50 01000000 00000000 00000002 00000000"},
    {"LocateReply 1.1", GiopMsg::LocateReply, 0x101, false, 2, "47494F50 01010000 00000000 00000002 00000000"},
    {"LocateReply 1.2", GiopMsg::LocateReply, 0x102, false, 2, "47494F50 01020000 00000000 00000002 00000000"},
};

// Each case goes through both directions: the message is built and compared octet for octet, then
// turned round and parsed back to the values it was built from.
TEST_F(GiopHeaders, WrittenAndReadBack) {
    for (const auto& c : kWritten) {
        SCOPED_TRACE(c.what);
        auto ref = target(c.version);
        std::shared_ptr<cOrbStream> message;
        switch (c.type) {
            case GiopMsg::Request:
            case GiopMsg::LocateRequest:
                message = written(*ref, c.type == GiopMsg::Request ? "notify" : "", c.oneway, c.reqId);
                break;
            case GiopMsg::Reply: {
                // The ORB answers this operation itself, so a Reply can be made without connecting
                // a servant.
                auto request = written(*ref, "_non_existent", false, c.reqId);
                // The request has to be turned round before it can be read as an incoming one.
                request->sendGIOPToReadAgain();
                message = incoming(request)->replyRequest();
                break;
            }
            default: {
                auto request = written(*ref, "", false, c.reqId);
                request->sendGIOPToReadAgain();
                // The locate answer is written into an empty stream passed in, whereas
                // replyRequest above returns its own.
                message = std::make_shared<cOrbStream>();
                orb->replyLocateRequest(*request, *message);
            }
        }
        ASSERT_TRUE(message);
        // Both sides go through hexOf, so the grouping and spaces in the table do not matter. The
        // comparison must come before the message is sent, which fills in the flags, type and size
        // left as zeros in the table.
        EXPECT_EQ(hexOf(contents(*message)), hexOf(fromHex(c.hex)));
        EXPECT_EQ(message->getGIOPVersion(), c.version);

        message->sendGIOPToReadAgain();
        switch (c.type) {
            case GiopMsg::Request: {
                auto request = incoming(message);
                EXPECT_EQ(request->ReqId(), c.reqId);
                // Versions 1.0 and 1.1 carry only a boolean, which is read as 3 when true, the
                // same value that 1.2 sends in its flags octet; a oneway gives 0 in each version.
                EXPECT_EQ(request->ResponseFlags(), c.oneway ? 0 : 3);
                EXPECT_EQ(request->ResponseExpected(), !c.oneway);
                EXPECT_EQ(request->Operation(), "notify");
                EXPECT_EQ(request->objKey(), "key");
                break;
            }
            case GiopMsg::LocateRequest: {
                // The id is read by hand because readReqObjKey starts behind it, at the key or, in
                // 1.2, at the addressing disposition.
                EXPECT_EQ(message->readUlong(), c.reqId);
                std::string key;
                EXPECT_EQ(orb->readReqObjKey(*message, key), nullptr);
                EXPECT_EQ(key, "key");
                break;
            }
            case GiopMsg::Reply: {
                const ReplyHead head = readReplyHead(*ref, *message);
                EXPECT_EQ(head.reqId, c.reqId);
                EXPECT_EQ(head.status, 0);  // NO_EXCEPTION
                EXPECT_TRUE(message->readBoolean());
                break;
            }
            default:
                EXPECT_EQ(message->readUlong(), c.reqId);
                EXPECT_EQ(message->readUlong(), 0);  // UNKNOWN_OBJECT
        }
        // The arguments, or the body, start where the header ends.
        EXPECT_EQ(message->Available(), 0);
    }
}

// --- omniORB's messages ---

TEST_F(GiopHeaders, OmniOrbMessagesRead) {
    // Each test that compares the logged D lines sets this level first.
    orb->logLevel = 0x20;
    for (const auto& c : kOmniOrbMessages) {
        SCOPED_TRACE(c.what);
        // The ORB is shared by all the cases, so lines of the case before would otherwise be
        // compared too.
        orb->lines.clear();
        auto message = receivedStream(orb, octetsOfHex(c.hex));
        // Asserted first, since with the wrong byte order none of the values below could come out
        // right.
        ASSERT_TRUE(message->littleEndian());
        EXPECT_EQ(message->getGIOPVersion(), c.version);
        if (c.type == GiopMsg::LocateRequest) {
            EXPECT_EQ(message->readUlong(), c.reqId);
            std::string key;
            orb->readReqObjKey(*message, key);
            EXPECT_EQ(key, kOmniKey);
            EXPECT_EQ(message->Available(), 0);
            continue;
        }
        auto request = incoming(message);
        EXPECT_EQ(request->ReqId(), c.reqId);
        EXPECT_EQ(request->ResponseFlags(), c.responseFlags);
        EXPECT_EQ(request->Operation(), c.operation);
        EXPECT_EQ(request->objKey(), kOmniKey);
        // The request stream stands at the first argument.
        const std::string op = c.operation;
        // Reading the arguments checks that the header was consumed to the octet and that
        // alignment carries on correctly into the body.
        if (op == "echoString") {
            EXPECT_EQ(message->readString(), "Hello");
            EXPECT_EQ(message->readLong(), 42);
        } else if (op == "notify") {
            EXPECT_EQ(message->readLong(), 7);
        } else {
            EXPECT_EQ(message->readString(), "IDL:Echo:1.0");
        }
        EXPECT_EQ(message->Available(), 0);
        std::vector<std::string> lines = {"D readReqstServiceContext"};
        // Only a request that announces code sets logs the two TCS lines; a null tcsw marks one
        // that does not.
        if (c.tcsw != nullptr) {
            lines.push_back("D TCS-C 10001 -> SNCS-C 10001");
            lines.push_back("D TCS-W " + std::string(c.tcsw) + " -> SNCS-W 10109");
        }
        EXPECT_EQ(orb->lines, lines);
    }
}

// --- The code sets a request announces ---

struct CodeSetCase {
    const char* what;
    int32_t sncsc, sncsw;   // the server's native code sets named by its profile; 0 none
    // Hex without leading zeros, so 0x05010001 appears as "5010001".
    const char* tcsc;       // the char code set announced and written, as logged
    // In ISO 8859-1 the name takes 5 octets and a zero, length 6 and two octets of padding; in
    // UTF-8 ü and ß take two each, which makes 8 and needs no padding.
    const char* operation;  // the operation "grüße" as written, with its padding
    const char* sncsText;   // the server's code sets as logged
    const char* sncswText;
};

// Strings go out in UTF-8 only to a server whose own char code set it is, else in ISO 8859-1;
// wide strings always in UTF-16.
const CodeSetCase kCodeSets[] = {
    {"no code sets named", 0, 0, "10001", "00000006 6772FCDF 65000000", "0", "0"},
    {"UTF-8 and UTF-16", kUtf8, kUtf16, "5010001", "00000008 6772C3BC C39F6500", "5010001", "10109"},
    {"UTF-8 and UCS-2", kUtf8, kUcs2, "5010001", "00000008 6772C3BC C39F6500", "5010001", "10100"},
    {"ISO 8859-2 and UCS-2", kLatin2, kUcs2, "10001", "00000006 6772FCDF 65000000", "10002", "10100"},
};

TEST_F(GiopHeaders, CodeSetsContextNamesTheCodeSetWritten) {
    orb->logLevel = 0x20;
    for (const auto& c : kCodeSets) {
        SCOPED_TRACE(c.what);
        // The one-octet key fixes the offsets used below: 12 octets of GIOP header, 4 each for id,
        // flags, disposition and key length, then the key padded to 4, which is 32.
        auto ref = target(0x102, "k", c.sncsc, c.sncsw);
        orb->lines.clear();
        // The literal is split because a hex escape takes in every hex digit that follows, so
        // "\x9Fe" would be read as one number.
        auto message = written(*ref, "gr\xC3\xBC\xC3\x9F" "e");
        // The server's wide code set has no part in this: the UCS-2 cases too are written with
        // UTF-16 as the wide code set.
        const int32_t tcsc = c.sncsc == kUtf8 ? kUtf8 : kLatin1;
        EXPECT_EQ(message->getTCSC(), tcsc);
        EXPECT_EQ(message->getTCSW(), kUtf16);
        // Behind the key "k" (offset 32): the operation, one context of id 1 and its 12 octets.
        const std::string context = std::string(c.operation) + " 00000001 00000001 0000000C 00000000 " +
                                    hexOf(bigEndianLong(static_cast<uint32_t>(tcsc))) + " 00010109";
        const std::vector<uint8_t> all = contents(*message);
        // From offset 32 come 12 octets of operation and 24 of context list, which ends at 68;
        // padding to a multiple of 8 makes 72.
        ASSERT_EQ(all.size(), 72u);
        // Stops at 68, leaving out the four octets of padding.
        EXPECT_EQ(hexOf({all.begin() + 32, all.begin() + 68}), hexOf(fromHex(context)));
        // The own code sets (CNCS), those used for sending (TCS) and the server's (SNCS) are
        // logged in that order, for char and then for wide; a server that names none shows as 0.
        const std::vector<std::string> lines = {
            "D writeReqstServiceContextFw",
            "D CNCS-C 10001 -> TCS-C " + std::string(c.tcsc) + " -> SNCS-C " + c.sncsText,
            "D CNCS-W 10109 -> TCS-W 10109 -> SNCS-W " + std::string(c.sncswText)};
        EXPECT_EQ(orb->lines, lines);
    }
}

// --- Whose header: the profile's version up to 1.2, the forward reference's target ---

TEST_F(GiopHeaders, Iiop1_3ProfileGetsAGiop1_2Request) {
    // One IIOP 1.3 profile: host h1, port 2809, key "key", no components.
    const char* ior = "IOR:01000000010000000000000001000000000000001c000000010103000300000068310000f90a0000030000006b65"
                      "790000000000";
    auto ref = std::make_shared<cOrbObjRef>();
    ASSERT_FALSE(ref->initByIOR(orb, *iorStream(orb, ior)));
    ASSERT_EQ(ref->IIOPVersion(), 0x103);
    // Request id 6 is the one in kRequest_1_2, so the octets must equal those written for a 1.2
    // profile.
    auto message = written(*ref, "notify", false, 6);
    EXPECT_EQ(message->getGIOPVersion(), 0x102);
    EXPECT_EQ(hexOf(contents(*message)), hexOf(fromHex(kRequest_1_2)));
    EXPECT_EQ(message->getGIOPVersion(), 0x102);
    // The id is left at its default of 2, which the expected octets contain.
    auto locate = written(*ref, "");
    EXPECT_EQ(hexOf(contents(*locate)), hexOf(fromHex("47494F50 01020000 00000000 00000002 00000000 00000003 6B6579")));
}

TEST_F(GiopHeaders, ForwardReferenceIsTheTarget) {
    auto ref = target(0x100, "key");
    // The two references differ in version, key and code sets, so each check below shows which of
    // them was used.
    CoreTestAccess::setForward(*ref, target(0x102, "fwd", kUtf8, kUtf16));
    for (const std::string operation : {"notify", ""}) {
        SCOPED_TRACE(operation);
        auto message = written(*ref, operation);
        EXPECT_EQ(message->getGIOPVersion(), 0x102);
        message->sendGIOPToReadAgain();
        std::string key;
        if (operation.empty()) {
            // Passes over the request id, which comes before the key.
            message->readUlong();
            orb->readReqObjKey(*message, key);
        } else {
            // The original reference names no code sets and would have given ISO 8859-1.
            EXPECT_EQ(message->getTCSC(), kUtf8);
            key = incoming(message)->objKey();
        }
        EXPECT_EQ(key, "fwd");
    }
}

// --- Reading what peers may send ---

TEST_F(GiopHeaders, ContextsPrincipalAndCodeSetsWithExtraOctetsRead) {
    orb->logLevel = 0x20;
    // Each part has a length that would shift the rest if mishandled: a context of 5 octets padded
    // to 8, a CodeSets context of 20 where 12 are needed, an empty context and a principal of 4.
    // The last long, 0x2A, is the first argument and reads as 42 only if all of them were passed
    // over exactly.
    auto message = loadedMessage(orb, fromHex(
        "47494F50 01000000 00000000"
        " 00000003"
        " 0000000A 00000005 01020304 05000000"                               // another context, padded
        " 00000001 00000014 00000000 05010001 00010109 DEADBEEF CAFEBABE"    // CodeSets, 8 octets more
        " 4F4D4701 00000000"                                                 // an empty one
        " 00000002 01000000 00000003 6B657900 00000007 6E6F7469 66790000"
        " 00000004 50524E43"                                                 // a principal of 4 octets
        " 0000002A"));
    auto request = incoming(message);
    EXPECT_EQ(request->ReqId(), 2);
    EXPECT_EQ(request->ResponseFlags(), 3);
    EXPECT_EQ(request->Operation(), "notify");
    EXPECT_EQ(request->objKey(), "key");
    EXPECT_EQ(message->readLong(), 42);
    // The char code set announced, UTF-8, is logged beside the ORB's own, ISO 8859-1: the two may
    // differ.
    const std::vector<std::string> lines = {"D readReqstServiceContext", "D TCS-C 5010001 -> SNCS-C 10001",
                                            "D TCS-W 10109 -> SNCS-W 10109"};
    EXPECT_EQ(orb->lines, lines);
}

TEST_F(GiopHeaders, Giop1_2FlagsKeptAsSent) {
    for (uint8_t flags : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{0x83}}) {
        SCOPED_TRACE(int{flags});
        auto message = written(*target(0x102), "notify");
        // Offset 16 is the flags octet of a 1.2 Request, behind the 12 octets of GIOP header and
        // the 4 of the request id.
        message->setPos(16);
        message->writeOctet(flags);
        message->sendGIOPToReadAgain();
        auto request = incoming(message);
        // The octet is kept whole, so 0x83 comes back with its high bit.
        EXPECT_EQ(request->ResponseFlags(), flags);
        // Any value but 0 counts as expecting a response, 1 and 2 included.
        EXPECT_EQ(request->ResponseExpected(), flags != 0);
    }
}

struct MalformedCase {
    const char* what;
    const char* hex;
    // Compared as a whole, so the message text and the chain of calls, outermost first, must stay
    // as they are listed.
    platform::ErrorRecord error;
};

// The figures in the messages follow from the octets. The count 0x80000000 is read as signed,
// hence -2147483648. The boolean is at offset 20, after header, context count and request id, so
// the position after reading it is 21. The operation's length of 9 includes the final zero, so it
// is reported as 8, against the 2 octets left.
const MalformedCase kMalformed[] = {
    {"context count beyond the message", "47494F50 01000000 00000000 00000002 00000001",
     systemError(SysEx::MARSHAL, 1, "Unexpected service context count: 2",
                 "initInRequest:readReqstHead:readReqstServiceContext")},
    {"negative context count", "47494F50 01010000 00000000 80000000 00000000",
     systemError(SysEx::MARSHAL, 1, "Unexpected service context count: -2147483648",
                 "initInRequest:readReqstHead:readReqstServiceContext")},
    {"context past the end", "47494F50 01000000 00000000 00000001 00000005 00000064 00000000",
     systemError(SysEx::MARSHAL, 0, "Unexpected skiplen: 100",
                 "initInRequest:readReqstHead:readReqstServiceContext:readSkip")},
    {"response expected neither 0 nor 1", "47494F50 01000000 00000000 00000000 00000002 02000000",
     systemError(SysEx::MARSHAL, 1, "Unexpected value: 2, bufPos= 21", "initInRequest:readReqstHead:readBoolean")},
    {"principal past the end",
     "47494F50 01000000 00000000 00000000 00000002 01000000 00000003 6B657900 00000003 6F700000 00000005 0000",
     systemError(SysEx::MARSHAL, 0, "Unexpected skiplen: 5", "initInRequest:readReqstHead:readSkip")},
    {"operation past the end", "47494F50 01020000 00000000 00000002 03000000 00000000 00000001 6B000000 00000009 6F70",
     systemError(SysEx::MARSHAL, 0, "Illegal string length: 8 >= 2", "initInRequest:readReqstHead:readString")},
    {"disposition 3", "47494F50 01020000 00000000 00000002 03000000 00030000 00000001 6B000000",
     systemError(SysEx::MARSHAL, 1, "Unknown AddressingDisposition: 3", "initInRequest:readReqstHead:readReqObjKey")},
};

TEST_F(GiopHeaders, MalformedRequestHeadersRaise) {
    for (const auto& c : kMalformed) {
        SCOPED_TRACE(c.what);
        auto request = std::make_shared<cOrbRequest>();
        auto message = loadedMessage(orb, fromHex(c.hex));
        auto err = raisedBy([&] { request->initInRequest(orb, 0, message); });
        // Must be an ASSERT, as the next line dereferences the result.
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, c.error);
    }
}

// Contexts 9 and 14 are encapsulations (14 holds a wstring), others are passed over by length.
TEST_F(GiopHeaders, ReplyContextsPassedOver) {
    auto ref = target(0x102);
    // Context 14 holds 16 octets: the byte order padded to 4, a length of 8, and four wide
    // characters of two octets each, because GIOP 1.2 counts a wstring in octets. The context with
    // id 0x4D has 3 octets and one of padding.
    auto reply = loadedMessage(orb, fromHex(
        "47494F50 01020000 00000000 00000003"
        " 00000009 00000008 00000000 DEADBEEF"
        " 0000000E 00000010 00000000 00000008 006F006F 00700073"
        " 0000004D 00000003 41424300"
        " 0000CAFE"));
    CoreTestAccess::readReplyContexts(*ref, *reply);
    // The marker behind the contexts is read correctly only if the reading stopped exactly at
    // their end.
    EXPECT_EQ(reply->readUlong(), 0xCAFE);

    // The wstring claims 0x64, or 100, octets. Twelve are left in the message, but the error says
    // 8: the limit is the end of the context, not of the message.
    auto malformed = loadedMessage(orb, fromHex(
        "47494F50 01020000 00000000 00000001 0000000E 00000010 00000000 00000064 006F006F 00700073 0000CAFE"));
    auto err = raisedBy([&] { CoreTestAccess::readReplyContexts(*ref, *malformed); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::MARSHAL, 1, "Illegal wstring length: 100 > 8",
                                "readReplyServiceContextFw:readWString"));
}

}  // namespace
