#pragma once
// The CDR buffer of the library: a whole GIOP message (12-octet header, body from offset 12) or a
// stand-alone buffer (an encapsulation, the octets of a stringified IOR). One position serves
// reading and writing; positions are absolute offsets, alignment counts from the start of the
// innermost open encapsulation. The foundation reads and writes it as a CdrReader and CdrWriter.
//
// Sources by concern: cOrbStream.cpp (buffer, positions, encapsulations, octets),
// cOrbStreamPrimitives.cpp (primitive and string types), cOrbStreamFraming.cpp (GIOP messages,
// fragments, IOR text, the hex dump), cOrbStreamObjects.cpp (object references and abstract
// interfaces, through the ORB), cOrbStreamTypes.cpp (TypeCodes, Any and values, which the type
// system reads and writes).

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orb/foundation/CdrReader.h"
#include "orb/foundation/CdrWriter.h"
#include "orb/foundation/Handler.h"
#include "orb/platform/AutomationObject.h"
#include "orb/platform/Collection.h"
#include "orb/platform/Deadline.h"
#include "orb/platform/Variant.h"
#include "orb/transport/IndirectionTable.h"
#include "orb/transport/StreamOrb.h"
#include "orb/transport/StreamStorage.h"

namespace zembra {

class cOrbSocket;
class cOrbObject;
class cOrbTypeCode;
class cOrbAny;
class cOrbValueBase;
class cOrbAbstractBase;
class cOrblongdouble;
class StreamTypes;

class cOrbStream final : public platform::AutomationObject, public CdrReader, public CdrWriter {
public:
    // GIOP version words, major * 256 + minor.
    static constexpr int16_t kGIOP_1_0 = 256;
    static constexpr int16_t kGIOP_1_1 = 257;
    static constexpr int16_t kGIOP_1_2 = 258;
    // A char transmission code set of UTF-8 carries narrow strings unconverted.
    static constexpr int32_t kTcsUtf8 = 0x05010001;
    // The largest message body received, also when joined from fragments (MARSHAL minor 1 beyond).
    static constexpr int32_t kMaxMessageSize = 64 * 1024 * 1024;

    // Provided, so that making a stream does not zero the whole object before the fields get
    // their empty values.
    cOrbStream() noexcept {}

    std::string_view className() const override { return "cOrbStream"; }

    // --- Members in type-library order ---

