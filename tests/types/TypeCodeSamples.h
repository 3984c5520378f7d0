/*
 * Supplies what the TypeCode tests share: member sequences made from brace-initialised
 * descriptions, and the error records that a raise is expected to produce. structMembers,
 * unionMembers and valueMembers all go through memberSeq, which fills the common fields and leaves
 * what differs to a callback. The record builders give number, source and text in full, so a test
 * can compare a whole record with the one raisedBy caught. No state is kept here; each call builds
 * new objects.
 */
#pragma once
// For the TypeCode tests: member lists built from short descriptions, union labels, and the
// records of the errors the TypeCodes raise.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/ErrorRecord.h"
#include "orb/types/TypeCodeCache.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cCBValueMember.h"
#include "orb/types/cCBValueMemberSeq.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"
#include "orb/types/c_StringSeq.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/SystemExceptionRecord.h"

namespace zembra::testing {

using TcPtr = std::shared_ptr<cOrbTypeCode>;

// An Any holding the default value of a type, as union labels are made.
inline std::shared_ptr<cOrbAny> anyOfType(const TcPtr& tc) {
    auto any = std::make_shared<cOrbAny>();
    any->initByDefaultValue(tc);
    return any;
}

struct MemberDesc {
    std::string name;
    TcPtr type;
    TcPtr labelType = nullptr;  // unions only
    int16_t access = 0;         // values only
};

// Length comes before the first Item, which writes into a slot below it. Every slot gets its own
// Record, since the sequence is handed the pointer; fill runs before that and adds what only this
// kind of member has.
template <class Seq, class Record, class Fill>
std::shared_ptr<Seq> memberSeq(const std::vector<MemberDesc>& members, Fill&& fill) {
    auto seq = std::make_shared<Seq>();
    seq->Length(static_cast<int32_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
        auto r = std::make_shared<Record>();
        r->name(members[i].name);
        r->p_type(members[i].type);
        fill(*r, members[i]);
        seq->Item(static_cast<int32_t>(i), r);
    }
    return seq;
}

inline std::shared_ptr<cCBStructMemberSeq> structMembers(const std::vector<MemberDesc>& members) {
    return memberSeq<cCBStructMemberSeq, cCBStructMember>(members, [](cCBStructMember&, const MemberDesc&) {});
}

// labelType has to be set for each member here: the label is an Any with the default value of that
// type, so a test chooses a label's kind and not its value.
inline std::shared_ptr<cCBUnionMemberSeq> unionMembers(const std::vector<MemberDesc>& members) {
    return memberSeq<cCBUnionMemberSeq, cCBUnionMember>(
        members, [](cCBUnionMember& r, const MemberDesc& m) { r.label(anyOfType(m.labelType)); });
}

inline std::shared_ptr<cCBValueMemberSeq> valueMembers(const std::vector<MemberDesc>& members) {
    return memberSeq<cCBValueMemberSeq, cCBValueMember>(
        members, [](cCBValueMember& r, const MemberDesc& m) { r.access(m.access); });
}

inline std::shared_ptr<c_StringSeq> names(const std::vector<std::string>& items) {
    auto seq = std::make_shared<c_StringSeq>();
    seq->Length(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) seq->Item(static_cast<int32_t>(i), items[i]);
    return seq;
}

// --- Raised records ---

inline constexpr int32_t kBadParam = 0x40201;
inline constexpr int32_t kImpLimit = 0x40203;
inline constexpr int32_t kNoImplement = 0x4020A;
// The value is above INT32_MAX, so it is written unsigned and cast; as an int32_t it is negative.
inline constexpr int32_t kUserEx = static_cast<int32_t>(0x800402FFu);

inline platform::ErrorRecord badParam(const std::string& detail, const std::string& source, int32_t minor = 0) {
    return sysExNo(kBadParam, "BAD_PARAM", minor, detail, source);
}

inline platform::ErrorRecord userEx(std::string_view repoId, std::string_view className, const std::string& detail,
                                    const std::string& source) {
    return {kUserEx, source,
            "CORBA User Exception: [" + std::string(repoId) + "], " + std::string(className) + ", " + detail};
}

inline platform::ErrorRecord badKind(int32_t kind, const std::string& source) {
    return userEx("IDL:omg.org/CORBA/TypeCode/BadKind:1.0", "cOrbTypeCodeBadKind", "lTCKind = " + std::to_string(kind),
                  source);
}

// Prints the comparison as it stands for a negative index too: index -1 with count 3 reads "-1 >=
// 3".
inline platform::ErrorRecord bounds(int32_t index, int32_t count, const std::string& source) {
    return userEx("IDL:omg.org/CORBA/TypeCode/Bounds:1.0", "cOrbTypeCodeBounds",
                  std::to_string(index) + " >= " + std::to_string(count), source);
}

// The library's record of a platform run-time error that passed the handlers of source.
inline platform::ErrorRecord platformErr(int32_t number, const std::string& source) {
    // The library bits are or-ed into the number, while the text is looked up by the bare number.
    return {number | mZembra::kLibraryBits, source, std::string(platform::errText(number))};
}

}  // namespace zembra::testing
