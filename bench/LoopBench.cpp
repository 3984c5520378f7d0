// The event loop from outside, side by side with omniORB's server in one run: both servers
// (examples/echo_server and the interop tests' omniORB echo server) run as processes of their own
// on loopback for the whole run, and the same raw-socket client calls each in turn.
//   SmallCall/<orb>/idle:N     the round trip of add(a, b) while N other connections stay idle
//                              (real time per call; flat when a pass costs by the ready sockets)
//   BesideEchoes/<orb>         add(a, b) while another client loops 1 MiB echoOctets on its own
//                              connection: the counters p50_us and p99_us of the small calls
// Server paths come from the build (ZEMBRA_ECHO_SERVER, ZEMBRA_OMNI_ECHO_SERVER).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/RawGiopClient.h"

namespace {

using Clock = std::chrono::steady_clock;
using zembra::bench::Octets;

// --- The servers, as processes ---

class ServerProcess {
public:
    ServerProcess(const char* path, std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv{const_cast<char*>(path)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(path, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // "ready port=P key=K"
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        unsigned port = 0;
        if (std::sscanf(line.c_str(), "ready port=%u", &port) != 1) throw std::runtime_error("server not ready: " + line);
        port_ = static_cast<uint16_t>(port);
    }
    ~ServerProcess() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

ServerProcess& server(bool omni) {
    static std::vector<std::string> common{"--port", "0", "--key", "Echo", "--giop", "1.2", "--seconds", "900"};
    static ServerProcess ours(ZEMBRA_ECHO_SERVER, [] {
        auto a = common;
        a.insert(a.begin(), {"--host", "127.0.0.1"});
        return a;
    }());
    static ServerProcess theirs(ZEMBRA_OMNI_ECHO_SERVER, common);
    return omni ? theirs : ours;
}

// --- A raw GIOP 1.2 client ---

using zembra::bench::getLong;
using zembra::bench::putLong;

Octets addRequest() {
    Octets o = zembra::bench::giopRequest("Echo", "add", 1, 8);
    putLong(o, o.size() - 8, 20);
    putLong(o, o.size() - 4, 22);
    return o;
}
Octets echoRequest(size_t size) {
    Octets o = zembra::bench::giopRequest("Echo", "echoOctets", 2, 4 + size);
    putLong(o, o.size() - size - 4, static_cast<uint32_t>(size));
    return o;
}

class Client {
public:
    explicit Client(uint16_t port) : socket_(port) {}

    // Sends the request and reads its reply whole (a Reply and any Fragments).
    void call(const Octets& req) {
        socket_.sendAll(req);
        for (bool more = true; more;) {
            socket_.recvExactly(head_, 12, 30000);
            const uint32_t size = getLong(head_, 8);
            more = (head_[6] & 2) != 0;
            if (body_.size() < size) body_.resize(size);
            socket_.recvExactly(body_.data(), size, 30000);
        }
    }

private:
    zembra::bench::RawSocket socket_;
    uint8_t head_[12] = {};
    Octets body_;
};

// --- The benchmarks ---

void BM_SmallCall(benchmark::State& state, bool omni) {
    const uint16_t port = server(omni).port();
    std::vector<Client> idle;
    const auto idleCount = static_cast<size_t>(state.range(0));
    for (size_t i = 0; i < idleCount; ++i) idle.emplace_back(port);
    Client c(port);
    const Octets add = addRequest();
    c.call(add);
    for (auto _ : state) c.call(add);
}

void BM_BesideEchoes(benchmark::State& state, bool omni) {
    const uint16_t port = server(omni).port();
    std::atomic<bool> stop{false};
    std::thread looper([&] {
        Client big(port);
        const Octets echo = echoRequest(1 << 20);
        while (!stop) big.call(echo);
    });
    Client c(port);
    const Octets add = addRequest();
    c.call(add);
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        c.call(add);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    stop = true;
    looper.join();
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["p50_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_SmallCall, omniORB, true)->ArgName("idle")->Arg(0)->Arg(100)->Arg(1000)->UseRealTime();
BENCHMARK_CAPTURE(BM_SmallCall, ours, false)->ArgName("idle")->Arg(0)->Arg(100)->Arg(1000)->UseRealTime();
BENCHMARK_CAPTURE(BM_BesideEchoes, omniORB, true)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_BesideEchoes, ours, false)->UseRealTime()->MinTime(3);