    void initStream(std::shared_ptr<StreamOrb> Orb, int16_t GIOPVersion, int32_t lSize = 1024, int32_t TCS_C = 0,
                    int32_t TCS_W = 0);
    bool isInitialized() const { return oOrb_ != nullptr; }
    void destroy();
    int32_t getTCSC() const { return lTCSC_; }
    int32_t getTCSW() const { return lTCSW_; }
    void sendGIOPToReadAgain();
    void writeGIOPHead();
    void sendGIOPToSocket(uint8_t msgType, const std::shared_ptr<cOrbSocket>& oSock);
    void sendToIOR(std::string& sIOR);
    void recvFromIOR(const std::string& sIOR);
    int16_t recvGIOPFromSocket(const std::shared_ptr<cOrbSocket>& oSock);
    // The event loop's receive: takes what has arrived of a message without waiting. Its type
    // once it is whole; kMessageNotWhole while octets are missing (the stream keeps what came,
    // and the next call goes on from there, until the socket's RecvDeadline has passed since its
    // first octets: then it fails as timed out); kNothingArrived when no message was under way
    // and nothing came (the stream is not changed); 2005 when the peer ended the connection
    // before a message. Outside the type library.
    int16_t recvGIOPArrived(const std::shared_ptr<cOrbSocket>& oSock);
    bool isComplete() const;
    bool addFragment(const std::shared_ptr<cOrbStream>& oIn);
    int16_t getGIOPVersion() const { return iGIOPVersion_; }
    bool littleEndian() const { return littleEndian_; }
    int32_t getPos() const { return bufPos(); }
    void setPos(int32_t newBufPos);
    int32_t Available() const { return dataEnd() > relPos_ ? static_cast<int32_t>(dataEnd() - relPos_) : 0; }
    void readSkip(int32_t skiplen);
    void readEncapOpen(int32_t seqLen);
    void readEncapClose();
    uint8_t readOctet() override;
    void readOctets(std::span<uint8_t> seqArr, int32_t seqLen);
    int32_t readSeqOctet(std::vector<uint8_t>& seqArr);
    std::shared_ptr<cOrbAny> readAny();
    bool readBoolean() override;
    uint8_t readChar() override;
    void readChars(std::span<uint8_t> seqArr, int32_t seqLen);
    int16_t readWchar() override;
    int16_t readShort() override;
    int16_t readUshort() override;
    int32_t readLong() override;
    int32_t readUlong() override;
    platform::Variant readLonglong() override;
    platform::Variant readUlonglong() override;
    float readFloat() override;
    double readDouble() override;
    std::shared_ptr<cOrblongdouble> readLongdouble();
    std::string readString(int32_t maxLen = 0) override;
    std::string readWString(int32_t maxLen = 0) override;
    std::shared_ptr<cOrbObject> readObject();
    std::shared_ptr<cOrbValueBase> readValue(const std::shared_ptr<cOrbValueBase>& oValueBase);
    std::shared_ptr<cOrbAbstractBase> readAbstract(const std::shared_ptr<cOrbValueBase>& oValueBase);
    std::shared_ptr<cOrbTypeCode> readTypeCode();
    void readAlign(int32_t algnVal);
    void writeAlign(int32_t algnVal);
    void writeEnsure(int32_t minSize);
    void writeSkip(int32_t skiplen);
    void writeEncapOpen(bool newLittleEndian);
    void writeEncapClose();
    void writeOctet(uint8_t wVal) override;
    void writeOctets(std::span<const uint8_t> seqArr, int32_t seqLen);
    void writeSeqOctet(std::span<const uint8_t> seqArr, int32_t seqLen);
    void writeAny(const std::shared_ptr<cOrbAny>& wVal);
    void writeBoolean(bool wVal) override;
    void writeChar(uint8_t wVal) override;
    void writeChars(std::span<const uint8_t> seqArr, int32_t seqLen);
    void writeWchar(int16_t wVal) override;
    void writeShort(int16_t wVal) override;
    void writeUshort(int16_t wVal) override;
    void writeLong(int32_t wVal) override;
    void writeUlong(int32_t wVal) override;
    void writeLonglong(const platform::Variant& wVal) override;
    void writeUlonglong(const platform::Variant& wVal) override;
    void writeFloat(float wVal) override;
    void writeDouble(double wVal) override;
    void writeLongdouble(const std::shared_ptr<cOrblongdouble>& wVal);
    void writeString(const std::string& wVal) override;
    platform::Variant writeWString(const std::string& wVal) override;
    void writeObject(const std::shared_ptr<cOrbObject>& Obj);
    void writeValue(const std::shared_ptr<cOrbValueBase>& oValueBase);
    void writeAbstract(const std::shared_ptr<cOrbAbstractBase>& oAbstract);
    void writeTypeCode(const std::shared_ptr<cOrbTypeCode>& wVal);
    void writeStream(const std::shared_ptr<cOrbStream>& oIn, int32_t seqLen);
    void dumpBuffer(const std::string& FileName);

    // --- For the type system, which reads and writes TypeCodes and values through the stream ---

    // The indirection tables: null until first use; the stream's destroy and
    // sendGIOPToReadAgain drop them.
    std::unique_ptr<TypeCodeTable>& typeCodeTable() { return typeCodeTable_; }
    std::unique_ptr<ValueTable>& valueTable() { return valueTable_; }
    std::unique_ptr<RepIdTable>& repIdTable() { return repIdTable_; }
    // How deep the type system is inside nested TypeCodes and values on this stream, and how many
    // components the current top-level read has made (those that take no octets apart).
    struct TypeReadState {
        int32_t depth = 0;
        int64_t components = 0;
        int64_t freeComponents = 0;
    };
    TypeReadState& typeState() { return typeState_; }

private:
    // The ORB's type system (object not set, 91, without an ORB).
    StreamTypes& types();

    // One open encapsulation.
    struct EncapFrame {
        int32_t lStart = 0;  // the saved bufStart
        int32_t lEof = 0;    // the saved bufEof
        int32_t lPos = 0;    // reading: just behind the encapsulation; writing: just behind its length
        bool bLittleEndian = false;
    };
    enum class WideForm { Counted, Sized };  // GIOP 1.0/1.1 form, GIOP 1.2 form

