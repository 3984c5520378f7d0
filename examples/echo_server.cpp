// A server of Demo::Echo (tests/interop/idl/Echo.idl): one servant whose execute dispatches by
// operation name, reading the arguments from the request and writing the results into the
// reply, as a server of a dynamic ORB is written. It prints "ready port=P key=K" once it serves
// and runs until SIGINT or SIGTERM, or for --seconds, then shuts the ORB down cleanly.
//
//   echo_server [--host H] [--port P] [--key K] [--giop 1.0|1.1|1.2] [--ior FILE] [--seconds N]

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbSkeleton.h"
#include "orb/zembra.h"

using namespace zembra;

namespace {

// Demo::Oops { long code; string why; }
class Oops : public cOrbException {
public:
    Oops(int32_t code, std::string why) : code_(code), why_(std::move(why)) {}
    std::string_view className() const override { return "Oops"; }
    std::string TypeId() const override { return "IDL:Demo/Oops:1.0"; }
    std::string Description() const override { return "CORBA User Exception: [IDL:Demo/Oops:1.0], Oops"; }
    void writeMe(CdrWriter& oOut) const override {
        oOut.writeString(TypeId());
        oOut.writeLong(code_);
        oOut.writeString(why_);
    }

private:
    int32_t code_;
    std::string why_;
};

class Echo : public cOrbSkeleton {
public:
    std::string_view className() const override { return "Echo"; }
    std::string TypeId(int16_t Item) override { return Item == 0 ? "IDL:Demo/Echo:1.0" : ""; }
    std::shared_ptr<cOrbObjRef> ObjRef() override { return ref_; }
    void ObjRef(const std::shared_ptr<cOrbObjRef>& value) override { ref_ = value; }

    int32_t execute(const std::string& op, cOrbStream& in, cOrbStream& out) override {
        cZembra z;
        if (op == "echoString") {
            out.writeString(in.readString());
        } else if (op == "echoWString") {
            out.writeWString(in.readWString());
        } else if (op == "add") {
            const int32_t a = in.readLong();
            out.writeLong(static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(in.readLong())));
        } else if (op == "scale") {
            const double x = in.readDouble();
            out.writeDouble(x * in.readDouble());
        } else if (op == "echoOctets") {
            std::vector<uint8_t> octets;
            const int32_t n = in.readSeqOctet(octets);
            out.writeSeqOctet(octets, n);
        } else if (op == "echoLongs") {
            const int32_t n = in.readUlong();
            // Four octets a long: a count beyond what arrived cannot be true.
            if (n < 0 || n > in.Available() / 4) z.raiseMARSHAL(1, CompletedNO, "sequence length " + std::to_string(n));
            out.writeUlong(n);
            for (int32_t i = 0; i < n; ++i) out.writeLong(in.readLong());
        } else if (op == "ping") {
            in.readLong();
            ++pings_;
        } else if (op == "pingCount") {
            out.writeLong(pings_);
        } else if (op == "fail") {
            const int32_t code = in.readLong();
            z.raiseUserEx(std::make_shared<Oops>(code, "fail(" + std::to_string(code) + ")"));
        } else if (op == "failSystem") {
            z.raiseBADPARAM(7, CompletedNO, "failSystem");
        } else if (op == "self") {
            out.writeObject(ref_);
        } else if (op == "movePoint") {
            const int32_t x = in.readLong();
            const int32_t y = in.readLong();
            const std::string label = in.readString();
            const int32_t dx = in.readLong();
            out.writeLong(static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(dx)));
            out.writeLong(y);
            out.writeString(label + "+");
        } else if (op == "echoAny") {
            z.raiseBADOPERATION(0, CompletedNO, "Any values are not supported yet");
        } else {
            z.raiseBADOPERATION(0, CompletedNO, "no operation '" + op + "'");
        }
        return 0;
    }

private:
    std::shared_ptr<cOrbObjRef> ref_;
    int32_t pings_ = 0;
};

struct Options {
    std::string host = "127.0.0.1";
    std::string port = "0";
    std::string key = "Echo";
    int16_t giop = 258;
    std::string iorFile;
    long seconds = 0;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "echo_server: " << problem << "\n"
              << "usage: echo_server [--host H] [--port P] [--key K] [--giop 1.0|1.1|1.2] [--ior FILE] [--seconds N]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    const std::map<std::string, int16_t> versions = {{"1.0", 256}, {"1.1", 257}, {"1.2", 258}};
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) usage(opt + " needs a value");
        const std::string value = argv[++i];
        if (opt == "--host") {
            o.host = value;
        } else if (opt == "--port") {
            o.port = value;
        } else if (opt == "--key") {
            if (value.empty()) usage("--key must not be empty");
            o.key = value;
        } else if (opt == "--giop") {
            const auto v = versions.find(value);
            if (v == versions.end()) usage("--giop takes 1.0, 1.1 or 1.2");
            o.giop = v->second;
        } else if (opt == "--ior") {
            o.iorFile = value;
        } else if (opt == "--seconds") {
            char* end = nullptr;
            o.seconds = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || o.seconds < 1) usage("--seconds takes a whole number from 1");
        } else {
            usage("unknown option '" + opt + "'");
        }
    }
    return o;
}

volatile std::sig_atomic_t stopRequested = 0;
void onStopSignal(int) { stopRequested = 1; }

int serve(const Options& o) {
    // The handler only sets the flag: the loop below sees it within one pass.
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    std::shared_ptr<cOrbImpl> orb = cZembra{}.init("", o.host, o.port, o.giop);
    auto echo = std::make_shared<Echo>();
    orb->connect(echo, o.key);
    if (!o.iorFile.empty()) std::ofstream(o.iorFile) << orb->objectToString(echo->ObjRef()) << "\n";
    orb->performWork(0);  // starts listening
    std::cout << "ready port=" << orb->listenPoint().sPort << " key=" << o.key << std::endl;

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
    while (!stopRequested && (o.seconds == 0 || std::chrono::steady_clock::now() < end)) orb->performWork(100);
    // Closes the listen socket, drains the connections and releases the servant's reference.
    orb->shutdown(true);
    orb->destroy();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    try {
        return serve(o);
    } catch (const platform::OrbError& e) {
        std::cerr << "echo_server: " << e.Source() << ": " << e.Description() << "\n";
        return 1;
    }
}
