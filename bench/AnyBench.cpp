// An Any of a small struct and an Any of a 1000-element sequence of structs, written and read
// back (TypeCode and value), by us and by omniORB (its Types.idl stubs) in one run; and the
// sequence read back with every element's first member taken out of it.

#include <benchmark/benchmark.h>

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>
#include <omniORB4/codeSets.h>

#include <memory>
#include <string>

#include "Types.hh"
#include "bench/OmniCodeSet.h"
#include "orb/core/cOrbImpl.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"

namespace {

using namespace zembra;
using zembra::bench::charCodeSet;

// Shared by both sides, so each encodes the same sequence. Our Visit loop runs to this constant
// and not to a count taken from the Any, so the Any it visits must hold at least this many
// elements.
constexpr int32_t kElements = 1000;

// --- Ours ---

struct Ours {
    // Member initializers run before the constructor's body, so the ORB exists when the body asks
    // it for TypeCodes.
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    std::shared_ptr<cOrbTypeCode> point;
    std::shared_ptr<cOrbTypeCode> points;

    Ours() {
        auto members = std::make_shared<cCBStructMemberSeq>();
        members->Length(3);
        const char* names[] = {"x", "y", "label"};
        for (int32_t i = 0; i < 3; ++i) {
            auto m = std::make_shared<cCBStructMember>();
            m->name(names[i]);
            // Items 0 and 1 (x, y) become longs, item 2 (label) a string; a bound of 0 means
            // unbounded in CORBA.
            m->p_type(i < 2 ? orb->createPrimitiveTc(tk_long) : orb->createStringTc(0));
            members->Item(i, m);
        }
        point = orb->createStructTc("IDL:TypesDemo/Point:1.0", "Point", members);
        points = orb->createAliasTc("IDL:TypesDemo/PointSeq:1.0", "PointSeq", orb->createSequenceTc(0, point));
    }
    std::shared_ptr<cOrbStream> stream() {
        auto s = std::make_shared<cOrbStream>();
        s->initStream(orb, cOrbStream::kGIOP_1_2, 64 * 1024);
        return s;
    }
    // CDR carries no member names or tags, so the writes must keep the order and types of the
    // TypeCode's members. For i = 5 this gives 5, -5, "point".
    static void writePoint(cOrbStream& s, int32_t i) {
        s.writeLong(i);
        s.writeLong(-i);
        s.writeString("point");
    }
    // Gets its value by encoding: the octets go into a scratch stream, which the Any then reads
    // back as tc describes. With point the count must be 1, as nothing in the octets tells how
    // many structs follow.
    std::shared_ptr<cOrbAny> anyOf(const std::shared_ptr<cOrbTypeCode>& tc, int32_t count) {
        auto s = stream();
        // Compares pointers, not structure: a sequence starts with its element count in CDR, a
        // lone struct does not. The alias around the sequence adds no octets.
        if (tc == points) s->writeUlong(count);
        for (int32_t i = 0; i < count; ++i) writePoint(*s, i);
        s->setPos(0);
        auto any = std::make_shared<cOrbAny>();
        any->initByReadValue(tc, *s);
        return any;
    }
};

Ours& ours() {
    static Ours o;
    return o;
}

// Each round trip hands the Any read back to visit.
template <class Visit>
void oursRoundTrip(benchmark::State& state, const std::shared_ptr<cOrbAny>& any, Visit&& visit) {
    for (auto _ : state) {
        // A new stream for each pass, so its setup is timed here as it is in the omniORB loop.
        auto s = ours().stream();
        s->writeAny(any);
        // Writing left the position at the end; reading has to start at the first octet.
        s->setPos(0);
        visit(s->readAny());
    }
}
void oursRoundTrip(benchmark::State& state, const std::shared_ptr<cOrbAny>& any) {
    oursRoundTrip(state, any, [](const std::shared_ptr<cOrbAny>& back) { benchmark::DoNotOptimize(back); });
}

void BM_OursAnyStructSeq1000Visit(benchmark::State& state) {
    oursRoundTrip(state, ours().anyOf(ours().points, kElements), [](const std::shared_ptr<cOrbAny>& back) {
        int64_t sum = 0;
        for (int32_t i = 0; i < kElements; ++i) {
            // Position i selects element i, and getLong then takes its first member, x. The sum is
            // 0 + 1 + ... + 999 = 499500.
            back->setPos(i);
            sum += back->getLong();
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_OursAnySmallStruct(benchmark::State& state) { oursRoundTrip(state, ours().anyOf(ours().point, 1)); }
void BM_OursAnyStructSeq1000(benchmark::State& state) { oursRoundTrip(state, ours().anyOf(ours().points, kElements)); }

// --- omniORB ---


TypesDemo::Point omniPoint(CORBA::Long i) {
    TypesDemo::Point p;
    p.x = i;
    p.y = -i;
    // Assigning a const char* copies the text, so each point owns its label.
    p.label = "point";
    return p;
}

// Each round trip hands the Any read back to visit.
template <class Visit>
void omniRoundTrip(benchmark::State& state, const CORBA::Any& any, Visit&& visit) {
    auto* tcs = charCodeSet();
    for (auto _ : state) {
        cdrMemoryStream s(64 * 1024);
        // No connection has negotiated a code set for this memory stream, so it is given one
        // before the strings are marshalled.
        s.TCS_C(tcs);
        any >>= s;
        CORBA::Any back;
        // No rewind is needed: cdrMemoryStream keeps separate read and write positions.
        back <<= s;
        visit(back);
    }
}
void omniRoundTrip(benchmark::State& state, const CORBA::Any& any) {
    omniRoundTrip(state, any, [](const CORBA::Any& back) { benchmark::DoNotOptimize(back.type()); });
}

CORBA::Any omniPoints() {
    charCodeSet();
    TypesDemo::PointSeq seq;
    seq.length(kElements);
    for (CORBA::ULong i = 0; i < seq.length(); ++i) seq[i] = omniPoint(static_cast<CORBA::Long>(i));
    CORBA::Any any;
    // Insertion by reference copies the sequence, so the Any outlives the local seq.
    any <<= seq;
    return any;
}

void BM_OmniAnySmallStruct(benchmark::State& state) {
    charCodeSet();
    CORBA::Any any;
    any <<= omniPoint(1);
    omniRoundTrip(state, any);
}
void BM_OmniAnyStructSeq1000(benchmark::State& state) { omniRoundTrip(state, omniPoints()); }
void BM_OmniAnyStructSeq1000Visit(benchmark::State& state) {
    omniRoundTrip(state, omniPoints(), [](const CORBA::Any& back) {
        const TypesDemo::PointSeq* got = nullptr;
        // The Any keeps ownership of what got points to: it must not be deleted, and is valid only
        // while back lives.
        back >>= got;
        int64_t sum = 0;
        for (CORBA::ULong i = 0; i < got->length(); ++i) sum += (*got)[i].x;
        benchmark::DoNotOptimize(sum);
    });
}

// Registered in pairs, so that the two results for a workload stand next to each other in the
// report.
BENCHMARK(BM_OursAnySmallStruct);
BENCHMARK(BM_OmniAnySmallStruct);
BENCHMARK(BM_OursAnyStructSeq1000);
BENCHMARK(BM_OmniAnyStructSeq1000);
BENCHMARK(BM_OursAnyStructSeq1000Visit);
BENCHMARK(BM_OmniAnyStructSeq1000Visit);

}  // namespace
