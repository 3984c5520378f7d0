// The TypeCode's validation, its set-up by the factory, the completion of placeholders and
// destroy.

#include "orb/types/cOrbTypeCode.h"

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cCBValueMember.h"
#include "orb/types/cCBValueMemberSeq.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/c_StringSeq.h"

namespace zembra {
namespace {

// Builds TypeCodes, either in one init2 call or in two steps: init2RecursiveTc makes a placeholder
// that has only an id, and a setRecTc2 call later gives it a name, members and final kind. The two
// steps let a type's members refer to the type before it is complete. Names, ids and member types
// are checked along the way, and the kind is written last, so a refused part leaves the previous
// kind in place even though other fields may have changed. destroy cuts the references between
// TypeCodes and returns the object to the fresh kind.
constexpr std::string_view kObjectId = "IDL:omg.org/CORBA/Object:1.0";
constexpr std::string_view kValueBaseId = "IDL:omg.org/CORBA/ValueBase:1.0";

// The kinds a union may be discriminated by.
constexpr TCKindSet kDiscriminatorKinds{tk_short, tk_long, tk_ushort,   tk_ulong,     tk_boolean,
                                        tk_char,  tk_enum, tk_longlong, tk_ulonglong, tk_wchar};
// What checkType refuses as a member, element, aliased or boxed type.
constexpr TCKindSet kNoMemberKinds{tk_null, tk_void, tk_except};

// BAD_PARAM minor 19: a union label that is not of the discriminator's kind.
constexpr int32_t kMinorLabelKind = 19;

[[noreturn]] void invalidTypeCode(int32_t kind) {
    mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Invalid TypeCode " + std::to_string(kind));
}

// Looks through aliases, so an alias of an exception is judged as an exception.
int32_t resolvedKind(const std::shared_ptr<cOrbTypeCode>& tc) { return platform::deref(tc).getOrigType()->kind(); }

// Compares plain ASCII ranges, so the result does not depend on the locale and accented letters
// are refused.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// --- Validation ---

void cOrbTypeCode::checkId(const std::string& id) {
    labeled("checkId", [&] {
        // An empty id is accepted. Otherwise the first colon needs text on both sides: "IDL:A:1.0"
        // passes, while "A", ":A" and "IDL:" are refused.
        if (id.empty()) return;
        const size_t colon = id.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == id.size())
            mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Invalid ID '" + id + "'");
    });
}

void cOrbTypeCode::checkName(const std::string& name) {
    labeled("checkName", [&] {
        // An empty name is accepted, and only the first character is tested: "a_1" passes, "_a"
        // and "1a" do not.
        if (!name.empty() && !isAsciiLetter(name.front()))
            mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Invalid name '" + name + "'");
    });
}

void cOrbTypeCode::checkType(const std::shared_ptr<cOrbTypeCode>& tc) {
    labeled("checkType", [&] {
        // The resolved kind is tested, so wrapping void, null or an exception in an alias does not
        // make it usable as a member.
        const int32_t kind = resolvedKind(tc);
        if (kNoMemberKinds.contains(kind)) invalidTypeCode(kind);
    });
}

// --- Set-up ---

void cOrbTypeCode::init2PrimitiveTc(const std::string& ChId, int32_t kind) {
    labeled("init2PrimitiveTc", [&] {
        sChId_ = ChId;
        const TCKindInfo* info = tcKindInfo(kind);
        if (info == nullptr || !info->primitive) raiseBadKind(kind);
        // The base object reference and the base value need an id and a name, so they take the
        // two-step path. init2RecursiveTc replaces the ChId stored above with the standard id.
        if (kind == tk_objref) {
            init2RecursiveTc(std::string(kObjectId));
            setRecTc2InterfaceTc("Object");
        } else if (kind == tk_value) {
            init2RecursiveTc(std::string(kValueBaseId));
            // No modifier and no base. A sequence object is passed because the completion
            // dereferences it.
            setRecTc2ValueTc("ValueBase", 0, nullptr, std::make_shared<cCBValueMemberSeq>());
        } else {
            lTCKind_ = kind;
        }
    });
}

void cOrbTypeCode::init2stringTc(const std::string& ChId, int32_t bound) {
    labeled("init2stringTc", [&] {
        sChId_ = ChId;
        // lCount_ has a meaning for each kind: the bound of a string or sequence, the length of an
        // array, the number of members elsewhere. A bound of 0 means unbounded.
        lCount_ = bound;
        lTCKind_ = tk_string;
    });
}

void cOrbTypeCode::init2WstringTC(const std::string& ChId, int32_t bound) {
    labeled("init2WstringTC", [&] {
        sChId_ = ChId;
        lCount_ = bound;
        lTCKind_ = tk_wstring;
    });
}

void cOrbTypeCode::init2FixedTc(const std::string& ChId, int16_t digits, int16_t scale) {
    labeled("init2FixedTc", [&] {
        sChId_ = ChId;
        iDigits_ = digits;
        iScale_ = scale;
        lTCKind_ = tk_fixed;
    });
}

void cOrbTypeCode::init2SequenceTc(const std::string& ChId, int32_t bound,
                                   const std::shared_ptr<cOrbTypeCode>& content) {
    labeled("init2SequenceTc", [&] {
        sChId_ = ChId;
        lCount_ = bound;
        // Raises before the content and the kind are stored; the id and the bound are already
        // written by then.
        checkType(content);
        oContentTc_ = content;
        lTCKind_ = tk_sequence;
    });
}

void cOrbTypeCode::init2ArrayTc(const std::string& ChId, int32_t length, const std::shared_ptr<cOrbTypeCode>& content) {
    labeled("init2ArrayTc", [&] {
        sChId_ = ChId;
        // For an array this is the exact number of elements, not an upper limit.
        lCount_ = length;
        checkType(content);
        oContentTc_ = content;
        lTCKind_ = tk_array;
    });
}

void cOrbTypeCode::init2RecursiveTc(const std::string& id) {
    // Checked first, so a malformed id leaves both the id and the kind untouched.
    checkId(id);
    sChId_ = id;
    lTCKind_ = kTcPlaceholder;
}

// --- Completion of a placeholder ---

void cOrbTypeCode::setMemberCount(int32_t count) {
    // Must come before the cast, which would turn -1 into a huge size.
    if (count < 0) platform::raisePlatform(platform::errSubscript);
    const auto n = static_cast<size_t>(count);
    // The four arrays run in parallel, one slot per member, and are sized together even for kinds
    // that use only some of them: an enum fills just the names. assign also clears entries from an
    // earlier completion.
    asMemberNames_.assign(n, std::string());
    aoMemberTypes_.assign(n, nullptr);
    aoLabels_.assign(n, nullptr);
    aiVisibility_.assign(n, int16_t{0});
    lCount_ = count;
}

void cOrbTypeCode::completeStruct(const std::string& name, const std::shared_ptr<cCBStructMemberSeq>& members,
                                  int32_t kind) {
    const cCBStructMemberSeq& seq = platform::deref(members);
    // Resets the slots before any member is checked. If the third of three members is refused, the
    // first two are filled, the third type is null and the kind is unchanged.
    setMemberCount(seq.Length());
    for (int32_t i = 0; i < lCount_; ++i) {
        const auto slot = static_cast<size_t>(i);
        const cCBStructMember& m = platform::deref(seq.Item(i));
        checkName(m.name());
        asMemberNames_[slot] = m.name();
        checkType(m.p_type());
        aoMemberTypes_[slot] = m.p_type();
    }
    checkName(name);
    sName_ = name;
    // Set last: until here the TypeCode still reports its earlier kind, normally the placeholder.
    lTCKind_ = kind;
}

void cOrbTypeCode::setRecTc2StructTc(const std::string& name, const std::shared_ptr<cCBStructMemberSeq>& members) {
    labeled("setRecTc2StructTc", [&] { completeStruct(name, members, tk_struct); });
}

void cOrbTypeCode::setRecTc2ExceptionTc(const std::string& name, const std::shared_ptr<cCBStructMemberSeq>& members) {
    // Differs from a struct only in the kind, but that kind makes checkType refuse the result as a
    // member or element.
    labeled("setRecTc2ExceptionTc", [&] { completeStruct(name, members, tk_except); });
}

void cOrbTypeCode::setRecTc2UnionTc(const std::string& name, const std::shared_ptr<cOrbTypeCode>& discriminator_type,
                                    const std::shared_ptr<cCBUnionMemberSeq>& members) {
    labeled("setRecTc2UnionTc", [&] {
        const int32_t discKind = resolvedKind(discriminator_type);
        // Tests the resolved kind but stores the type as given below, so an aliased discriminator
        // keeps its alias.
        if (!kDiscriminatorKinds.contains(discKind)) invalidTypeCode(discKind);
        oContentTc_ = discriminator_type;
        const cCBUnionMemberSeq& seq = platform::deref(members);
        setMemberCount(seq.Length());
        // -1 means no default member. It is reset here because the loop sets it only while it is
        // negative.
        lDefaultIndex_ = -1;
        for (int32_t i = 0; i < lCount_; ++i) {
            const auto slot = static_cast<size_t>(i);
            const cCBUnionMember& m = platform::deref(seq.Item(i));
            checkName(m.name());
            asMemberNames_[slot] = m.name();
            checkType(m.p_type());
            aoMemberTypes_[slot] = m.p_type();
            const std::shared_ptr<cOrbAny> label = m.label();
            // The label must be an Any that already has a type, since its kind is read from it.
            const std::shared_ptr<cOrbTypeCode> labelType = platform::deref(label).getType();
            // An octet label marks the default member; any other label must be a value of the
            // discriminator's kind, or the union could not be written.
            const bool isDefault = platform::deref(labelType).kind() == tk_octet;
            // The default test above looks at the unresolved kind. A label typed as an alias of
            // octet is therefore no default, and it is refused here, because octet is not a
            // discriminator kind. An alias of the right kind passes. A short label under a long
            // discriminator raises minor 19.
            if (!isDefault && resolvedKind(labelType) != discKind)
                mZembra::raiseSys(SysEx::BAD_PARAM, kMinorLabelKind, CompletedNO,
                                  "Label of member " + std::to_string(i) + " is of kind " +
                                      std::to_string(resolvedKind(labelType)) + ", the discriminator of kind " +
                                      std::to_string(discKind));
            // The label Any itself is kept, not a copy, so later changes to it by the caller show
            // here.
            aoLabels_[slot] = label;
            // The first default wins: octet labels at members 1 and 3 give index 1.
            if (isDefault && lDefaultIndex_ < 0) lDefaultIndex_ = i;
        }
        checkName(name);
        sName_ = name;
        lTCKind_ = tk_union;
    });
}

void cOrbTypeCode::setRecTc2EnumTc(const std::string& name, const std::shared_ptr<c_StringSeq>& members) {
    labeled("setRecTc2EnumTc", [&] {
        const c_StringSeq& seq = platform::deref(members);
        setMemberCount(seq.Length());
        for (int32_t i = 0; i < lCount_; ++i) {
            // A local copy, so that it can be checked first and then moved into its slot.
            std::string item = seq.Item(i);
            checkName(item);
            asMemberNames_[static_cast<size_t>(i)] = std::move(item);
        }
        checkName(name);
        sName_ = name;
        lTCKind_ = tk_enum;
    });
}

void cOrbTypeCode::completeContent(const std::string& name, const std::shared_ptr<cOrbTypeCode>& content,
                                   int32_t kind) {
    // Serves aliases and value boxes, which have one content type and no members. The name is
    // stored before the content is checked, so refused content leaves the new name with the old
    // kind.
    checkName(name);
    sName_ = name;
    checkType(content);
    oContentTc_ = content;
    lTCKind_ = kind;
}

void cOrbTypeCode::setRecTc2AliasTc(const std::string& name, const std::shared_ptr<cOrbTypeCode>& original_type) {
    labeled("setRecTc2AliasTc", [&] { completeContent(name, original_type, tk_alias); });
}

void cOrbTypeCode::setRecTc2ValueBoxTc(const std::string& name, const std::shared_ptr<cOrbTypeCode>& boxed_type) {
    labeled("setRecTc2ValueBoxTc", [&] { completeContent(name, boxed_type, tk_value_box); });
}

void cOrbTypeCode::completeNamed(const std::string& name, int32_t kind) {
    // For kinds that consist of an id and a name; no members or content are touched.
    checkName(name);
    sName_ = name;
    lTCKind_ = kind;
}

void cOrbTypeCode::setRecTc2InterfaceTc(const std::string& name) {
    labeled("setRecTc2InterfaceTc", [&] { completeNamed(name, tk_objref); });
}

void cOrbTypeCode::setRecTc2NativeTc(const std::string& name) {
    labeled("setRecTc2NativeTc", [&] { completeNamed(name, tk_native); });
}

void cOrbTypeCode::setRecTc2AbstractInterfaceTc(const std::string& name) {
    labeled("setRecTc2AbstractInterfaceTc", [&] { completeNamed(name, tk_abstract_interface); });
}

void cOrbTypeCode::setRecTc2LocalInterfaceTc(const std::string& name) {
    labeled("setRecTc2LocalInterfaceTc", [&] { completeNamed(name, tk_local_interface); });
}

void cOrbTypeCode::setRecTc2ValueTc(const std::string& name, int16_t type_modifier,
                                    const std::shared_ptr<cOrbTypeCode>& concrete_base,
                                    const std::shared_ptr<cCBValueMemberSeq>& members) {
    labeled("setRecTc2ValueTc", [&] {
        checkName(name);
        sName_ = name;
        iTypeModifier_ = type_modifier;
        // The base is optional, but one that is given must resolve to a plain value type; a value
        // box is refused.
        if (concrete_base) {
            const int32_t baseKind = resolvedKind(concrete_base);
            if (baseKind != tk_value) invalidTypeCode(baseKind);
        }
        // The slot that holds the element type of a sequence or the discriminator of a union holds
        // the base here. A null base clears it.
        oContentTc_ = concrete_base;
        const cCBValueMemberSeq& seq = platform::deref(members);
        setMemberCount(seq.Length());
        for (int32_t i = 0; i < lCount_; ++i) {
            const auto slot = static_cast<size_t>(i);
            const cCBValueMember& m = platform::deref(seq.Item(i));
            checkName(m.name());
            asMemberNames_[slot] = m.name();
            checkType(m.p_type());
            aoMemberTypes_[slot] = m.p_type();
            // Only value members carry a visibility; for other kinds the slots stay 0.
            aiVisibility_[slot] = m.access();
        }
        lTCKind_ = tk_value;
    });
}

// --- Kind tests ---

bool cOrbTypeCode::isKindOrRecTc(int32_t kind) const {
    // A placeholder also counts as any kind it could still be completed to, so a recursive type
    // passes kind tests before its members are known. It does not match kinds that are not
    // completable.
    if (lTCKind_ == kind) return true;
    const TCKindInfo* info = tcKindInfo(kind);
    return lTCKind_ == kTcPlaceholder && info != nullptr && info->completable;
}

bool cOrbTypeCode::isComplex() const {
    const TCKindInfo* info = tcKindInfo(lTCKind_);
    // A kind without table information is reported as not complex.
    return info != nullptr && info->complex;
}

// --- Destroy ---

void cOrbTypeCode::dropReferences() noexcept {
    oContentTc_.reset();
    // The slots stay and only their contents become null, so the arrays still match lCount_. Names
    // and the id are kept.
    aoMemberTypes_.assign(aoMemberTypes_.size(), nullptr);
    aoLabels_.assign(aoLabels_.size(), nullptr);
}

void cOrbTypeCode::destroy() {
    labeled("destroy", [&] {
        // Held in a local first: dropping a reference may free TypeCodes that point back here.
        auto keepAlive = std::static_pointer_cast<cOrbTypeCode>(weak_from_this().lock());
        // A recursive type, such as a struct holding a sequence of itself, forms a ring of shared
        // pointers that would never be freed unaided. Clearing them breaks the ring, and keepAlive
        // makes sure this object still exists when the next line writes its kind.
        dropReferences();
        lTCKind_ = kTcFresh;
    });
}

}  // namespace zembra
