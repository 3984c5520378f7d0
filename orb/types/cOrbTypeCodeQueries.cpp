// The CORBA accessors of a TypeCode, alias resolution and comparison. An accessor asked for a
// parameter that the kind lacks raises BadKind; an indexed one tests the index first (Bounds).

#include <algorithm>
#include <vector>

#include "orb/foundation/Handler.h"
#include "orb/foundation/cOrbTypeCodeBadKind.h"
#include "orb/foundation/cOrbTypeCodeBounds.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {
namespace {

// The kinds each accessor answers.
constexpr TCKindSet kWithId{kTcPlaceholder,
                            tk_objref,
                            tk_struct,
                            tk_union,
                            tk_enum,
                            tk_alias,
                            tk_except,
                            tk_value,
                            tk_value_box,
                            tk_native,
                            tk_abstract_interface,
                            tk_local_interface,
                            tk_component,
                            tk_home,
                            tk_event};
// The same kinds as kWithId without the placeholder: a TypeCode not yet completed answers id() but
// raises BadKind for name().
constexpr TCKindSet kWithName{tk_objref,          tk_struct,    tk_union,     tk_enum,   tk_alias,
                              tk_except,          tk_value,     tk_value_box, tk_native, tk_abstract_interface,
                              tk_local_interface, tk_component, tk_home,      tk_event};
// Serves memberCount and memberName. An enum belongs here but not in kWithMemberTypes, since its
// members are names without types.
constexpr TCKindSet kWithMemberNames{tk_struct, tk_union, tk_enum, tk_except, tk_value, tk_event};
constexpr TCKindSet kWithMemberTypes{tk_struct, tk_union, tk_except, tk_value, tk_event};
constexpr TCKindSet kUnion{tk_union};
// These kinds share no entry with kWithMemberNames, so lCount_ can hold a bound or length here and
// a member count there. The kind tells which meaning applies.
constexpr TCKindSet kWithLength{tk_string, tk_sequence, tk_array, tk_wstring};
// oContentTc_ is the element, aliased or boxed type for these kinds, the discriminator for a union
// and the concrete base for a value. Only the kind sets keep the meanings apart, so a kind added
// to one of them must really store that parameter.
constexpr TCKindSet kWithContent{tk_sequence, tk_array, tk_alias, tk_value_box};
constexpr TCKindSet kFixed{tk_fixed};
constexpr TCKindSet kValue{tk_value, tk_event};

// One of the member arrays at a tested index; the array may still be shorter than the count
// after a completion that failed, which is error 9, never a wild read.
template <class T>
const T& slotAt(const std::vector<T>& arr, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= arr.size()) platform::raisePlatform(platform::errSubscript);
    return arr[static_cast<size_t>(index)];
}

// The alias chain is followed through at most this many TypeCodes.
constexpr int32_t kAliasLimit = 20;

}  // namespace

// Reports the kind this TypeCode has, not the kinds the accessor would have answered.
void cOrbTypeCode::raiseBadKind(int32_t kind) {
    auto ex = std::make_shared<cOrbTypeCodeBadKind>();
    ex->addInfos("", "lTCKind = " + std::to_string(kind));
    mZembra::raiseUserException(ex->thisOrbException());
}

// The text gives the index, then the count: index 3 of 3 members gives "3 >= 3".
void cOrbTypeCode::raiseBounds(int32_t index, int32_t count) {
    auto ex = std::make_shared<cOrbTypeCodeBounds>();
    ex->addInfos("", std::to_string(index) + " >= " + std::to_string(count));
    mZembra::raiseUserException(ex->thisOrbException());
}

void cOrbTypeCode::requireKind(TCKindSet answered) const {
    if (!answered.contains(lTCKind_)) raiseBadKind(lTCKind_);
}

// The order decides which exception a caller sees. For an enum of 2 members, memberType(5) raises
// Bounds and memberType(1) raises BadKind. For a string bounded to 10, memberName(3) passes the
// first test, because lCount_ is the bound, and fails on the kind.
void cOrbTypeCode::checkIndex(int32_t index, TCKindSet answered) const {
    if (index < 0 || index >= lCount_) raiseBounds(index, lCount_);
    requireKind(answered);
}

// Returns a copy made after the kind test. With a TcRef field, T is TcRef, and the accessor's own
// return converts it to a shared_ptr.
template <class T>
T cOrbTypeCode::answered(std::string_view label, TCKindSet kinds, const T& field) const {
    return labeled(label, [&] {
        requireKind(kinds);
        return field;
    });
}

