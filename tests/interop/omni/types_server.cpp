// An omniORB server of TypesDemo::TypeEcho on loopback: it hands out its own TypeCodes, compares
// the TypeCodes it is sent with them, and echoes TypeCodes and Anys. Once it serves it prints
// "ready port=P key=K" and runs until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <map>
#include <string>

#include "Types.hh"
#include "tests/interop/omni/OneObjectServer.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    return zembra::interop::oneObjectMain<TypeEchoServant>(argc, argv, "types_server", kUsage, "Types");
}
