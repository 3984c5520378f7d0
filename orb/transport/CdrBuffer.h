#pragma once
// The octets of a stream and the positions in them: the alignment origin, the position, the data
// end, the defined octets and the bounds the fast paths test, with the byte order. Every move of
// a position and every access to the octets goes through here, which keeps them consistent; the
// stream builds its members on it.
//
// Positions are kept from the origin (bufStart), so that aligning is a mask. Writes of
// primitives move neither the data end nor the defined mark: while pastEnd_ is false the data
// end is the larger of relEof_ and the position, and the defined octets reach the larger of
// room_ and the position, since only writes move the position past them (and write or zero
// every octet they pass). Every other move of the position goes through readTo, which settles
// both first; pastEnd_ is set while such a move has left the position past the data end.
//
// Invariants (checked by brokenInvariant):
// - base_ is the octet at the origin, null without a buffer; readEnd_ is the capacity from the
//   origin, room_ the buffer's defined mark from it, readRoom_ is relEof_ (all -1 without one);
// - writeRoom_ is readEnd_, or -1 while the position is past the data end or the order is
//   little-endian (so that every such write takes makeRoom);
// - pastEnd_ only while the position lies past relEof_; the position and the data end never lie
//   below the origin, the data end never beyond the defined octets, and neither beyond the
//   capacity. setPositions must keep this: its data end lies within the defined octets.

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "orb/transport/StreamStorage.h"

namespace zembra {

class CdrBuffer {
public:
    // What a caller does with the octets it reserves: writes every one of them, or leaves some
    // (padding, header fields patched later), which then read as zero in fresh space.
    enum class Fill { Written, Partly };

    CdrBuffer() noexcept {}
    CdrBuffer(const CdrBuffer&) = delete;
    CdrBuffer& operator=(const CdrBuffer&) = delete;

    // --- The buffer ---

    // A new buffer of `size` (> 0) octets, empty, big-endian, positions at 0. Nothing of an
    // earlier buffer needs settling: there is none (release left none, or it never had one).
    void allocate(int32_t size) {
        buffer_.allocate(size);
        chunkEnd_ = chunkOuterEof_ = -1;
        bufStart_ = 0;
        relPos_ = relEof_ = 0;
        pastEnd_ = false;
        littleEndian_ = false;
        rebase();
    }
    // No buffer any more; the positions stay, and every access fails.
    void release() {
        buffer_.release();
        rebase();
    }
    bool hasBuffer() const { return buffer_.data() != nullptr; }
    int64_t capacity() const { return buffer_.capacity(); }
    // The block from offset 0 (null without a buffer), and the whole capacity, for the socket.
    uint8_t* block() { return buffer_.data(); }
    const uint8_t* block() const { return buffer_.data(); }
    std::span<uint8_t> octets() { return {buffer_.data(), static_cast<size_t>(buffer_.capacity())}; }
    // The capacity grows to `to`, keeping the content (keep false: all octets read as zero again).
    void grow(int64_t to, bool keep) {
        settleDefined();
        buffer_.grow(to, keep);
        rebase();
    }
    // The n octets from offset `at` (origin 0) were received into the buffer: they count as
    // written, and the data end moves behind them.
    void arrived(int32_t at, int32_t n) {
        buffer_.defineForWrite(at, int64_t{at} + n);
        rebase();
        eofAt(at + n);
    }
    // Octets below `to` (at most the capacity) read as what they hold, or zero.
    void defineUpTo(int64_t to) {
        if (!buffer_.data()) return;
        settleDefined();
        buffer_.define(std::min(to, buffer_.capacity()));
        rebase();
    }

    // --- Positions ---

    int32_t bufStart() const { return bufStart_; }
    int32_t bufPos() const { return static_cast<int32_t>(bufStart_ + relPos_); }
    int32_t bufEof() const { return static_cast<int32_t>(bufStart_ + dataEnd()); }
    // From the origin.
    std::ptrdiff_t relPos() const { return relPos_; }
    std::ptrdiff_t dataEnd() const { return pastEnd_ ? relEof_ : std::max(relEof_, relPos_); }
    std::ptrdiff_t definedEnd() const { return pastEnd_ ? room_ : std::max(room_, relPos_); }
    int32_t available() const { return dataEnd() > relPos_ ? static_cast<int32_t>(dataEnd() - relPos_) : 0; }

