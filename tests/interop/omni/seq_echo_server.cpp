// An omniORB server of SeqDemo::SeqEcho on loopback, under the key "SeqEcho" by default: every
// operation returns the sequence it was given. Once it serves it prints "ready port=P key=K" and
// runs until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <string>

#include "SeqEcho.hh"
#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerOptions.h"
#include "tests/interop/omni/ServerSupport.h"

namespace {

using zembra::interop::OrbArgs;

constexpr std::string_view kUsage =
    "seq_echo_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--seconds N]";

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

int serve(const zembra::interop::ServerOptions& o, const sigset_t& stopSignals) {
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
    return zembra::interop::publishAndServe(orb, poa, ref, "seq_echo_server", o.iorFile, o.key, stopSignals,
                                            o.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const auto o = zembra::interop::parseServerOptions(argc, argv, kUsage, "SeqEcho");
    return zembra::interop::serverMain("seq_echo_server",
                                       [&](const sigset_t& stopSignals) { return serve(o, stopSignals); });
}
