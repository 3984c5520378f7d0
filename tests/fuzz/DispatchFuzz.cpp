// Arbitrary octets from a peer, read and dispatched by a live ORB: each input goes to the ORB's
// listen point on a new loopback connection, whose sending side is then shut, and the ORB's
// passes run until it has closed the connection. Its answers are read and dropped. No sleeps: the
// input is in the socket before the first pass, and the end of the input ends every read.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbRequest.h"
#include "orb/core/cOrbSkeleton.h"
#include "orb/foundation/SystemExceptionTable.h"
#include "orb/foundation/cZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

// Answers a few operations by reading their arguments from whatever arrived.
class FuzzServant : public cOrbSkeleton {
public:
    std::string_view className() const override { return "FuzzServant"; }
    std::string TypeId(int16_t Item) override { return Item == 0 ? "IDL:Demo/Echo:1.0" : ""; }
    std::shared_ptr<cOrbObjRef> ObjRef() override { return ref_; }
    void ObjRef(const std::shared_ptr<cOrbObjRef>& value) override { ref_ = value; }
    int32_t execute(const std::string& op, cOrbStream& in, cOrbStream& out) override {
        if (op == "echoString") {
            out.writeString(in.readString());
            out.writeLong(in.readLong());
        } else if (op == "echoWString") {
            out.writeWString(in.readWString());
        } else if (op == "echoOctets" || op == "echo") {
            std::vector<uint8_t> octets;
            const int32_t n = in.readSeqOctet(octets);
            out.writeSeqOctet(octets, n);
        } else if (op == "self") {
            out.writeObject(in.readObject());
        } else if (op == "failSystem") {
            cZembra{}.raiseBADPARAM(7, CompletedNO);
        } else {
            out.writeDouble(in.readDouble());
            out.writeLonglong(in.readLonglong());
        }
        return 0;
    }

private:
    std::shared_ptr<cOrbObjRef> ref_;
};

// The peer's end of one run's connection. Its source address moves through the loopback range, so
// that the connections the ORB closed (and keeps in TIME_WAIT) never use up the ports of one.
class PeerSocket {
public:
    PeerSocket(uint16_t port, uint32_t run) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + run % 250);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            __builtin_trap();
    }
    ~PeerSocket() { ::close(fd_); }
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    void sendAll(const uint8_t* data, size_t size) const {
        while (size > 0) {
            const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
            if (n <= 0) return;  // the ORB closed: the rest is not read anyway
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    void endSending() const { ::shutdown(fd_, SHUT_WR); }
    void drain() const {
        char sink[65536];
        while (::recv(fd_, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
    }

private:
    int fd_;
};

struct Harness {
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    uint16_t port = 0;
    uint32_t runs = 0;

    Harness() {
        // Every log line and the dump of every message, written where they cost nothing.
        orb->init("", "127.0.0.1", "0", cOrbStream::kGIOP_1_2, "", "", "/dev/null", 0x7F, false);
        for (const char* key : {"k", "Key", "Echo", "EchoAkey"}) orb->connect(std::make_shared<FuzzServant>(), key);
        orb->performWork(0);
        port = static_cast<uint16_t>(std::stoi(orb->listenPoint().sPort));
    }

    bool anyOpen() const {
        for (int32_t id = 0; id < orb->connCount(); ++id)
            if (orb->connEntry(id).oSocket) return true;
        return false;
    }

    void run(const uint8_t* data, size_t size) {
        PeerSocket peer(port, runs++);
        peer.sendAll(data, size);
        peer.endSending();
        // Accepts, then reads message after message until the end of the input closes it.
        for (int pass = 0; pass < 10000; ++pass) {
            orb->performWork(0);
            peer.drain();
            if (pass > 0 && !anyOpen()) break;
        }
        // Anything still open (a connection the loop kept) is closed, so runs stay apart.
        for (int32_t id = 0; id < orb->connCount(); ++id) orb->ConnClose(id, ResultType::kConnLost);
        platform::clearCurrentError();
    }
};

}  // namespace
}  // namespace zembra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zembra::Harness harness;
    harness.run(data, size);
    return 0;
}
