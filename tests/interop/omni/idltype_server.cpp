// An omniORB server of CORBA::IDLType (tests/interop/idl/IDLType.idl) on loopback: the object
// under the key given defines IRDemo::Point as a struct (dk_Struct, 10); "Other" is an object of
// another type. It logs each request it receives, prints "ready port=P key=K" once it serves, and
// runs until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <string>

#include "IDLType.hh"
#include "tests/interop/omni/ServerSupport.h"

namespace {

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
    using namespace zembra::interop;
    CORBA::ORB_var orb = serverOrbArgs("idltype_server", o).initOrb();
    logRequests();
    PortableServer::POA_var poa = keyedPoa(orb);
    PortableServer::ServantBase_var other = new OtherServant;
    CORBA::Object_var otherRef = activateUnder(poa, "Other", other);
    PortableServer::ServantBase_var servant = new IDLTypeServant;
    CORBA::Object_var ref = activateUnder(poa, o.key, servant);
    return publishAndServe(orb, poa, ref, "idltype_server", o.iorFile, o.key, stopSignals, o.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    return zembra::interop::serverMain(argc, argv, "idltype_server", kUsage, "IDLType", serve);
}