    // --- Byte order ---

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

    // --- Positions ---
    //
    // bufPos and bufEof are kept from the origin bufStart_, so that aligning is a mask. Writes of
    // primitives move neither the data end nor the defined mark: while pastEnd_ is false the data
    // end is the larger of relEof_ and the position, and the defined octets reach the larger of
    // room_ and the position, since only writes move the position past them (and write or zero
    // every octet they pass). Every other move of the position goes through readTo, which
    // settles both first; pastEnd_ is set while such a move has left the position past the data
    // end.

    std::ptrdiff_t dataEnd() const { return pastEnd_ ? relEof_ : std::max(relEof_, relPos_); }
    std::ptrdiff_t definedEnd() const { return pastEnd_ ? room_ : std::max(room_, relPos_); }
    int32_t bufPos() const { return static_cast<int32_t>(bufStart_ + relPos_); }
    int32_t bufEof() const { return static_cast<int32_t>(bufStart_ + dataEnd()); }
    // A move of the position that writes nothing, from the origin: the data end stays.
    void readTo(std::ptrdiff_t rel) {
        if (relPos_ > relEof_ || rel > relEof_) settleFor(rel);
        relPos_ = rel;
    }
    // Before such a move to rel: relEof_ and room_ settled, pastEnd_ set for rel.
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
    void bufPos(int64_t at) { readTo(static_cast<std::ptrdiff_t>(at - bufStart_)); }
    // The data end, settled.
    void eofAt(std::ptrdiff_t rel) {
        relEof_ = rel;
        readRoom_ = base_ ? rel : -1;
    }
    // The origin, position and data end at once.
    void setPositions(int32_t start, int64_t pos, int64_t eof);
    void pastEnd(bool past) {
        pastEnd_ = past;
        writeRoom_ = past || littleEndian_ ? -1 : readEnd_;
    }
    void byteOrder(bool little) {
        littleEndian_ = little;
        pastEnd(pastEnd_);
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
    // The whole capacity, for the socket.
    std::span<uint8_t> octets() { return {buffer_.data(), static_cast<size_t>(buffer_.capacity())}; }
    // The n octets from offset `at` (origin 0) were received into the buffer: they count as
    // written, and the data end moves behind them.
    void arrived(int32_t at, int32_t n) {
        buffer_.defineForWrite(at, int64_t{at} + n);
        rebase();
        eofAt(at + n);
    }

    // The position moved to the next multiple of a from bufStart (as a 64-bit sum). The
    // remainder takes the sign of the distance: a position below the origin stays.
    int64_t alignedPos(int32_t a) const {
        std::ptrdiff_t d = relPos_;
        // The alignments in use are powers of two, which need no division.
        std::ptrdiff_t r = d <= 0 ? 0 : std::has_single_bit(static_cast<uint32_t>(a)) ? d & (a - 1) : d % a;
        return bufStart_ + relPos_ + (r > 0 ? a - r : 0);
    }
    // The same for the primitives' own alignments, all powers of two, relative to the origin:
    // positions never lie below it (setPos refuses it, and no other member moves there), so a
    // mask aligns.
    template <std::ptrdiff_t A>
    static std::ptrdiff_t alignUp(std::ptrdiff_t rel) {
        static_assert(std::has_single_bit(static_cast<uint64_t>(A)));
        return (rel + A - 1) & -A;
    }

    // --- The checked path every primitive takes ---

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
            if (end > readEnd_) failRead(bufStart_ + end - A);
            settleFor(end);
            std::memcpy(&v, base_ + end - A, sizeof(T));
            // Octets past the defined ones read as zero.
            if (end > room_) v = definedPart(v, room_ - (end - A));
        } else {
            std::memcpy(&v, base_ + end - A, sizeof(T));
        }
        relPos_ = end;
        // A select rather than a branch: both orders are common on the wire.
        T swapped = byteSwapped(v);
        return swaps() ? swapped : v;
    }
    // The value read with its octets from the n-th on (in memory order) as zero.
    template <class T>
    static T definedPart(T v, std::ptrdiff_t n) {
        if (n <= 0) return 0;
        if (n >= static_cast<std::ptrdiff_t>(sizeof(T))) return v;
        auto mask = static_cast<T>((uint64_t{1} << (8 * n)) - 1);
        return kHostLittle ? static_cast<T>(v & mask) : static_cast<T>(v & static_cast<T>(~(T(~T{0}) >> (8 * n))));
    }

