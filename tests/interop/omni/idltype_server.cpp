// An omniORB server of CORBA::IDLType (tests/interop/idl/IDLType.idl) on loopback: the object
// under the key given defines IRDemo::Point as a struct (dk_Struct, 10); "Other" is an object of
// another type. It logs each request it receives, prints "ready port=P key=K" once it serves, and
// runs until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <string>

#include "IDLType.hh"
#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerOptions.h"
#include "tests/interop/omni/ServerSupport.h"

namespace {

using zembra::interop::OrbArgs;

constexpr std::string_view kUsage = "idltype_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--seconds N]";

constexpr CORBA::ULong kDkStruct = 10;

class IDLTypeServant : public POA_IRDemo::IDLType {
public:
    CORBA::ULong def_kind() override { return kDkStruct; }
    CORBA::TypeCode_ptr type() override { return CORBA::TypeCode::_duplicate(IRDemo::_tc_Point); }
    void destroy() override {}
};

class OtherServant : public POA_IRDemo::Other {
public:
    void ping() override {}
};

int serve(const zembra::interop::ServerOptions& o, const sigset_t& stopSignals) {
    OrbArgs args("idltype_server");
    args.add("-ORBendPoint", "giop:tcp:127.0.0.1:" + (o.port == 0 ? std::string() : std::to_string(o.port)));
    args.add("-ORBmaxGIOPVersion", o.giop);
    CORBA::ORB_var orb = args.initOrb();
    zembra::interop::logRequests();

    CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);
    PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(o.key.c_str());
    PortableServer::ServantBase_var servant = new IDLTypeServant;
    poa->activate_object_with_id(oid, servant.in());
    PortableServer::ObjectId_var otherId = PortableServer::string_to_ObjectId("Other");
    PortableServer::ServantBase_var other = new OtherServant;
    poa->activate_object_with_id(otherId, other.in());
    CORBA::Object_var ref = poa->id_to_reference(oid);
    return zembra::interop::publishAndServe(orb, poa, ref, "idltype_server", o.iorFile, o.key, stopSignals, o.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const auto o = zembra::interop::parseServerOptions(argc, argv, kUsage, "IDLType");
    return zembra::interop::serverMain("idltype_server",
                                       [&](const sigset_t& stopSignals) { return serve(o, stopSignals); });
}
