// The stream form of a TypeCode's parameters: what initByRead reads of the constructed kinds and
// what writeMe writes of every kind. The kind word, encapsulations and indirections are the
// type system's. Counts read are checked against the octets left before they size anything.

#include <algorithm>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TypeNesting.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {
namespace {

// Least octets of one member as it is written: a name (length and NUL) and a TypeCode's kind.
constexpr int64_t kLeastMember = 5 + 4;
// An enumerator is only a name, 4 octets of length and the NUL. A value member adds a 2-octet
// visibility to name and type, so 9 + 2 = 11.
constexpr int64_t kLeastEnumerator = 5;
constexpr int64_t kLeastValueMember = kLeastMember + 2;
// Past this the sum stops growing: it only bounds counts of 32 bits.
constexpr int64_t kLeastCap = int64_t{1} << 40;

[[noreturn]] void raiseInternalKind(int32_t kind) {
    mZembra::raiseSys(SysEx::INTERNAL, 0, CompletedNO, "lTCKind = " + std::to_string(kind));
}

// A member count from the wire: at most what the octets left can hold.
int32_t readCount(cOrbStream& oIn, int64_t leastEach) {
    // An unsigned count of 2^31 or more turns negative in this type and is refused by the next
    // test; the message casts it back to show the number that was sent.
    const int32_t count = oIn.readUlong();
    // The product is taken in 64 bits so that it cannot wrap. With 100 octets left and 9 per
    // member, 11 members (99) pass and 12 (108) are refused.
    if (count < 0 || int64_t{count} * leastEach > oIn.Available())
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO,
                          "Unexpected count: " + std::to_string(static_cast<uint32_t>(count)));
    return count;
}

// A struct, union or exception cannot hold itself but through a sequence or a value: such a
// member, reached back through aliases and arrays, would be infinite.
void refuseSelfContainment(const std::shared_ptr<cOrbTypeCode>& member) {
    std::shared_ptr<cOrbTypeCode> tc = member;
    // The step limit ends the walk on a chain of aliases and arrays that loops without meeting a
    // type still being read.
    for (int32_t step = 0; tc && step < kMaxTypeNesting; ++step) {
        // Must come before the kind test: initByRead sets the kind last, so an enclosing type does
        // not show its real kind yet and would otherwise end the walk unnoticed.
        if (tc->isBeingRead())
            mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, "Member of its own type: " + tc->getChId());
        // Any other kind ends the walk. A struct whose member is an array of an alias of itself is
        // refused, while one holding a sequence of itself passes, because a sequence can be empty.
        if (tc->kind() != tk_alias && tc->kind() != tk_array) return;
        tc = tc->contentType();
    }
}

// A TypeCode just read, held weakly when it encloses the one being read, at once: a failure
// further on must not leave a cycle behind.
TcRef heldFromWire(std::shared_ptr<cOrbTypeCode> tc) {
    TcRef ref(std::move(tc));
    if (ref.strong() && ref.strong()->isBeingRead()) ref.weaken();
    return ref;
}

int64_t leastOf(const cOrbTypeCode& tc, int32_t depth);

// A missing type counts as 0, which keeps the result a lower bound. The depth grows only here,
// once per reference followed.
int64_t leastOfRef(const std::shared_ptr<cOrbTypeCode>& tc, int32_t depth) { return tc ? leastOf(*tc, depth + 1) : 0; }

int64_t leastOf(const cOrbTypeCode& tc, int32_t depth) {
    // Ends the recursion on cyclic types. Returning 0 can only make the estimate smaller, never
    // too large.
    if (depth > kMaxTypeNesting) return 0;
    switch (tc.kind()) {
        case tk_alias:
            return leastOfRef(tc.contentType(), depth);
        case tk_struct:
        case tk_except: {
            int64_t sum = 0;
            // Adds the members without alignment padding. Each term is at most kLeastCap, so
            // stopping once the sum reaches the cap keeps it far from overflow.
            for (int32_t i = 0; i < tc.memberCount() && sum < kLeastCap; ++i)
                sum += leastOfRef(tc.memberType(i), depth);
            return std::min(sum, kLeastCap);
        }
        // Only the discriminator is certain to be present, since its value may select no member.
        case tk_union:
            return leastOfRef(tc.discriminatorType(), depth);
        case tk_array: {
            const int64_t each = leastOfRef(tc.contentType(), depth);
            const int64_t n = std::max(tc.Length(), 0);
            // Divides before multiplying so that nested arrays cannot overflow: with each = 2^20
            // and n = 2^21, the quotient is 2^20, n exceeds it and the cap is returned. The test
            // for 0 comes first to avoid dividing by it.
            return each != 0 && n > kLeastCap / each ? kLeastCap : n * each;
        }
        default: {
            const TCKindInfo* info = tcKindInfo(tc.kind());
            return info ? info->leastValueSize : 0;
        }
    }
}

}  // namespace

