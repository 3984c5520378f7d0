// Serving incoming requests from their octets: the reply each response flags value asks for, the
// built-in "_is_a" and "_non_existent", a servant's failures and user exceptions turned into
// replies with their log lines, unknown keys, omniORB's requests, fragments, and the same-process
// hand-over of an outgoing request.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OmniOrbMessages.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RequestMessages.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/GiopCaptures.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// The most derived id comes first, and the order matters: the `_is_a` rows expect
// "IDL:Test/Derived:1.0" to match at item 0 and "IDL:Test/Base:1.0" only at item 1.
const std::vector<std::string> kIds = {"IDL:Test/Derived:1.0", "IDL:Test/Base:1.0"};

// A user exception with one member, which can be told to fail while writing itself.
class Oops : public cOrbException {
public:
    int32_t code = 9;
    // Makes writeMe raise before it has written an octet, so that the failure comes up while the
    // reply to an exception is being built and not while the servant executes.
    bool failWrite = false;

    std::string_view className() const override { return "Oops"; }
    std::string TypeId() const override { return "IDL:Test/Oops:1.0"; }
    std::string Description() const override { return "CORBA User Exception: [IDL:Test/Oops:1.0], Oops"; }
    // Writes the repository id first and the member after it.
    // RaisedUserExceptionGoesOutAsUserException reads the reply body back in this same order, so a
    // new member has to be added in both places.
    void writeMe(CdrWriter& oOut) const override {
        if (failWrite) mZembra::raiseSys(SysEx::MARSHAL, 4, CompletedNO, "cannot write");
        oOut.writeString(TypeId());
        oOut.writeLong(code);
    }
};

// The body of a SYSTEM_EXCEPTION reply in the order it is read: id, minor code, completion. The -1
// defaults match no minor code or completion that the failure table expects, so a body that was
// never filled in cannot pass for a real one.
struct SystemExBody {
    std::string id;
    int32_t minor = -1;
    int32_t completed = -1;
    friend bool operator==(const SystemExBody&, const SystemExBody&) = default;
};

std::string repoId(SysEx ex) { return std::string(sysExRow(ex).repoId); }

// Each test gets its own serving ORB with one servant connected under "k". A test builds a message
// with message(), has it executed with served(), reads the header with replyStatus() and only then
// looks at the body.
class RequestServe : public ::testing::Test {
protected:
    void TearDown() override {
        // Every failure was answered: nothing is left pending or current.
        EXPECT_FALSE(mZembra::takeUserException());
        EXPECT_EQ(mZembra::errStackDepth(), 0);
    }

    // Has to stay the first member: orb is a reference into it and servant is connected through
    // it, and members are initialised in the order they are declared.
    ServingOrb serving;
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    std::shared_ptr<TestServant> servant = serving.connected("k", kIds);

    // The message of a request to key in the version given, with its response flags (under GIOP
    // 1.0 and 1.1: 3 or 0) and the arguments args writes, read back from the start of its body.
    std::shared_ptr<cOrbStream> message(const std::string& operation, uint8_t flags = 3, int16_t version = 0x102,
                                        const std::string& key = "k",
                                        const std::function<void(cOrbStream&)>& args = {}) {
        auto ref = std::make_shared<cOrbObjRef>();
        ref->initByURL(orb, ":" + mZembra::giopVersionStr(version) + "@127.0.0.1:1/" + key, "1", "", 0, 0);
        auto m = writtenRequest(orb, *ref, operation, flags == 0);
        // writtenRequest only knows whether a response is wanted, so for GIOP 1.2 the exact flags
        // octet is written over its choice. It stands at offset 16, after the 12 octets of the
        // GIOP header and the 4 of the request id. The write position then goes back to the end,
        // or the arguments would overwrite the rest of the header.
        if (version == cOrbStream::kGIOP_1_2) {
            const int32_t end = m->getPos();
            m->setPos(16);
            m->writeOctet(flags);
            m->setPos(end);
        }
        if (args) args(*m);
        // Comes last, because it turns the written stream into one to be read; arguments have to
        // be in place by then.
        m->sendGIOPToReadAgain();
        return m;
    }

