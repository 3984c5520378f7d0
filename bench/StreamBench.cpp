// Writing and reading 1 MiB of longs, doubles, short strings and one octet sequence through
// cOrbStream. omniorb_cdr_bench runs the same workloads through omniORB's cdrMemoryStream.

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
    auto s = std::make_shared<cOrbStream>();
    s->initStream(testing::makeFakeOrb(), cOrbStream::kGIOP_1_2, size == 0 ? 1024 : static_cast<int32_t>(size));
    return s;
}

void fillLongs(cOrbStream& s) {
    for (size_t i = 0; i < kLongs; ++i) s.writeLong(longAt(i));
}
void fillDoubles(cOrbStream& s) {
    for (size_t i = 0; i < kDoubles; ++i) s.writeDouble(doubleAt(i));
}
void fillStrings(cOrbStream& s) {
    const std::string text = kShortString;
    for (size_t i = 0; i < kStrings; ++i) s.writeString(text);
}
void fillOctetSeq(cOrbStream& s) {
    static const std::vector<uint8_t> octets(kSeqOctets, 0x5A);
    s.writeSeqOctet(octets, static_cast<int32_t>(octets.size()));
}

template <void (*fill)(cOrbStream&)>
void BM_Write(benchmark::State& state) {
    for (auto _ : state) {
        auto s = newStream(state.range(0));
        fill(*s);
        benchmark::DoNotOptimize(s->getPos());
        s->destroy();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}

template <void (*fill)(cOrbStream&), class Read>
void readBack(benchmark::State& state, Read read) {
    auto s = newStream();
    fill(*s);
    for (auto _ : state) {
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
        for (size_t i = 0; i < kStrings; ++i) total += s.readString().size();
        benchmark::DoNotOptimize(total);
    });
}
void BM_ReadOctetSeq(benchmark::State& state) {
    std::vector<uint8_t> octets;
    readBack<fillOctetSeq>(state, [&](cOrbStream& s) {
        benchmark::DoNotOptimize(s.readSeqOctet(octets));
    });
}

BENCHMARK(BM_Write<fillLongs>)->Name("Zembra/WriteLongs")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillDoubles>)->Name("Zembra/WriteDoubles")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillStrings>)->Name("Zembra/WriteShortStrings")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillOctetSeq>)->Name("Zembra/WriteOctetSeq")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_ReadLongs)->Name("Zembra/ReadLongs");
BENCHMARK(BM_ReadDoubles)->Name("Zembra/ReadDoubles");
BENCHMARK(BM_ReadStrings)->Name("Zembra/ReadShortStrings");
BENCHMARK(BM_ReadOctetSeq)->Name("Zembra/ReadOctetSeq");

}  // namespace