template <class T>
T cOrbTypeCode::answeredAt(std::string_view label, TCKindSet kinds, const std::vector<T>& arr, int32_t index) const {
    return labeled(label, [&] {
        checkIndex(index, kinds);
        return slotAt(arr, index);
    });
}

std::string cOrbTypeCode::id() const { return answered("id", kWithId, sChId_); }
std::string cOrbTypeCode::name() const { return answered("name", kWithName, sName_); }
int32_t cOrbTypeCode::memberCount() const { return answered("memberCount", kWithMemberNames, lCount_); }
std::string cOrbTypeCode::memberName(int32_t index) const {
    return answeredAt("memberName", kWithMemberNames, asMemberNames_, index);
}
// The conversion from TcRef gives the strong pointer or locks the weak one, so the result is null
// once a weakly held type has been freed.
std::shared_ptr<cOrbTypeCode> cOrbTypeCode::memberType(int32_t index) const {
    return answeredAt("memberType", kWithMemberTypes, aoMemberTypes_, index);
}
std::shared_ptr<cOrbAny> cOrbTypeCode::memberLabel(int32_t index) const {
    return answeredAt("memberLabel", kUnion, aoLabels_, index);
}
int16_t cOrbTypeCode::memberVisibility(int32_t index) const {
    return answeredAt("memberVisibility", kValue, aiVisibility_, index);
}
std::shared_ptr<cOrbTypeCode> cOrbTypeCode::discriminatorType() const {
    return answered("discriminatorType", kUnion, oContentTc_);
}
int32_t cOrbTypeCode::defaultIndex() const { return answered("defaultIndex", kUnion, lDefaultIndex_); }
int32_t cOrbTypeCode::Length() const { return answered("length", kWithLength, lCount_); }
std::shared_ptr<cOrbTypeCode> cOrbTypeCode::contentType() const {
    return answered("contentType", kWithContent, oContentTc_);
}
int16_t cOrbTypeCode::fixedDigits() const { return answered("fixedDigits", kFixed, iDigits_); }
int16_t cOrbTypeCode::fixedScale() const { return answered("fixedScale", kFixed, iScale_); }
int16_t cOrbTypeCode::typeModifier() const { return answered("typeModifier", kValue, iTypeModifier_); }
// Null here means that no base is held; writeMe then sends a tk_null TypeCode in its place.
std::shared_ptr<cOrbTypeCode> cOrbTypeCode::concreteBaseType() const {
    return answered("concreteBaseType", kValue, oContentTc_);
}

// --- Alias resolution and comparison ---

std::shared_ptr<cOrbTypeCode> cOrbTypeCode::getOrigType(int32_t LoopCnt) {
    return labeled("getOrigType", [&] {
        // A negative count would let a chain that leads back to itself recurse without end.
        const int64_t n = int64_t{std::max(LoopCnt, 0)} + 1;
        // The count includes the TypeCode being visited and is tested before its kind. 19 aliases
        // and their final type make 20 and resolve; with 20 aliases the final type is the 21st and
        // raises. The 64-bit sum keeps the largest LoopCnt from overflowing.
        if (n > kAliasLimit)
            mZembra::raiseSys(SysEx::IMP_LIMIT, 0, CompletedNO, "tk_alias loop = " + std::to_string(n));
        // Passes on the count that already includes this TypeCode, and the next call adds its own
        // 1. The cast loses nothing, as n is at most 20 here.
        if (lTCKind_ == tk_alias) return platform::deref(oContentTc_.get()).getOrigType(static_cast<int32_t>(n));
        // Hands out this very object, not a copy, so it must already be owned by a shared_ptr.
        return std::static_pointer_cast<cOrbTypeCode>(shared_from_this());
    });
}

bool cOrbTypeCode::equal(const std::shared_ptr<cOrbTypeCode>& tc) {
    return labeled("equal", [&] {
        if (!tc) return false;
        // Identity settles the answer before the kinds are looked at, so a TypeCode equals itself
        // whatever its kind, even as a placeholder.
        if (tc.get() == this) return true;
        // Aliases are not resolved here: an alias of a long and the long itself have different
        // kinds and so are unequal.
        if (tc->kind() != lTCKind_) return false;
        // Two distinct TypeCodes of one kind are not compared.
        mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO);
    });
}

bool cOrbTypeCode::equivalent(const std::shared_ptr<cOrbTypeCode>&) {
    return labeled("equivalent", [&]() -> bool { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); });
}

std::shared_ptr<cOrbTypeCode> cOrbTypeCode::getCompactTypecode() {
    return labeled("getCompactTypecode",
                   [&]() -> std::shared_ptr<cOrbTypeCode> { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); });
}

}  // namespace zembra