    // Takes a whole, unfragmented message through the incoming path. initInRequest returns true
    // when nothing more has to arrive, and replyRequest then executes the operation and returns
    // the reply, or null when the response flags ask for none.
    std::shared_ptr<cOrbStream> served(const std::shared_ptr<cOrbStream>& m) {
        auto request = std::make_shared<cOrbRequest>();
        EXPECT_TRUE(request->initInRequest(orb, 0, m));
        return request->replyRequest();
    }

    // The reply's header, checked to answer request 2; the stream stands at the body.
    int32_t replyStatus(cOrbStream& reply) {
        // Reading the header moves the stream, so this is called once for a reply and before
        // bodyHex or systemExBody. Id 2 is what writtenRequest gives a request when the caller
        // names no other.
        const ReplyHead head = readReplyHead(*servant->ObjRef(), reply);
        EXPECT_EQ(head.reqId, 2);
        return head.status;
    }

    // contents gives the whole message, GIOP header included, so the body is cut out from the
    // current read position. Without a preceding replyStatus the header octets would show up in
    // the result.
    static std::string bodyHex(cOrbStream& reply) {
        const std::vector<uint8_t> all = contents(reply);
        return hexOf({all.begin() + reply.getPos(), all.end()});
    }

    // Reads the three members and then requires the end of the stream. That also shows that
    // nothing the servant wrote before it failed, such as the long 1 from executeRaises, was left
    // in the reply.
    static SystemExBody systemExBody(cOrbStream& reply) {
        SystemExBody body;
        body.id = reply.readString();
        body.minor = reply.readUlong();
        body.completed = reply.readUlong();
        EXPECT_EQ(reply.Available(), 0);
        return body;
    }

    // The log's "Error: " lines.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const auto& line : serving.logLines())
            if (line.starts_with("Error: ")) out.push_back(line);
        return out;
    }
};

// --- The reply by response flags ---

struct FlagsCase {
    // Under GIOP 1.2 this octet goes into the header as it stands. Under 1.0 and 1.1 it only
    // selects the boolean: 0 gives False and 3 gives True.
    uint8_t flags;
    int16_t version;
    int32_t servantStatus;      // what execute returns after writing the long 77
    std::optional<int32_t> replyStatus;  // none: nothing is sent
    // Upper-case hex of what follows the reply header. The servant's long 77 is 0x4D and goes out
    // big-endian as 0000004D.
    const char* body;
};

// The flags are taken as a whole value and not bit by bit: 3 brings the servant's status and body,
// 1 an empty reply, and 0 and 2 nothing. 0x83 has both low bits set like 3 and still gets no
// reply.
const FlagsCase kFlags[] = {
    {3, 0x102, 0, 0, "0000004D"},
    // A status the servant returns goes into the header; its body stays as written.
    {3, 0x102, 1, 1, "0000004D"},
    {3, 0x102, 3, 3, "0000004D"},
    {3, 0x100, 4, 4, "0000004D"},  // the response-expected boolean True
    // An empty NO_EXCEPTION reply, whatever the servant returned.
    {1, 0x102, 0, 0, ""},
    {1, 0x102, 2, 0, ""},
    {0, 0x102, 0, std::nullopt, ""},
    {0, 0x101, 1, std::nullopt, ""},  // the response-expected boolean False
    {2, 0x102, 0, std::nullopt, ""},
    {0x83, 0x102, 0, std::nullopt, ""},
};

