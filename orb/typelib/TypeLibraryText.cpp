#include "orb/typelib/TypeLibraryText.h"

#include "orb/typelib/TypeLibrary.h"

namespace zembra::typelib {
namespace {

std::string_view roleName(Role r) {
    switch (r) {
        case Role::Creatable: return "creatable";
        case Role::Interface: return "interface";
        case Role::Application: return "appobject";
    }
    return "creatable";
}

void appendParam(std::string& out, const Param& p) {
    if (p.byRef) out += "byref ";
    if (p.optional) out += "optional ";
    out += p.name;
    out += ' ';
    out += typeName(p.type);
    if (!p.optional) return;
    out += " = ";
    if (p.type.base == Base::String) {
        out += '"';
        out += p.defaultValue;
        out += '"';
    } else {
        out += p.defaultValue;
    }
}

// "library Zembra 1.0 {...}"
std::string libraryLine() {
    const LibraryDesc& lib = library();
    return "library " + std::string(lib.name) + ' ' + std::to_string(lib.majorVersion) + '.' +
           std::to_string(lib.minorVersion) + ' ' + guidText(libraryGuid());
}

}  // namespace

std::string memberText(const Member& m) {
    std::string out;
    out += kindName(m.kind);
    out += ' ';
    out += m.name;
    out += '(';
    for (size_t i = 0; i < m.params.size(); ++i) {
        if (i > 0) out += ", ";
        appendParam(out, m.params[i]);
    }
    out += ") ";
    out += typeName(m.result);
    return out;
}

std::string typeLibraryText() {
    const LibraryDesc& lib = library();
    std::string out;
    out += kTypeLibraryHeader;
    out += '\n';
    out += libraryLine() + '\n';
    for (const ClassDesc& c : lib.classes) {
        out += "interface _" + std::string(c.name) + ' ' + guidText(interfaceGuid(c.id)) + '\n';
        for (const Member& m : c.members) out += "  " + memberText(m) + '\n';
        out += "end\n";
        out += "class " + std::string(c.name) + ' ' + guidText(classGuid(c.id)) + ' ' + std::string(roleName(c.role)) +
               '\n';
        out += "  default _" + std::string(c.name) + '\n';
        for (ClassId itf : c.implements) out += "  implements _" + std::string(classDesc(itf).name) + '\n';
        out += "end\n";
    }
    return out;
}

std::string registrationText(std::string_view server) {
    const LibraryDesc& lib = library();
    std::string out;
    out += kRegistrationHeader;
    out += '\n';
    out += "server " + std::string(server) + '\n';
    out += libraryLine() + ' ' + std::string(kTypeLibraryFile) + '\n';
    for (const ClassDesc& c : lib.classes) {
        out += "class " + std::string(c.name) + ' ' + guidText(classGuid(c.id)) + ' ' + std::string(lib.name) + '.' +
               std::string(c.name) + " _" + std::string(c.name) + ' ' + guidText(interfaceGuid(c.id)) + ' ' +
               std::string(roleName(c.role)) + '\n';
    }
    return out;
}

}  // namespace zembra::typelib
