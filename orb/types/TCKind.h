#pragma once
// The TypeCode kinds, written once: number, name, whether the parameters travel in an
// encapsulation, whether a placeholder can be completed as the kind, whether the factory makes
// it from the kind alone, and the least number of octets a value of the kind takes on the wire
// (a bound for counts read from a peer). Lookups and tests derive from this table.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zembra {

enum TCKind : int32_t {
    tk_null = 0,
    tk_void = 1,
    tk_short = 2,
    tk_long = 3,
    tk_ushort = 4,
    tk_ulong = 5,
    tk_float = 6,
    tk_double = 7,
    tk_boolean = 8,
    tk_char = 9,
    tk_octet = 10,
    tk_any = 11,
    tk_TypeCode = 12,
    tk_Principal = 13,
    tk_objref = 14,
    tk_struct = 15,
    tk_union = 16,
    tk_enum = 17,
    tk_string = 18,
    tk_sequence = 19,
    tk_array = 20,
    tk_alias = 21,
    tk_except = 22,
    tk_longlong = 23,
    tk_ulonglong = 24,
    tk_longdouble = 25,
    tk_wchar = 26,
    tk_wstring = 27,
    tk_fixed = 28,
    tk_value = 29,
    tk_value_box = 30,
    tk_native = 31,
    tk_abstract_interface = 32,
    tk_local_interface = 33,
    tk_component = 34,
    tk_home = 35,
    tk_event = 36,
};

// Not kinds of CORBA: a placeholder not yet completed, and a fresh or destroyed TypeCode.
inline constexpr int32_t kTcPlaceholder = -1;
inline constexpr int32_t kTcFresh = -2;
inline constexpr int32_t kLastTCKind = tk_event;

struct TCKindInfo {
    TCKind kind;
    std::string_view name;
    bool complex;            // parameters in an encapsulation
    bool completable;        // a placeholder can become this kind
    bool primitive;          // made by the factory from the kind alone
    int32_t leastValueSize;  // octets a value of the kind takes at least
};

inline constexpr std::array<TCKindInfo, kLastTCKind + 1> kTCKinds{{
    {tk_null, "tk_null", false, false, true, 0},
    {tk_void, "tk_void", false, false, true, 0},
    {tk_short, "tk_short", false, false, true, 2},
    {tk_long, "tk_long", false, false, true, 4},
    {tk_ushort, "tk_ushort", false, false, true, 2},
    {tk_ulong, "tk_ulong", false, false, true, 4},
    {tk_float, "tk_float", false, false, true, 4},
    {tk_double, "tk_double", false, false, true, 8},
    {tk_boolean, "tk_boolean", false, false, true, 1},
    {tk_char, "tk_char", false, false, true, 1},
    {tk_octet, "tk_octet", false, false, true, 1},
    {tk_any, "tk_any", false, false, true, 4},  // the TypeCode's kind word
    {tk_TypeCode, "tk_TypeCode", false, false, true, 4},
    {tk_Principal, "tk_Principal", false, false, true, 4},  // an octet count
    {tk_objref, "tk_objref", true, true, true, 8},          // type id and profile count
    {tk_struct, "tk_struct", true, true, false, 0},
    {tk_union, "tk_union", true, true, false, 1},  // the discriminator
    {tk_enum, "tk_enum", true, true, false, 4},
    {tk_string, "tk_string", false, false, true, 5},  // length and terminating NUL
    {tk_sequence, "tk_sequence", true, false, false, 4},
    {tk_array, "tk_array", true, false, false, 0},
    {tk_alias, "tk_alias", true, true, false, 0},
    {tk_except, "tk_except", true, true, false, 0},
    {tk_longlong, "tk_longlong", false, false, true, 8},
    {tk_ulonglong, "tk_ulonglong", false, false, true, 8},
    {tk_longdouble, "tk_longdouble", false, false, true, 16},
    {tk_wchar, "tk_wchar", false, false, true, 1},
    {tk_wstring, "tk_wstring", false, false, true, 4},
    {tk_fixed, "tk_fixed", false, false, true, 1},
    {tk_value, "tk_value", true, true, true, 4},  // the null value tag
    {tk_value_box, "tk_value_box", true, true, false, 4},
    {tk_native, "tk_native", true, true, false, 0},
    {tk_abstract_interface, "tk_abstract_interface", true, true, false, 5},
    {tk_local_interface, "tk_local_interface", true, true, false, 0},
    {tk_component, "tk_component", true, false, false, 8},
    {tk_home, "tk_home", true, false, false, 8},
    {tk_event, "tk_event", true, false, false, 4},
}};

// The row of a CORBA kind, or null for -1, -2 and anything else outside the table.
constexpr const TCKindInfo* tcKindInfo(int32_t kind) {
    return kind >= 0 && kind <= kLastTCKind ? &kTCKinds[static_cast<size_t>(kind)] : nullptr;
}

// A set of kinds, -2 to 36, for the tables that say which kinds a member answers.
class TCKindSet {
public:
    constexpr TCKindSet() = default;
    constexpr TCKindSet(std::initializer_list<int32_t> kinds) {
        for (int32_t k : kinds) bits_ |= bit(k);
    }
    constexpr bool contains(int32_t kind) const {
        return kind >= kTcFresh && kind <= kLastTCKind && (bits_ & bit(kind)) != 0;
    }

private:
    static constexpr uint64_t bit(int32_t kind) { return uint64_t{1} << (kind - kTcFresh); }
    uint64_t bits_ = 0;
};

}  // namespace zembra