TEST_F(RequestServe, ReplyByResponseFlags) {
    for (const auto& c : kFlags) {
        SCOPED_TRACE(::testing::Message() << "flags " << int{c.flags} << ", GIOP " << c.version << ", status "
                                        << c.servantStatus);
        // The servant is shared by all rows, so its record of executed operations is emptied, or
        // the comparison below would see those of earlier rows too.
        servant->executed.clear();
        // Captures the row by reference, which holds because the request is served within the same
        // pass of the loop; the next row installs its own handler.
        servant->onExecute = [&](const std::string&, cOrbStream&, cOrbStream& out) {
            out.writeLong(77);
            return c.servantStatus;
        };
        auto reply = served(message("op", c.flags, c.version));
        // The operation is executed exactly once whatever the flags say. They decide about the
        // reply and not about the call, so this is checked before the rows without a reply leave
        // the loop.
        EXPECT_EQ(servant->executed, std::vector<std::string>{"op"});
        ASSERT_EQ(reply != nullptr, c.replyStatus.has_value());
        if (!reply) continue;
        EXPECT_EQ(reply->getGIOPVersion(), c.version);
        EXPECT_EQ(replyStatus(*reply), *c.replyStatus);
        EXPECT_EQ(bodyHex(*reply), c.body);
    }
    EXPECT_TRUE(errorLines().empty());
}

// --- Built-in operations ---

struct IsACase {
    std::vector<std::string> ids;
    const char* asked;
    bool answer;
    // The item numbers the servant was asked for, in order. They show that the search stops at the
    // first match: asking for the Derived id gives {0}, and asking for the Base id gives {0, 1}.
    std::vector<int16_t> itemsAsked;
};

// With two ids, "IDL:Other:1.0" takes three lookups: items 0 and 1 differ, and item 2 reports the
// end of the list. With no ids at all the first lookup already reports the end, hence {0}.
const IsACase kIsA[] = {
    {kIds, "IDL:Test/Derived:1.0", true, {0}},
    {kIds, "IDL:Test/Base:1.0", true, {0, 1}},
    {kIds, "IDL:Test/base:1.0", false, {0, 1, 2}},  // compared with case
    {kIds, "IDL:Other:1.0", false, {0, 1, 2}},
    // The "" that ends the list is compared before it ends it.
    {kIds, "", true, {0, 1, 2}},
    {{}, "", true, {0}},
    {{}, "IDL:Test/Derived:1.0", false, {0}},
};

TEST_F(RequestServe, IsAAnsweredFromTheServantsIds) {
    for (const auto& c : kIsA) {
        SCOPED_TRACE(c.asked);
        // Both the ids and the record of lookups belong to the shared servant and are set afresh
        // for each row; otherwise itemsAsked would also hold the lookups of the rows before.
        servant->ids = c.ids;
        servant->typeIdItems.clear();
        auto reply = served(message("_is_a", 3, 0x102, "k", [&](cOrbStream& s) { s.writeString(c.asked); }));
        ASSERT_TRUE(reply);
        EXPECT_EQ(replyStatus(*reply), 0);
        EXPECT_EQ(reply->readBoolean(), c.answer);
        EXPECT_EQ(servant->typeIdItems, c.itemsAsked);
    }
    // `_is_a` is answered from the servant's type ids alone, and execute is not called for it in
    // any row.
    EXPECT_TRUE(servant->executed.empty());
}

TEST_F(RequestServe, NonExistentAnsweredWithoutTheServant) {
    // A key without a servant is a normal answer here: TRUE with status 0 and no log line. `_is_a`
    // on the same key is a failure instead, answered with OBJECT_NOT_EXIST in the table of
    // failures.
    for (const std::string key : {"k", "gone"}) {
        SCOPED_TRACE(key);
        auto reply = served(message("_non_existent", 3, 0x101, key));
        ASSERT_TRUE(reply);
        EXPECT_EQ(replyStatus(*reply), 0);
        EXPECT_EQ(reply->readBoolean(), key == "gone");
    }
    EXPECT_TRUE(servant->executed.empty());
    EXPECT_TRUE(errorLines().empty());
}

// --- Failures and user exceptions become replies ---

