// Heap held by a server: per idle connection, and while a large message is served. The program
// replaces the global operator new and delete (every form), so that it sees every C++ heap
// block of the process: the live bytes and their high-water mark. A block counts with the size
// the allocator really gave it (malloc_usable_size).
//
// The clients are raw loopback sockets that send prebuilt GIOP 1.2 octets and read the replies
// into buffers made beforehand: inside a measurement only the server allocates. The figures are
// counters, the times mean nothing:
//   Idle/<orb>/N               bytes_per_idle_conn: the server's growth from before N clients
//                              connected to after each had a request answered, divided by N
//   Message/<orb>/size:S/copy:C
//                              held_per_message_size: the high-water mark while a few echoOctets
//                              of S octets are served one after the other, above the live bytes
//                              before the first, divided by S; kept_per_message_size: what stays
//                              held after them (blocks kept for the next messages), divided by S
// The servant of copy:0 writes the reply's octets straight from the request's buffer (omniORB's:
// the result lends the argument's buffer); that of copy:1 copies them into a sequence of its own
// first, as most servants do. A run starts with what earlier runs in the process left held:
// bench/memory runs each in a process of its own.
//
// With omniORB installed, the same runs against an omniORB server in this process (its threads'
// allocations are counted as well: the counters are the process's).

#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/RawGiopClient.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbSkeleton.h"
#include "orb/foundation/cZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"

#ifdef ZEMBRA_MEMBENCH_OMNIORB
#include <omniORB4/CORBA.h>

#include "Echo.hh"
#include "tests/interop/omni/ServerSupport.h"
#endif

// --- The heap count ---

