#pragma once
// CORBA::ORB::InvalidName, raised when an initial reference is unknown.

#include <string_view>

#include "orb/foundation/StandardUserException.h"

namespace zembra {

class cOrbInvalidName : public StandardUserException {
public:
    static constexpr std::string_view kRepoId = "IDL:omg.org/CORBA/ORB/InvalidName:1.0";
    cOrbInvalidName();
};

}  // namespace zembra