struct FailureCase {
    const char* what;
    // Prepares the row's servant. It is empty for rows where no servant is involved, and has to be
    // tested before the call because calling an empty std::function throws.
    std::function<void(TestServant&)> arrange;
    const char* operation;
    const char* key;
    uint8_t flags;
    std::optional<int32_t> replyStatus;  // none: nothing is sent
    // Compared only when replyStatus is 2; rows with another status or without a reply leave it at
    // {}.
    SystemExBody body;                   // of a SYSTEM_EXCEPTION reply
    // The complete line: error number, source and description. The source starts with
    // replyRequest, followed by the label of the place that raised where there is one, as in
    // "replyRequest:Servant.find".
    const char* logLine;                 // the one "Error: " line, or nullptr for none
};

// Gives an arrange function whose servant writes part of a body and then raises. The callable is
// captured by value at both levels, since the parameter is gone by the time the table's function
// runs and the servant keeps its handler after that.
std::function<void(TestServant&)> executeRaises(std::function<void()> raise) {
    return [raise](TestServant& s) {
        s.onExecute = [raise](const std::string&, cOrbStream&, cOrbStream& out) {
            out.writeLong(1);  // a body begun, then given up
            raise();
            return 0;
        };
    };
}

const auto kBadParam = executeRaises([] { mZembra::raiseSys(SysEx::BAD_PARAM, 5, CompletedYES, "bad arg"); });

// An error becomes a system exception reply by its description. If that holds a bracketed CORBA
// system exception, the id, minor code and completion in the text are sent; any other error goes
// out as UNKNOWN, minor code 1, COMPLETED_MAYBE. The log line keeps the number and the text of the
// error as it was raised.
const FailureCase kFailures[] = {
    {"a system exception", kBadParam, "op", "k", 3, 2, {repoId(SysEx::BAD_PARAM), 5, CompletedYES},
     "Error: 0x80041201, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] minor code "
     "[5][YES], bad arg"},
    {"a system exception in brackets of another error",
     executeRaises([] {
         // The number 0x80040123 and the leading "Lookup: " belong to the surrounding error, yet
         // the client gets NO_PERMISSION with minor code 3 and NO, taken from the text within it.
         // The log keeps the surrounding error's number and source.
         platform::raise(static_cast<int32_t>(0x80040123u),
                         "Lookup: CORBA System Exception: [IDL:omg.org/CORBA/NO_PERMISSION:1.0] minor code [3][NO]",
                         "Servant.find");
     }),
     "op", "k", 3, 2, {repoId(SysEx::NO_PERMISSION), 3, CompletedNO},
     "Error: 0x80040123, replyRequest:Servant.find, Lookup: CORBA System Exception: "
     "[IDL:omg.org/CORBA/NO_PERMISSION:1.0] minor code [3][NO]"},
    {"an error without brackets", executeRaises([] { platform::raise(1234, "disk on fire"); }), "op", "k", 3, 2,
     {repoId(SysEx::UNKNOWN), 1, CompletedMAYBE}, "Error: 1234, replyRequest, disk on fire"},
    {"a foreign exception", executeRaises([] { throw std::runtime_error("boom"); }), "op", "k", 3, 2,
     {repoId(SysEx::UNKNOWN), 1, CompletedMAYBE}, "Error: 51, replyRequest, boom"},
    {"TypeId failing during _is_a", [](TestServant& s) { s.failingTypeId = 1; }, "_is_a", "k", 3, 2,
     {repoId(SysEx::INTERNAL), 7, CompletedNO},
     "Error: 0x80040207, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/INTERNAL:1.0] minor code [7][NO], "
     "TypeId failed"},
    {"a user exception that cannot write itself",
     executeRaises([] {
         // The servant raises a user exception properly, but writing it into the reply fails. The
         // client then gets the failure of the write, MARSHAL with minor code 4, as a system
         // exception in place of a user exception.
         auto oops = std::make_shared<Oops>();
         oops->failWrite = true;
         mZembra::raiseUserException(oops);
     }),
     "op", "k", 3, 2, {repoId(SysEx::MARSHAL), 4, CompletedNO},
     "Error: 0x80040208, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/MARSHAL:1.0] minor code [4][NO], "
     "cannot write"},
    {"no servant for the key", {}, "op", "gone", 3, 2, {repoId(SysEx::OBJECT_NOT_EXIST), 1, CompletedNO},
     "Error: 0x80040219, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0] minor code "
     "[1][NO], Object key 'gone' not found to execute 'op()'"},
    {"_is_a without a servant", {}, "_is_a", "gone", 3, 2, {repoId(SysEx::OBJECT_NOT_EXIST), 1, CompletedNO},
     "Error: 0x80040219, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0] minor code "
     "[1][NO], Object key 'gone' not found to execute '_is_a()'"},
    // Other response flags: the failure is logged, the reply is what the flags ask for.
    {"a failure, flags 1", kBadParam, "op", "k", 1, 0, {},
     "Error: 0x80041201, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] minor code "
     "[5][YES], bad arg"},
    {"a failure, flags 0", kBadParam, "op", "k", 0, std::nullopt, {},
     "Error: 0x80041201, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] minor code "
     "[5][YES], bad arg"},
    {"no servant, flags 1", {}, "op", "gone", 1, 0, {},
     "Error: 0x80040219, replyRequest, CORBA System Exception: [IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0] minor code "
     "[1][NO], Object key 'gone' not found to execute 'op()'"},
    {"a user exception, flags 1", executeRaises([] { mZembra::raiseUserException(std::make_shared<Oops>()); }), "op",
     "k", 1, 0, {}, nullptr},
    {"a user exception, flags 0", executeRaises([] { mZembra::raiseUserException(std::make_shared<Oops>()); }), "op",
     "k", 0, std::nullopt, {}, nullptr},
};