    // A move of the position that writes nothing, from the origin: the data end stays.
    void readTo(std::ptrdiff_t rel) {
        if (relPos_ > relEof_ || rel > relEof_) settleFor(rel);
        relPos_ = rel;
    }
    // The same to an absolute position.
    void bufPos(int64_t at) { readTo(static_cast<std::ptrdiff_t>(at - bufStart_)); }
    // The same, refusing a position that is no 32-bit offset (overflow, 6).
    void moveTo(int64_t at) {
        if (at > INT32_MAX) raiseOverflow();
        bufPos(at);
    }
    // The position behind octets the caller has just written into room reserveAligned made.
    void passTo(std::ptrdiff_t rel) { relPos_ = rel; }
    // The data end, settled, from the origin; the position must not lie past it.
    void eofAt(std::ptrdiff_t rel) {
        relEof_ = rel;
        readRoom_ = base_ ? rel : -1;
    }
    // The origin, position and data end at once.
    void setPositions(int32_t start, int64_t pos, int64_t eof) {
        settleDefined();
        bufStart_ = start;
        relPos_ = static_cast<std::ptrdiff_t>(pos - start);
        relEof_ = static_cast<std::ptrdiff_t>(eof - start);
        pastEnd_ = relPos_ > relEof_;
        rebase();
    }

    // --- Byte order ---

    bool littleEndian() const { return littleEndian_; }
    void byteOrder(bool little) {
        littleEndian_ = little;
        pastEnd(pastEnd_);
    }

    // --- Alignment ---

    // The position moved to the next multiple of a from bufStart (as a 64-bit sum). The
    // remainder takes the sign of the distance: a position below the origin stays.
    int64_t alignedPos(int32_t a) const {
        std::ptrdiff_t d = relPos_;
        // The alignments in use are powers of two, which need no division.
        std::ptrdiff_t r = d <= 0 ? 0 : std::has_single_bit(static_cast<uint32_t>(a)) ? d & (a - 1) : d % a;
        return bufStart_ + relPos_ + (r > 0 ? a - r : 0);
    }
    // The same for the primitives' own alignments, all powers of two, relative to the origin:
    // positions never lie below it, so a mask aligns.
    template <std::ptrdiff_t A>
    static std::ptrdiff_t alignUp(std::ptrdiff_t rel) {
        static_assert(std::has_single_bit(static_cast<uint64_t>(A)));
        return (rel + A - 1) & -A;
    }

    // --- Reading ---

    // The n octets at the position, which must lie inside the buffer (else subscript error 9).
    const uint8_t* readable(int32_t n) {
        std::ptrdiff_t end = relPos_ + n;
        if (n < 0 || (end > room_ && !reach(end))) raiseSubscript();
        return base_ + relPos_;
    }
    template <class T>
    [[gnu::always_inline]] T readRaw() {
        // The end first: with the value's size a multiple of its alignment, the chain from one
        // position to the next is one add and one mask. A read past relEof_ takes no call (a
        // call that returns into a loop of reads would make the loop keep its floating-point
        // values in integer registers), and the position is stored in one place, which lets the
        // loop keep it in a register.
        constexpr auto A = static_cast<std::ptrdiff_t>(sizeof(T));
        std::ptrdiff_t end = (relPos_ + 2 * A - 1) & -A;
        T v;
        if (end > readRoom_) [[unlikely]] {
            if (chunkEnd_ >= 0) end = chunkedEnd(end, A);
            if (end > readRoom_) {
                if (end > readEnd_) failRead(bufStart_ + end - A);
                settleFor(end);
                std::memcpy(&v, base_ + end - A, sizeof(T));
                // Octets past the defined ones read as zero.
                if (end > room_) v = definedPart(v, room_ - (end - A));
            } else {
                std::memcpy(&v, base_ + end - A, sizeof(T));
            }
        } else {
            std::memcpy(&v, base_ + end - A, sizeof(T));
        }
        relPos_ = end;
        // A select rather than a branch: both orders are common on the wire.
        T swapped = byteSwapped(v);
        return swaps() ? swapped : v;
    }

    // --- Writing ---