    // What a caller does with the octets it reserves: writes every one of them, or leaves some
    // (padding, header fields patched later), which then read as zero in fresh space.
    enum class Fill { Written, Partly };

    // Room for n (>= 0) octets at the position aligned to A: the data end and the defined mark
    // cover them. Returns their offset from the origin; the caller stores through base_ and
    // moves the position behind them. Padding octets are not written (past the defined ones,
    // they are zeroed).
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

    [[noreturn]] static void raiseSubscript();
    [[noreturn]] static void raiseOverflow();
    // A read at `at` passes the buffer: the position moves there (aligned) and the read fails.
    [[noreturn]] void failRead(int64_t at);
    // Moves the position to `at`, which must stay a 32-bit offset.
    void moveTo(int64_t at) {
        if (at > INT32_MAX) raiseOverflow();
        bufPos(at);
    }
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
    EncapFrame& encapFrame(int32_t i) {
        return i < kInlineFrames ? encapStack_[static_cast<size_t>(i)]
                                 : encapMore_[static_cast<size_t>(i - kInlineFrames)];
    }
    EncapFrame& pushEncapFrame();
    EncapFrame& popEncapFrame();

    // --- Receiving ---

    // One step of a receive, taking what has arrived (with wait: until the message is whole).
    int16_t recvGIOPStep(cOrbSocket& sock, bool wait);
    // The header has arrived: the stream takes its version, byte order and flags, and learns the
    // message's size; octets beyond the message go back to the socket.
    void readGIOPHeader(cOrbSocket& sock);
    // Receives up to the data end `end` (within the capacity); false when, without wait, what has
    // arrived stops short of it.
    bool recvUpTo(cOrbSocket& sock, int64_t end, bool wait);
    // The room for the next part of a body, grown with what has arrived.
    void growForBody();

    // --- Shared bodies of members that differ by label only ---

    void checkReadLen(int32_t seqLen) const;
    void readBlock(std::span<uint8_t> seqArr, int32_t seqLen);
    [[gnu::always_inline]] void writeBlock(std::span<const uint8_t> seqArr, int32_t seqLen) {
        if (seqLen <= 0) {
            if (seqLen < 0) raiseSeqLen(seqLen);
            return;
        }
        // Checked before room is made, so a short array never grows the buffer.
        if (seqArr.size() < static_cast<size_t>(seqLen)) raiseArrayTooSmall(seqLen);
        std::ptrdiff_t at = reserveAligned<1>(seqLen, Fill::Written);
        std::memcpy(base_ + at, seqArr.data(), static_cast<size_t>(seqLen));
        relPos_ = at + seqLen;
    }
    [[noreturn]] static void raiseSeqLen(int32_t seqLen);
    [[noreturn]] static void raiseArrayTooSmall(int32_t seqLen);
    // A narrow string's count, octets and terminating 0.
    void writeNarrow(std::string_view body);
    // Passes seqLen checked octets and returns the offset of the first.
    int32_t takeOctets(int32_t seqLen);

    WideForm wideForm() const;
    void writeHalves(platform::Variant::Wide value);

    // --- Fields ---

    std::shared_ptr<StreamOrb> oOrb_;
    int16_t iLogLevel_ = 0;
    int32_t lTCSC_ = 0;
    int32_t lTCSW_ = 0;
    StreamStorage buffer_;
    // The positions (see above). relPos_, relEof_, base_ and the bounds, which the fast paths
    // read, are of types that no store of a primitive can alias.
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
    int32_t encapDepth_ = 0;
    // The frames: room for 5 inside the stream, so that a new stream allocates none, the rest in
    // encapMore_; encapRoom_ counts them all (none after destroy).
    static constexpr int32_t kInlineFrames = 5;
    int32_t encapRoom_ = 0;
    std::array<EncapFrame, kInlineFrames> encapStack_{};
    std::vector<EncapFrame> encapMore_;
    // The receive under way: the octets the message needs (those of its header while that is
    // incomplete), 0 when none is; and the time by which it must be whole.
    int32_t recvNeed_ = 0;
    platform::Deadline recvDeadline_;
    int16_t iGIOPVersion_ = 0;
    bool moreFragments_ = false;
    bool msgComplete_ = false;
    std::unique_ptr<TypeCodeTable> typeCodeTable_;
    std::unique_ptr<ValueTable> valueTable_;
    std::unique_ptr<RepIdTable> repIdTable_;
    TypeReadState typeState_;
};

