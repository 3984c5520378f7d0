// The SYSTEM_EXCEPTION reply body: the current error written as id, minor code and completion,
// and a received body raised as an error.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "orb/foundation/SystemExceptionTable.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/transport/GiopCaptures.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using platform::ErrorRecord;

namespace {

// Drives both directions of the reply body through the platform's current error:
// writeSystemException takes no error argument and works from the current one, and
// readRaiseSystemEx turns octets back into a raised error. The helpers build the expected number,
// description and octets without calling the code under test. Round trips come first, then a
// captured message, then tables of single bodies to read and single errors to write.
const char* completionText(int32_t completed) {
    return completed == CompletedYES ? "YES" : completed == CompletedNO ? "NO" : "MAYBE";
}

// NO leaves the base 0x80040000 bare, YES adds 0x1000, and MAYBE, also the choice for other
// values, adds 0x2000. The bits are joined unsigned because the top one is set; the final cast
// makes the number negative.
int32_t numberOf(int32_t itf, int32_t completed) {
    uint32_t bits = completed == CompletedYES ? 0x80041000u : completed == CompletedNO ? 0x80040000u : 0x80042000u;
    return static_cast<int32_t>(bits | static_cast<uint32_t>(itf));
}

std::string sysDescription(const std::string& id, int32_t minor, int32_t completed, const std::string& detail) {
    std::string d = "CORBA System Exception: [" + id + "] minor code [" + std::to_string(minor) + "][" +
                    completionText(completed) + "]";
    return detail.empty() ? d : d + ", " + detail;
}

// A body as it stands on the wire, big-endian.
Octets body(const std::string& id, uint32_t minor, uint32_t completed) {
    // The length counts the closing zero octet, and the padding brings the minor code to a
    // multiple of 4. The id of UNKNOWN has 29 characters: length 30, padding 2. That of BAD_PARAM
    // has 31: length 32, where the outer remainder turns a padding of 4 into 0.
    return cat({bigEndianLong(static_cast<uint32_t>(id.size() + 1)), Octets(id.begin(), id.end()), {0},
                Octets((4 - (id.size() + 1) % 4) % 4, 0), bigEndianLong(minor), bigEndianLong(completed)});
}

// The body written for the current error, with the current error checked to be kept.
Octets writtenFor(const ErrorRecord& current) {
    makeCurrent(current);
    auto out = newStream();
    mZembra::writeSystemException(*out);
    EXPECT_EQ(platform::currentError(), current);
    return contents(*out);
}

// A missing error is reported here and an empty record returned, so callers never read an empty
// optional. ASSERT_TRUE would not compile, as it needs a function returning void.
ErrorRecord raisedFromBody(cOrbStream& in, const std::string& postDescr) {
    auto e = raisedBy([&] { mZembra::readRaiseSystemEx(in, postDescr); });
    EXPECT_TRUE(e);
    return e.value_or(ErrorRecord{});
}

// ---- Round trip: exceptions x completions x byte orders ----

struct Exception {
    SysEx ex;
    int32_t minor;
    friend void PrintTo(const Exception& e, std::ostream* os) { *os << sysExRow(e.ex).name << " " << e.minor; }
};

class ReplyBodyRoundTrip : public ::testing::TestWithParam<std::tuple<Exception, int32_t, bool>> {};

TEST_P(ReplyBodyRoundTrip, WriteAndReadBackGiveTheSameException) {
    const auto& [exception, completed, little] = GetParam();
    const auto& row = sysExRow(exception.ex);
    // No makeCurrent is needed: the error caught here stays current until writeSystemException
    // picks it up, so nothing that raises another may come between.
    auto original = raisedBy([&] { mZembra::raiseSys(exception.ex, exception.minor, completed, "at the server"); });
    ASSERT_TRUE(original);

    auto out = newStream();
    out->writeEncapOpen(little);
    mZembra::writeSystemException(*out);
    EXPECT_EQ(platform::currentError(), *original);
    out->writeEncapClose();

    out->setPos(0);
    out->readEncapOpen(out->readUlong());
    auto read = raisedFromBody(*out, "request 9");
    // The body holds only id, minor code and completion. The text "at the server" is therefore
    // lost, and the detail is the one handed to the reader, "request 9".
    EXPECT_EQ(read, (ErrorRecord{numberOf(row.itf, completed), "readRaiseSystemEx",
                                 sysDescription(std::string(row.repoId), exception.minor, completed, "request 9")}));
    EXPECT_EQ(out->Available(), 0);

    // Written again, the error that was read gives the same body.
    EXPECT_EQ(writtenFor(read), body(std::string(row.repoId), static_cast<uint32_t>(exception.minor),
                                     static_cast<uint32_t>(completed)));
}

// 5 exceptions, 3 completions and 2 byte orders make 30 tests. The minor code is not part of the
// test name, so the same exception cannot be listed twice without changing the name function:
// gtest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Matrix, ReplyBodyRoundTrip,
    ::testing::Combine(::testing::Values(Exception{SysEx::UNKNOWN, 1}, Exception{SysEx::BAD_PARAM, 7},
                                         Exception{SysEx::OBJECT_NOT_EXIST, 0x4F4D0001},
                                         Exception{SysEx::TRANSACTION_REQUIRED, 0},
                                         Exception{SysEx::BAD_QOS, -1}),
                       ::testing::Values(CompletedYES, CompletedNO, CompletedMAYBE), ::testing::Bool()),
    [](const auto& info) {
        return std::string(sysExRow(std::get<0>(info.param).ex).name) +
               completionText(std::get<1>(info.param)) + (std::get<2>(info.param) ? "Little" : "Big");
    });