namespace {

struct HeapCount {
    std::atomic<int64_t> live{0};
    std::atomic<int64_t> peak{0};
};
constinit HeapCount gHeap;

void countIn(void* p) {
    const auto n = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t now = gHeap.live.fetch_add(n, std::memory_order_relaxed) + n;
    int64_t peak = gHeap.peak.load(std::memory_order_relaxed);
    while (now > peak && !gHeap.peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Asks the new-handler for room until there is some, as operator new must; null when there is
// no handler (the nothrow forms) or after the handler's bad_alloc there.
template <class Get>
void* allocateWith(Get get, bool nothrow) {
    for (;;) {
        if (void* p = get()) {
            countIn(p);
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        if (!nothrow) {
            handler();
            continue;
        }
        try {
            handler();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
}

void* allocate(std::size_t size, bool nothrow) {
    return allocateWith([&] { return std::malloc(size == 0 ? 1 : size); }, nothrow);
}

void* allocateAligned(std::size_t size, std::align_val_t align, bool nothrow) {
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    return allocateWith(
        [&]() -> void* {
            void* p = nullptr;
            return posix_memalign(&p, a, size == 0 ? 1 : size) == 0 ? p : nullptr;
        },
        nothrow);
}

void release(void* p) noexcept {
    if (!p) return;
    gHeap.live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

int64_t liveBytes() { return gHeap.live.load(std::memory_order_relaxed); }
int64_t peakBytes() { return gHeap.peak.load(std::memory_order_relaxed); }
// From now on the high-water mark counts from what is live.
void restartPeak() { gHeap.peak.store(liveBytes(), std::memory_order_relaxed); }

}  // namespace

void* operator new(std::size_t size) { return allocate(size, false); }
void* operator new[](std::size_t size) { return allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align, false); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align, false); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align, true);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align, true);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace {

using namespace zembra;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "Echo";
constexpr const char* kOperation = "echoOctets";
// How long a client waits for the server before the run fails.
constexpr auto kPatience = std::chrono::seconds(30);
// A small request first, so that the connection and its first message are set up.
constexpr uint32_t kSmallMessage = 16;

// --- The client: prebuilt octets over a raw socket ---

using bench::getLong;
using bench::putLong;

// Room for a reply and what has arrived of it: its messages one after the other (a peer may
// send a large reply as a Reply and Fragments).
struct ReplyBuffer {
    explicit ReplyBuffer(size_t size) : octets(size + size / 32 + 4096) {}
    std::vector<uint8_t> octets;
    size_t got = 0;
    size_t current = 0;  // where the message being read starts
};

// echoOctets on the key "Echo" with `size` octets.
std::vector<uint8_t> echoRequest(uint32_t reqId, uint32_t size) {
    std::vector<uint8_t> o = bench::giopRequest(kKey, kOperation, reqId, 4 + size);
    const size_t seqAt = o.size() - size - 4;
    putLong(o, seqAt, size);
    for (uint32_t i = 0; i < size; ++i) o[seqAt + 4 + i] = static_cast<uint8_t>(i * 7);
    return o;
}

class PeerSocket {
public:
    explicit PeerSocket(uint16_t port) : socket_(port) {}

    void sendAll(const std::vector<uint8_t>& octets) const { socket_.sendAll(octets); }
    // Takes what has arrived of a reply, waiting up to waitMs; true once its last message is
    // there whole (each header tells the size and whether more fragments follow).
    bool takeReply(ReplyBuffer& r, int waitMs) const {
        pollfd p{socket_.fd(), POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        const uint8_t* message = r.octets.data() + r.current;
        const size_t headEnd = r.current + 12;
        const size_t want = r.got < headEnd ? headEnd : headEnd + getLong(message, 8);
        if (want > r.octets.size()) throw std::runtime_error("the reply is larger than its buffer");
        const ssize_t n = ::recv(socket_.fd(), r.octets.data() + r.got, want - r.got, MSG_DONTWAIT);
        if (n == 0) throw std::runtime_error("the server closed the connection");
        if (n > 0) r.got += static_cast<size_t>(n);
        if (r.got < headEnd || r.got != headEnd + getLong(message, 8)) return false;
        if ((message[6] & 2) == 0) return true;
        r.current = r.got;
        return false;
    }

private:
    bench::RawSocket socket_;
};

// A reply read whole: NO_EXCEPTION (the GIOP 1.2 reply status follows the request id). Made
// ready for the next one.
void checkReply(ReplyBuffer& r) {
    const uint8_t* reply = r.octets.data();
    if (r.got < 20 || std::memcmp(reply, "GIOP", 4) != 0 || reply[7] != 1 || getLong(reply, 16) != 0)
        throw std::runtime_error("the reply is not a NO_EXCEPTION Reply");
    r.got = r.current = 0;
}

// --- The servers ---

// What a run needs of a server: its port, and a way to let it work while a client waits.
class Server {
public:
    virtual ~Server() = default;
    virtual uint16_t port() const = 0;
    // Lets the server work for about a millisecond.
    virtual void work() = 0;
    // Lets it finish what it does after a reply went out.
    virtual void settle() = 0;
};

// Works the server until done() holds.
template <class Done>
void workUntil(Server& server, Done done) {
    const auto end = Clock::now() + kPatience;
    while (!done()) {
        if (Clock::now() > end) throw std::runtime_error("the server did not answer in time");
        server.work();
    }
}

// One call from a client: sends the request, works the server until the whole reply is there.
void call(Server& server, const PeerSocket& peer, const std::vector<uint8_t>& request, ReplyBuffer& reply) {
    peer.sendAll(request);
    workUntil(server, [&] { return peer.takeReply(reply, 0); });
    checkReply(reply);
}

enum class Servant { Stream, Copy };

class EchoServant : public cOrbSkeleton {
public:
    explicit EchoServant(Servant how) : how_(how) {}
    std::string_view className() const override { return "EchoServant"; }
    std::string TypeId(int16_t Item) override { return Item == 0 ? "IDL:Demo/Echo:1.0" : ""; }
    std::shared_ptr<cOrbObjRef> ObjRef() override { return ref_; }
    void ObjRef(const std::shared_ptr<cOrbObjRef>& value) override { ref_ = value; }
    int32_t execute(const std::string&, cOrbStream& in, cOrbStream& out) override {
        if (how_ == Servant::Copy) {
            std::vector<uint8_t> octets;
            out.writeSeqOctet(octets, in.readSeqOctet(octets));
            return 0;
        }
        const int32_t n = in.readUlong();
        // A count beyond what arrived cannot be true.
        if (n < 0 || n > in.Available())
            cZembra{}.raiseMARSHAL(1, CompletedNO, "sequence length " + std::to_string(n));
        out.writeUlong(n);
        out.writeStream(std::dynamic_pointer_cast<cOrbStream>(in.shared_from_this()), n);
        return 0;
    }

private:
    Servant how_;
    std::shared_ptr<cOrbObjRef> ref_;
};

// Our ORB serving one servant on 127.0.0.1, driven by this thread.
class ZembraServer : public Server {
public:
    explicit ZembraServer(Servant how) {
        orb_->init("", "127.0.0.1", "0", cOrbStream::kGIOP_1_2, "", "", "", 0, false);
        orb_->connect(std::make_shared<EchoServant>(how), kKey);
        orb_->performWork(0);
        port_ = static_cast<uint16_t>(std::stoi(orb_->listenPoint().sPort));
    }
    ~ZembraServer() override {
        try {
            orb_->shutdown(true);
            orb_->destroy();
        } catch (const platform::OrbError&) {
        }
    }
    uint16_t port() const override { return port_; }
    void work() override { orb_->performWork(1); }
    // Passes up to the next idle test, which runs on every eleventh.
    void settle() override {
        for (int pass = 0; pass < 11; ++pass) orb_->performWork(0);
    }

private:
    std::shared_ptr<cOrbImpl> orb_ = std::make_shared<cOrbImpl>();
    uint16_t port_ = 0;
};

#ifdef ZEMBRA_MEMBENCH_OMNIORB

// omniORB's servant: echoOctets as the Servant says (Stream: the result lends the argument's
// buffer, which lives until the reply is written); the other operations are not called here.
class OmniEchoServant : public POA_Demo::Echo {
public:
    std::atomic<Servant> how{Servant::Stream};

    Demo::OctetSeq* echoOctets(const Demo::OctetSeq& s) override {
        if (how == Servant::Copy) return new Demo::OctetSeq(s);
        return new Demo::OctetSeq(s.length(), s.length(), const_cast<CORBA::Octet*>(s.get_buffer()), false);
    }
    char* echoString(const char*) override { throw CORBA::NO_IMPLEMENT(); }
    CORBA::WChar* echoWString(const CORBA::WChar*) override { throw CORBA::NO_IMPLEMENT(); }
    CORBA::Long add(CORBA::Long, CORBA::Long) override { throw CORBA::NO_IMPLEMENT(); }
    CORBA::Double scale(CORBA::Double, CORBA::Double) override { throw CORBA::NO_IMPLEMENT(); }
    Demo::LongSeq* echoLongs(const Demo::LongSeq&) override { throw CORBA::NO_IMPLEMENT(); }
    void ping(CORBA::Long) override {}
    CORBA::Long pingCount() override { throw CORBA::NO_IMPLEMENT(); }
    void fail(CORBA::Long) override { throw CORBA::NO_IMPLEMENT(); }
    void failSystem() override { throw CORBA::NO_IMPLEMENT(); }
    Demo::Echo_ptr self() override { throw CORBA::NO_IMPLEMENT(); }
    Demo::Point* movePoint(const Demo::Point&, CORBA::Long) override { throw CORBA::NO_IMPLEMENT(); }
    CORBA::Any* echoAny(const CORBA::Any&) override { throw CORBA::NO_IMPLEMENT(); }
};

// omniORB serving the servant on 127.0.0.1 from its own threads, for the rest of the program
// (an ORB cannot be made again once destroyed): made by the first omniORB run, ended by main.
class OmniServer : public Server {
public:
    static OmniServer& get() {
        static OmniServer server;
        return server;
    }
    static void end() {
        if (made()) get().stop();
    }

    void use(Servant how) { servant_->how = how; }
    uint16_t port() const override { return port_; }
    // Its threads do the work: the client only waits.
    void work() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    // Its worker threads go on for a moment after a reply went out.
    void settle() override { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

private:
    static bool& made() {
        static bool flag = false;
        return flag;
    }
    OmniServer() {
        made() = true;
        // Messages up to our own limit of 64 MiB.
        const char* argv[] = {"memory_bench",       "-ORBendPoint",     "giop:tcp:127.0.0.1:",
                              "-ORBmaxGIOPVersion", "1.2",              "-ORBgiopMaxMsgSize",
                              "67108864"};
        int argc = 7;
        orb_ = CORBA::ORB_init(argc, const_cast<char**>(argv));
        CORBA::Object_var poaObj = orb_->resolve_initial_references("omniINSPOA");
        PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);
        PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(kKey);
        servant_ = new OmniEchoServant;
        poa->activate_object_with_id(oid, servant_);
        PortableServer::POAManager_var manager = poa->the_POAManager();
        manager->activate();
        CORBA::Object_var ref = poa->id_to_reference(oid);
        port_ = zembra::interop::publishedPort(ref);
    }
    void stop() {
        servant_->_remove_ref();
        orb_->destroy();
    }

    CORBA::ORB_var orb_;
    OmniEchoServant* servant_ = nullptr;  // held by its own count, given up in stop
    uint16_t port_ = 0;
};

#endif

// --- The runs ---

// A server for a run: ours made anew, omniORB's shared by all runs.
template <class Run>
void withServer(bool omni, Servant how, Run run) {
#ifdef ZEMBRA_MEMBENCH_OMNIORB
    if (omni) {
        OmniServer& server = OmniServer::get();
        server.use(how);
        run(server);
        return;
    }
#endif
    (void)omni;
    ZembraServer server(how);
    run(server);
}

// Records a failure of the run as the benchmark's error.
template <class Body>
void guarded(benchmark::State& state, Body body) {
    try {
        body();
    } catch (const platform::OrbError& e) {
        state.SkipWithError((e.Source() + ": " + e.Description()).c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_Idle(benchmark::State& state, bool omni) {
    const auto clients = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> request = echoRequest(1, kSmallMessage);
    ReplyBuffer reply(request.size());
    // Room for all clients at once: the clients' table does not grow while the server is counted.
    std::vector<PeerSocket> peers;
    peers.reserve(clients + 1);
    guarded(state, [&] {
        withServer(omni, Servant::Stream, [&](Server& server) {
            // One connection and call before the count, for what the first one of all makes.
            peers.emplace_back(server.port());
            call(server, peers.back(), request, reply);
            server.settle();
            for (auto _ : state) {
                const int64_t before = liveBytes();
                for (size_t i = 0; i < clients; ++i) {
                    peers.emplace_back(server.port());
                    call(server, peers.back(), request, reply);
                }
                server.settle();
                state.counters["bytes_per_idle_conn"] =
                    static_cast<double>(liveBytes() - before) / static_cast<double>(clients);
                while (peers.size() > 1) peers.pop_back();
                server.settle();
            }
            peers.clear();
        });
    });
}

// The client of a large message, on a thread of its own (the server may not read a message
// while its sender blocks it, nor the sender read the reply while the server sends it). It
// allocates nothing once made: its request and reply buffers are ready before the count.
class LargeCall {
public:
    LargeCall(const PeerSocket& peer, const std::vector<uint8_t>& request, ReplyBuffer& reply)
        : thread_([this, &peer, &request, &reply] {
              go_.wait(false);
              try {
                  peer.sendAll(request);
                  const auto end = Clock::now() + kPatience;
                  while (!peer.takeReply(reply, 100))
                      if (Clock::now() > end) throw std::runtime_error("no reply in time");
                  checkReply(reply);
              } catch (const std::exception&) {
                  failed_ = true;
              }
              done_ = true;
          }) {}
    ~LargeCall() {
        start();
        thread_.join();
    }
    LargeCall(const LargeCall&) = delete;
    LargeCall& operator=(const LargeCall&) = delete;

    void start() {
        go_ = true;
        go_.notify_one();
    }
    bool done() const { return done_; }
    bool failed() const { return failed_; }

private:
    std::atomic<bool> go_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::thread thread_;
};

// Serves one message; returns the high-water mark of the heap while it was served.
int64_t serveOne(Server& server, const PeerSocket& peer, const std::vector<uint8_t>& request, ReplyBuffer& reply) {
    LargeCall client(peer, request, reply);
    server.settle();
    restartPeak();
    client.start();
    workUntil(server, [&] { return client.done(); });
    server.settle();
    if (client.failed()) throw std::runtime_error("the large call failed");
    return peakBytes();
}

// The high-water mark of the run's messages above the heap before the first (which counts what
// the first leaves for the next ones too), and what they leave held.
void BM_Message(benchmark::State& state, bool omni) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const auto how = state.range(1) == 0 ? Servant::Stream : Servant::Copy;
    const std::vector<uint8_t> small = echoRequest(1, kSmallMessage);
    const std::vector<uint8_t> request = echoRequest(2, size);
    ReplyBuffer reply(request.size());
    guarded(state, [&] {
        withServer(omni, how, [&](Server& server) {
            PeerSocket peer(server.port());
            call(server, peer, small, reply);
            server.settle();
            const int64_t idle = liveBytes();
            int64_t peak = idle;
            for (auto _ : state) peak = std::max(peak, serveOne(server, peer, request, reply));
            const auto per = [&](int64_t bytes) { return static_cast<double>(bytes) / size; };
            state.counters["held_per_message_size"] = per(peak - idle);
            state.counters["kept_per_message_size"] = per(liveBytes() - idle);
        });
    });
}

void registerRuns(const char* orbName, bool omni) {
    const std::string name = orbName;
    benchmark::RegisterBenchmark(("Idle/" + name).c_str(), BM_Idle, omni)
        ->ArgName("conns")
        ->Arg(16)
        ->Arg(256)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Message/" + name).c_str(), BM_Message, omni)
        ->ArgNames({"size", "copy"})
        ->ArgsProduct({{1 << 20, 8 << 20}, {0, 1}})
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerRuns("zembra", false);
#ifdef ZEMBRA_MEMBENCH_OMNIORB
    registerRuns("omniORB", true);
#endif
    benchmark::RunSpecifiedBenchmarks();
#ifdef ZEMBRA_MEMBENCH_OMNIORB
    OmniServer::end();
#endif
    benchmark::Shutdown();
    return 0;
}
