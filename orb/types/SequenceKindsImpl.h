#pragma once
// How the elements of each sequence class travel: SeqOps<Kind> reads one element into its slot
// and writes one, and for the kinds that can move a whole run at once (octets, chars and the
// fixed-size numbers) reads and writes the run in one stream call. Included by SequenceOfImpl.h.
//
// The fixed-size numbers are a run of octets in the stream's order once aligned: read, they are
// copied and swapped in place when that order is not the host's; written, they are copied in one
// go when it is the host's (otherwise each goes through the stream's fast path for its order). A
// run is read in one go only when all of it is there, so a short stream fails at the element an
// element-wise read fails at.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "orb/platform/AutomationObject.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/SequenceKinds.h"

namespace zembra {

namespace seqdetail {
[[noreturn]] void notYet();
}  // namespace seqdetail

// Element by element, with the kind's least wire size.
template <class Kind>
struct SeqOpsBase {
    using Elem = typename Kind::Elem;
    // Slots may be left uninitialised for one bulk read to fill.
    static constexpr bool kPlain = false;
    static constexpr bool kBulk = false;
    static int32_t leastWireSize(const cOrbStream& s) { return Kind::leastWireSize(s); }
    // Never called for kinds that are not bulk.
    static bool readsInOneGo(cOrbStream&, int32_t) { return false; }
    static bool writesInOneGo(const cOrbStream&) { return false; }
    static void readAll(cOrbStream&, std::span<Elem>) {}
    static void writeAll(cOrbStream&, std::span<const Elem>) {}
};

// Octet and char runs: one readOctets/readChars (which tests the remaining data before it
// copies) and one writeOctets/writeChars.
template <class Kind, void (cOrbStream::*Read)(std::span<uint8_t>, int32_t),
          void (cOrbStream::*Write)(std::span<const uint8_t>, int32_t)>
struct SeqOpsOctets : SeqOpsBase<Kind> {
    static constexpr bool kPlain = true;
    static constexpr bool kBulk = true;
    static bool readsInOneGo(cOrbStream&, int32_t) { return true; }
    static bool writesInOneGo(const cOrbStream&) { return true; }
    static void readAll(cOrbStream& s, std::span<uint8_t> run) { (s.*Read)(run, static_cast<int32_t>(run.size())); }
    static void writeAll(cOrbStream& s, std::span<const uint8_t> run) {
        (s.*Write)(run, static_cast<int32_t>(run.size()));
    }
};

// Fixed-size numbers held as the integer of the same size (Bits) or as a float.
template <class Kind, class Bits, auto ReadOne, auto WriteOne>
struct SeqOpsNumber : SeqOpsBase<Kind> {
    using Elem = typename Kind::Elem;
    static_assert(sizeof(Elem) == sizeof(Bits) && std::is_trivially_copyable_v<Elem>);
    static constexpr int32_t kSize = sizeof(Elem);
    static constexpr bool kPlain = true;
    static constexpr bool kBulk = true;
    static constexpr bool kHostLittle = std::endian::native == std::endian::little;

    // Aligns as the first element's read would; then the whole run must be there.
    static bool readsInOneGo(cOrbStream& s, int32_t count) {
        s.readAlign(kSize);
        return int64_t{count} * kSize <= s.Available();
    }
    static bool writesInOneGo(const cOrbStream& s) { return s.littleEndian() == kHostLittle; }
    static void readAll(cOrbStream& s, std::span<Elem> run) {
        s.readOctets(octetsOf(run), static_cast<int32_t>(run.size_bytes()));
        if (s.littleEndian() != kHostLittle) {
            for (Elem& e : run) e = std::bit_cast<Elem>(swapped(std::bit_cast<Bits>(e)));
        }
    }
    static void writeAll(cOrbStream& s, std::span<const Elem> run) {
        s.writeAlign(kSize);
        s.writeOctets(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(run.data()), run.size_bytes()),
                      static_cast<int32_t>(run.size_bytes()));
    }
    static void readInto(cOrbStream& s, Elem& slot) { slot = (s.*ReadOne)(); }
    static void writeOne(cOrbStream& s, Elem e) { (s.*WriteOne)(e); }

private:
    static std::span<uint8_t> octetsOf(std::span<Elem> run) {
        return {reinterpret_cast<uint8_t*>(run.data()), run.size_bytes()};
    }
    static Bits swapped(Bits v) {
        if constexpr (sizeof(Bits) == 2) return static_cast<Bits>(__builtin_bswap16(v));
        else if constexpr (sizeof(Bits) == 4) return static_cast<Bits>(__builtin_bswap32(v));
        else return static_cast<Bits>(__builtin_bswap64(v));
    }
};

