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

#include "CommandLine.h"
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
    // The repository id goes first, then the members in the order the IDL declares them. A client
    // tells one user exception from another by that leading string, so it must match TypeId and
    // nothing may be written ahead of it.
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
    // Only index 0 names an interface; every other index gets an empty string.
    std::string TypeId(int16_t Item) override { return Item == 0 ? "IDL:Demo/Echo:1.0" : ""; }
    std::shared_ptr<cOrbObjRef> ObjRef() override { return ref_; }
    void ObjRef(const std::shared_ptr<cOrbObjRef>& value) override { ref_ = value; }

    // CDR carries neither names nor type tags, so each branch must read its arguments in the order
    // the IDL declares them and write its results the same way. A branch that succeeds falls
    // through to the return of 0; a failing one leaves by a raise instead.
    int32_t execute(const std::string& op, cOrbStream& in, cOrbStream& out) override {
        cZembra z;
        if (op == "echoString") {
            out.writeString(in.readString());
        } else if (op == "echoWString") {
            out.writeWString(in.readWString());
        } else if (op == "add") {
            const int32_t a = in.readLong();
            // The sum is taken unsigned because signed overflow is undefined in C++, while
            // unsigned arithmetic wraps: 2147483647 + 1 comes back as -2147483648.
            out.writeLong(static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(in.readLong())));
        } else if (op == "scale") {
            const double x = in.readDouble();
            out.writeDouble(x * in.readDouble());
        } else if (op == "echoOctets") {
            std::vector<uint8_t> octets;
            const int32_t n = in.readSeqOctet(octets);
            out.writeSeqOctet(octets, n);
        } else if (op == "echoLongs") {
            // The unsigned count lands in a signed variable, so 2147483648 or more shows up as a
            // negative number, which the check below refuses too. With 12 octets left, a count of
            // 3 passes and 4 raises MARSHAL before any result is written.
            const int32_t n = in.readUlong();
            // Four octets a long: a count beyond what arrived cannot be true.
            if (n < 0 || n > in.Available() / 4) z.raiseMARSHAL(1, CompletedNO, "sequence length " + std::to_string(n));
            out.writeUlong(n);
            // Elements go straight from request to reply, one at a time, so no buffer is sized
            // from the client's count.
            for (int32_t i = 0; i < n; ++i) out.writeLong(in.readLong());
        } else if (op == "ping") {
            // The argument is read and dropped. The call's one lasting effect is the counter,
            // which a later pingCount reports.
            in.readLong();
            ++pings_;
        } else if (op == "pingCount") {
            out.writeLong(pings_);
        } else if (op == "fail") {
            const int32_t code = in.readLong();
            // For code 5 the client gets an Oops holding 5 and "fail(5)".
            z.raiseUserEx(std::make_shared<Oops>(code, "fail(" + std::to_string(code) + ")"));
        } else if (op == "failSystem") {
            z.raiseBADPARAM(7, CompletedNO, "failSystem");
        } else if (op == "self") {
            out.writeObject(ref_);
        } else if (op == "movePoint") {
            const int32_t x = in.readLong();
            const int32_t y = in.readLong();
            const std::string label = in.readString();
            // dx comes after the label in the request, so it can only be read once the label has
            // been. Only x moves: 3, 4, "p" and 2 give back 5, 4 and "p+".
            const int32_t dx = in.readLong();
            out.writeLong(static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(dx)));
            out.writeLong(y);
            out.writeString(label + "+");
        } else if (op == "echoAny") {
            out.writeAny(in.readAny());
        } else {
            // Reached when no name above matched, so a new operation needs its branch ahead of
            // this one.
            z.raiseBADOPERATION(0, CompletedNO, "no operation '" + op + "'");
        }
        return 0;
    }

private:
    std::shared_ptr<cOrbObjRef> ref_;
    // Lives as long as the servant and is never reset, so pingCount covers all connections
    // together.
    int32_t pings_ = 0;
};

