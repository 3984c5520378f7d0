// Writing and reading 1 MiB of longs, doubles, short strings and one octet sequence through
// cOrbStream, and a typical small request. omniorb_cdr_bench runs the same workloads through omniORB's cdrMemoryStream.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/Workloads.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/FakeOrb.h"

namespace {

using namespace zembra;
using namespace zembra::bench;

// Writes into a stream made large enough at once; size 0 lets it grow from its default.
constexpr int64_t kPresized = kPayload + 1024;

// A new stream: of the default size (as a request gets it) for size 0, else of that size.
std::shared_ptr<cOrbStream> newStream(int64_t size = 0) {
    // One ORB for all, as in a process.
    static const std::shared_ptr<testing::FakeOrb> orb = testing::makeFakeOrb();
    // Held by a shared_ptr from the start, since code that has only a reference to the stream may
    // call shared_from_this on it, as the servant in MemoryBench does.
    auto s = std::make_shared<cOrbStream>();
    // Size 0 stands for 1024 octets here and is not passed on.
    s->initStream(orb, cOrbStream::kGIOP_1_2, size == 0 ? 1024 : static_cast<int32_t>(size));
    return s;
}

void fillLongs(cOrbStream& s) {
    for (size_t i = 0; i < kLongs; ++i) s.writeLong(longAt(i));
}
void fillDoubles(cOrbStream& s) {
    for (size_t i = 0; i < kDoubles; ++i) s.writeDouble(doubleAt(i));
}
// The std::string is made once per fill, so the loop does not pay for a conversion with each
// write.
void fillStrings(cOrbStream& s) {
    const std::string text = kShortString;
    for (size_t i = 0; i < kStrings; ++i) s.writeString(text);
}
void fillOctetSeq(cOrbStream& s) {
    // Built on the first call only; later calls just write it.
    static const std::vector<uint8_t> octets(kSeqOctets, 0x5A);
    s.writeSeqOctet(octets, static_cast<int32_t>(octets.size()));
}

template <void (*fill)(cOrbStream&)>
void BM_Write(benchmark::State& state) {
    // Creating, growing and destroying the stream are timed along with the filling, as a new
    // stream is made in each iteration.
    for (auto _ : state) {
        auto s = newStream(state.range(0));
        fill(*s);
        benchmark::DoNotOptimize(s->getPos());
        // The stream is ended explicitly, after its position was used and before the shared_ptr
        // lets go of it.
        s->destroy();
    }
    // The nominal kPayload per iteration, the same for each workload; lengths and padding are not
    // counted.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}

// The stream is filled once, outside the timing, and read in each iteration. read must take what
// fill wrote, in the same types and order.
template <void (*fill)(cOrbStream&), class Read>
void readBack(benchmark::State& state, Read read) {
    auto s = newStream();
    fill(*s);
    for (auto _ : state) {
        // Writing and reading share one position. After fill it is at the end, so even the first
        // iteration has to go back.
        s->setPos(0);
        read(*s);
    }
    s->destroy();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}

void BM_ReadLongs(benchmark::State& state) {
    readBack<fillLongs>(state, [](cOrbStream& s) {
        int32_t sum = 0;
        for (size_t i = 0; i < kLongs; ++i) sum += s.readLong();
        benchmark::DoNotOptimize(sum);
    });
}
void BM_ReadDoubles(benchmark::State& state) {
    readBack<fillDoubles>(state, [](cOrbStream& s) {
        double sum = 0;
        for (size_t i = 0; i < kDoubles; ++i) sum += s.readDouble();
        benchmark::DoNotOptimize(sum);
    });
}
void BM_ReadStrings(benchmark::State& state) {
    readBack<fillStrings>(state, [](cOrbStream& s) {
        size_t total = 0;
        // Only the length is used, but the whole string is read.
        for (size_t i = 0; i < kStrings; ++i) total += s.readString().size();
        benchmark::DoNotOptimize(total);
    });
}
void BM_ReadOctetSeq(benchmark::State& state) {
    // Kept across the iterations, so the vector's capacity can be reused and the time is mostly
    // the copy.
    std::vector<uint8_t> octets;
    readBack<fillOctetSeq>(state, [&](cOrbStream& s) {
        benchmark::DoNotOptimize(s.readSeqOctet(octets));
    });
}

// --- A small request, written from a new stream of the default size and read back ---

void writeRequest(cOrbStream& s) {
    // Made once for the process, so that building these strings is not timed with each request.
    static const std::string operation = kOperation;
    static const std::string symbol = kArgString;
    // Takes the first 12 octets; what is in octets 6 to 11 is overwritten at the end.
    s.writeGIOPHead();
    s.writeUlong(kRequestId);
    s.writeOctet(kResponseExpected);
    for (int i = 0; i < 3; ++i) s.writeOctet(0);
    s.writeShort(0);  // the target as an object key
    // Writes the count and then the octets, aligning the count first: the short ends at 22, so the
    // count starts at 24.
    s.writeSeqOctet(kObjectKey, sizeof kObjectKey);
    s.writeString(operation);
    s.writeUlong(1);
    s.writeUlong(kCodeSetsContextId);
    s.writeSeqOctet(kCodeSetsContext, sizeof kCodeSetsContext);
    // The arguments start at a multiple of 8; the reader calls readAlign(8) at the same point.
    s.writeAlign(8);
    s.writeLong(kArgLong);
    s.writeString(symbol);
    s.writeDouble(kArgDouble);
    // Flags, type and size, as sending patches them.
    int32_t end = s.getPos();
    // Octet 6 holds the flags and 7 the type. The two writes leave the position at 8, where the
    // size goes without padding: for an end of 100 it is 88, the head not counted.
    s.setPos(6);
    s.writeOctet(0);
    s.writeOctet(0);
    s.writeUlong(end - 12);
    // Back to the end: the patching left the position at 12, and BM_SmallRequestWrite reads getPos
    // afterwards.
    s.setPos(end);
}

void BM_SmallRequestWrite(benchmark::State& state) {
    for (auto _ : state) {
        auto s = newStream();
        writeRequest(*s);
        benchmark::DoNotOptimize(s->getPos());
        s->destroy();
    }
}

// The request is written once; each iteration reads its fields in the order of writeRequest.
void BM_SmallRequestRead(benchmark::State& state) {
    auto s = newStream();
    writeRequest(*s);
    std::vector<uint8_t> key;
    std::vector<uint8_t> context;
    for (auto _ : state) {
        // Starts behind the head, at the request id, so the head is not read at all.
        s->setPos(12);
        int64_t sum = s->readUlong();
        sum += s->readOctet();
        s->readSkip(3);
        sum += s->readShort();
        sum += s->readSeqOctet(key);
        sum += static_cast<int64_t>(s->readString().size());
        // The number of service contexts is read from the stream; here it is 1.
        for (int32_t n = s->readUlong(); n > 0; --n) {
            sum += s->readUlong();
            sum += s->readSeqOctet(context);
        }
        s->readAlign(8);
        sum += s->readLong();
        sum += static_cast<int64_t>(s->readString().size());
        sum += static_cast<int64_t>(s->readDouble());
        // The sum takes in a part of each field, so none of the reads can be dropped as unused.
        benchmark::DoNotOptimize(sum);
    }
    s->destroy();
}

// Arg(0) lets the stream grow from 1024 octets, kPresized gives it room for the payload at once.
BENCHMARK(BM_Write<fillLongs>)->Name("Zembra/WriteLongs")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillDoubles>)->Name("Zembra/WriteDoubles")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillStrings>)->Name("Zembra/WriteShortStrings")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillOctetSeq>)->Name("Zembra/WriteOctetSeq")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_ReadLongs)->Name("Zembra/ReadLongs");
BENCHMARK(BM_ReadDoubles)->Name("Zembra/ReadDoubles");
BENCHMARK(BM_ReadStrings)->Name("Zembra/ReadShortStrings");
BENCHMARK(BM_ReadOctetSeq)->Name("Zembra/ReadOctetSeq");
BENCHMARK(BM_SmallRequestWrite)->Name("Zembra/SmallRequestWrite");
BENCHMARK(BM_SmallRequestRead)->Name("Zembra/SmallRequestRead");

}  // namespace