// ---- A body from omniORB ----

TEST(ReplyBodyFromOmniOrb, IsRaisedAndEchoedInTheSameOctets) {
    const Octets& reply = captures::kOmniReplyBadParam12;
    // The captured message as a stream in its own (little-endian) byte order: the body of an
    // encapsulation made of the message's octets.
    auto in = loaded(cat({bigEndianLong(static_cast<uint32_t>(reply.size() + 8)), {1, 0, 0, 0, 0, 0, 0, 0},
                          reply}));
    in->readEncapOpen(in->readUlong());
    // Opening has consumed the byte-order octet, so 7 octets of padding remain before the message.
    // The message thus starts 8 behind that octet, and its own alignments still hold.
    in->readSkip(7 + captures::kOmniReplyBodyAt);
    auto read = raisedFromBody(*in, "request 5");
    EXPECT_EQ(read, (ErrorRecord{numberOf(ITF_E_BAD_PARAM_NO, CompletedNO), "readRaiseSystemEx",
                                 sysDescription("IDL:omg.org/CORBA/BAD_PARAM:1.0", 7, CompletedNO, "request 5")}));

    makeCurrent(read);
    auto out = newStream();
    out->writeEncapOpen(true);
    mZembra::writeSystemException(*out);
    out->writeEncapClose();
    Octets written = contents(*out);
    // Behind the encapsulation's length, byte-order octet and padding.
    EXPECT_EQ(Octets(written.begin() + 8, written.end()),
              Octets(reply.begin() + captures::kOmniReplyBodyAt, reply.end()));
}

// ---- Received bodies that are no exception of ours ----

struct ReadCase {
    const char* name;
    Octets body;
    ErrorRecord raised;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReceivedReplyBody : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReceivedReplyBody, IsRaisedAsItSays) {
    const auto& c = GetParam();
    auto in = loaded(c.body);
    EXPECT_EQ(raisedFromBody(*in, "request 3"), c.raised);
}

const std::string kUnknownId = "IDL:omg.org/CORBA/UNKNOWN:1.0";

// An id that is not recognised is raised as UNKNOWN with minor code 2, and the received id and
// minor code move into the detail. The completion is kept, but the caller's "request 3" does not
// appear.
ErrorRecord undefined(const std::string& id, int32_t minor, int32_t completed) {
    return {numberOf(ITF_E_UNKNOWN_NO, completed), "readRaiseSystemEx",
            sysDescription(kUnknownId, 2, completed,
                           "Undefined CORBA System Exception: [" + id + "] minor code [" + std::to_string(minor) +
                               "]")};
}

