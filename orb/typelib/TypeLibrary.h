#pragma once
// The type library Zembra as data: for every public class its dispatch interface (_cName) and its
// creatable class (cName), the members of the interface in type-library order, and the interfaces
// the class implements besides. The tables are written by hand, one file per class group
// (orb/typelib/*Classes.h); nothing here reads them from anywhere at run time.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zembra::typelib {

// Every class of the library, in the library's order.
enum class ClassId : uint8_t {
    // Foundation
    cZembra,
    cOrbException,
    cOrbInvalidName,
    cOrbTypeCodeBadKind,
    cOrbTypeCodeBounds,
    // Marshalling and transport
    cOrbStream,
    cOrblongdouble,
    cOrbSocket,
    // ORB core
    cOrbImpl,
    cOrbObjRef,
    cOrbRequest,
    cOrbSkeleton,
    cOrbObject,
    // Type system
    cOrbTypeCode,
    cOrbAny,
    cCBIDLType,
    cCBStructMember,
    cCBUnionMember,
    cCBValueMember,
    c_StringSeq,
    c_WstringSeq,
    c_BooleanSeq,
    c_ByteSeq,
    c_CharSeq,
    c_IntegerSeq,
    c_WcharSeq,
    c_LongSeq,
    c_SingleSeq,
    c_DoubleSeq,
    c_VariantSeq,
    c_LongdoubleSeq,
    c_AnySeq,
    cCBWStringValueSeq,
    cCBStructMemberSeq,
    cCBUnionMemberSeq,
    cCBValueMemberSeq,
    cCBStringValue,
    cCBWStringValue,
    c_ByteSeqVF,
    c_BooleanSeqVF,
    c_LongSeqVF,
    cCBStringValueVF,
    cCBWStringValueVF,
    cCBWStringValueSeqVF,
    cOrbValueBase,
    cOrbAbstractBase,
    cOrbValueFactory,
};
inline constexpr size_t kClassCount = static_cast<size_t>(ClassId::cOrbValueFactory) + 1;

// The automation types of parameters and results.
enum class Base : uint8_t {
    Void,       // no result
    Boolean,
    Octet,
    Int16,
    Int32,
    Float32,
    Float64,
    String,
    Variant,
    ErrObject,  // the caller's error object: Number, Source, Description, Raise, Clear
    Object,     // an object of the class in Type::cls
};

struct Type {
    Base base = Base::Void;
    ClassId cls = ClassId::cZembra;  // for Base::Object only
    bool array = false;              // an array of the type, lower bound free

    friend constexpr bool operator==(const Type&, const Type&) = default;
};

enum class Kind : uint8_t { Method, PropertyGet, PropertyLet, PropertySet };

struct Param {
    std::string_view name;
    Type type;
    bool byRef = false;
    bool optional = false;
    // For an optional parameter, its default: text as it is (no quotes), numbers in decimal,
    // booleans "True" or "False".
    std::string_view defaultValue = {};
};

// A property's let or set takes the value assigned as its last parameter; a get's parameters are
// its indices.
struct Member {
    std::string_view name;
    Kind kind = Kind::Method;
    std::span<const Param> params = {};
    Type result = {};
};

enum class Role : uint8_t {
    Creatable,    // a creatable class
    Interface,    // its creation is refused: it serves as an interface that other classes implement
    Application,  // the application object: its members are called without an instance
};

struct ClassDesc {
    ClassId id;
    std::string_view name;  // cName; the dispatch interface is "_" + name
    Role role;
    std::span<const Member> members;
    std::span<const ClassId> implements = {};  // interfaces besides its own, in their order
};

// A class or interface identifier: 128 bits in the usual field layout.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4 = {};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

struct LibraryDesc {
    std::string_view name;  // "Zembra"
    uint16_t majorVersion;
    uint16_t minorVersion;
    std::span<const ClassDesc> classes;  // indexed by ClassId
};

const LibraryDesc& library();
const ClassDesc& classDesc(ClassId id);
// The class of that name, compared without regard to ASCII case as the platform's names are.
const ClassDesc* findClass(std::string_view name);

// Identifiers: derived from names by the fixed hash of IdHash.h, so they are the same in every
// build and change only when a name does.
Guid libraryGuid();
Guid classGuid(ClassId id);      // the creatable class cName
Guid interfaceGuid(ClassId id);  // the dispatch interface _cName
const ClassDesc* findClassByGuid(const Guid& classId);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal, and back.
std::string guidText(const Guid& g);
std::optional<Guid> parseGuid(std::string_view text);

// Names as the text form writes them: "method", "get", "let", "set"; "bool", "octet", "int16",
// "int32", "float32", "float64", "string", "variant", "ErrObject", a class name; "[]" after an
// array; "void" for no result.
std::string_view kindName(Kind k);
std::string typeName(const Type& t);

}  // namespace zembra::typelib
