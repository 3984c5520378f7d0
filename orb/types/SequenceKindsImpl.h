#pragma once
// How the elements of each sequence class travel: SeqOps<Kind> reads one element into its slot
// and writes one, and for the kinds that can move a whole run at once (octets, chars and the
// fixed-size numbers) reads and writes the run with one or a few stream calls; takeFromAny and
// putIntoAny move one element out of and into the Any at its current position. Included by
// SequenceOfImpl.h.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "orb/platform/AutomationObject.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "orb/types/SequenceKinds.h"
#include "orb/types/TCKind.h"
#include "orb/types/cCBWStringValue.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {

inline int32_t seqkind::Wchar::leastWireSize(const cOrbStream& s) {
    return s.getGIOPVersion() >= cOrbStream::kGIOP_1_2 ? 1 : 2;
}

// An element in an Any through the typed member of its kind, at the Any's current position.
template <auto Get, auto Insert>
struct SeqAnyTyped {
    template <class Elem>
    static void takeFromAny(cOrbAny& any, Elem& slot) { slot = (any.*Get)(); }
    template <class Elem>
    static void putIntoAny(cOrbAny& any, const Elem& e) { (any.*Insert)(e); }
};

// Whether a kind moves its elements as one run: never; always; or written always and read where the
// stream holds the whole run.
enum class SeqRun { Never, WhenPossible, Always };

// Element by element, with the kind's least wire size.
template <class Kind>
struct SeqOpsBase {
    using Elem = typename Kind::Elem;
    // Slots may be left uninitialised for one bulk read to fill.
    static constexpr bool kPlain = false;
    static constexpr SeqRun kRun = SeqRun::Never;
    static int32_t leastWireSize(const cOrbStream& s) { return Kind::leastWireSize(s); }
    // Never called for kinds that move no runs.
    static bool readsInOneGo(cOrbStream&, int32_t) { return false; }
    static void readAll(cOrbStream&, std::span<Elem>) {}
    static void writeAll(cOrbStream&, std::span<const Elem>) {}
};

// Octet and char runs: one readOctets/readChars (which tests the remaining data before it
// copies) and one writeOctets/writeChars.
template <class Kind, void (cOrbStream::*Read)(std::span<uint8_t>, int32_t),
          void (cOrbStream::*Write)(std::span<const uint8_t>, int32_t)>
struct SeqOpsOctets : SeqOpsBase<Kind> {
    static constexpr bool kPlain = true;
    static constexpr SeqRun kRun = SeqRun::Always;
    static bool readsInOneGo(cOrbStream&, int32_t) { return true; }
    static void readAll(cOrbStream& s, std::span<uint8_t> run) { (s.*Read)(run, static_cast<int32_t>(run.size())); }
    static void writeAll(cOrbStream& s, std::span<const uint8_t> run) {
        (s.*Write)(run, static_cast<int32_t>(run.size()));
    }
};

namespace seqdetail {

// Copies count elements of sizeof(Bits) octets from `in` to `out` (which may be `in`), each with
// its octets in the opposite order. Sixteen octets at a time in vector registers: a swap in three
// steps (octets within 16 bits, 16 bits within 32, 32 within 64) that needs no byte shuffle.
template <class Bits>
void swapRun(uint8_t* out, const uint8_t* in, size_t count) {
    using Lanes [[gnu::vector_size(16)]] = Bits;
    constexpr size_t kPerLanes = sizeof(Lanes) / sizeof(Bits);
    auto swapped = [](auto v) {
        using V = decltype(v);
        const V m8 = V{} + static_cast<Bits>(0x00FF00FF00FF00FFull);
        v = static_cast<V>(((v & m8) << 8) | ((v >> 8) & m8));
        if constexpr (sizeof(Bits) >= 4) {
            const V m16 = V{} + static_cast<Bits>(0x0000FFFF0000FFFFull);
            v = ((v & m16) << 16) | ((v >> 16) & m16);
        }
        if constexpr (sizeof(Bits) == 8) v = (v << 32) | (v >> 32);
        return v;
    };
    size_t i = 0;
    for (; i + kPerLanes <= count; i += kPerLanes) {
        Lanes v;
        std::memcpy(&v, in + i * sizeof(Bits), sizeof v);
        v = swapped(v);
        std::memcpy(out + i * sizeof(Bits), &v, sizeof v);
    }
    for (; i < count; ++i) {
        Bits v;
        std::memcpy(&v, in + i * sizeof(Bits), sizeof v);
        v = swapped(v);
        std::memcpy(out + i * sizeof(Bits), &v, sizeof v);
    }
}

}  // namespace seqdetail

