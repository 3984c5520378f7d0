#pragma once
// The whole life of an omniORB test server with one object: the ORB on loopback at the options'
// port and GIOP version, the servant under the options' key, its IOR published, and service until
// the stop.

#include <omniORB4/CORBA.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "tests/interop/omni/ServerOptions.h"
#include "tests/interop/omni/ServerSupport.h"

namespace zembra::interop {

// What a server does with its ORB before its object is active (log the requests, register value
// factories).
using OrbSetUp = std::function<void(CORBA::ORB_ptr)>;

template <class Servant>
int serveOneObject(const char* program, const ServerOptions& o, const sigset_t& stopSignals,
                   const OrbSetUp& setUp = {}) {
    CORBA::ORB_var orb = serverOrbArgs(program, o).initOrb();
    if (setUp) setUp(orb);
    PortableServer::POA_var poa = keyedPoa(orb);
    PortableServer::ServantBase_var servant = new Servant;
    CORBA::Object_var ref = activateUnder(poa, o.key, servant);
    return publishAndServe(orb, poa, ref, program, o.iorFile, o.key, stopSignals, o.seconds);
}

// The main of such a server: the shared options read (key: the default key), then serveOneObject.
template <class Servant>
int oneObjectMain(int argc, char** argv, const char* program, std::string_view usage, std::string key,
                  const OrbSetUp& setUp = {}) {
    return serverMain(argc, argv, program, usage, std::move(key),
                      [&](const ServerOptions& o, const sigset_t& stopSignals) {
                          return serveOneObject<Servant>(program, o, stopSignals, setUp);
                      });
}

}  // namespace zembra::interop