int64_t cOrbTypeCode::leastValueSize() const { return leastOf(*this, 0); }

void cOrbTypeCode::weakenBackEdges() {
    auto weaken = [](TcRef& ref) {
        // tc refers to the pointer inside ref, which weaken() empties, so it must not be used
        // after that call.
        const std::shared_ptr<cOrbTypeCode>& tc = ref.strong();
        if (tc && tc->isBeingRead()) ref.weaken();
    };
    weaken(oContentTc_);
    for (TcRef& ref : aoMemberTypes_) weaken(ref);
}

// --- Reading ---

void cOrbTypeCode::initByRead(int32_t kind, cOrbStream& oIn) {
    labeled("initByRead", [&] {
        // Tested before any field changes, so a refused kind leaves the TypeCode as it was.
        if (kind != tk_struct && kind != tk_union && kind != tk_enum && kind != tk_except && kind != tk_value)
            raiseInternalKind(kind);
        bBeingRead_ = true;
        // Clears the flag on every way out, exceptions included. Left set, it would make later
        // holders treat a finished type as an enclosing one, hold it weakly and refuse it as a
        // member.
        struct Done {
            cOrbTypeCode& tc;
            ~Done() { tc.bBeingRead_ = false; }
        } done{*this};
        markOutsideCache();
        // Read before any nested TypeCode, so that the message about a type containing itself can
        // already name the id.
        sChId_ = oIn.readString();
        sName_ = oIn.readString();
        switch (kind) {
            case tk_struct:
            case tk_except:
                // Sizes the arrays together, which lets the loop run over the names and index the
                // types with the same i.
                setMemberCount(readCount(oIn, kLeastMember));
                for (size_t i = 0; i < asMemberNames_.size(); ++i) {
                    asMemberNames_[i] = oIn.readString();
                    // Stored through heldFromWire before the containment check, so a refusal
                    // leaves at most a weak reference to the enclosing type.
                    aoMemberTypes_[i] = heldFromWire(oIn.readTypeCode());
                    refuseSelfContainment(aoMemberTypes_[i]);
                }
                break;
            case tk_union: {
                oContentTc_ = heldFromWire(oIn.readTypeCode());
                // A strong pointer for the whole loop: each label is a value of this type, so the
                // discriminator has to be read before the members.
                const std::shared_ptr<cOrbTypeCode> disc = oContentTc_;
                lDefaultIndex_ = oIn.readLong();
                setMemberCount(readCount(oIn, kLeastMember));
                for (size_t i = 0; i < asMemberNames_.size(); ++i) {
                    aoLabels_[i] = std::make_shared<cOrbAny>();
                    aoLabels_[i]->initByReadValue(disc, oIn);
                    asMemberNames_[i] = oIn.readString();
                    aoMemberTypes_[i] = heldFromWire(oIn.readTypeCode());
                    refuseSelfContainment(aoMemberTypes_[i]);
                }
                break;
            }
            case tk_enum:
                setMemberCount(readCount(oIn, kLeastEnumerator));
                for (auto& n : asMemberNames_) n = oIn.readString();
                break;
            case tk_value:
                iTypeModifier_ = oIn.readShort();
                oContentTc_ = heldFromWire(oIn.readTypeCode());
                setMemberCount(readCount(oIn, kLeastValueMember));
                for (size_t i = 0; i < asMemberNames_.size(); ++i) {
                    asMemberNames_[i] = oIn.readString();
                    // No containment check here, unlike for structs and unions: a value may have a
                    // member of its own type.
                    aoMemberTypes_[i] = heldFromWire(oIn.readTypeCode());
                    aiVisibility_[i] = oIn.readShort();
                }
                break;
        }
        // Set last, so that a read failing part way leaves the old kind and the accessors do not
        // answer for a half-filled type.
        lTCKind_ = kind;
    });
}