// Fixed-size numbers held as the unsigned integer of their size (Bits) or as a float. Once
// aligned they are a run of octets in the stream's order: read, they are copied in one go and
// swapped in place when that order is not the host's; written, they are copied in one go, or
// swapped through a small buffer on the stack (it stays in the first-level cache) and written in
// its pieces.
template <class Kind, class Bits, auto ReadOne>
struct SeqOpsNumber : SeqOpsBase<Kind> {
    using Elem = typename Kind::Elem;
    static_assert(sizeof(Elem) == sizeof(Bits) && std::is_trivially_copyable_v<Elem>);
    static constexpr int32_t kSize = sizeof(Elem);
    static constexpr bool kPlain = true;
    static constexpr SeqRun kRun = SeqRun::WhenPossible;
    static constexpr bool kHostLittle = std::endian::native == std::endian::little;

    // Aligns as the first element's read would; then the whole run must be there.
    static bool readsInOneGo(cOrbStream& s, int32_t count) {
        s.readAlign(kSize);
        return int64_t{count} * kSize <= s.Available();
    }
    static void readAll(cOrbStream& s, std::span<Elem> run) {
        auto* octets = reinterpret_cast<uint8_t*>(run.data());
        s.readOctets({octets, run.size_bytes()}, static_cast<int32_t>(run.size_bytes()));
        if (s.littleEndian() != kHostLittle) seqdetail::swapRun<Bits>(octets, octets, run.size());
    }
    static void writeAll(cOrbStream& s, std::span<const Elem> run) {
        s.writeAlign(kSize);
        const auto* octets = reinterpret_cast<const uint8_t*>(run.data());
        const size_t total = run.size_bytes();
        if (s.littleEndian() == kHostLittle) {
            s.writeOctets({octets, total}, static_cast<int32_t>(total));
            return;
        }
        std::array<uint8_t, 4096> staged;
        for (size_t at = 0; at < total; at += staged.size()) {
            const size_t n = std::min(staged.size(), total - at);
            seqdetail::swapRun<Bits>(staged.data(), octets + at, n / kSize);
            s.writeOctets({staged.data(), n}, static_cast<int32_t>(n));
        }
    }
    // When the run is not all there: as the element-wise read, which fails where it runs out.
    static void readInto(cOrbStream& s, Elem& slot) { slot = (s.*ReadOne)(); }
};

template <class Kind>
struct SeqOps;

template <>
struct SeqOps<seqkind::String> : SeqOpsBase<seqkind::String>,
                                  SeqAnyTyped<&cOrbAny::getString, &cOrbAny::insertString> {
    static void readInto(cOrbStream& s, std::string& slot) { slot = s.readString(0); }
    static void writeOne(cOrbStream& s, const std::string& e) { s.writeString(e); }
};
template <>
struct SeqOps<seqkind::Wstring> : SeqOpsBase<seqkind::Wstring>,
                                   SeqAnyTyped<&cOrbAny::getWstring, &cOrbAny::insertWstring> {
    static void readInto(cOrbStream& s, std::string& slot) { slot = s.readWString(0); }
    static void writeOne(cOrbStream& s, const std::string& e) { s.writeWString(e); }
};
template <>
struct SeqOps<seqkind::Boolean> : SeqOpsBase<seqkind::Boolean>,
                                   SeqAnyTyped<&cOrbAny::getBoolean, &cOrbAny::insertBoolean> {
    static void readInto(cOrbStream& s, bool& slot) { slot = s.readBoolean(); }
    static void writeOne(cOrbStream& s, bool e) { s.writeBoolean(e); }
};
template <>
struct SeqOps<seqkind::Byte> : SeqOpsOctets<seqkind::Byte, &cOrbStream::readOctets, &cOrbStream::writeOctets>,
                                SeqAnyTyped<&cOrbAny::getOctet, &cOrbAny::insertOctet> {};
template <>
struct SeqOps<seqkind::Char> : SeqOpsOctets<seqkind::Char, &cOrbStream::readChars, &cOrbStream::writeChars>,
                                SeqAnyTyped<&cOrbAny::getChar, &cOrbAny::insertChar> {};
template <>
struct SeqOps<seqkind::Integer>
    : SeqOpsNumber<seqkind::Integer, uint16_t, &cOrbStream::readShort>,
      SeqAnyTyped<&cOrbAny::getShort, &cOrbAny::insertShort> {};
