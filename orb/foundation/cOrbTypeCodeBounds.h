#pragma once
// CORBA::TypeCode::Bounds, raised when a TypeCode is asked for a member past its last.

#include <string_view>

#include "orb/foundation/StandardUserException.h"

namespace zembra {

class cOrbTypeCodeBounds : public StandardUserException {
public:
    static constexpr std::string_view kRepoId = "IDL:omg.org/CORBA/TypeCode/Bounds:1.0";
    cOrbTypeCodeBounds();
};

}  // namespace zembra
