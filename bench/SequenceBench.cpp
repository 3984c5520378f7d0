// A 1 MiB sequence<octet> and a 100 000-element sequence<long> marshalled and unmarshalled by
// c_ByteSeq and c_LongSeq through cOrbStream, and by omniORB's CORBA::OctetSeq and
// CORBA::LongSeq through its cdrMemoryStream, in one run. omniORB writes in the host's byte order;
// ours is measured both in big-endian order (what our requests carry) and in the host's (inside a
// little-endian encapsulation).

#include <benchmark/benchmark.h>

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <memory>
#include <string>
#include <utility>

#include "orb/transport/cOrbStream.h"
#include "orb/types/c_ByteSeq.h"
#include "orb/types/c_LongSeq.h"
#include "tests/support/FakeOrb.h"

namespace {

using namespace zembra;

constexpr int32_t kOctets = 1 << 20;
constexpr int32_t kLongs = 100000;
// Covers both payloads together, 400000 + 1048576 octets, with 1024 to spare for counts and the
// encapsulation's header, so one size serves every stream here.
constexpr int32_t kRoom = 4 * kLongs + kOctets + 1024;

// Host relies on a little-endian machine: omniORB then writes its native order, while cOrbStream
// gets there through a little-endian encapsulation.
enum class Order { Big, Host };

// The streams share one FakeOrb, made on the first call. Callers end a stream with destroy().
std::shared_ptr<cOrbStream> newStream() {
    static const std::shared_ptr<testing::FakeOrb> orb = testing::makeFakeOrb();
    auto s = std::make_shared<cOrbStream>();
    s->initStream(orb, cOrbStream::kGIOP_1_2, kRoom);
    return s;
}

// One static sequence per type, filled on first use. The benchmarks call this before their timed
// loops, so the filling is not measured.
template <class Seq>
Seq& filled() {
    static Seq seq = [] {
        Seq q;
        const int32_t n = std::is_same_v<Seq, c_ByteSeq> ? kOctets : kLongs;
        q.Length(n);
        // The product wraps modulo 2^32 and the cast keeps what fits the element: i = 1 gives
        // 0x9E3779B1, which is -1640531535 as a long and 0xB1 as an octet. omniFilled uses the
        // same formula, so both ORBs marshal equal values.
        for (int32_t i = 0; i < n; ++i) q.Item(i, static_cast<typename Seq::Elem>(i * 2654435761u));
        return q;
    }();
    return seq;
}

template <class Seq>
int64_t octetsOf() {
    return std::is_same_v<Seq, c_ByteSeq> ? kOctets : int64_t{4} * kLongs;
}

// Writes the sequence, inside a little-endian encapsulation for the host's order.
template <class Seq>
void put(cOrbStream& s, Seq& seq, Order order) {
    // The encapsulation puts its own length in front, which BM_ZembraRead has to read before
    // opening it. Big order has no such wrapper.
    if (order == Order::Host) s.writeEncapOpen(true);
    seq.writeMe(s, 0);
    if (order == Order::Host) s.writeEncapClose();
}

template <class Seq, Order order>
void BM_ZembraWrite(benchmark::State& state) {
    Seq& seq = filled<Seq>();
    for (auto _ : state) {
        // Making and destroying the stream is timed on purpose-equal terms with BM_OmniWrite,
        // whose stream also lives for one iteration.
        auto s = newStream();
        put(*s, seq, order);
        benchmark::DoNotOptimize(s->getPos());
        s->destroy();
    }
    state.SetBytesProcessed(state.iterations() * octetsOf<Seq>());
}

template <class Seq, Order order>
void BM_ZembraRead(benchmark::State& state) {
    auto s = newStream();
    put(*s, filled<Seq>(), order);
    for (auto _ : state) {
        s->setPos(0);
        // The inner call takes the encapsulation's length, which must be consumed before its
        // contents. The matching readEncapClose comes before the next setPos(0).
        if (order == Order::Host) s->readEncapOpen(s->readUlong());
        // A new sequence each time, as in BM_OmniRead, so both figures include allocating its
        // storage.
        Seq seq;
        seq.initByRead(*s, 0);
        benchmark::DoNotOptimize(seq.Item(seq.Length() - 1));
        if (order == Order::Host) s->readEncapClose();
    }
    s->destroy();
    state.SetBytesProcessed(state.iterations() * octetsOf<Seq>());
}

template <class OmniSeq>
const OmniSeq& omniFilled() {
    static const OmniSeq seq = [] {
        OmniSeq q;
        const CORBA::ULong n = std::is_same_v<OmniSeq, CORBA::OctetSeq> ? kOctets : kLongs;
        q.length(n);
        // Adding 0 turns the element reference into a plain value type that a cast can name. For
        // octets that type is int, and the assignment then keeps the low 8 bits.
        for (CORBA::ULong i = 0; i < n; ++i) q[i] = static_cast<decltype(q[i] + 0)>(i * 2654435761u);
        return q;
    }();
    return seq;
}

template <class OmniSeq>
int64_t omniOctetsOf() {
    return std::is_same_v<OmniSeq, CORBA::OctetSeq> ? kOctets : int64_t{4} * kLongs;
}

template <class OmniSeq, Order order>
void BM_OmniWrite(benchmark::State& state) {
    const OmniSeq& seq = omniFilled<OmniSeq>();
    for (auto _ : state) {
        cdrMemoryStream s(kRoom);
        // The argument names a byte order, false being big-endian; it does not switch swapping
        // off. It must come before the first write, or the data would go out in the host's order.
        if (order == Order::Big) s.setByteSwapFlag(false);
        seq >>= s;
        benchmark::DoNotOptimize(s.bufSize());
    }
    state.SetBytesProcessed(state.iterations() * omniOctetsOf<OmniSeq>());
}

template <class OmniSeq, Order order>
void BM_OmniRead(benchmark::State& state) {
    cdrMemoryStream s(kRoom);
    if (order == Order::Big) s.setByteSwapFlag(false);
    omniFilled<OmniSeq>() >>= s;
    for (auto _ : state) {
        s.rewindInputPtr();
        OmniSeq seq;
        seq <<= s;
        benchmark::DoNotOptimize(seq[seq.length() - 1]);
    }
    state.SetBytesProcessed(state.iterations() * omniOctetsOf<OmniSeq>());
}

// Ours and omniORB's side by side: "<kind>/<write|read>/<big|host>/<ORB>".
template <class Seq, class OmniSeq, Order order>
void registerOrder(const std::string& kind) {
    const char* inOrder = order == Order::Big ? "/big/" : "/host/";
    // Gives names such as "ByteSeq_1MiB/write/big/Zembra", so a filter can pick one kind,
    // direction, order or ORB.
    auto named = [&](const char* op, const char* orb) { return kind + "/" + op + inOrder + orb; };
    benchmark::RegisterBenchmark(named("write", "Zembra").c_str(), BM_ZembraWrite<Seq, order>);
    benchmark::RegisterBenchmark(named("write", "omniORB").c_str(), BM_OmniWrite<OmniSeq, order>);
    benchmark::RegisterBenchmark(named("read", "Zembra").c_str(), BM_ZembraRead<Seq, order>);
    benchmark::RegisterBenchmark(named("read", "omniORB").c_str(), BM_OmniRead<OmniSeq, order>);
}

template <class Seq, class OmniSeq>
void registerKind(const std::string& kind) {
    registerOrder<Seq, OmniSeq, Order::Big>(kind);
    registerOrder<Seq, OmniSeq, Order::Host>(kind);
}

}  // namespace

int main(int argc, char** argv) {
    registerKind<c_ByteSeq, CORBA::OctetSeq>("ByteSeq_1MiB");
    registerKind<c_LongSeq, CORBA::LongSeq>("LongSeq_100000");
    // Takes the library's own flags out of argv, so what remains for the next check is unknown and
    // ends the program with status 1. The benchmarks are registered by then, ready for
    // RunSpecifiedBenchmarks to select from.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
