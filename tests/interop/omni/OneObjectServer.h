#pragma once
// The whole life of an omniORB test server with one object: the ORB on loopback at the options'
// port and GIOP version, each request logged, the servant under the options' key, its IOR
// published, and service until the stop.

#include <omniORB4/CORBA.h>

#include <string>

#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerOptions.h"
#include "tests/interop/omni/ServerSupport.h"

namespace zembra::interop {

template <class Servant>
int serveOneObject(const char* program, const ServerOptions& o, const sigset_t& stopSignals) {
    OrbArgs args(program);
    args.add("-ORBendPoint", "giop:tcp:127.0.0.1:" + (o.port == 0 ? std::string() : std::to_string(o.port)));
    args.add("-ORBmaxGIOPVersion", o.giop);
    CORBA::ORB_var orb = args.initOrb();
    logRequests();

    CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);
    PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(o.key.c_str());
    PortableServer::ServantBase_var servant = new Servant;
    poa->activate_object_with_id(oid, servant.in());
    CORBA::Object_var ref = poa->id_to_reference(oid);
    return publishAndServe(orb, poa, ref, program, o.iorFile, o.key, stopSignals, o.seconds);
}

}  // namespace zembra::interop