// --- The primitives, inline so that loops of them keep the position in a register ---
// (always: a large caller must not turn them into calls, and their handler bodies with them)

[[gnu::always_inline]] inline uint8_t cOrbStream::readOctet() {
    return labeled("readOctet", [&]() __attribute__((always_inline)) { return readRaw<uint8_t>(); });
}
[[gnu::always_inline]] inline void cOrbStream::writeOctet(uint8_t wVal) {
    labeled("writeOctet", [&]() __attribute__((always_inline)) { writeRaw(wVal); });
}
[[gnu::always_inline]] inline uint8_t cOrbStream::readChar() {
    return labeled("readChar", [&]() __attribute__((always_inline)) { return readRaw<uint8_t>(); });
}
[[gnu::always_inline]] inline void cOrbStream::writeChar(uint8_t wVal) {
    labeled("writeChar", [&]() __attribute__((always_inline)) { writeRaw(wVal); });
}
[[gnu::always_inline]] inline void cOrbStream::writeBoolean(bool wVal) {
    labeled("writeBoolean", [&]() __attribute__((always_inline)) { writeRaw(static_cast<uint8_t>(wVal ? 1 : 0)); });
}
[[gnu::always_inline]] inline int16_t cOrbStream::readShort() {
    return labeled("readShort",
                   [&]() __attribute__((always_inline)) { return static_cast<int16_t>(readRaw<uint16_t>()); });
}
[[gnu::always_inline]] inline int16_t cOrbStream::readUshort() { return readShort(); }
[[gnu::always_inline]] inline void cOrbStream::writeShort(int16_t wVal) {
    labeled("writeShort", [&]() __attribute__((always_inline)) { writeRaw(static_cast<uint16_t>(wVal)); });
}
[[gnu::always_inline]] inline void cOrbStream::writeUshort(int16_t wVal) { writeShort(wVal); }
[[gnu::always_inline]] inline int32_t cOrbStream::readLong() {
    return labeled("readLong",
                   [&]() __attribute__((always_inline)) { return static_cast<int32_t>(readRaw<uint32_t>()); });
}
[[gnu::always_inline]] inline int32_t cOrbStream::readUlong() { return readLong(); }
[[gnu::always_inline]] inline void cOrbStream::writeLong(int32_t wVal) {
    labeled("writeLong", [&]() __attribute__((always_inline)) { writeRaw(static_cast<uint32_t>(wVal)); });
}
[[gnu::always_inline]] inline void cOrbStream::writeUlong(int32_t wVal) { writeLong(wVal); }
[[gnu::always_inline]] inline float cOrbStream::readFloat() {
    return labeled("readFloat",
                   [&]() __attribute__((always_inline)) { return std::bit_cast<float>(readRaw<uint32_t>()); });
}
[[gnu::always_inline]] inline void cOrbStream::writeFloat(float wVal) {
    labeled("writeFloat", [&]() __attribute__((always_inline)) { writeRaw(std::bit_cast<uint32_t>(wVal)); });
}
[[gnu::always_inline]] inline double cOrbStream::readDouble() {
    return labeled("readDouble",
                   [&]() __attribute__((always_inline)) { return std::bit_cast<double>(readRaw<uint64_t>()); });
}
[[gnu::always_inline]] inline void cOrbStream::writeDouble(double wVal) {
    labeled("writeDouble", [&]() __attribute__((always_inline)) { writeRaw(std::bit_cast<uint64_t>(wVal)); });
}

[[gnu::always_inline]] inline void cOrbStream::writeOctets(std::span<const uint8_t> seqArr, int32_t seqLen) {
    labeled("writeOctets", [&]() __attribute__((always_inline)) { writeBlock(seqArr, seqLen); });
}
[[gnu::always_inline]] inline void cOrbStream::writeSeqOctet(std::span<const uint8_t> seqArr, int32_t seqLen) {
    labeled("writeSeqOctet", [&]() __attribute__((always_inline)) {
        writeUlong(seqLen);
        writeOctets(seqArr, seqLen);
    });
}

}  // namespace zembra
