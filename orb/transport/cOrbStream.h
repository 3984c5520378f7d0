#pragma once
// The CDR buffer of the library: a whole GIOP message (12-octet header, body from offset 12) or a
// stand-alone buffer (an encapsulation, the octets of a stringified IOR). One position serves
// reading and writing; positions are absolute offsets, alignment counts from the start of the
// innermost open encapsulation.
//
// Sources by concern: cOrbStream.cpp (buffer, positions, encapsulations, octets),
// cOrbStreamPrimitives.cpp (primitive and string types), cOrbStreamPending.cpp (members whose
// encodings are still to come).

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

    // Moves the position to the next multiple of a from bufStart; padding is not checked.
    void alignRead(int32_t a) {
        int32_t r = (bufPos_ - bufStart_) % a;
        if (r > 0) advanceRead(a - r);
    }
    // The n octets at the position, which must lie inside the buffer (else subscript error 9).
    const uint8_t* readable(int32_t n) const {
        if (static_cast<uint64_t>(static_cast<uint32_t>(bufPos_)) + static_cast<uint64_t>(n) > buffer_.size())
            raiseSubscript();
        return buffer_.data() + bufPos_;
    }
    template <class T>
    T readRaw() {
        alignRead(sizeof(T));
        T v;
        std::memcpy(&v, readable(sizeof(T)), sizeof(T));
        bufPos_ += static_cast<int32_t>(sizeof(T));
        return swaps() ? byteSwapped(v) : v;
    }

    // Aligns the position to a for writing and makes room for n octets there; returns them.
    uint8_t* writable(int32_t a, int32_t n) {
        int32_t r = (bufPos_ - bufStart_) % a;
        int32_t pad = r > 0 ? a - r : 0;
        writeEnsure(pad + n);
        bufPos_ += pad;
        // Only a stream without a buffer (destroyed) fails here: bufEof then outlives it.
        if (static_cast<uint64_t>(static_cast<uint32_t>(bufPos_)) + static_cast<uint64_t>(n) > buffer_.size())
            raiseSubscript();
        return buffer_.data() + bufPos_;
    }
    template <class T>
    void writeRaw(T v) {
        if (swaps()) v = byteSwapped(v);
        std::memcpy(writable(sizeof(T), sizeof(T)), &v, sizeof(T));
        bufPos_ += static_cast<int32_t>(sizeof(T));
    }

    [[noreturn]] static void raiseSubscript();
    [[noreturn]] static void raiseOverflow();
    // Reading passes n octets; only a position beyond the 32-bit range fails.
    void advanceRead(int32_t n) {
        int64_t to = int64_t{bufPos_} + n;
        if (to > INT32_MAX) raiseOverflow();
        bufPos_ = static_cast<int32_t>(to);
    }
    void extendTo(int64_t needEnd);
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
    std::vector<uint8_t> buffer_;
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

inline void cOrbStream::writeEnsure(int32_t minSize) {
    int64_t needEnd = int64_t{bufPos_} + minSize;
    if (needEnd > bufEof_) extendTo(needEnd);
}

}  // namespace zembra
