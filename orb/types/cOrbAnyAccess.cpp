// Typed insert and get: each reaches its Any through the positions and asks for one kind. A
// refused insert leaves the slot as it was.

#include "orb/foundation/mZembra.h"
#include "orb/platform/Text.h"
#include "orb/transport/cOrblongdouble.h"
#include "orb/types/TCKind.h"
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"
#include "orb/types/cOrbValueBase.h"

namespace zembra {

// Stores and fetches one typed value in an Any tree. A call first follows the current positions
// down to an Any, then compares that Any's kind with the kinds the call accepts, and only then
// touches a slot. Several kinds share a slot, so the kind, not the slot, tells what a stored value
// means. Following the positions may build held components, which is why the gets are not const.
template <class... Kinds>
cOrbAny& cOrbAny::reachedOf(Kinds... kinds) {
    cOrbAny& any = reached();
    // The fold is true when the kind differs from all those listed: with tk_value and
    // tk_value_box, a value box passes because one comparison fails.
    if (((any.lKind_ != kinds) && ...)) mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO);
    return any;
}

void cOrbAny::insertText(std::string_view val, int32_t kind) {
    cOrbAny& any = reachedOf(kind);
    // The bound comes from the Any reached, not from the one called, and aliases are already
    // resolved. Zero means unbounded. The length is counted in UTF-16 units, so with a bound of 3
    // the text "abcd" is refused before sString_ changes.
    const int32_t bound = platform::deref(any.oOrigType_).Length();
    if (bound > 0 && platform::utf16Length(val) > bound) mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO);
    any.sString_ = val;
}

// True is kept as -1, the automation form of a boolean; getBoolean accepts any nonzero value as
// true.
void cOrbAny::insertBoolean(bool val) { reachedOf(tk_boolean).bBoolean_ = val ? int16_t{-1} : int16_t{0}; }
void cOrbAny::insertOctet(uint8_t val) { reachedOf(tk_octet).byOctet_ = val; }
void cOrbAny::insertChar(uint8_t val) { reachedOf(tk_char).byOctet_ = val; }
void cOrbAny::insertShort(int16_t val) { reachedOf(tk_short).iShort_ = val; }
// Shares iShort_ with tk_short and tk_wchar. Values above 32767 arrive as the negative number with
// the same 16 bits: 40000 is passed as -25536.
void cOrbAny::insertUshort(int16_t val) { reachedOf(tk_ushort).iShort_ = val; }
void cOrbAny::insertLong(int32_t val) { reachedOf(tk_long).lLong_ = val; }
void cOrbAny::insertUlong(int32_t val) { reachedOf(tk_ulong).lLong_ = val; }
void cOrbAny::insertFloat(float val) { reachedOf(tk_float).fFloat_ = val; }
void cOrbAny::insertDouble(double val) { reachedOf(tk_double).dDouble_ = val; }
void cOrbAny::insertString(std::string_view val) { insertText(val, tk_string); }
void cOrbAny::insertReference(const std::shared_ptr<cOrbObject>& val) { reachedOf(tk_objref).oObjRef_ = val; }
// oObject_ also serves long doubles, Anys, values and abstract interfaces. The pointer is shared,
// not copied, and null is accepted.
void cOrbAny::insertTypecode(const std::shared_ptr<cOrbTypeCode>& val) { reachedOf(tk_TypeCode).oObject_ = val; }
// The variant as given: the writer converts it and tests its range.
void cOrbAny::insertLonglong(const platform::Variant& val) { reachedOf(tk_longlong).vLonglong_ = val; }
void cOrbAny::insertUlonglong(const platform::Variant& val) { reachedOf(tk_ulonglong).vLonglong_ = val; }
void cOrbAny::insertLongdouble(const std::shared_ptr<cOrblongdouble>& val) {
    reachedOf(tk_longdouble).oObject_ = val;
}
void cOrbAny::insertWchar(int16_t val) { reachedOf(tk_wchar).iShort_ = val; }
void cOrbAny::insertWstring(std::string_view val) { insertText(val, tk_wstring); }
// An Any inside itself, or a cycle of Anys, is stopped by the nesting limit when written.
void cOrbAny::insertAny(const std::shared_ptr<cOrbAny>& val) { reachedOf(tk_any).oObject_ = val; }
void cOrbAny::insertVal(const std::shared_ptr<cOrbValueBase>& val) {
    reachedOf(tk_value, tk_value_box).oObject_ = val;
}
void cOrbAny::insertAbstract(const std::shared_ptr<cOrbAbstractBase>& val) {
    reachedOf(tk_abstract_interface).oObject_ = val;
}

bool cOrbAny::getBoolean() { return reachedOf(tk_boolean).bBoolean_ != 0; }
uint8_t cOrbAny::getOctet() { return reachedOf(tk_octet).byOctet_; }
uint8_t cOrbAny::getChar() { return reachedOf(tk_char).byOctet_; }
int16_t cOrbAny::getShort() { return reachedOf(tk_short).iShort_; }
int16_t cOrbAny::getUshort() { return reachedOf(tk_ushort).iShort_; }
int32_t cOrbAny::getLong() { return reachedOf(tk_long).lLong_; }
int32_t cOrbAny::getUlong() { return reachedOf(tk_ulong).lLong_; }
float cOrbAny::getFloat() { return reachedOf(tk_float).fFloat_; }
double cOrbAny::getDouble() { return reachedOf(tk_double).dDouble_; }
bool cOrbAny::isString() {
    // Another kind gives false here instead of BAD_PARAM, but following a position that has no
    // component still raises.
    const cOrbAny& any = reached();
    return any.lKind_ == tk_string && any.lCompCount_ == 0;
}
std::string cOrbAny::getString() { return reachedOf(tk_string).sString_; }
std::shared_ptr<cOrbObject> cOrbAny::getReference() { return reachedOf(tk_objref).oObjRef_; }
std::shared_ptr<cOrbTypeCode> cOrbAny::getTypecode() {
    // The slot is typed as the common base, so the cast restores the type; it yields null when
    // nothing was inserted.
    return std::dynamic_pointer_cast<cOrbTypeCode>(reachedOf(tk_TypeCode).oObject_);
}
platform::Variant cOrbAny::getLonglong() { return reachedOf(tk_longlong).vLonglong_; }
platform::Variant cOrbAny::getUlonglong() { return reachedOf(tk_ulonglong).vLonglong_; }
std::shared_ptr<cOrblongdouble> cOrbAny::getLongdouble() {
    return std::dynamic_pointer_cast<cOrblongdouble>(reachedOf(tk_longdouble).oObject_);
}
int16_t cOrbAny::getWchar() { return reachedOf(tk_wchar).iShort_; }
std::string cOrbAny::getWstring() { return reachedOf(tk_wstring).sString_; }
std::shared_ptr<cOrbAny> cOrbAny::getAny() { return std::dynamic_pointer_cast<cOrbAny>(reachedOf(tk_any).oObject_); }
std::shared_ptr<cOrbValueBase> cOrbAny::getVal() {
    return std::dynamic_pointer_cast<cOrbValueBase>(reachedOf(tk_value, tk_value_box).oObject_);
}
std::shared_ptr<cOrbAbstractBase> cOrbAny::getAbstract() {
    return std::dynamic_pointer_cast<cOrbAbstractBase>(reachedOf(tk_abstract_interface).oObject_);
}

}  // namespace zembra