TEST_F(RequestServe, FailuresAnsweredAndLogged) {
    for (const auto& c : kFailures) {
        SCOPED_TRACE(c.what);
        // Each row has a servant of its own under its own key, so a handler or a failing type id
        // set up for one row cannot affect the next.
        auto s = serving.connected(std::string("for ") + c.what, kIds);
        if (c.arrange) c.arrange(*s);
        // Nothing is connected under "gone", so such a row finds no servant although one has just
        // been connected for it under another key.
        const std::string key = c.key == std::string("gone") ? "gone" : s->ObjRef()->objectKey();
        // Earlier rows have left their lines in the same log; the count taken here lets the check
        // below drop them.
        const size_t before = errorLines().size();
        // The string is written for every operation, but only `_is_a` needs it. It equals neither
        // of the servant's ids, so the search goes on past item 0; a match there would end it
        // before the lookup that is set to fail.
        auto reply = served(message(c.operation, c.flags, 0x102, key,
                                    [](cOrbStream& args) { args.writeString("IDL:Other:1.0"); }));
        ASSERT_EQ(reply != nullptr, c.replyStatus.has_value());
        if (reply) {
            EXPECT_EQ(replyStatus(*reply), *c.replyStatus);
            if (*c.replyStatus == 2) EXPECT_EQ(systemExBody(*reply), c.body);
            else EXPECT_EQ(bodyHex(*reply), "") << "an empty NO_EXCEPTION reply";
        }
        std::vector<std::string> lines = errorLines();
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
        // The whole list is compared, so a failure logged twice is caught as well as one not
        // logged. User exceptions that go out, or that the flags suppress, add no line.
        EXPECT_EQ(lines, c.logLine ? std::vector<std::string>{c.logLine} : std::vector<std::string>{});
        // The error has been turned into a reply and must not stay current, or later code on this
        // thread could take it for its own.
        EXPECT_TRUE(platform::currentError().empty());
    }
}

