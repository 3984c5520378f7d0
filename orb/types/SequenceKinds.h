#pragma once
// The element table behind the sequence classes: for each class, how its elements are held
// (Elem; kShared for the object kinds, whose Item is a set and whose slots share the caller's
// object), the prefix of its labels, and the least number of octets one element takes on the wire
// (so that a count from the wire is checked against what the stream holds before it sizes
// anything). How an element is read and written is in SequenceKindsImpl.h.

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

struct String {
    using Elem = std::string;
    static constexpr std::string_view kPrefix = "StringSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return kLeastString; }
};
struct Wstring {
    using Elem = std::string;
    static constexpr std::string_view kPrefix = "WstringSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return kLeastWString; }
};
struct Boolean {
    using Elem = bool;
    static constexpr std::string_view kPrefix = "BooleanSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 1; }
};
struct Byte {
    using Elem = uint8_t;
    static constexpr std::string_view kPrefix = "ByteSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 1; }
};
struct Char {
    using Elem = uint8_t;
    static constexpr std::string_view kPrefix = "CharSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 1; }
};
struct Integer {
    using Elem = int16_t;
    static constexpr std::string_view kPrefix = "IntegerSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 2; }
};
struct Wchar {
    using Elem = int16_t;
    static constexpr std::string_view kPrefix = "WcharSeq";
    static constexpr bool kShared = false;
    // GIOP 1.2 gives each wchar its own length octet; before, two octets.
    static int32_t leastWireSize(const cOrbStream& s);
};
struct Long {
    using Elem = int32_t;
    static constexpr std::string_view kPrefix = "LongSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 4; }
};
struct Single {
    using Elem = float;
    static constexpr std::string_view kPrefix = "SingleSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 4; }
};
struct Double {
    using Elem = double;
    static constexpr std::string_view kPrefix = "DoubleSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 8; }
};
struct Longlong {
    using Elem = platform::Variant;
    static constexpr std::string_view kPrefix = "VariantSeq";
    static constexpr bool kShared = false;
    static int32_t leastWireSize(const cOrbStream&) { return 8; }
};
struct Longdouble {
    using Elem = std::shared_ptr<cOrblongdouble>;
    static constexpr std::string_view kPrefix = "LongdoubleSeq";
    static constexpr bool kShared = true;
    static int32_t leastWireSize(const cOrbStream&) { return 16; }
};
struct Any {
    using Elem = std::shared_ptr<cOrbAny>;
    static constexpr std::string_view kPrefix = "AnySeq";
    static constexpr bool kShared = true;
    static int32_t leastWireSize(const cOrbStream&) { return kLeastAny; }
};
struct WStringValue {
    using Elem = std::shared_ptr<cCBWStringValue>;
    static constexpr std::string_view kPrefix = "CBWStringValueSeq";
    static constexpr bool kShared = true;
    static int32_t leastWireSize(const cOrbStream&) { return kLeastValue; }
};
struct StructMember {
    using Elem = std::shared_ptr<cCBStructMember>;
    static constexpr std::string_view kPrefix = "CBStructMemberSeq";
    static constexpr bool kShared = true;
    // name, type, type definition
    static int32_t leastWireSize(const cOrbStream&) { return kLeastString + kLeastTypeCode + kLeastObjRef; }
};
struct UnionMember {
    using Elem = std::shared_ptr<cCBUnionMember>;
    static constexpr std::string_view kPrefix = "CBUnionMemberSeq";
    static constexpr bool kShared = true;
    // name, label, type, type definition
    static int32_t leastWireSize(const cOrbStream&) {
        return kLeastString + kLeastAny + kLeastTypeCode + kLeastObjRef;
    }
};
struct ValueMember {
    using Elem = std::shared_ptr<cCBValueMember>;
    static constexpr std::string_view kPrefix = "CBValueMemberSeq";
    static constexpr bool kShared = true;
    // name, id, defined_in, version, type, type definition, access
    static int32_t leastWireSize(const cOrbStream&) {
        return 4 * kLeastString + kLeastTypeCode + kLeastObjRef + 2;
    }
};

}  // namespace seqkind
}  // namespace zembra
