#pragma once
// The naming client's calls and the NamingContext exceptions that carry a reference: they send
// requests and read references, so they belong to the core. The names' text and CDR forms are the
// foundation's (orb/foundation/mZembra.h).

#include <memory>
#include <string>

namespace zembra {
class cOrbObject;
class cOrbObjRef;
class cOrbStream;
}

namespace zembra::mZembra {

std::string nameServiceExCannotProceedRead(cOrbStream& oIn);
// Reads a user exception raised by a NamingContext (its id, then its members) and raises it: the
// three of "resolve" as BAD_PARAM minor 10 with their text, any other id as UNKNOWN minor 1.
[[noreturn]] void readRaiseNamingException(cOrbStream& oIn);
// The object bound to the stringified name sName in the naming context, by its "resolve".
std::shared_ptr<cOrbObject> nameContextResolveName(const std::shared_ptr<cOrbObjRef>& oNamingContext,
                                                   const std::string& sName);
// The root context that a bootstrap object (object key "INIT") answers to "get" "NameService".
std::shared_ptr<cOrbObject> sunInitGetNameService(const std::shared_ptr<cOrbObjRef>& oInit);

}  // namespace zembra::mZembra