TEST_F(RequestServe, RaisedUserExceptionGoesOutAsUserException) {
    // The same object is raised and changed by the test; the value 0x1234 differs from the default
    // 9, so the reply must carry the member of this very instance.
    auto oops = std::make_shared<Oops>();
    oops->code = 0x1234;
    executeRaises([&] { mZembra::raiseUserException(oops); })(*servant);
    auto reply = served(message("op"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(replyStatus(*reply), 1);
    EXPECT_EQ(reply->readString(), "IDL:Test/Oops:1.0");
    EXPECT_EQ(reply->readLong(), 0x1234);
    EXPECT_EQ(reply->Available(), 0) << "nothing of the body the servant began";
    EXPECT_TRUE(errorLines().empty());
    EXPECT_TRUE(platform::currentError().empty());
}

// --- omniORB's requests ---

TEST_F(RequestServe, OmniOrbRequestsServed) {
    auto echo = serving.connected(kOmniKey, {"IDL:Echo:1.0"});
    // Arguments have to be read in the order they were sent: for echoString the string and then
    // the long 42. Other operations that get here carry only the long 7 and write no result.
    echo->onExecute = [](const std::string& op, cOrbStream& in, cOrbStream& out) {
        if (op == "echoString") {
            out.writeString(in.readString());
            EXPECT_EQ(in.readLong(), 42);
        } else {
            EXPECT_EQ(in.readLong(), 7);
        }
        return 0;
    };
    for (const auto& c : kOmniOrbMessages) {
        // The table also holds other kinds of GIOP messages, which are not for initInRequest.
        if (c.type != GiopMsg::Request) continue;
        SCOPED_TRACE(c.what);
        echo->executed.clear();
        auto request = std::make_shared<cOrbRequest>();
        ASSERT_TRUE(request->initInRequest(orb, 0, receivedStream(orb, octetsOfHex(c.hex))));
        auto reply = request->replyRequest();
        const std::string op = c.operation;
        // `_is_a` is built in and does not reach the servant, so its record stays empty; every
        // other operation appears once.
        EXPECT_EQ(echo->executed, op == "_is_a" ? std::vector<std::string>{} : std::vector<std::string>{op});
        // Of these messages only those with response flags 3 are answered; the others are executed
        // and leave reply null.
        ASSERT_EQ(reply != nullptr, c.responseFlags == 3);
        if (!reply) continue;
        // Answered big-endian, in the request's version, with its id.
        EXPECT_EQ(reply->getGIOPVersion(), c.version);
        EXPECT_FALSE(reply->littleEndian());
        const ReplyHead head = readReplyHead(*echo->ObjRef(), *reply);
        EXPECT_EQ(head.reqId, c.reqId);
        EXPECT_EQ(head.status, 0);
        // Besides echoString the answered requests give a boolean, and it has to be TRUE.
        if (op == "echoString") EXPECT_EQ(reply->readString(), "Hello");
        else EXPECT_TRUE(reply->readBoolean());
    }
}

// --- Fragments ---

TEST_F(RequestServe, RequestInThreeFragmentsServedOnce) {
    auto echo = serving.connected("Key");
    // The servant answers with the length of the string and the long after it. Both come out right
    // only if the three parts were joined without a gap or a stray octet between them.
    echo->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
        out.writeLong(static_cast<int32_t>(in.readString().size()));
        out.writeLong(in.readLong());
        return 0;
    };
    const auto& parts = captures::kOmniFragmentedRequest;
    auto request = std::make_shared<cOrbRequest>();
    // False means that more fragments are to come. The request already counts as incoming, but its
    // header must not be relied on yet.
    EXPECT_FALSE(request->initInRequest(orb, 4, receivedStream(orb, parts[0])));
    EXPECT_TRUE(request->isIncoming());
    EXPECT_EQ(request->Operation(), "") << "the header is read once the message is whole";
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto fragment = receivedStream(orb, parts[i]);
        // The fragment's own request id has to be consumed first, because addReqstFragment appends
        // what follows the read position. Left in place, its four octets would end up in the
        // middle of the arguments.
        EXPECT_EQ(fragment->readUlong(), 4);  // the fragment header, as the dispatcher reads it
        // Only the last part, i == 2, completes the message and gives true.
        EXPECT_EQ(request->addReqstFragment(fragment), i == 2);
    }
    EXPECT_EQ(request->Operation(), "echo");
    EXPECT_EQ(request->objKey(), "Key");
    // Joining the message reads the header but executes nothing; that is left to replyRequest.
    EXPECT_TRUE(echo->executed.empty());
    auto reply = request->replyRequest();
    ASSERT_TRUE(reply);
    EXPECT_EQ(echo->executed, std::vector<std::string>{"echo"});
    EXPECT_EQ(readReplyHead(*echo->ObjRef(), *reply).status, 0);
    EXPECT_EQ(reply->readLong(), 20000);
    EXPECT_EQ(reply->readLong(), 7);
}

