// The naming client's calls: NamingContext "resolve", the bootstrap object's "get", and the
// NamingContext exceptions that carry a reference. Built with the core, since they send requests
// and read references.

#include <memory>
#include <string>
#include <string_view>

#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/core/cOrbRequest.h"
#include "orb/core/mZembraNaming.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/AutomationObject.h"
#include "orb/transport/cOrbStream.h"

namespace zembra::mZembra {
namespace {

// The user exceptions of "resolve", by repository id, with the reader of their members.
struct NamingException {
    std::string_view repoId;
    std::string (*readText)(cOrbStream& oIn);
};
constexpr NamingException kNamingExceptions[] = {
    {"IDL:omg.org/CosNaming/NamingContext/NotFound:1.0", [](cOrbStream& s) { return nameServiceExNotFoundRead(s); }},
    {"IDL:omg.org/CosNaming/NamingContext/CannotProceed:1.0", nameServiceExCannotProceedRead},
    {"IDL:omg.org/CosNaming/NamingContext/InvalidName:1.0",
     [](cOrbStream& s) { return nameServiceExInvalidNameRead(s); }},
};

// Invokes a two-way request whose arguments write puts into its message, and hands the reply to
// read, telling it whether the reply is a user exception.
template <class Write, class Read>
auto call(cOrbObjRef& target, const std::string& operation, bool hasUserExceptions, Write&& write, Read&& read) {
    const std::shared_ptr<cOrbRequest> request = target.Request(operation, false);
    write(platform::deref(request->InArg()));
    const bool userException = request->invokeReqst(hasUserExceptions);
    return read(platform::deref(request->OutRes()), userException);
}

}  // namespace

std::string nameServiceExCannotProceedRead(cOrbStream& oIn) {
    return labeled("nameServiceExCannotProceedRead", [&] {
        const std::shared_ptr<cOrbObject> cxt = oIn.readObject();
        // A nil context has no address to show; the exception's text stands all the same.
        const std::shared_ptr<cOrbObjRef> ref = cxt ? cxt->getObjRef() : nullptr;
        const std::string address = ref ? ref->IIOPAddress() : std::string();
        return "CannotProceed,cxt=" + address + ",rest_of_name=" + nameServiceNameRead(oIn);
    });
}

void readRaiseNamingException(cOrbStream& oIn) {
    const std::string id = oIn.readString();
    for (const NamingException& e : kNamingExceptions)
        if (id == e.repoId) raiseSys(SysEx::BAD_PARAM, 10, CompletedNO, e.readText(oIn));
    raiseSys(SysEx::UNKNOWN, 1, CompletedMAYBE, "Undefined CORBA User Exception: [" + id + "]");
}

std::shared_ptr<cOrbObject> nameContextResolveName(const std::shared_ptr<cOrbObjRef>& oNamingContext,
                                                   const std::string& sName) {
    return labeled("nameContextResolveName", [&] {
        return call(
            platform::deref(oNamingContext), "resolve", true,
            [&](cOrbStream& in) { nameServiceNameWrite(in, sName); },
            [](cOrbStream& reply, bool userException) {
                if (userException) readRaiseNamingException(reply);
                return reply.readObject();
            });
    });
}

std::shared_ptr<cOrbObject> sunInitGetNameService(const std::shared_ptr<cOrbObjRef>& oInit) {
    return labeled("sunInitGetNameService", [&] {
        return call(
            platform::deref(oInit), "get", false, [](cOrbStream& in) { in.writeString("NameService"); },
            [](cOrbStream& reply, bool) { return reply.readObject(); });
    });
}

}  // namespace zembra::mZembra