// Lower case is accepted in the exception's name but not in the prefix, and the id is shown as
// received. The minor code is read as signed: 0x80000001 becomes INT32_MIN + 1. In BodyCutShort
// the length announces 5 octets where 4 follow, so the reader's own MARSHAL error comes out in
// place of the peer's exception.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceivedReplyBody,
    ::testing::Values(
        ReadCase{"LowerCaseNameIsKnown", body("IDL:omg.org/CORBA/object_not_exist:1.0", 3, 1),
                 {numberOf(ITF_E_OBJECT_NOT_EXIST_NO, CompletedNO), "readRaiseSystemEx",
                  sysDescription("IDL:omg.org/CORBA/object_not_exist:1.0", 3, CompletedNO, "request 3")}},
        ReadCase{"LowerCasePrefixIsNot", body("idl:omg.org/corba/OBJECT_NOT_EXIST:1.0", 3, 1),
                 undefined("idl:omg.org/corba/OBJECT_NOT_EXIST:1.0", 3, CompletedNO)},
        ReadCase{"Version11IsNot", body("IDL:omg.org/CORBA/BAD_PARAM:1.1", 7, 0),
                 undefined("IDL:omg.org/CORBA/BAD_PARAM:1.1", 7, CompletedYES)},
        ReadCase{"OtherIdWithATopBitMinor", body("IDL:acme/Oops:1.0", 0x80000001u, 2),
                 undefined("IDL:acme/Oops:1.0", INT32_MIN + 1, CompletedMAYBE)},
        ReadCase{"CompletionOutOfRangeIsMaybe", body("IDL:omg.org/CORBA/TRANSIENT:1.0", 2, 7),
                 {numberOf(ITF_E_TRANSIENT_NO, CompletedMAYBE), "readRaiseSystemEx",
                  sysDescription("IDL:omg.org/CORBA/TRANSIENT:1.0", 2, CompletedMAYBE, "request 3")}},
        ReadCase{"BodyCutShort", fromHex("00000005 41424300"),
                 {static_cast<int32_t>(0x80040208u), "readRaiseSystemEx:readString",
                  sysDescription("IDL:omg.org/CORBA/MARSHAL:1.0", 0, CompletedNO, "Illegal string length: 4 >= 4")}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Errors written as a body ----

struct WriteCase {
    const char* name;
    ErrorRecord current;
    Octets written;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class WrittenReplyBody : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WrittenReplyBody, CarriesTheExceptionOrUnknown) {
    const auto& c = GetParam();
    EXPECT_EQ(writtenFor(c.current), c.written);
}

const std::string kBadParam = "IDL:omg.org/CORBA/BAD_PARAM:1.0";
// The writer's fallback when the description gives no usable exception. It has to stay below
// kUnknownId, from which it is built, because objects at namespace scope in one source file are
// initialised in order of definition.
const Octets kUnknownBody = body(kUnknownId, 1, CompletedMAYBE);
// The number is the same in each case built with this, yet the completions written differ: they
// come from the description, not from the number.
ErrorRecord withDescription(const std::string& d) { return {static_cast<int32_t>(0x80040201u), "op", d}; }

// An id without a minor code is kept, with 1 and MAYBE filled in. A minor code or completion that
// is present but unreadable discards the id as well: 4294967296 is one above the unsigned 32-bit
// range and gives UNKNOWN. The completion is taken from the next bracket after the minor code,
// even behind other text, so a later [YES] in the detail has no effect. A minor code of -5 goes
// out as 0xFFFFFFFB.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenReplyBody,
    ::testing::Values(
        WriteCase{"NoBracket", {static_cast<int32_t>(0x80040009u), "readLong", "Subscript out of range"},
                  kUnknownBody},
        WriteCase{"EmptyDescription", withDescription(""), kUnknownBody},
        WriteCase{"IdAlone", withDescription("CORBA System Exception: [" + kBadParam + "]"),
                  body(kBadParam, 1, CompletedMAYBE)},
        WriteCase{"NotASystemExceptionId",
                  {static_cast<int32_t>(0x800402FFu), "", "CORBA User Exception: [IDL:bank/Locked:1.0], Locked"},
                  kUnknownBody},
        WriteCase{"BracketedTextThatIsNoId", withDescription("Index [5] outside [0..10]"), kUnknownBody},
        WriteCase{"MinorThatIsARange", withDescription("CORBA System Exception: [" + kBadParam + "] minor code [0..10]"),
                  kUnknownBody},
        WriteCase{"MinorBeyond32Bits",
                  withDescription("CORBA System Exception: [" + kBadParam + "] minor code [4294967296][NO]"),
                  kUnknownBody},
        WriteCase{"NegativeMinor", withDescription(sysDescription(kBadParam, -5, CompletedYES, "")),
                  body(kBadParam, 0xFFFFFFFBu, CompletedYES)},
        WriteCase{"CompletionThatIsNoneOfThem",
                  withDescription("CORBA System Exception: [" + kBadParam + "] minor code [5][PERHAPS]"),
                  kUnknownBody},
        WriteCase{"CompletionInLowerCase",
                  withDescription("CORBA System Exception: [" + kBadParam + "] minor code [5][no]"),
                  body(kBadParam, 5, CompletedNO)},
        WriteCase{"CompletionLaterInTheText",
                  withDescription("CORBA System Exception: [" + kBadParam + "] minor code [5] and then [Yes]"),
                  body(kBadParam, 5, CompletedYES)},
        WriteCase{"DetailAfterTheCompletionIsNotSearched",
                  withDescription(sysDescription(kBadParam, 5, CompletedNO, "the peer said [YES]")),
                  body(kBadParam, 5, CompletedNO)},
        WriteCase{"LowerCaseNameIsEchoed",
                  withDescription(sysDescription("IDL:omg.org/CORBA/bad_param:1.0", 3, CompletedMAYBE, "")),
                  body("IDL:omg.org/CORBA/bad_param:1.0", 3, CompletedMAYBE)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WrittenReplyBody, AFailedWriteCarriesTheLabel) {
    makeCurrent(withDescription(sysDescription(kBadParam, 5, CompletedNO, "")));
    auto out = newStream();
    // Without a buffer the write fails although the current error is a valid exception; the label
    // then has to lead the Source.
    out->destroy();
    auto e = raisedBy([&] { mZembra::writeSystemException(*out); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source.rfind("writeSystemException:", 0), 0u) << e->Source;
}

}  // namespace