struct Options {
    std::string host = "127.0.0.1";
    std::string port = "0";
    std::string key = "Echo";
    // Major version times 256 plus the minor: 1 * 256 + 2, the same value the "1.2" entry in parse
    // gives.
    int16_t giop = 258;
    std::string iorFile;
    // 0 means no time limit; the loop in serve then ends on a signal alone.
    long seconds = 0;
};

// The option callbacks write into o through references, so o has to be declared before the command
// line and outlive its parse. A callback returns an empty string to accept a value and a message
// to refuse it.
Options parse(int argc, char** argv) {
    Options o;
    const std::map<std::string, int16_t> versions = {{"1.0", 256}, {"1.1", 257}, {"1.2", 258}};
    const examples::CommandLine line(
        "echo_server", "Serves one Demo::Echo object; prints \"ready port=P key=K\" once it serves.", "",
        {{"--host", "H", "the address to listen on and to put in the reference (default 127.0.0.1)",
          examples::textInto(o.host)},
         {"--port", "P", "the port to listen on; 0, the default, lets the system choose one", examples::textInto(o.port)},
         {"--key", "K", "the object key (default Echo)",
          [&](const std::string& v) {
              return v.empty() ? std::string("must not be empty") : examples::textInto(o.key)(v);
          }},
         {"--giop", "1.0|1.1|1.2", "the GIOP version of the reference (default 1.2)",
          [&](const std::string& v) {
              const auto version = versions.find(v);
              // A refused version such as "1.3" returns here, before o.giop is touched.
              if (version == versions.end()) return "takes 1.0, 1.1 or 1.2, not '" + v + "'";
              o.giop = version->second;
              return std::string();
          }},
         {"--ior", "FILE", "writes the object's IOR into FILE", examples::textInto(o.iorFile)},
         {"--seconds", "N", "ends after N seconds (default: at SIGINT or SIGTERM)",
          [&](const std::string& v) { return examples::wholeFromOne(v, o.seconds); }}});
    if (!line.parse(argc, argv).empty()) line.fail("takes options only");
    return o;
}

// volatile sig_atomic_t is a type a signal handler may portably write; without volatile the
// compiler could keep the loop's test in a register and miss the change.
volatile std::sig_atomic_t stopRequested = 0;
void onStopSignal(int) { stopRequested = 1; }

// Signal handling is set up before the ORB, so a stop request during start-up is remembered and
// ends the loop at its first test. Returns 0 after an orderly stop and 1 if the IOR file fails;
// ORB errors pass on to main.
int serve(const Options& o) {
    // The handler only sets the flag: the loop below sees it within one pass.
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    std::shared_ptr<cOrbImpl> orb = cZembra{}.init("", o.host, o.port, o.giop);
    auto echo = std::make_shared<Echo>();
    // Must precede the use of echo->ObjRef() below: the servant's reference starts out null and
    // serve never sets it itself.
    orb->connect(echo, o.key);
    if (!o.iorFile.empty()) {
        std::ofstream out(o.iorFile);
        out << orb->objectToString(echo->ObjRef()) << "\n";
        // Closing flushes the buffer, so a write error such as a full disk may show only now; that
        // is why the stream is tested after this call.
        out.close();
        // A client waiting for the file would wait for ever.
        if (!out) {
            std::cerr << "echo_server: cannot write the IOR to " << o.iorFile << "\n";
            orb->shutdown(false);
            orb->destroy();
            return 1;
        }
    }
    orb->performWork(0);  // starts listening
    // The port is asked of the ORB because o.port may be "0", which is no port a client could use.
    // std::endl flushes, so a script reading through a pipe sees the line at once.
    std::cout << "ready port=" << orb->listenPoint().sPort << " key=" << o.key << std::endl;

    // The steady clock keeps the running time right when the system time is changed. With
    // o.seconds at 0 this moment has already passed, but the loop tests for 0 first.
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
        // Errors go to stderr, leaving stdout to the ready line that scripts read.
        std::cerr << "echo_server: " << e.Source() << ": " << e.Description() << "\n";
        return 1;
    }
}