TEST_F(RequestServe, FragmentsJoinUpToTheMaximumMessageSize) {
    // Our own GIOP 1.2 Request announcing more fragments.
    auto first = message("op");
    std::vector<uint8_t> octets = contents(*first);
    // Octet 6 of the GIOP header holds the flags. 0x02 sets the bit for more fragments and leaves
    // the byte-order bit at 0, big-endian, which is why the size below is written that way too.
    octets[6] = 0x02;
    // The size field at offsets 8 to 11 counts what follows the 12-octet header, hence the
    // subtraction.
    const std::vector<uint8_t> size = bigEndianLong(static_cast<uint32_t>(octets.size() - 12));
    std::copy(size.begin(), size.end(), octets.begin() + 8);
    auto request = std::make_shared<cOrbRequest>();
    auto joined = receivedStream(orb, octets);
    ASSERT_FALSE(request->initInRequest(orb, 2, joined));

    // A last fragment one octet too large for the message it completes.
    auto fragment = std::make_shared<cOrbStream>();
    fragment->initStream(orb, cOrbStream::kGIOP_1_2, 1);
    // With s octets in the first message after its header, the fragment gets 67108864 - s + 1 of
    // them, so the two together come to 67108865, one above the maximum.
    fragment->writeSkip(cOrbStream::kMaxMessageSize - static_cast<int32_t>(octets.size() - 12) + 1);
    fragment->setPos(0);
    auto err = raisedBy([&] { request->addReqstFragment(fragment); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::MARSHAL, 1, "GIOP message size 67108865 is above the maximum of 67108864",
                                "addFragment"));
    // The size is checked before anything is joined. The refused fragment leaves the first message
    // as it was, so the same request can still be completed below.
    EXPECT_FALSE(joined->isComplete());
    EXPECT_EQ(joined->Available(), static_cast<int32_t>(octets.size() - 12)) << "nothing was appended";
    EXPECT_EQ(request->Operation(), "");

    // One octet less is taken.
    fragment->setPos(1);
    EXPECT_TRUE(request->addReqstFragment(fragment));
    EXPECT_EQ(request->Operation(), "op");
}

// --- The same-process hand-over ---

TEST_F(RequestServe, OutgoingRequestServedInProcess) {
    // Id 8 is given both here and to initOutRequest, so that the request object and the header in
    // its stream agree; the reply must carry it too.
    auto m = writtenRequest(orb, *servant->ObjRef(), "op", false, 8);
    m->writeLong(5);
    auto request = std::make_shared<cOrbRequest>();
    request->initOutRequest(orb, servant->ObjRef(), "op", true, 8, m);
    servant->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
        out.writeLong(in.readLong() * 2);
        return 0;
    };
    // The client has written the message and the servant is to read the same stream, so it is
    // turned round before replyRequest. The argument 5 then comes back doubled as 10.
    m->sendGIOPToReadAgain();
    auto reply = request->replyRequest();
    ASSERT_TRUE(reply);
    EXPECT_EQ(servant->executed, std::vector<std::string>{"op"});
    const ReplyHead head = readReplyHead(*servant->ObjRef(), *reply);
    EXPECT_EQ(head.reqId, 8);
    EXPECT_EQ(head.status, 0);
    EXPECT_EQ(reply->readLong(), 10);
    // Serving a request in its own process does not change its direction: it stays the client's
    // outgoing request.
    EXPECT_TRUE(request->isOutgoing());
}

}  // namespace