template <>
struct SeqOps<seqkind::Wchar> : SeqOpsBase<seqkind::Wchar>,
                                 SeqAnyTyped<&cOrbAny::getWchar, &cOrbAny::insertWchar> {
    static void readInto(cOrbStream& s, int16_t& slot) { slot = s.readWchar(); }
    static void writeOne(cOrbStream& s, int16_t e) { s.writeWchar(e); }
};
// long travels with the unsigned-long operations, which encode exactly as long. In an Any its
// elements are long in a sequence (or array) of long, unsigned long otherwise.
template <>
struct SeqOps<seqkind::Long> : SeqOpsNumber<seqkind::Long, uint32_t, &cOrbStream::readUlong> {
    static bool holdsLongs(const cOrbAny& any) {
        const auto type = any.getOrigType();
        if (!type || (type->kind() != tk_sequence && type->kind() != tk_array)) return false;
        const auto content = type->contentType();
        return content && content->getOrigType()->kind() == tk_long;
    }
    static void takeFromAny(cOrbAny& any, int32_t& slot) { slot = holdsLongs(any) ? any.getLong() : any.getUlong(); }
    static void putIntoAny(cOrbAny& any, int32_t e) {
        if (holdsLongs(any)) any.insertLong(e);
        else any.insertUlong(e);
    }
};
template <>
struct SeqOps<seqkind::Single>
    : SeqOpsNumber<seqkind::Single, uint32_t, &cOrbStream::readFloat>,
      SeqAnyTyped<&cOrbAny::getFloat, &cOrbAny::insertFloat> {};
template <>
struct SeqOps<seqkind::Double>
    : SeqOpsNumber<seqkind::Double, uint64_t, &cOrbStream::readDouble>,
      SeqAnyTyped<&cOrbAny::getDouble, &cOrbAny::insertDouble> {};
template <>
struct SeqOps<seqkind::Longlong> : SeqOpsBase<seqkind::Longlong>,
                                    SeqAnyTyped<&cOrbAny::getLonglong, &cOrbAny::insertLonglong> {
    static void readInto(cOrbStream& s, platform::Variant& slot) { slot = s.readLonglong(); }
    // The variant goes to the stream unchanged, which converts it by its own rules.
    static void writeOne(cOrbStream& s, const platform::Variant& e) { s.writeLonglong(e); }
};
template <>
struct SeqOps<seqkind::Longdouble> : SeqOpsBase<seqkind::Longdouble>,
                                      SeqAnyTyped<&cOrbAny::getLongdouble, &cOrbAny::insertLongdouble> {
    static void readInto(cOrbStream& s, Elem& slot) { slot = s.readLongdouble(); }
    // An empty slot fails in the stream with error 91.
    static void writeOne(cOrbStream& s, const Elem& e) { s.writeLongdouble(e); }
};
template <>
struct SeqOps<seqkind::Any> : SeqOpsBase<seqkind::Any>, SeqAnyTyped<&cOrbAny::getAny, &cOrbAny::insertAny> {
    static void readInto(cOrbStream& s, Elem& slot) { slot = s.readAny(); }
    static void writeOne(cOrbStream& s, const Elem& e) { s.writeAny(e); }
};
// Wide-string values: each element a value of its own, nested or null. A read hands the stream a
// new empty box, which it fills or replaces (an earlier value for an indirection, a factory's value
// for another id, nothing for the null value); no value leaves the slot empty, a value of another
// class is a type mismatch (error 13). An empty slot is written as the null value.
template <>
struct SeqOps<seqkind::WStringValue> : SeqOpsBase<seqkind::WStringValue> {
    static void readInto(cOrbStream& s, Elem& slot) {
        slot = platform::convertedTo<cCBWStringValue>(s.readValue(std::make_shared<cCBWStringValue>()));
    }
    static void writeOne(cOrbStream& s, const Elem& e) { s.writeValue(e); }
    static void takeFromAny(cOrbAny& any, Elem& slot) { slot = platform::convertedTo<cCBWStringValue>(any.getVal()); }
    static void putIntoAny(cOrbAny& any, const Elem& e) { any.insertVal(e); }
};

// Member records: each read makes a new record in its slot first, so a record that fails stays
// there as far as it was read; an empty slot fails to write or insert with error 91.
template <class Kind>
struct SeqOpsRecord : SeqOpsBase<Kind> {
    using Elem = typename Kind::Elem;
    static void readInto(cOrbStream& s, Elem& slot) {
        slot = std::make_shared<typename Elem::element_type>();
        slot->initByRead(s);
    }
    static void writeOne(cOrbStream& s, const Elem& e) { platform::deref(e).writeMe(s); }
    // In an Any each record is the struct Any of the current component, taken or stored from its
    // first field on (a record stored before leaves it past its last).
    static void takeFromAny(cOrbAny& any, Elem& slot) {
        slot = std::make_shared<typename Elem::element_type>();
        slot->initByAny(fromFirstField(any));
    }
    static void putIntoAny(cOrbAny& any, const Elem& e) { platform::deref(e).insertIntoAny(fromFirstField(any)); }
    static std::shared_ptr<cOrbAny> fromFirstField(cOrbAny& any) {
        auto record = any.currentComponent();
        record->rewind();
        return record;
    }
};
template <>
struct SeqOps<seqkind::StructMember> : SeqOpsRecord<seqkind::StructMember> {};
template <>
struct SeqOps<seqkind::UnionMember> : SeqOpsRecord<seqkind::UnionMember> {};
template <>
struct SeqOps<seqkind::ValueMember> : SeqOpsRecord<seqkind::ValueMember> {};

}  // namespace zembra
