// An omniORB server of Demo::Echo on loopback, the peer that the interoperability tests and the
// peer benchmarks talk to. Once it serves it prints "ready port=P key=K" and runs until SIGTERM,
// SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "Echo.hh"
#include "tests/interop/omni/CommandLine.h"
#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerOptions.h"
#include "tests/interop/omni/ServerSupport.h"

namespace {

using zembra::interop::CommandLine;
using zembra::interop::OrbArgs;

constexpr std::string_view kUsage =
    "echo_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--forward-to URL]\n"
    "                   [--forward-perm] [--close-idle-ms N] [--native-char CODESET] [--log-requests]\n"
    "                   [--seconds N]";

struct Options : zembra::interop::ServerOptions {
    std::string forwardTo;
    bool forwardPerm = false;
    long closeIdleMs = 0;
    std::string nativeChar;
    bool logRequests = false;
};

Options parse(int argc, char** argv) {
    CommandLine cl(argc, argv, kUsage);
    Options o;
    o.key = "Echo";
    zembra::interop::parseServerOptions(cl, o, [&](const std::string& opt, CommandLine& line) {
        if (opt == "--forward-to") o.forwardTo = line.value(opt);
        else if (opt == "--forward-perm") o.forwardPerm = true;
        else if (opt == "--close-idle-ms") o.closeIdleMs = line.number(opt, 1, 3600000);
        else if (opt == "--native-char") o.nativeChar = line.value(opt);
        else if (opt == "--log-requests") o.logRequests = true;
        else return false;
        return true;
    });
    if (o.forwardPerm && o.forwardTo.empty()) cl.fail("--forward-perm needs --forward-to");
    return o;
}

class EchoServant : public POA_Demo::Echo {
public:
    // Must run after activation, when a reference exists, and before requests are let in, because
    // the remote self() below hands out whatever is stored here.
    void self(Demo::Echo_ptr ref) { self_ = Demo::Echo::_duplicate(ref); }

    // The ORB frees what a servant method returns, while the argument still belongs to the caller,
    // so each echo returns a fresh copy.
    char* echoString(const char* s) override { return CORBA::string_dup(s); }
    CORBA::WChar* echoWString(const CORBA::WChar* s) override { return CORBA::wstring_dup(s); }
    // For example, 2147483647 + 1 gives -2147483648.
    CORBA::Long add(CORBA::Long a, CORBA::Long b) override {
        // Wraps like the peer's two's-complement arithmetic instead of overflowing.
        return static_cast<CORBA::Long>(static_cast<CORBA::ULong>(a) + static_cast<CORBA::ULong>(b));
    }
    CORBA::Double scale(CORBA::Double x, CORBA::Double f) override { return x * f; }
    Demo::OctetSeq* echoOctets(const Demo::OctetSeq& s) override { return new Demo::OctetSeq(s); }
    Demo::LongSeq* echoLongs(const Demo::LongSeq& s) override { return new Demo::LongSeq(s); }
    void ping(CORBA::Long) override { ++pings_; }
    CORBA::Long pingCount() override { return pings_.load(); }
    void fail(CORBA::Long code) override {
        throw Demo::Oops(code, ("fail(" + std::to_string(code) + ")").c_str());
    }
    void failSystem() override { throw CORBA::BAD_PARAM(7, CORBA::COMPLETED_NO); }
    Demo::Echo_ptr self() override { return Demo::Echo::_duplicate(self_); }
    // The argument is read-only, so a copy is changed and handed to the ORB. With x = 3, label "a"
    // and dx = 4 the answer has x = 7 and label "a+"; x wraps as in add(). Assigning a const char*
    // copies the text, so the temporary string may die at the end of the statement.
    Demo::Point* movePoint(const Demo::Point& p, CORBA::Long dx) override {
        auto* moved = new Demo::Point(p);
        moved->x = add(p.x, dx);
        moved->label = (std::string(p.label) + "+").c_str();
        return moved;
    }
    CORBA::Any* echoAny(const CORBA::Any& a) override { return new CORBA::Any(a); }

private:
    // Atomic because connections are served by threads of their own, so pings from two clients can
    // run at the same time.
    std::atomic<CORBA::Long> pings_{0};
    Demo::Echo_var self_;
};

// --forward-to: answers every request, whatever its operation, with a forward to the target.
class Forwarder : public PortableServer::DynamicImplementation {
public:
    Forwarder(CORBA::Object_ptr target, bool permanent)
        : target_(CORBA::Object::_duplicate(target)), permanent_(permanent) {}

    // Throwing is the whole answer: the arguments are never read and no result is set. The
    // exception gets its own reference, so target_ stays usable for the next request.
    void invoke(CORBA::ServerRequest_ptr) override {
        throw omniORB::LOCATION_FORWARD(CORBA::Object::_duplicate(target_), permanent_);
    }
    // A dynamic servant has no generated skeleton that names its interface, so the ORB asks here.
    char* _primary_interface(const PortableServer::ObjectId&, PortableServer::POA_ptr) override {
        return CORBA::string_dup("IDL:Demo/Echo:1.0");
    }

private:
    CORBA::Object_var target_;
    bool permanent_;
};

int serve(const Options& o, const sigset_t& stopSignals) {
    OrbArgs args("echo_server");
    args.add("-ORBendPoint", "giop:tcp:127.0.0.1:" + (o.port == 0 ? std::string() : std::to_string(o.port)));
    args.add("-ORBmaxGIOPVersion", o.giop);
    // One thread per connection keeps a connection's requests in order (oneway pings, then
    // pingCount).
    args.add("-ORBmaxServerThreadPerConnection", "1");
    if (o.closeIdleMs > 0) {
        // The peer scans idle connections in whole seconds.
        args.add("-ORBscanGranularity", "1");
        args.add("-ORBinConScanPeriod", std::to_string((o.closeIdleMs + 999) / 1000));
    }
    if (!o.nativeChar.empty()) args.add("-ORBnativeCharCodeSet", o.nativeChar);
    CORBA::ORB_var orb = args.initOrb();
    if (o.logRequests) zembra::interop::logRequests();

    CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);
    PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(o.key.c_str());

    PortableServer::ServantBase_var servant;
    if (o.forwardTo.empty()) {
        auto* echo = new EchoServant;
        servant = echo;
        poa->activate_object_with_id(oid, echo);
        CORBA::Object_var ref = poa->id_to_reference(oid);
        Demo::Echo_var self = Demo::Echo::_narrow(ref);
        echo->self(self);
    } else {
        CORBA::Object_var target = orb->string_to_object(o.forwardTo.c_str());
        servant = new Forwarder(target, o.forwardPerm);
        poa->activate_object_with_id(oid, servant.in());
    }
    CORBA::Object_var ref = poa->id_to_reference(oid);
    return zembra::interop::publishAndServe(orb, poa, ref, "echo_server", o.iorFile, o.key, stopSignals, o.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    return zembra::interop::serverMain("echo_server",
                                       [&](const sigset_t& stopSignals) { return serve(o, stopSignals); });
}