template <class Kind>
struct SeqOps;

template <>
struct SeqOps<seqkind::String> : SeqOpsBase<seqkind::String> {
    static void readInto(cOrbStream& s, std::string& slot) { slot = s.readString(0); }
    static void writeOne(cOrbStream& s, const std::string& e) { s.writeString(e); }
};
template <>
struct SeqOps<seqkind::Wstring> : SeqOpsBase<seqkind::Wstring> {
    static void readInto(cOrbStream& s, std::string& slot) { slot = s.readWString(0); }
    static void writeOne(cOrbStream& s, const std::string& e) { s.writeWString(e); }
};
template <>
struct SeqOps<seqkind::Boolean> : SeqOpsBase<seqkind::Boolean> {
    static void readInto(cOrbStream& s, bool& slot) { slot = s.readBoolean(); }
    static void writeOne(cOrbStream& s, bool e) { s.writeBoolean(e); }
};
template <>
struct SeqOps<seqkind::Byte> : SeqOpsOctets<seqkind::Byte, &cOrbStream::readOctets, &cOrbStream::writeOctets> {};
template <>
struct SeqOps<seqkind::Char> : SeqOpsOctets<seqkind::Char, &cOrbStream::readChars, &cOrbStream::writeChars> {};
template <>
struct SeqOps<seqkind::Integer>
    : SeqOpsNumber<seqkind::Integer, uint16_t, &cOrbStream::readShort, &cOrbStream::writeShort> {};
template <>
struct SeqOps<seqkind::Wchar> : SeqOpsBase<seqkind::Wchar> {
    static void readInto(cOrbStream& s, int16_t& slot) { slot = s.readWchar(); }
    static void writeOne(cOrbStream& s, int16_t e) { s.writeWchar(e); }
};
// long travels with the unsigned-long operations, which encode exactly as long.
template <>
struct SeqOps<seqkind::Long> : SeqOpsNumber<seqkind::Long, uint32_t, &cOrbStream::readUlong, &cOrbStream::writeUlong> {
};
template <>
struct SeqOps<seqkind::Single>
    : SeqOpsNumber<seqkind::Single, uint32_t, &cOrbStream::readFloat, &cOrbStream::writeFloat> {};
template <>
struct SeqOps<seqkind::Double>
    : SeqOpsNumber<seqkind::Double, uint64_t, &cOrbStream::readDouble, &cOrbStream::writeDouble> {};
template <>
struct SeqOps<seqkind::Longlong> : SeqOpsBase<seqkind::Longlong> {
    static void readInto(cOrbStream& s, platform::Variant& slot) { slot = s.readLonglong(); }
    // The variant goes to the stream unchanged, which converts it by its own rules.
    static void writeOne(cOrbStream& s, const platform::Variant& e) { s.writeLonglong(e); }
};
template <>
struct SeqOps<seqkind::Longdouble> : SeqOpsBase<seqkind::Longdouble> {
    static void readInto(cOrbStream& s, Elem& slot) { slot = s.readLongdouble(); }
    // An empty slot fails in the stream with error 91.
    static void writeOne(cOrbStream& s, const Elem& e) { s.writeLongdouble(e); }
};
template <>
struct SeqOps<seqkind::Any> : SeqOpsBase<seqkind::Any> {
    static void readInto(cOrbStream& s, Elem& slot) { slot = s.readAny(); }
    static void writeOne(cOrbStream& s, const Elem& e) { s.writeAny(e); }
};
// Wide-string values come with the value boxes.
template <>
struct SeqOps<seqkind::WStringValue> : SeqOpsBase<seqkind::WStringValue> {
    static void readInto(cOrbStream&, Elem&) { seqdetail::notYet(); }
    static void writeOne(cOrbStream&, const Elem&) { seqdetail::notYet(); }
};

// Member records: each read makes a new record in its slot first, so a record that fails stays
// there as far as it was read; an empty slot fails to write with error 91.
template <class Kind>
struct SeqOpsRecord : SeqOpsBase<Kind> {
    using Elem = typename Kind::Elem;
    static void readInto(cOrbStream& s, Elem& slot) {
        slot = std::make_shared<typename Elem::element_type>();
        slot->initByRead(s);
    }
    static void writeOne(cOrbStream& s, const Elem& e) { platform::deref(e).writeMe(s); }
};
template <>
struct SeqOps<seqkind::StructMember> : SeqOpsRecord<seqkind::StructMember> {};
template <>
struct SeqOps<seqkind::UnionMember> : SeqOpsRecord<seqkind::UnionMember> {};
template <>
struct SeqOps<seqkind::ValueMember> : SeqOpsRecord<seqkind::ValueMember> {};

}  // namespace zembra
