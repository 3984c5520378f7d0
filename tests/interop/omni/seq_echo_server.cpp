// An omniORB server of SeqDemo::SeqEcho on loopback: every operation returns the sequence it was
// given. Once it serves it prints "ready port=P key=K" and runs until SIGTERM, SIGINT or the end
// of --seconds.

#include <omniORB4/CORBA.h>

#include <fstream>
#include <iostream>
#include <string>

#include "SeqEcho.hh"
#include "tests/interop/omni/CommandLine.h"
#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerSupport.h"

namespace {

using zembra::interop::CommandLine;
using zembra::interop::OrbArgs;

constexpr std::string_view kUsage =
    "seq_echo_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--seconds N]";

struct Options {
    long port = 0;
    std::string key = "SeqEcho";
    std::string iorFile;
    std::string giop = "1.2";
    long seconds = 0;
};

Options parse(int argc, char** argv) {
    CommandLine cl(argc, argv, kUsage);
    Options o;
    while (!cl.done()) {
        std::string opt = cl.take();
        if (opt == "--port") o.port = cl.number(opt, 0, 65535);
        else if (opt == "--key") o.key = cl.value(opt);
        else if (opt == "--ior") o.iorFile = cl.value(opt);
        else if (opt == "--giop") o.giop = cl.giopVersion(opt);
        else if (opt == "--seconds") o.seconds = cl.number(opt, 1, 86400);
        else cl.fail("unknown option '" + opt + "'");
    }
    if (o.key.empty()) cl.fail("--key must not be empty");
    return o;
}

template <class Seq>
Seq* copied(const Seq& s) {
    return new Seq(s);
}

class SeqEchoServant : public POA_SeqDemo::SeqEcho {
public:
    SeqDemo::StringSeq* echoStrings(const SeqDemo::StringSeq& s) override { return copied(s); }
    SeqDemo::WStringSeq* echoWStrings(const SeqDemo::WStringSeq& s) override { return copied(s); }
    SeqDemo::BooleanSeq* echoBooleans(const SeqDemo::BooleanSeq& s) override { return copied(s); }
    SeqDemo::OctetSeq* echoOctets(const SeqDemo::OctetSeq& s) override { return copied(s); }
    SeqDemo::CharSeq* echoChars(const SeqDemo::CharSeq& s) override { return copied(s); }
    SeqDemo::ShortSeq* echoShorts(const SeqDemo::ShortSeq& s) override { return copied(s); }
    SeqDemo::WCharSeq* echoWChars(const SeqDemo::WCharSeq& s) override { return copied(s); }
    SeqDemo::LongSeq* echoLongs(const SeqDemo::LongSeq& s) override { return copied(s); }
    SeqDemo::FloatSeq* echoFloats(const SeqDemo::FloatSeq& s) override { return copied(s); }
    SeqDemo::DoubleSeq* echoDoubles(const SeqDemo::DoubleSeq& s) override { return copied(s); }
    SeqDemo::LongLongSeq* echoLongLongs(const SeqDemo::LongLongSeq& s) override { return copied(s); }
    SeqDemo::BoundedLongSeq* echoBoundedLongs(const SeqDemo::BoundedLongSeq& s) override { return copied(s); }
};

int serve(const Options& o, const sigset_t& stopSignals) {
    OrbArgs args("seq_echo_server");
    args.add("-ORBendPoint", "giop:tcp:127.0.0.1:" + (o.port == 0 ? std::string() : std::to_string(o.port)));
    args.add("-ORBmaxGIOPVersion", o.giop);
    CORBA::ORB_var orb = args.initOrb();

    CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);
    PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(o.key.c_str());
    PortableServer::ServantBase_var servant = new SeqEchoServant;
    poa->activate_object_with_id(oid, servant.in());
    CORBA::Object_var ref = poa->id_to_reference(oid);
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();

    CORBA::String_var ior = orb->object_to_string(ref);
    if (!o.iorFile.empty()) {
        std::ofstream out(o.iorFile);
        out << ior.in() << "\n";
        if (!out.flush()) {
            std::cerr << "seq_echo_server: cannot write " << o.iorFile << "\n";
            return 1;
        }
    }
    return zembra::interop::serveUntilStopped(orb, ref, o.key, stopSignals, o.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    return zembra::interop::serverMain("seq_echo_server",
                                       [&](const sigset_t& stopSignals) { return serve(o, stopSignals); });
}
