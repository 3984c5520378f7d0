#pragma once
// CORBA::TypeCode::BadKind, raised when a TypeCode is asked for a parameter its kind lacks.

#include <string_view>

#include "orb/foundation/StandardUserException.h"

namespace zembra {

class cOrbTypeCodeBadKind : public StandardUserException {
public:
    static constexpr std::string_view kRepoId = "IDL:omg.org/CORBA/TypeCode/BadKind:1.0";
    cOrbTypeCodeBadKind();
};

}  // namespace zembra
