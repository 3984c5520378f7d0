#pragma once
// The CDR buffer of the library: a whole GIOP message (12-octet header, body from offset 12) or a
// stand-alone buffer (an encapsulation, the octets of a stringified IOR). One position serves
// reading and writing; positions are absolute offsets, alignment counts from the start of the
// innermost open encapsulation.
//
// Sources by concern: cOrbStream.cpp (buffer, positions, encapsulations, octets),
// cOrbStreamPrimitives.cpp (primitive and string types), cOrbStreamFraming.cpp (GIOP messages,
// fragments, IOR text, the hex dump), cOrbStreamPending.cpp (members whose encodings are still
// to come).

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orb/foundation/Handler.h"
#include "orb/platform/AutomationObject.h"
#include "orb/platform/Collection.h"
#include "orb/platform/Variant.h"
#include "orb/transport/StreamOrb.h"

namespace zembra {

class cOrbSocket;
class cOrbObject;
class cOrbTypeCode;
class cOrbAny;
class cOrbValueBase;
class cOrbAbstractBase;
class cOrblongdouble;

class cOrbStream : public platform::AutomationObject {
public:
    // GIOP version words, major * 256 + minor.
    static constexpr int16_t kGIOP_1_0 = 256;
    static constexpr int16_t kGIOP_1_1 = 257;
    static constexpr int16_t kGIOP_1_2 = 258;
    // A char transmission code set of UTF-8 carries narrow strings unconverted.
    static constexpr int32_t kTcsUtf8 = 0x05010001;
    // The largest message body received, also when joined from fragments (MARSHAL minor 1 beyond).
    static constexpr int32_t kMaxMessageSize = 64 * 1024 * 1024;

    cOrbStream() = default;
    // Gives a large buffer back for the streams of later messages.
    ~cOrbStream() override;
    cOrbStream(const cOrbStream&) = delete;
    cOrbStream& operator=(const cOrbStream&) = delete;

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
    bool isComplete() const;
    bool addFragment(const std::shared_ptr<cOrbStream>& oIn);
    int16_t getGIOPVersion() const { return iGIOPVersion_; }
    bool littleEndian() const { return littleEndian_; }
    int32_t getPos() const { return bufPos_; }
    void setPos(int32_t newBufPos);
    int32_t Available() const { return bufEof_ > bufPos_ ? bufEof_ - bufPos_ : 0; }
    void readSkip(int32_t skiplen);
    void readEncapOpen(int32_t seqLen);
    void readEncapClose();
    uint8_t readOctet();
    void readOctets(std::span<uint8_t> seqArr, int32_t seqLen);
    int32_t readSeqOctet(std::vector<uint8_t>& seqArr);
    std::shared_ptr<cOrbAny> readAny();
    bool readBoolean();
    uint8_t readChar();
    void readChars(std::span<uint8_t> seqArr, int32_t seqLen);
    int16_t readWchar();
    int16_t readShort();
    int16_t readUshort();
    int32_t readLong();
    int32_t readUlong();
    platform::Variant readLonglong();
    platform::Variant readUlonglong();
    float readFloat();
    double readDouble();
    std::shared_ptr<cOrblongdouble> readLongdouble();
    std::string readString(int32_t maxLen = 0);
    std::string readWString(int32_t maxLen = 0);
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
    void writeOctet(uint8_t wVal);
    void writeOctets(std::span<const uint8_t> seqArr, int32_t seqLen);
    void writeSeqOctet(std::span<const uint8_t> seqArr, int32_t seqLen);
    void writeAny(const std::shared_ptr<cOrbAny>& wVal);
    void writeBoolean(bool wVal);
    void writeChar(uint8_t wVal);
    void writeChars(std::span<const uint8_t> seqArr, int32_t seqLen);
    void writeWchar(int16_t wVal);
    void writeShort(int16_t wVal);
    void writeUshort(int16_t wVal);
    void writeLong(int32_t wVal);
    void writeUlong(int32_t wVal);
    void writeLonglong(const platform::Variant& wVal);
    void writeUlonglong(const platform::Variant& wVal);
    void writeFloat(float wVal);
    void writeDouble(double wVal);
    void writeLongdouble(const std::shared_ptr<cOrblongdouble>& wVal);
    void writeString(const std::string& wVal);
    platform::Variant writeWString(const std::string& wVal);
    void writeObject(const std::shared_ptr<cOrbObject>& Obj);
    void writeValue(const std::shared_ptr<cOrbValueBase>& oValueBase);
    void writeAbstract(const std::shared_ptr<cOrbAbstractBase>& oAbstract);
    void writeTypeCode(const std::shared_ptr<cOrbTypeCode>& wVal);
    void writeStream(const std::shared_ptr<cOrbStream>& oIn, int32_t seqLen);
    void dumpBuffer(const std::string& FileName);

private:
    // Octets that growth leaves as they are: the stream zeroes what no write covers at once
    // (resizeBuffer), so that large messages are not written twice.
    template <class T>
    struct NoInitAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = NoInitAllocator<U>;
        };
        NoInitAllocator() = default;
        template <class U>
        NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
    };

