#include "orb/typelib/TypeLibrary.h"

#include <cstdio>

#include "orb/typelib/AnyClasses.h"
#include "orb/typelib/CoreClasses.h"
#include "orb/typelib/FoundationClasses.h"
#include "orb/typelib/IdHash.h"
#include "orb/typelib/SequenceClasses.h"
#include "orb/typelib/TransportClasses.h"
#include "orb/typelib/TypeCodeClasses.h"
#include "orb/typelib/ValueClasses.h"

namespace zembra::typelib {
namespace {

// The groups' tables, each class at the place of its ClassId.
constexpr std::array<ClassDesc, kClassCount> gather() {
    std::array<ClassDesc, kClassCount> out{};
    auto put = [&out](std::span<const ClassDesc> group) {
        for (const ClassDesc& c : group) out[static_cast<size_t>(c.id)] = c;
    };
    put(foundation::kClasses);
    put(transport::kClasses);
    put(core::kClasses);
    put(typecodes::kClasses);
    put(any::kClasses);
    put(sequences::kClasses);
    put(values::kClasses);
    return out;
}

constexpr std::array<ClassDesc, kClassCount> kLibraryClasses = gather();

constexpr bool isName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

constexpr bool validType(const Type& t) {
    if (t.base == Base::Object) return static_cast<size_t>(t.cls) < kClassCount;
    return t.cls == ClassId::cZembra;
}

// What the tables must hold, checked when the library is compiled.
constexpr bool wellFormed() {
    for (size_t i = 0; i < kClassCount; ++i) {
        const ClassDesc& c = kLibraryClasses[i];
        if (static_cast<size_t>(c.id) != i || !isName(c.name)) return false;
        for (size_t j = 0; j < i; ++j)
            if (sameName(kLibraryClasses[j].name, c.name)) return false;
        for (ClassId itf : c.implements)
            if (kLibraryClasses[static_cast<size_t>(itf)].role == Role::Application) return false;
        for (const Member& m : c.members) {
            if (!isName(m.name) || !validType(m.result) || m.result.array) return false;
            const bool property = m.kind != Kind::Method;
            if (m.kind == Kind::PropertyGet && m.result.base == Base::Void) return false;
            if ((m.kind == Kind::PropertyLet || m.kind == Kind::PropertySet) &&
                (m.params.empty() || m.result.base != Base::Void))
                return false;
            if (m.kind == Kind::PropertySet && m.params.back().type.base != Base::Object) return false;
            bool optionalSeen = false;
            for (const Param& p : m.params) {
                if (!isName(p.name) || !validType(p.type) || p.type.base == Base::Void) return false;
                if (p.optional) optionalSeen = true;
                else if (optionalSeen) return false;  // optional parameters come last
                if (!p.optional && !p.defaultValue.empty()) return false;
            }
            // A name is used once per interface, but for a property's get and its let or set.
            for (const Member& other : c.members) {
                if (&other == &m) break;
                if (sameName(other.name, m.name) && !(property && other.kind != Kind::Method && other.kind != m.kind))
                    return false;
            }
        }
    }
    return true;
}
static_assert(wellFormed(), "the type library's tables are not well formed");

constexpr LibraryDesc kLibrary{"Zembra", 1, 0, kLibraryClasses};

}  // namespace

const LibraryDesc& library() { return kLibrary; }

const ClassDesc& classDesc(ClassId id) { return kLibraryClasses[static_cast<size_t>(id)]; }

const ClassDesc* findClass(std::string_view name) {
    for (const ClassDesc& c : kLibraryClasses)
        if (sameName(c.name, name)) return &c;
    return nullptr;
}

Guid libraryGuid() { return nameGuid("library", kLibrary.name); }
Guid classGuid(ClassId id) { return nameGuid("class", classDesc(id).name); }
Guid interfaceGuid(ClassId id) { return nameGuid("interface", classDesc(id).name); }

const ClassDesc* findClassByGuid(const Guid& classId) {
    for (const ClassDesc& c : kLibraryClasses)
        if (classGuid(c.id) == classId) return &c;
    return nullptr;
}

std::string guidText(const Guid& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return buf;
}

std::optional<Guid> parseGuid(std::string_view text) {
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    uint8_t octets[16];
    size_t n = 0;
    for (size_t i = 1; i + 1 < text.size();) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int v = 0;
        for (int k = 0; k < 2; ++k, ++i) {
            const char c = text[i];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                     : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        if (n == 16) return std::nullopt;
        octets[n++] = static_cast<uint8_t>(v);
    }
    if (n != 16) return std::nullopt;
    Guid g;
    g.data1 = (uint32_t{octets[0]} << 24) | (uint32_t{octets[1]} << 16) | (uint32_t{octets[2]} << 8) | octets[3];
    g.data2 = static_cast<uint16_t>((octets[4] << 8) | octets[5]);
    g.data3 = static_cast<uint16_t>((octets[6] << 8) | octets[7]);
    for (size_t i = 0; i < 8; ++i) g.data4[i] = octets[8 + i];
    return g;
}

std::string_view kindName(Kind k) {
    switch (k) {
        case Kind::Method: return "method";
        case Kind::PropertyGet: return "get";
        case Kind::PropertyLet: return "let";
        case Kind::PropertySet: return "set";
    }
    return "method";
}

std::string typeName(const Type& t) {
    std::string s;
    switch (t.base) {
        case Base::Void: s = "void"; break;
        case Base::Boolean: s = "bool"; break;
        case Base::Octet: s = "octet"; break;
        case Base::Int16: s = "int16"; break;
        case Base::Int32: s = "int32"; break;
        case Base::Float32: s = "float32"; break;
        case Base::Float64: s = "float64"; break;
        case Base::String: s = "string"; break;
        case Base::Variant: s = "variant"; break;
        case Base::ErrObject: s = "ErrObject"; break;
        case Base::Object: s = classDesc(t.cls).name; break;
    }
    if (t.array) s += "[]";
    return s;
}

}  // namespace zembra::typelib
