// The workloads of stream_bench through omniORB's cdrMemoryStream, for comparison.

#include <benchmark/benchmark.h>

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>
#include <omniORB4/codeSets.h>

#include <cstring>
#include <vector>

#include "bench/OmniCodeSet.h"
#include "bench/Workloads.h"

namespace {

using namespace zembra::bench;

// Writes into a stream made large enough at once; size 0 lets it grow from its default.
constexpr int64_t kPresized = kPayload + 1024;


// The fill functions share one signature so that BM_Write and readBack can take them as template
// arguments. In omniORB's operators the value stands on the left: v >>= s writes it, v <<= s reads
// it.
void fillLongs(cdrMemoryStream& s) {
    for (size_t i = 0; i < kLongs; ++i) {
        CORBA::Long v = longAt(i);
        v >>= s;
    }
}
void fillDoubles(cdrMemoryStream& s) {
    for (size_t i = 0; i < kDoubles; ++i) {
        CORBA::Double v = doubleAt(i);
        v >>= s;
    }
}
// A string takes a 4-octet count, 13 octets of text with its 0, and 3 of padding before the next
// count. 1048576 / 20 gives 52428 strings, slightly less than the 1 MiB that the byte rate counts.
void fillStrings(cdrMemoryStream& s) {
    for (size_t i = 0; i < kStrings; ++i) s.marshalString(kShortString);
}
void fillOctetSeq(cdrMemoryStream& s) {
    // Built on the first call and kept, so later calls time the marshalling and not the filling.
    static const CORBA::OctetSeq octets = [] {
        CORBA::OctetSeq q;
        q.length(kSeqOctets);
        for (CORBA::ULong i = 0; i < q.length(); ++i) q[i] = 0x5A;
        return q;
    }();
    octets >>= s;
}

// Each iteration makes its own stream, so the time includes allocating the buffer and, from size
// 0, growing it.
template <void (*fill)(cdrMemoryStream&)>
void BM_Write(benchmark::State& state) {
    // Fetched before the loop because the first call initialises an ORB, which would distort the
    // timing.
    auto* tcs = charCodeSet();
    for (auto _ : state) {
        cdrMemoryStream s(static_cast<CORBA::ULong>(state.range(0)));
        s.TCS_C(tcs);
        fill(s);
        benchmark::DoNotOptimize(s.bufSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}

template <void (*fill)(cdrMemoryStream&), class Read>
void readBack(benchmark::State& state, Read read) {
    auto* tcs = charCodeSet();  // before the stream, which takes the ORB's native code sets
    cdrMemoryStream s;
    s.TCS_C(tcs);
    fill(s);
    for (auto _ : state) {
        // Reading moves the input position past the data; without the rewind a second iteration
        // would find nothing left.
        s.rewindInputPtr();
        read(s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}

void BM_ReadLongs(benchmark::State& state) {
    readBack<fillLongs>(state, [](cdrMemoryStream& s) {
        CORBA::Long sum = 0;
        for (size_t i = 0; i < kLongs; ++i) {
            CORBA::Long v;
            v <<= s;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    });
}
void BM_ReadDoubles(benchmark::State& state) {
    readBack<fillDoubles>(state, [](cdrMemoryStream& s) {
        double sum = 0;
        for (size_t i = 0; i < kDoubles; ++i) {
            CORBA::Double v;
            v <<= s;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    });
}
void BM_ReadStrings(benchmark::State& state) {
    readBack<fillStrings>(state, [](cdrMemoryStream& s) {
        size_t total = 0;
        for (size_t i = 0; i < kStrings; ++i) {
            // The caller owns the returned string and must free it, so the figure includes an
            // allocation and a release per string.
            char* text = s.unmarshalString();
            total += strlen(text);
            CORBA::string_free(text);
        }
        benchmark::DoNotOptimize(total);
    });
}
void BM_ReadOctetSeq(benchmark::State& state) {
    CORBA::OctetSeq octets;
    readBack<fillOctetSeq>(state, [&](cdrMemoryStream& s) {
        octets <<= s;
        benchmark::DoNotOptimize(octets.length());
    });
}

// --- A small request, written from a new stream of the default size and read back ---

void writeRequest(cdrMemoryStream& s) {
    static const CORBA::Octet reserved[3] = {0, 0, 0};
    s.put_octet_array(kGiopHead, sizeof kGiopHead);
    CORBA::ULong(kRequestId) >>= s;
    s.marshalOctet(kResponseExpected);
    s.put_octet_array(reserved, 3);
    // Ends at octet 22, so the stream pads to 24 before the key's length.
    CORBA::Short(0) >>= s;  // the target as an object key
    CORBA::ULong(sizeof kObjectKey) >>= s;
    s.put_octet_array(kObjectKey, sizeof kObjectKey);
    s.marshalString(kOperation);
    CORBA::ULong(1) >>= s;
    CORBA::ULong(kCodeSetsContextId) >>= s;
    CORBA::ULong(sizeof kCodeSetsContext) >>= s;
    s.put_octet_array(kCodeSetsContext, sizeof kCodeSetsContext);
    // The body starts at a multiple of 8. With these constants the context already ends at octet
    // 88 and nothing is added, but another key or operation length can need padding, and
    // BM_SmallRequestRead aligns at the same point.
    s.alignOutput(omni::ALIGN_8);
    CORBA::Long(kArgLong) >>= s;
    s.marshalString(kArgString);
    CORBA::Double(kArgDouble) >>= s;
    // The size, as sending patches it.
    CORBA::ULong size = s.bufSize() - 12;
    // Offset 8 is the size field of the head, written as 0 above because the length is known only
    // now: 112 octets in all, so 100.
    std::memcpy(static_cast<char*>(s.bufPtr()) + 8, &size, sizeof size);
}

void BM_SmallRequestWrite(benchmark::State& state) {
    auto* tcs = charCodeSet();
    for (auto _ : state) {
        cdrMemoryStream s;
        s.TCS_C(tcs);
        writeRequest(s);
        benchmark::DoNotOptimize(s.bufSize());
    }
}

void BM_SmallRequestRead(benchmark::State& state) {
    auto* tcs = charCodeSet();  // before the stream, which takes the ORB's native code sets
    cdrMemoryStream s;
    s.TCS_C(tcs);
    writeRequest(s);
    CORBA::OctetSeq key;
    CORBA::OctetSeq context;
    CORBA::Octet head[12];
    for (auto _ : state) {
        s.rewindInputPtr();
        s.get_octet_array(head, sizeof head);
        CORBA::ULong id;
        id <<= s;
        // Gathers the decoded fields so that the compiler cannot drop their reads: 7 + 3 + 0 + 20
        // + 8 + 1 + 12 + 42 + 4 + 101 = 198 per pass. CDR carries no field tags, so the reads must
        // keep writeRequest's order and types.
        CORBA::Long sum = static_cast<CORBA::Long>(id);
        sum += s.unmarshalOctet();
        s.skipInput(3);
        CORBA::Short disc;
        disc <<= s;
        sum += disc;
        // The length and octets that writeRequest puts separately have the layout of a
        // sequence<octet>, so one read takes both.
        key <<= s;
        sum += static_cast<CORBA::Long>(key.length());
        char* op = s.unmarshalString();
        sum += static_cast<CORBA::Long>(strlen(op));
        CORBA::string_free(op);
        CORBA::ULong n;
        n <<= s;
        for (; n > 0; --n) {
            CORBA::ULong ctx;
            ctx <<= s;
            sum += static_cast<CORBA::Long>(ctx);
            context <<= s;
            sum += static_cast<CORBA::Long>(context.length());
        }
        s.alignInput(omni::ALIGN_8);
        CORBA::Long arg;
        arg <<= s;
        sum += arg;
        char* text = s.unmarshalString();
        sum += static_cast<CORBA::Long>(strlen(text));
        CORBA::string_free(text);
        CORBA::Double d;
        d <<= s;
        sum += static_cast<CORBA::Long>(d);
        benchmark::DoNotOptimize(sum);
    }
}

// Each write workload runs twice, and the library adds the argument to the name: /0 and /1049600.
BENCHMARK(BM_Write<fillLongs>)->Name("omniORB/WriteLongs")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillDoubles>)->Name("omniORB/WriteDoubles")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillStrings>)->Name("omniORB/WriteShortStrings")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_Write<fillOctetSeq>)->Name("omniORB/WriteOctetSeq")->Arg(0)->Arg(kPresized);
BENCHMARK(BM_ReadLongs)->Name("omniORB/ReadLongs");
BENCHMARK(BM_ReadDoubles)->Name("omniORB/ReadDoubles");
BENCHMARK(BM_ReadStrings)->Name("omniORB/ReadShortStrings");
BENCHMARK(BM_ReadOctetSeq)->Name("omniORB/ReadOctetSeq");
BENCHMARK(BM_SmallRequestWrite)->Name("omniORB/SmallRequestWrite");
BENCHMARK(BM_SmallRequestRead)->Name("omniORB/SmallRequestRead");

}  // namespace