// --- Writing ---

void cOrbTypeCode::writeMe(cOrbStream& oOut) {
    labeled("writeMe", [&] {
        auto writeIdName = [&] {
            oOut.writeString(sChId_);
            oOut.writeString(sName_);
        };
        // at() raises if a member array is shorter than lCount_, and get() locks a weakly held
        // type for the duration of the write.
        auto memberType = [&](size_t i) { return aoMemberTypes_.at(i).get(); };
        switch (lTCKind_) {
            case tk_string:
            case tk_wstring:
                oOut.writeUlong(lCount_);
                return;
            case tk_fixed:
                oOut.writeUshort(iDigits_);
                oOut.writeShort(iScale_);
                return;
            case tk_objref:
            case tk_native:
            case tk_abstract_interface:
            case tk_local_interface:
            case tk_component:
            case tk_home:
                writeIdName();
                return;
            case tk_struct:
            case tk_except:
                writeIdName();
                oOut.writeUlong(lCount_);
                for (size_t i = 0; i < static_cast<size_t>(lCount_); ++i) {
                    oOut.writeString(asMemberNames_.at(i));
                    oOut.writeTypeCode(memberType(i));
                }
                return;
            case tk_union: {
                writeIdName();
                const std::shared_ptr<cOrbTypeCode> disc = oContentTc_;
                oOut.writeTypeCode(disc);
                oOut.writeLong(lDefaultIndex_);
                oOut.writeUlong(lCount_);
                for (size_t i = 0; i < static_cast<size_t>(lCount_); ++i) {
                    std::shared_ptr<cOrbAny> label = aoLabels_.at(i);
                    // The default member's octet marker goes out as a value of the discriminator.
                    if (platform::deref(platform::deref(label).getType()).kind() == tk_octet) {
                        // A new any replaces only the local pointer; the marker in aoLabels_
                        // stays, so the TypeCode can be written again with the same result.
                        label = std::make_shared<cOrbAny>();
                        label->initByDefaultValue(disc);
                    }
                    label->writeValue(oOut);
                    oOut.writeString(asMemberNames_.at(i));
                    oOut.writeTypeCode(memberType(i));
                }
                return;
            }
            case tk_enum:
                writeIdName();
                oOut.writeUlong(lCount_);
                for (size_t i = 0; i < static_cast<size_t>(lCount_); ++i) oOut.writeString(asMemberNames_.at(i));
                return;
            // Anonymous kinds send neither id nor name, and their element type goes before the
            // length. The identity string in sChId_ stays local.
            case tk_sequence:
            case tk_array:
                oOut.writeTypeCode(oContentTc_);
                oOut.writeUlong(lCount_);
                return;
            case tk_alias:
            case tk_value_box:
                writeIdName();
                oOut.writeTypeCode(oContentTc_);
                return;
            case tk_value:
            case tk_event: {
                writeIdName();
                oOut.writeShort(iTypeModifier_);
                std::shared_ptr<cOrbTypeCode> base = oContentTc_;
                // The stream has a TypeCode in this position whether or not there is a base, and
                // initByRead reads one without asking, so a missing base goes out as tk_null.
                if (!base) {
                    base = std::make_shared<cOrbTypeCode>();
                    base->init2PrimitiveTc("T#0", tk_null);
                }
                oOut.writeTypeCode(base);
                oOut.writeUlong(lCount_);
                for (size_t i = 0; i < static_cast<size_t>(lCount_); ++i) {
                    oOut.writeString(asMemberNames_.at(i));
                    oOut.writeTypeCode(memberType(i));
                    oOut.writeShort(aiVisibility_.at(i));
                }
                return;
            }
            default:
                // Kinds within the range that have no case above write nothing; a kind outside it
                // is an internal error and must not reach the stream silently.
                if (lTCKind_ < 0 || lTCKind_ > kLastTCKind) raiseInternalKind(lTCKind_);
                return;  // the parameterless kinds
        }
    });
}

}  // namespace zembra
