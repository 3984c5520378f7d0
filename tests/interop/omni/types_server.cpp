// An omniORB server of TypesDemo::TypeEcho on loopback: it hands out its own TypeCodes, compares
// the TypeCodes it is sent with them, and echoes TypeCodes and Anys. Once it serves it prints
// "ready port=P key=K" and runs until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <map>
#include <string>

#include "Types.hh"
#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerOptions.h"
#include "tests/interop/omni/ServerSupport.h"

namespace {

using zembra::interop::OrbArgs;

constexpr std::string_view kUsage = "types_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--seconds N]";

CORBA::TypeCode_ptr typeNamed(const std::string& which) {
    static const std::map<std::string, CORBA::TypeCode_ptr> types = {
        {"Point", TypesDemo::_tc_Point},       {"Color", TypesDemo::_tc_Color},
        {"Len", TypesDemo::_tc_Len},           {"PointSeq", TypesDemo::_tc_PointSeq},
        {"Grid", TypesDemo::_tc_Grid},         {"ShortText", TypesDemo::_tc_ShortText},
        {"Node", TypesDemo::_tc_Node},         {"Shape", TypesDemo::_tc_Shape},
        {"TypeEcho", TypesDemo::_tc_TypeEcho}, {"any", CORBA::_tc_any},
        {"TypeCode", CORBA::_tc_TypeCode},     {"string", CORBA::_tc_string},
    };
    auto it = types.find(which);
    return it == types.end() ? CORBA::_tc_null : it->second;
}

class TypeEchoServant : public POA_TypesDemo::TypeEcho {
public:
    CORBA::TypeCode_ptr typeOf(const char* which) override { return CORBA::TypeCode::_duplicate(typeNamed(which)); }
    CORBA::Boolean sameAs(CORBA::TypeCode_ptr tc, const char* which) override { return tc->equal(typeNamed(which)); }
    CORBA::TypeCode_ptr echoTc(CORBA::TypeCode_ptr tc) override { return CORBA::TypeCode::_duplicate(tc); }
    CORBA::Any* echoAny(const CORBA::Any& a) override { return new CORBA::Any(a); }
};

int serve(const zembra::interop::ServerOptions& o, const sigset_t& stopSignals) {
    OrbArgs args("types_server");
    args.add("-ORBendPoint", "giop:tcp:127.0.0.1:" + (o.port == 0 ? std::string() : std::to_string(o.port)));
    args.add("-ORBmaxGIOPVersion", o.giop);
    CORBA::ORB_var orb = args.initOrb();

    CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);
    PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(o.key.c_str());
    PortableServer::ServantBase_var servant = new TypeEchoServant;
    poa->activate_object_with_id(oid, servant.in());
    CORBA::Object_var ref = poa->id_to_reference(oid);
    return zembra::interop::publishAndServe(orb, poa, ref, "types_server", o.iorFile, o.key, stopSignals, o.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const auto o = zembra::interop::parseServerOptions(argc, argv, kUsage, "Types");
    return zembra::interop::serverMain("types_server",
                                       [&](const sigset_t& stopSignals) { return serve(o, stopSignals); });
}
