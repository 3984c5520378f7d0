#pragma once
// The element table behind the sequence classes: for each class, how its elements are held
// (Elem; kShared for the object kinds, whose Item is a set and whose slots share the caller's
// object), the prefix of its labels, and the least number of octets one element takes on the wire
// (so that a count from the wire is checked against what the stream holds before it sizes
// anything). How an element is read and written is in SequenceKindsImpl.h. The kinds of the
// RMI-IIOP boxed arrays also carry the array's repository id (kRmiId), whose hash part is zero.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orb/platform/Variant.h"

namespace zembra {

class cOrbStream;
class cOrbAny;
class cOrblongdouble;
class cCBWStringValue;
class cCBStructMember;
class cCBUnionMember;
class cCBValueMember;

namespace seqkind {

// Least wire sizes of the parts of an element, padding not counted: a string is its count and
// terminating 0, a wide string its count, a TypeCode its kind, an Any its TypeCode, a value its
// tag, a nil object reference an empty type id and no profiles.
inline constexpr int32_t kLeastString = 5;
inline constexpr int32_t kLeastWString = 4;
inline constexpr int32_t kLeastTypeCode = 4;
inline constexpr int32_t kLeastAny = kLeastTypeCode;
inline constexpr int32_t kLeastValue = 4;
inline constexpr int32_t kLeastObjRef = kLeastString + 4;

// One row of the table: the element as held, the label prefix, whether elements are shared
// objects, the least wire size of one element.
template <size_t N>
struct Prefix {
    char text[N];
    constexpr Prefix(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};
enum class Held { Values, Shared };

template <class E, Prefix P, Held H, int32_t Least>
struct Row {
    using Elem = E;
    static constexpr std::string_view kPrefix{P.text, sizeof(P.text) - 1};
    static constexpr bool kShared = H == Held::Shared;
    static int32_t leastWireSize(const cOrbStream&) { return Least; }
};

struct String : Row<std::string, "StringSeq", Held::Values, kLeastString> {};
struct Wstring : Row<std::string, "WstringSeq", Held::Values, kLeastWString> {};
struct Boolean : Row<bool, "BooleanSeq", Held::Values, 1> {
    static constexpr std::string_view kRmiId = "RMI:[Z:0000000000000000";
};
struct Byte : Row<uint8_t, "ByteSeq", Held::Values, 1> {
    static constexpr std::string_view kRmiId = "RMI:[B:0000000000000000";
};
struct Char : Row<uint8_t, "CharSeq", Held::Values, 1> {};
struct Integer : Row<int16_t, "IntegerSeq", Held::Values, 2> {};
struct Wchar : Row<int16_t, "WcharSeq", Held::Values, 2> {
    // GIOP 1.2 gives each wchar its own length octet; before, two octets.
    static int32_t leastWireSize(const cOrbStream& s);
};
struct Long : Row<int32_t, "LongSeq", Held::Values, 4> {
    static constexpr std::string_view kRmiId = "RMI:[I:0000000000000000";
};
struct Single : Row<float, "SingleSeq", Held::Values, 4> {};
struct Double : Row<double, "DoubleSeq", Held::Values, 8> {};
struct Longlong : Row<platform::Variant, "VariantSeq", Held::Values, 8> {};
struct Longdouble : Row<std::shared_ptr<cOrblongdouble>, "LongdoubleSeq", Held::Shared, 16> {};
struct Any : Row<std::shared_ptr<cOrbAny>, "AnySeq", Held::Shared, kLeastAny> {
    static constexpr std::string_view kRmiId = "RMI:[Ljava.lang.Object;:0000000000000000";
};
struct WStringValue : Row<std::shared_ptr<cCBWStringValue>, "CBWStringValueSeq", Held::Shared, kLeastValue> {
    static constexpr std::string_view kRmiId = "RMI:[Ljava.lang.String;:0000000000000000";
};
// name, type, type definition
struct StructMember : Row<std::shared_ptr<cCBStructMember>, "CBStructMemberSeq", Held::Shared,
                          kLeastString + kLeastTypeCode + kLeastObjRef> {};
// name, label, type, type definition
struct UnionMember : Row<std::shared_ptr<cCBUnionMember>, "CBUnionMemberSeq", Held::Shared,
                         kLeastString + kLeastAny + kLeastTypeCode + kLeastObjRef> {};
// name, id, defined_in, version, type, type definition, access
struct ValueMember : Row<std::shared_ptr<cCBValueMember>, "CBValueMemberSeq", Held::Shared,
                         4 * kLeastString + kLeastTypeCode + kLeastObjRef + 2> {};

}  // namespace seqkind
}  // namespace zembra