    // Room for n (>= 0) octets at the position aligned to A: the data end and the defined mark
    // cover them. Returns their offset from the origin; the caller stores through at() and
    // moves the position behind them (passTo). Padding octets are not written (past the defined
    // ones, they are zeroed).
    template <std::ptrdiff_t A>
    [[gnu::always_inline]] std::ptrdiff_t reserveAligned(std::ptrdiff_t n, Fill fill) {
        std::ptrdiff_t at = alignUp<A>(relPos_);
        std::ptrdiff_t end = at + n;
        if (end > writeRoom_) [[unlikely]] {
            makeRoom(at, end, fill);
        } else if (end > room_) {
            std::ptrdiff_t defined = std::max(room_, relPos_);
            if (at > defined || fill == Fill::Partly) [[unlikely]]
                zeroBetween(defined, at, end, fill);
            definedAt(end);
        }
        // Past makeRoom there is a buffer.
        if (end > relEof_) relEof_ = readRoom_ = end;
        return at;
    }
    // The octet at `rel` from the origin, inside room that reserveAligned made.
    uint8_t* at(std::ptrdiff_t rel) { return base_ + rel; }
    // The fast path writes big-endian streams inside the capacity; writeRoom_ sends every other
    // write through makeRoom. Padding that lies past the defined octets is zeroed eight octets
    // at a time (the block has room for them past the capacity).
    template <class T>
    [[gnu::always_inline]] void writeRaw(T v) {
        constexpr auto A = static_cast<std::ptrdiff_t>(sizeof(T));
        std::ptrdiff_t end = (relPos_ + 2 * A - 1) & -A;
        T inOrder = kHostLittle ? byteSwapped(v) : v;
        // One test for both rare cases keeps the common one a straight line.
        if (end > writeRoom_ || (A > 1 && (relPos_ & (A - 1)) != 0)) [[unlikely]] {
            if (end > writeRoom_) {
                makeRoom(end - A, end, Fill::Written);
                inOrder = swaps() ? byteSwapped(v) : v;
            } else if (end - A > room_) {
                std::memset(base_ + std::max(relPos_, room_), 0, 8);
            }
        }
        storeAt(base_ + end - A, inOrder);
        relPos_ = end;
    }

    // --- Chunks of a value's state (reading) ---

    // A chunk of `length` octets (at most those available) opens at the position: the data end
    // becomes its end. A primitive read that begins at that end, or behind it, goes on in the
    // next chunk when a chunk length follows (a peer may split state where its buffer fills).
    void openChunk(int32_t length) {
        settleFor(relPos_ + length);
        chunkOuterEof_ = bufStart_ + dataEnd();
        eofAt(relPos_ + length);
        pastEnd(false);
        chunkEnd_ = bufStart_ + relEof_;
    }
    bool chunkOpen() const { return chunkEnd_ >= 0; }
    // The data end outside the chunk returns, and the position moves to the chunk's end (what
    // was left unread is passed over).
    void closeChunk() {
        const int64_t end = chunkEnd_, outer = chunkOuterEof_;
        chunkEnd_ = chunkOuterEof_ = -1;
        setPositions(bufStart_, end, outer);
    }

    // --- Failures ---

    [[noreturn]] static void raiseSubscript();
    [[noreturn]] static void raiseOverflow();

    // --- For tests: the first invariant that does not hold, or "" ---
    std::string brokenInvariant() const;

private:
    static constexpr bool kHostLittle = std::endian::native == std::endian::little;

