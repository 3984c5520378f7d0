#pragma once
// Valuetypes: the value boxes, the value factories and the three valuetype interfaces. The
// boxes' and factories' thisOrbValueBase and thisOrbValueFactory are internal.

#include "orb/typelib/Notation.h"

namespace zembra::typelib::values {
using namespace notation;

inline constexpr Param pLetValue[] = {in("value", tStr)};

inline constexpr Member kBox[] = {
    get("Value", tStr),
    let("Value", pLetValue),
};

inline constexpr Param pItem[] = {in("Item", tI16)};

inline constexpr Member kValueBase[] = {
    method("UniqueId", tI32),
    method("initByRead", pStreamIn),
    method("writeMe", pStreamOut),
    method("getIds", pItem, tStr),
    method("isCustom", tBool),
};

inline constexpr Member kAbstractBase[] = {
    method("isObjRef", tBool),
};

inline constexpr Member kValueFactory[] = {
    method("newUninitValue", obj(C::cOrbValueBase)),
};

inline constexpr ClassId kIsValue[] = {C::cOrbValueBase};
inline constexpr ClassId kIsFactory[] = {C::cOrbValueFactory};

// A factory has no members of its own: its dispatch interface is empty.
inline constexpr ClassDesc kClasses[] = {
    {C::cCBStringValue, "cCBStringValue", Role::Creatable, kBox, kIsValue},
    {C::cCBWStringValue, "cCBWStringValue", Role::Creatable, kBox, kIsValue},
    {C::c_ByteSeqVF, "c_ByteSeqVF", Role::Creatable, {}, kIsFactory},
    {C::c_BooleanSeqVF, "c_BooleanSeqVF", Role::Creatable, {}, kIsFactory},
    {C::c_LongSeqVF, "c_LongSeqVF", Role::Creatable, {}, kIsFactory},
    {C::cCBStringValueVF, "cCBStringValueVF", Role::Creatable, {}, kIsFactory},
    {C::cCBWStringValueVF, "cCBWStringValueVF", Role::Creatable, {}, kIsFactory},
    {C::cCBWStringValueSeqVF, "cCBWStringValueSeqVF", Role::Creatable, {}, kIsFactory},
    {C::cOrbValueBase, "cOrbValueBase", Role::Interface, kValueBase},
    {C::cOrbAbstractBase, "cOrbAbstractBase", Role::Interface, kAbstractBase},
    {C::cOrbValueFactory, "cOrbValueFactory", Role::Interface, kValueFactory},
};

}  // namespace zembra::typelib::values