public:
    using Buffer = std::vector<uint8_t, NoInitAllocator<uint8_t>>;

private:
    // One open encapsulation.
    struct EncapFrame {
        int32_t lStart = 0;  // the saved bufStart
        int32_t lEof = 0;    // the saved bufEof
        int32_t lPos = 0;    // reading: just behind the encapsulation; writing: just behind its length
        bool bLittleEndian = false;
    };
    enum class WideForm { Counted, Sized };  // GIOP 1.0/1.1 form, GIOP 1.2 form

    // --- The checked path every primitive takes ---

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

    // Positions are kept in registers here and stored once per value: a loop of primitives then
    // carries no chain of stores and reloads through the stream's fields.

    // The position moved to the next multiple of a from bufStart (as a 64-bit sum). The
    // remainder takes the sign of the distance: a position below the origin stays.
    int64_t alignedPos(int32_t a) const {
        int32_t d = bufPos_ - bufStart_;
        int32_t r = d > 0 ? d % a : 0;
        return int64_t{bufPos_} + (r > 0 ? a - r : 0);
    }
    // The same for the primitives' own alignments, all powers of two, in unsigned arithmetic that
    // keeps the chain from one position to the next short. Positions never lie below bufStart
    // (setPos refuses it, and no other member moves there).
    template <uint32_t A>
    uint32_t alignedPos() const {
        static_assert(std::has_single_bit(A));
        auto pos = static_cast<uint32_t>(bufPos_);
        return pos + ((static_cast<uint32_t>(bufStart_) - pos) & (A - 1));
    }
    bool inBuffer(uint64_t at, uint64_t n) const { return at + n <= buffer_.size(); }
    // The n octets at the position, which must lie inside the buffer (else subscript error 9).
    const uint8_t* readable(int32_t n) const {
        if (bufPos_ < 0 || n < 0 || !inBuffer(static_cast<uint64_t>(bufPos_), static_cast<uint64_t>(n)))
            raiseSubscript();
        return buffer_.data() + bufPos_;
    }
    template <class T>
    T readRaw() {
        uint32_t at = alignedPos<sizeof(T)>();
        if (!inBuffer(at, sizeof(T))) [[unlikely]]
            failRead(at);
        T v;
        std::memcpy(&v, buffer_.data() + at, sizeof(T));
        bufPos_ = static_cast<int32_t>(at + sizeof(T));
        return swaps() ? byteSwapped(v) : v;
    }

    // Room for n (>= 0) octets at the position aligned to A: the data end covers them. Returns
    // their offset; the caller stores the value and moves the position behind it. Padding
    // octets are not written.
    template <uint32_t A>
    int32_t reserveAligned(int32_t n) {
        uint32_t at = alignedPos<A>();
        uint64_t end = uint64_t{at} + static_cast<uint32_t>(n);
        if (end > buffer_.size()) [[unlikely]]
            makeRoom(static_cast<int64_t>(end), at);
        else if (static_cast<uint32_t>(end) > static_cast<uint32_t>(bufEof_))
            bufEof_ = static_cast<int32_t>(end);
        return static_cast<int32_t>(at);
    }
    template <class T>
    void writeRaw(T v) {
        if (swaps()) v = byteSwapped(v);
        int32_t at = reserveAligned<sizeof(T)>(sizeof(T));
        std::memcpy(buffer_.data() + at, &v, sizeof(T));
        bufPos_ = at + static_cast<int32_t>(sizeof(T));
    }

    [[noreturn]] static void raiseSubscript();
    [[noreturn]] static void raiseOverflow();
    // A read at `at` passes the buffer: the position moves there (aligned) and the read fails.
    [[noreturn]] void failRead(int64_t at);
    // Moves the position to `at`, which must stay a 32-bit offset.
    void moveTo(int64_t at) {
        if (at > INT32_MAX) raiseOverflow();
        bufPos_ = static_cast<int32_t>(at);
    }
    // The data end moves to needEnd beyond the buffer: the buffer grows by the growth rule. The
    // caller writes the octets from writeFrom to needEnd at once; any others are zero.
    void makeRoom(int64_t needEnd, int64_t writeFrom);
    // The buffer grows to size octets (its capacity, as far as the stream is concerned): the octets
    // it held are kept, the new ones are zero but for [writeFrom, writeTo), which the caller
    // writes at once.
    void resizeBuffer(size_t size, size_t writeFrom = 0, size_t writeTo = 0);
    EncapFrame& pushEncapFrame();
    EncapFrame& popEncapFrame();

    // --- Shared bodies of members that differ by label only ---

    void checkReadLen(int32_t seqLen) const;
    void readBlock(std::span<uint8_t> seqArr, int32_t seqLen);
    void writeBlock(std::span<const uint8_t> seqArr, int32_t seqLen);
    // Passes seqLen checked octets and returns the offset of the first.
    int32_t takeOctets(int32_t seqLen);

    WideForm wideForm() const;
    void writeHalves(platform::Variant::Wide value);

    // --- Fields ---

    std::shared_ptr<StreamOrb> oOrb_;
    int16_t iLogLevel_ = 0;
    int32_t lTCSC_ = 0;
    int32_t lTCSW_ = 0;
    Buffer buffer_;
    int32_t bufStart_ = 0;
    int32_t bufEof_ = 0;
    int32_t bufPos_ = 0;
    bool littleEndian_ = false;
    int32_t encapDepth_ = 0;
    std::vector<EncapFrame> encapStack_;
    int16_t iGIOPVersion_ = 0;
    bool moreFragments_ = false;
    bool msgComplete_ = false;
    std::unique_ptr<platform::Collection<platform::Variant>> typeCodeTable_;
    std::unique_ptr<platform::Collection<platform::Variant>> valueTable_;
    std::unique_ptr<platform::Collection<platform::Variant>> repIdTable_;
    int32_t valueNest_ = 0;
    int32_t chunkSavedEof_ = 0;
    int32_t chunkPos_ = 0;
};

