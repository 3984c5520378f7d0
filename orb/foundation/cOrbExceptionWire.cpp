// The user exceptions' stream and Any members.

#include "orb/foundation/Handler.h"
#include "orb/foundation/StandardUserException.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/mZembra.h"

namespace zembra {

// Neither the plain class nor the standard ones have members: the id is all there is.
void cOrbException::initByRead(CdrReader&) {}
void cOrbException::writeMe(CdrWriter& oOut) const {
    labeled("Exception.write", [&] { oOut.writeString(TypeId()); });
}

void StandardUserException::initByRead(CdrReader&) {}
void StandardUserException::writeMe(CdrWriter& oOut) const {
    labeled(kind_.writeLabel, [&] { oOut.writeString(std::string(kind_.repoId)); });
}
// No members to take or store.
void StandardUserException::initByAny(cOrbAny&) {}
void StandardUserException::insertIntoAny(cOrbAny&) {}

}  // namespace zembra
