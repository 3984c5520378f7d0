#pragma once
// What the omniORB test servers share: their output lines, the request log, the port their
// references publish, their ORB and POA, and a main that runs until SIGTERM, SIGINT or the end of
// its seconds.

#include <signal.h>

#include <omniORB4/CORBA.h>
#include <omniORB4/internal/giopStrand.h>
#include <omniORB4/internal/giopStream.h>
#include <omniORB4/internal/GIOP_S.h>
#include <omniORB4/omniInterceptors.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerOptions.h"

namespace zembra::interop {

// Lines on stdout come from several ORB threads.
inline void printLine(const std::string& line) {
    static std::mutex m;
    std::lock_guard lock(m);
    std::cout << line << std::endl;
}

// One line per request received, with the GIOP version it came in: "request op=O giop=V".
inline CORBA::Boolean logRequest(omni::omniInterceptors::serverReceiveRequest_T::info_T& info) {
    GIOP::Version v = info.giop_s.version();
    printLine("request op=" + std::string(info.operation()) + " giop=" + std::to_string(v.major) + "." +
              std::to_string(v.minor));
    return true;
}
inline void logRequests() { omniORB::getInterceptors()->serverReceiveRequest.add(&logRequest); }

// The port that the reference publishes: the one the endpoint really got.
inline CORBA::UShort publishedPort(CORBA::Object_ptr ref) {
    omniIOR* ior = ref->_PR_getobj()->_getIOR();
    CORBA::UShort port = 0;
    for (CORBA::ULong i = 0; i < ior->iopProfiles().length() && port == 0; ++i) {
        if (ior->iopProfiles()[i].tag != IOP::TAG_INTERNET_IOP) continue;
        IIOP::ProfileBody body;
        IIOP::unmarshalProfile(ior->iopProfiles()[i], body);
        port = body.address.port;
    }
    ior->release();
    return port;
}

// The ORB arguments of a server: its endpoint on loopback, at --port or a free port, and the
// highest GIOP version it speaks (--giop).
inline OrbArgs serverOrbArgs(std::string program, const ServerOptions& o) {
    OrbArgs args(std::move(program));
    args.add("-ORBendPoint", "giop:tcp:127.0.0.1:" + (o.port == 0 ? std::string() : std::to_string(o.port)));
    args.add("-ORBmaxGIOPVersion", o.giop);
    return args;
}

// The POA whose object keys are the ids given, so that a corbaloc names an object by its key.
inline PortableServer::POA_ptr keyedPoa(CORBA::ORB_ptr orb) {
    CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
    return PortableServer::POA::_narrow(poaObj);
}

// Activates the servant under the key; its reference.
inline CORBA::Object_ptr activateUnder(PortableServer::POA_ptr poa, const std::string& key,
                                       PortableServer::Servant servant) {
    PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(key.c_str());
    poa->activate_object_with_id(oid, servant);
    return poa->id_to_reference(oid);
}

// Waits for SIGTERM or SIGINT (blocked in every thread), or for the end of the given seconds.
inline void waitForStop(const sigset_t& stopSignals, long seconds) {
    if (seconds == 0) {
        int sig = 0;
        while (sigwait(&stopSignals, &sig) != 0) {
        }
        return;
    }
    timespec left{seconds, 0};
    while (sigtimedwait(&stopSignals, nullptr, &left) < 0 && errno == EINTR) {
    }
}

// Writes the reference's IOR text and a line end to path (nothing for an empty path); false, with a
// message under the program's name, when the file cannot be written.
inline bool writeIorFile(CORBA::ORB_ptr orb, CORBA::Object_ptr ref, const std::string& path, const char* program) {
    if (path.empty()) return true;
    CORBA::String_var ior = orb->object_to_string(ref);
    std::ofstream out(path);
    out << ior.in() << "\n";
    if (out.flush()) return true;
    std::cerr << program << ": cannot write " << path << "\n";
    return false;
}

// Announces the server with "ready port=P key=K" for ref, serves until the stop, and ends the ORB.
inline int serveUntilStopped(CORBA::ORB_ptr orb, CORBA::Object_ptr ref, const std::string& key,
                             const sigset_t& stopSignals, long seconds) {
    printLine("ready port=" + std::to_string(publishedPort(ref)) + " key=" + key);
    waitForStop(stopSignals, seconds);
    orb->shutdown(true);
    orb->destroy();
    return 0;
}

// Activates the POA, writes ref's IOR to iorFile when one is given, and serves until the stop.
inline int publishAndServe(CORBA::ORB_ptr orb, PortableServer::POA_ptr poa, CORBA::Object_ptr ref,
                           const char* program, const std::string& iorFile, const std::string& key,
                           const sigset_t& stopSignals, long seconds) {
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    if (!writeIorFile(orb, ref, iorFile, program)) return 1;
    return serveUntilStopped(orb, ref, key, stopSignals, seconds);
}

// Runs serve(stopSignals) with SIGTERM and SIGINT blocked before the ORB starts its threads, so
// that they inherit the mask and only the wait for the stop takes the signals. A CORBA failure
// is printed under the program's name and ends it with status 1.
template <class Serve>
int serverMain(const char* program, Serve&& serve) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        return serve(stopSignals);
    } catch (const CORBA::Exception& e) {
        std::cerr << program << ": " << e._name() << "\n";
    } catch (const omniORB::fatalException& e) {
        std::cerr << program << ": " << e.errmsg() << "\n";
    }
    return 1;
}

// The main of a server that takes only the shared options (key: the default key): reads them, then
// runs serve(options, stopSignals) as the serverMain above does.
template <class Serve>
int serverMain(int argc, char** argv, const char* program, std::string_view usage, std::string key, Serve&& serve) {
    const ServerOptions o = parseServerOptions(argc, argv, usage, std::move(key));
    return serverMain(program, [&](const sigset_t& stopSignals) { return serve(o, stopSignals); });
}

}  // namespace zembra::interop