// --- The primitives, inline so that loops of them keep the position in a register ---

inline uint8_t cOrbStream::readOctet() {
    return labeled("readOctet", [&] { return readRaw<uint8_t>(); });
}
inline void cOrbStream::writeOctet(uint8_t wVal) {
    labeled("writeOctet", [&] { writeRaw(wVal); });
}
inline uint8_t cOrbStream::readChar() {
    return labeled("readChar", [&] { return readRaw<uint8_t>(); });
}
inline void cOrbStream::writeChar(uint8_t wVal) {
    labeled("writeChar", [&] { writeRaw(wVal); });
}
inline void cOrbStream::writeBoolean(bool wVal) {
    labeled("writeBoolean", [&] { writeRaw(static_cast<uint8_t>(wVal ? 1 : 0)); });
}
inline int16_t cOrbStream::readShort() {
    return labeled("readShort", [&] { return static_cast<int16_t>(readRaw<uint16_t>()); });
}
inline int16_t cOrbStream::readUshort() { return readShort(); }
inline void cOrbStream::writeShort(int16_t wVal) {
    labeled("writeShort", [&] { writeRaw(static_cast<uint16_t>(wVal)); });
}
inline void cOrbStream::writeUshort(int16_t wVal) { writeShort(wVal); }
inline int32_t cOrbStream::readLong() {
    return labeled("readLong", [&] { return static_cast<int32_t>(readRaw<uint32_t>()); });
}
inline int32_t cOrbStream::readUlong() { return readLong(); }
inline void cOrbStream::writeLong(int32_t wVal) {
    labeled("writeLong", [&] { writeRaw(static_cast<uint32_t>(wVal)); });
}
inline void cOrbStream::writeUlong(int32_t wVal) { writeLong(wVal); }
inline float cOrbStream::readFloat() {
    return labeled("readFloat", [&] { return std::bit_cast<float>(readRaw<uint32_t>()); });
}
inline void cOrbStream::writeFloat(float wVal) {
    labeled("writeFloat", [&] { writeRaw(std::bit_cast<uint32_t>(wVal)); });
}
inline double cOrbStream::readDouble() {
    return labeled("readDouble", [&] { return std::bit_cast<double>(readRaw<uint64_t>()); });
}
inline void cOrbStream::writeDouble(double wVal) {
    labeled("writeDouble", [&] { writeRaw(std::bit_cast<uint64_t>(wVal)); });
}

}  // namespace zembra
