// The user exceptions a naming context raises, read from reply bodies and turned into errors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/mZembraNaming.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "tests/core/ObjectUrlTesting.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/NamingIds.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/SystemExceptionRecord.h"

using namespace zembra;
using namespace zembra::testing;
using zembra::platform::ErrorRecord;

namespace {

// The IOR of kIorOfH1K without its encapsulation's byte-order octet and padding, and a nil IOR.
std::vector<uint8_t> iorOfH1K() {
    // Dropping 4 octets keeps what follows at the same alignment, since the rest needs multiples
    // of 4 at most.
    std::vector<uint8_t> octets = octetsOfIor(kIorOfH1K);
    return {octets.begin() + 4, octets.end()};
}
// A type id of length 1, that is its ending zero and three octets of padding, then a profile count
// of 0.
const std::vector<uint8_t> kNilIor = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};

// One member of a body: a string, an unsigned long, or octets that start at a multiple of 4.
struct Part {
    // Tells which of the fields below counts: text, number or octets. The others stay empty or 0.
    enum { String, Ulong, Aligned } kind;
    std::string text;
    uint32_t number = 0;
    std::vector<uint8_t> octets;
};
Part s(std::string text) { return {Part::String, std::move(text), 0, {}}; }
Part ul(uint32_t n) { return {Part::Ulong, {}, n, {}}; }
Part aligned(std::vector<uint8_t> octets) { return {Part::Aligned, {}, 0, std::move(octets)}; }
// A Name of the components given as id, kind, id, kind, ...
std::vector<Part> name(uint32_t count, std::vector<std::string> strings) {
    // The count is given apart from the strings, so a row can announce more components than it
    // carries, as the ones with 10001 do.
    std::vector<Part> parts{ul(count)};
    for (std::string& t : strings) parts.push_back(s(std::move(t)));
    return parts;
}

ErrorRecord unknownMaybe(const std::string& detail) {
    return {static_cast<int32_t>(0x80042200u), "",
            "CORBA System Exception: [IDL:omg.org/CORBA/UNKNOWN:1.0] minor code [1][MAYBE], " + detail};
}

struct ReplyCase {
    const char* name;
    std::vector<Part> body;
    ErrorRecord error;
};

std::vector<Part> join(std::vector<Part> a, const std::vector<Part>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The numbers 0 and 2 in NotFound are read as missing_node and not_object. The count 10001 is
// refused before a component is read: the CannotProceed row carries none at all and still gets the
// range error, not one about the end of the stream.
const ReplyCase kReplies[] = {
    {"NotFound", join({s(kNotFoundId), ul(2)}, name(1, {"b", ""})),
     badParam(10, "NameNotFound,why=not_object,rest_of_name=b", "")},
    {"NotFound of a compound rest", join({s(kNotFoundId), ul(0)}, name(2, {"a", "ctx", "b", "obj"})),
     badParam(10, "NameNotFound,why=missing_node,rest_of_name=a.ctx/b.obj", "")},
    {"CannotProceed", join({s(kCannotProceedId), aligned(iorOfH1K())}, name(2, {"a", "", "b", ""})),
     badParam(10, "CannotProceed,cxt=:h:1,rest_of_name=a/b", "")},
    // No context to show, but the exception's text all the same.
    {"CannotProceed without context", join({s(kCannotProceedId), aligned(kNilIor)}, name(1, {"c", "k"})),
     badParam(10, "CannotProceed,cxt=,rest_of_name=c.k", "")},
    {"InvalidName", {s(kInvalidNameId)}, badParam(10, "InvalidName", "")},
    {"another NamingContext exception", {s("IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0")},
     unknownMaybe("Undefined CORBA User Exception: [IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0]")},
    {"an id in other case", join({s("IDL:omg.org/CosNaming/NamingContext/notfound:1.0"), ul(0)}, name(0, {})),
     unknownMaybe("Undefined CORBA User Exception: [IDL:omg.org/CosNaming/NamingContext/notfound:1.0]")},
    {"NotFound with too many components", join({s(kNotFoundId), ul(0)}, name(10001, {"a", ""})),
     sysExNo(0x40208, "MARSHAL", 1, "SeqLen is out of range: 10001", "nameServiceExNotFoundRead:nameServiceNameRead")},
    {"CannotProceed with too many components", join({s(kCannotProceedId), aligned(kNilIor)}, name(10001, {})),
     sysExNo(0x40208, "MARSHAL", 1, "SeqLen is out of range: 10001",
             "nameServiceExCannotProceedRead:nameServiceNameRead")},
};

class NamingReplies : public InitialisedOrb {
protected:
    // Lays the parts down one after another as a reply body holds them and hands the stream back
    // at its start, ready to be read.
    std::shared_ptr<cOrbStream> bodyStream(const std::vector<Part>& body) {
        auto st = orbStream(orb);
        for (const Part& p : body) {
            if (p.kind == Part::String) st->writeString(p.text);
            if (p.kind == Part::Ulong) st->writeUlong(static_cast<int32_t>(p.number));
            if (p.kind == Part::Aligned) {
                // The octets begin with a length, and the exception id before them may end at any
                // offset. Without the alignment the reader, which looks for that length at a
                // multiple of 4, would start in the wrong place.
                st->writeAlign(4);
                st->writeOctets(p.octets, static_cast<int32_t>(p.octets.size()));
            }
        }
        st->setPos(0);
        return st;
    }
};

TEST_F(NamingReplies, BecomeTheirErrors) {
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.name);
        auto in = bodyStream(c.body);
        // The whole record is compared, source included: it is empty for the naming exceptions
        // themselves and names the readers passed through when the count is out of range.
        EXPECT_EQ(raisedBy([&] { mZembra::readRaiseNamingException(*in); }), c.error);
    }
}

}  // namespace
