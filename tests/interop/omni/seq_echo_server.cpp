// An omniORB server of SeqDemo::SeqEcho on loopback, under the key "SeqEcho" by default: every
// operation returns the sequence it was given. Once it serves it prints "ready port=P key=K" and
// runs until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <string>

#include "SeqEcho.hh"
#include "tests/interop/omni/OneObjectServer.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    return zembra::interop::oneObjectMain<SeqEchoServant>(argc, argv, "seq_echo_server", kUsage, "SeqEcho");
}