    template <class T>
    static T byteSwapped(T v) {
        if constexpr (sizeof(T) == 1) return v;
        else if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(v));
        else if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(v));
        else return static_cast<T>(__builtin_bswap64(v));
    }
    // The stream order is not the host order.
    bool swaps() const { return littleEndian_ != kHostLittle; }

    // Before a move to rel: relEof_ and room_ settled, pastEnd_ set for rel.
    void settleFor(std::ptrdiff_t rel) {
        settleDefined();
        eofAt(dataEnd());
        pastEnd(rel > relEof_);
    }
    // room_ (and the buffer's mark) take in what writes have passed.
    void settleDefined() {
        std::ptrdiff_t defined = definedEnd();
        if (defined > room_ && base_) definedAt(defined);
    }
    void definedAt(std::ptrdiff_t rel) {
        room_ = rel;
        buffer_.markDefined(bufStart_ + int64_t{rel});
    }
    void pastEnd(bool past) {
        pastEnd_ = past;
        writeRoom_ = past || littleEndian_ ? -1 : readEnd_;
    }
    // base_, room_, writeRoom_ and readEnd_ follow the buffer and the origin.
    void rebase() {
        uint8_t* block = buffer_.data();
        base_ = block ? block + bufStart_ : nullptr;
        // Without a buffer every access takes the checked path, which fails.
        room_ = block ? static_cast<std::ptrdiff_t>(buffer_.defined() - bufStart_) : -1;
        readEnd_ = block ? static_cast<std::ptrdiff_t>(buffer_.capacity() - bufStart_) : -1;
        readRoom_ = block ? relEof_ : -1;
        pastEnd(pastEnd_);
    }

    // The value read with its octets from the n-th on (in memory order) as zero.
    template <class T>
    static T definedPart(T v, std::ptrdiff_t n) {
        if (n <= 0) return 0;
        if (n >= static_cast<std::ptrdiff_t>(sizeof(T))) return v;
        auto mask = static_cast<T>((uint64_t{1} << (8 * n)) - 1);
        return kHostLittle ? static_cast<T>(v & mask) : static_cast<T>(v & static_cast<T>(~(T(~T{0}) >> (8 * n))));
    }

    // Stores of two, four and eight octets go through types that cannot alias the positions,
    // the origin pointer or the byte order (a store through an octet pointer could alias them
    // all and make every later write reload them).
    using Octets2 [[gnu::aligned(1)]] = uint16_t;
    using Octets4 [[gnu::aligned(1)]] = uint32_t;
    // unsigned long long rather than uint64_t (unsigned long here): the positions are longs.
    using Octets8 [[gnu::aligned(1)]] = unsigned long long;
    template <class T>
    [[gnu::always_inline]] static void storeAt(uint8_t* p, T v) {
        if constexpr (sizeof(T) == 1) *p = v;
        else if constexpr (sizeof(T) == 2) ::new (static_cast<void*>(p)) Octets2(v);
        else if constexpr (sizeof(T) == 4) ::new (static_cast<void*>(p)) Octets4(v);
        else ::new (static_cast<void*>(p)) Octets8(v);
    }

    // A read of `a` octets ending at `end` that lies past the open chunk's end: when the next
    // chunk's length follows the chunk, the position moves behind it and the read's end follows.
    // Inline: a call on the read path, even one never taken, makes a loop of reads keep its
    // floating-point values in integer registers.
    [[gnu::always_inline]] std::ptrdiff_t chunkedEnd(std::ptrdiff_t end, std::ptrdiff_t a) {
        // Only while the data end is the chunk's (not that of an encapsulation inside it).
        while (end - a >= relEof_ && bufStart_ + relEof_ == chunkEnd_) {
            const std::ptrdiff_t lengthAt = alignUp<4>(relEof_);
            const auto outer = static_cast<std::ptrdiff_t>(chunkOuterEof_ - bufStart_);
            if (lengthAt + 4 > outer) break;
            uint32_t raw;
            std::memcpy(&raw, base_ + lengthAt, sizeof raw);
            const auto length = static_cast<int32_t>(swaps() ? byteSwapped(raw) : raw);
            // An end tag, a value tag or a length beyond the data: the chunked state ends here.
            if (length < 1 || length > 0x7FFFFEFF || lengthAt + 4 + length > outer) break;
            settleDefined();
            relPos_ = lengthAt + 4;
            eofAt(relPos_ + length);
            pastEnd(false);
            chunkEnd_ = bufStart_ + relEof_;
            end = (relPos_ + 2 * a - 1) & -a;
        }
        return end;
    }
    // A read at `at` passes the buffer: the position moves there (aligned) and the read fails.
    [[noreturn]] void failRead(int64_t at);
    // Octets up to the end `end` (from the origin) can be read: those not yet written read as
    // zero. False beyond the capacity.
    bool reach(std::ptrdiff_t end);
    // A write of the octets from `at` to `end` (from the origin) that the fast path does not
    // take: past the capacity (the buffer grows by the growth rule), with the position past the
    // data end, or in little-endian order.
    void makeRoom(std::ptrdiff_t at, std::ptrdiff_t end, Fill fill);
    // The padding from the defined octets to `at` is zeroed, and with Partly the octets from
    // `at` to `end` too.
    void zeroBetween(std::ptrdiff_t defined, std::ptrdiff_t at, std::ptrdiff_t end, Fill fill);

    StreamStorage buffer_;
    // relPos_, relEof_, base_ and the bounds, which the fast paths read, are of types that no
    // store of a primitive can alias.
    int32_t bufStart_ = 0;
    std::ptrdiff_t relPos_ = 0;
    std::ptrdiff_t relEof_ = 0;
    bool pastEnd_ = false;
    uint8_t* base_ = nullptr;         // the octet at bufStart_, null without a buffer
    std::ptrdiff_t readRoom_ = -1;    // relEof_, or -1 without a buffer
    std::ptrdiff_t room_ = -1;        // the defined octets from the origin, settled
    std::ptrdiff_t writeRoom_ = -1;   // readEnd_, or -1 where writes take makeRoom
    std::ptrdiff_t readEnd_ = -1;     // the capacity from the origin: reads past it fail
    bool littleEndian_ = false;
    // The open chunk's end and the data end outside it, absolute; -1 when no chunk is open.
    int64_t chunkEnd_ = -1;
    int64_t chunkOuterEof_ = -1;
};

}  // namespace zembra
