#pragma once
// Short forms for writing the description tables: types, parameters and members.

#include "orb/typelib/TypeLibrary.h"

namespace zembra::typelib::notation {

using C = ClassId;

inline constexpr Type tVoid{};
inline constexpr Type tBool{Base::Boolean};
inline constexpr Type tOctet{Base::Octet};
inline constexpr Type tI16{Base::Int16};
inline constexpr Type tI32{Base::Int32};
inline constexpr Type tF32{Base::Float32};
inline constexpr Type tF64{Base::Float64};
inline constexpr Type tStr{Base::String};
inline constexpr Type tVar{Base::Variant};
inline constexpr Type tErr{Base::ErrObject};

constexpr Type obj(ClassId c) { return Type{Base::Object, c, false}; }
constexpr Type arrayOf(Type t) {
    t.array = true;
    return t;
}

// Parameters: passed by value, by reference, optional with a default.
constexpr Param in(std::string_view name, Type t) { return Param{name, t}; }
constexpr Param ref(std::string_view name, Type t) { return Param{name, t, true}; }
constexpr Param opt(std::string_view name, Type t, std::string_view dflt) { return Param{name, t, false, true, dflt}; }
constexpr Param optRef(std::string_view name, Type t, std::string_view dflt) {
    return Param{name, t, true, true, dflt};
}

// Members.
constexpr Member method(std::string_view name, std::span<const Param> params = {}, Type result = tVoid) {
    return Member{name, Kind::Method, params, result};
}
constexpr Member method(std::string_view name, Type result) { return Member{name, Kind::Method, {}, result}; }
constexpr Member get(std::string_view name, Type result, std::span<const Param> indices = {}) {
    return Member{name, Kind::PropertyGet, indices, result};
}
constexpr Member let(std::string_view name, std::span<const Param> params) {
    return Member{name, Kind::PropertyLet, params, tVoid};
}
constexpr Member set(std::string_view name, std::span<const Param> params) {
    return Member{name, Kind::PropertySet, params, tVoid};
}

// Frequent parameter lists.
inline constexpr Param pStreamIn[] = {in("oIn", obj(C::cOrbStream))};
inline constexpr Param pStreamOut[] = {in("oOut", obj(C::cOrbStream))};
inline constexpr Param pAny[] = {in("oAny", obj(C::cOrbAny))};

}  // namespace zembra::typelib::notation
