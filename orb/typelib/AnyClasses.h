/*
 * Describes the cOrbAny class to the type library as constant tables, with no code that runs.
 * Types are built first, then parameter lists from those types, then the member table kAny from
 * both, and kClasses ties that table to the class. Each layer uses names declared above it, so the
 * order of declarations matters. A member's signature is changed here by giving its row another
 * parameter list or result type.
 */
#pragma once
// The Any: a TypeCode with a value, constructed values as trees of component Anys.

#include "orb/typelib/Notation.h"

namespace zembra::typelib::any {
using namespace notation;

inline constexpr Type tTypeCode = obj(C::cOrbTypeCode);
inline constexpr Type tAny = obj(C::cOrbAny);

// Parameter lists are named arrays so that rows can share them; being inline constexpr, each is
// one object however many sources include the header.
inline constexpr Param pReadValue[] = {in("oTC", tTypeCode), in("oIn", obj(C::cOrbStream))};
inline constexpr Param pDefaultValue[] = {in("oTC", tTypeCode)};
inline constexpr Param pAnyValue[] = {in("oAny", tAny)};
inline constexpr Param pIndex[] = {in("index", tI32)};
inline constexpr Param pNewLen[] = {in("newLen", tI32)};
inline constexpr Param pDisc[] = {in("disc", tAny)};

// The insert members take the value as val; the get members return it.
inline constexpr Param vBool[] = {in("val", tBool)};
inline constexpr Param vOctet[] = {in("val", tOctet)};
// Shared by insertShort, insertUshort and insertWchar, so a change here alters all three
// signatures.
inline constexpr Param vI16[] = {in("val", tI16)};
inline constexpr Param vI32[] = {in("val", tI32)};
inline constexpr Param vF32[] = {in("val", tF32)};
inline constexpr Param vF64[] = {in("val", tF64)};
inline constexpr Param vStr[] = {in("val", tStr)};
inline constexpr Param vObject[] = {in("val", obj(C::cOrbObject))};
inline constexpr Param vTypeCode[] = {in("val", tTypeCode)};
// Long long values travel as a Variant, signed and unsigned alike, just as the stream's
// readLonglong and readUlonglong return them.
inline constexpr Param vVariant[] = {in("val", tVar)};
inline constexpr Param vLongdouble[] = {in("val", obj(C::cOrblongdouble))};
inline constexpr Param vAny[] = {in("val", tAny)};
inline constexpr Param vValue[] = {in("val", obj(C::cOrbValueBase))};
inline constexpr Param vAbstract[] = {in("val", obj(C::cOrbAbstractBase))};

// A row gives the name, then the parameter list and the result type where there are any: setPos
// has both, rewind neither. An insert row and its get row must agree on the type, as insertOctet
// and getOctet do with tOctet. pStreamOut comes in through Notation.h.
inline constexpr Member kAny[] = {
    method("initByReadValue", pReadValue),
    method("initByDefaultValue", pDefaultValue),
    method("initByAnyValue", pAnyValue),
    method("writeValue", pStreamOut),
    method("getType", tTypeCode),
    method("getOrigType", tTypeCode),
    method("setPos", pIndex, tBool),
    method("rewind"),
    method("nextPos", tBool),
    method("componentCount", tI32),
    method("currentComponent", tAny),
    method("copy", tAny),
    method("insertBoolean", vBool),
    method("insertOctet", vOctet),
    method("insertChar", vOctet),
    method("insertShort", vI16),
    method("insertUshort", vI16),
    method("insertLong", vI32),
    method("insertUlong", vI32),
    method("insertFloat", vF32),
    method("insertDouble", vF64),
    method("insertString", vStr),
    method("insertReference", vObject),
    method("insertTypecode", vTypeCode),
    method("insertLonglong", vVariant),
    method("insertUlonglong", vVariant),
    method("insertLongdouble", vLongdouble),
    method("insertWchar", vI16),
    method("insertWstring", vStr),
    method("insertAny", vAny),
    method("insertVal", vValue),
    method("insertAbstract", vAbstract),
    method("getBoolean", tBool),
    method("getOctet", tOctet),
    method("getChar", tOctet),
    method("getShort", tI16),
    method("getUshort", tI16),
    method("getLong", tI32),
    method("getUlong", tI32),
    method("getFloat", tF32),
    method("getDouble", tF64),
    method("isString", tBool),
    method("getString", tStr),
    method("getReference", obj(C::cOrbObject)),
    method("getTypecode", tTypeCode),
    method("getLonglong", tVar),
    method("getUlonglong", tVar),
    method("getLongdouble", obj(C::cOrblongdouble)),
    method("getWchar", tI16),
    method("getWstring", tStr),
    method("getAny", tAny),
    method("getVal", obj(C::cOrbValueBase)),
    method("getAbstract", obj(C::cOrbAbstractBase)),
    method("seqGetLength", tI32),
    method("seqSetLength", pNewLen),
    method("unionGetDiscriminator", tAny),
    method("unionSetDiscriminator", pDisc),
    method("unionSetToDefaultMember"),
    method("unionSetToNoActiveMember"),
    method("unionHasNoActiveMember", tBool),
    method("unionMember", tAny),
};

// The class appears to the type library through this row, which joins its identifier, name, role
// and member table.
inline constexpr ClassDesc kClasses[] = {
    {C::cOrbAny, "cOrbAny", Role::Creatable, kAny},
};

}  // namespace zembra::typelib::any
