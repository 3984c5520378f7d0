#pragma once
// The sequence classes: one class per element type, each with the same eleven members. The value
// sequences implement cOrbValueBase besides (their thisOrbValueBase is internal).

#include "orb/typelib/Notation.h"

namespace zembra::typelib::sequences {
using namespace notation;

// The members of a sequence of E. Elements that are objects are stored by Item set, the others
// by Item let; the member sequences take their records by reference.
template <Type E, bool kSetByRef = false>
struct SequenceOf {
    static constexpr bool kObjects = E.base == Base::Object;
    static constexpr Param lengthLet[] = {in("value", tI32)};
    static constexpr Param index[] = {in("index", tI32)};
    static constexpr Param itemPut[] = {in("index", tI32), Param{"value", E, kSetByRef}};
    static constexpr Param getItems[] = {ref("Arr", arrayOf(E))};
    static constexpr Param setItems[] = {ref("Arr", arrayOf(E)), in("newLen", tI32)};
    static constexpr Param read[] = {in("oIn", obj(C::cOrbStream)), in("maxLen", tI32)};
    static constexpr Param write[] = {in("oOut", obj(C::cOrbStream)), in("maxLen", tI32)};

    static constexpr Member members[] = {
        get("Length", tI32),
        let("Length", lengthLet),
        get("Boundary", tI32),
        get("Item", E, index),
        kObjects ? set("Item", itemPut) : let("Item", itemPut),
        method("getItems", getItems, tI32),
        method("setItems", setItems),
        method("initByRead", read),
        method("writeMe", write),
        method("initByAny", pAny),
        method("insertIntoAny", pAny),
    };
};

inline constexpr ClassId kIsValue[] = {C::cOrbValueBase};

inline constexpr ClassDesc kClasses[] = {
    {C::c_StringSeq, "c_StringSeq", Role::Creatable, SequenceOf<tStr>::members},
    {C::c_WstringSeq, "c_WstringSeq", Role::Creatable, SequenceOf<tStr>::members},
    {C::c_BooleanSeq, "c_BooleanSeq", Role::Creatable, SequenceOf<tBool>::members, kIsValue},
    {C::c_ByteSeq, "c_ByteSeq", Role::Creatable, SequenceOf<tOctet>::members, kIsValue},
    {C::c_CharSeq, "c_CharSeq", Role::Creatable, SequenceOf<tOctet>::members},
    {C::c_IntegerSeq, "c_IntegerSeq", Role::Creatable, SequenceOf<tI16>::members},
    {C::c_WcharSeq, "c_WcharSeq", Role::Creatable, SequenceOf<tI16>::members},
    {C::c_LongSeq, "c_LongSeq", Role::Creatable, SequenceOf<tI32>::members, kIsValue},
    {C::c_SingleSeq, "c_SingleSeq", Role::Creatable, SequenceOf<tF32>::members},
    {C::c_DoubleSeq, "c_DoubleSeq", Role::Creatable, SequenceOf<tF64>::members},
    {C::c_VariantSeq, "c_VariantSeq", Role::Creatable, SequenceOf<tVar>::members},
    {C::c_LongdoubleSeq, "c_LongdoubleSeq", Role::Creatable, SequenceOf<obj(C::cOrblongdouble)>::members},
    {C::c_AnySeq, "c_AnySeq", Role::Creatable, SequenceOf<obj(C::cOrbAny)>::members, kIsValue},
    {C::cCBWStringValueSeq, "cCBWStringValueSeq", Role::Creatable, SequenceOf<obj(C::cCBWStringValue)>::members,
     kIsValue},
    {C::cCBStructMemberSeq, "cCBStructMemberSeq", Role::Creatable,
     SequenceOf<obj(C::cCBStructMember), true>::members},
    {C::cCBUnionMemberSeq, "cCBUnionMemberSeq", Role::Creatable, SequenceOf<obj(C::cCBUnionMember), true>::members},
    {C::cCBValueMemberSeq, "cCBValueMemberSeq", Role::Creatable, SequenceOf<obj(C::cCBValueMember), true>::members},
};

}  // namespace zembra::typelib::sequences
