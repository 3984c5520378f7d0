#pragma once
// The CDR buffer of the library: a whole GIOP message (12-octet header, body from offset 12) or a
// stand-alone buffer (an encapsulation, the octets of a stringified IOR). One position serves
// reading and writing; positions are absolute offsets, alignment counts from the start of the
// innermost open encapsulation. The foundation reads and writes it as a CdrReader and CdrWriter.
//
// Sources by concern: cOrbStream.cpp (buffer, positions, encapsulations, octets),
// cOrbStreamPrimitives.cpp (primitive and string types), cOrbStreamFraming.cpp (GIOP messages,
// fragments, IOR text, the hex dump), cOrbStreamObjects.cpp (object references and abstract
// interfaces: references through the ORB, values through the type system), cOrbStreamTypes.cpp
// (TypeCodes, Any and values, which the type system reads and writes), cOrbStreamValues.cpp
// (value repository ids and chunks). The octets and positions are a CdrBuffer's.

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
#include "orb/transport/CdrBuffer.h"

namespace zembra {

class cCBIDLType;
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
    // A reply is read in the code sets its request was written in. Outside the type library.
    void useCodeSetsOf(const cOrbStream& request) {
        lTCSC_ = request.lTCSC_;
        lTCSW_ = request.lTCSW_;
    }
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
    // before a message. One call takes at most about sliceOctets, so that a large message comes
    // over several calls. With firstWaitMs above 0, a call that begins a message waits up to
    // that long for its first octets. Outside the type library.
    int16_t recvGIOPArrived(const std::shared_ptr<cOrbSocket>& oSock, int32_t sliceOctets = INT32_MAX,
                            int32_t firstWaitMs = 0);
    // The first half of sendGIOPToSocket, for a sender that does not wait for the socket: patches
    // the header for msgType and writes the log lines; the whole message, which stays valid while
    // the stream is not changed. Outside the type library.
    std::span<const uint8_t> sealGIOP(uint8_t msgType, const cOrbSocket& sock);
    bool isComplete() const;
    bool addFragment(const std::shared_ptr<cOrbStream>& oIn);
    int16_t getGIOPVersion() const { return iGIOPVersion_; }
    bool littleEndian() const { return buf_.littleEndian(); }
    int32_t getPos() const { return buf_.bufPos(); }
    void setPos(int32_t newBufPos);
    int32_t Available() const { return buf_.available(); }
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
    // readString's checks and passage without the text: true when the terminating octet is 0.
    // Outside the type library.
    bool skipString(int32_t maxLen = 0);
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
    // A member record's type_def: an object reference narrowed to the IDLType stub without asking
    // the object, and a stub written as its reference (null: the nil reference).
    std::shared_ptr<cCBIDLType> readTypeDef();
    void writeTypeDef(const std::shared_ptr<cCBIDLType>& stub);

    // The value encoding's state in this stream (its nesting counts in typeState's depth); the
    // stream's destroy sets it back.
    struct ValueState {
        int32_t valueNest = 0;  // chunked values being written or read, one inside the other
        int32_t chunkPos = 0;   // writing: just behind the open chunk's length placeholder; 0: none
    };
    ValueState& valueState() { return valueState_; }
    // Repository ids of values, written once and then as indirections to the first.
    void writeValRepId(const std::string& id);
    std::string readValRepId();
    // Chunks of a value's state. Ending a chunk that is not open does nothing; an empty chunk
    // is not written.
    void writeChunkStart();
    void writeChunkEnd();
    void readChunkStart(int32_t length);
    void readChunkEnd();
    // Takes back what was written from pos (at or below the position) on: the data ends there,
    // and values and repository ids written there are forgotten, so that none goes out later as
    // an indirection to octets that are gone.
    void truncateTo(int32_t pos);
    // Writes what body writes, or nothing: when body fails, the stream is taken back to where it
    // was (truncateTo, and the value state as it was) and the failure goes on.
    void writeWhole(const std::function<void()>& body);
    // --- For an Any that holds its value as the octets it came in ---

    // True while a chunk of a value's state is open for reading: the octets of a value read then
    // are not contiguous.
    bool readingChunk() const { return buf_.chunkOpen(); }
    // The position's distance past the last multiple of 8 that alignment counts from.
    int32_t alignPhase() const { return static_cast<int32_t>(buf_.relPos() & 7); }
    // Makes this new stream a reader of the octets `from` has passed since fromPos, in from's
    // byte order, code sets, GIOP version and wide-string form, at the same distance from a
    // multiple of 8; octets that from reads as zero are zero. It has no ORB: it reads no
    // TypeCode, Any, object or value. Returns the position of the first octet.
    int32_t holdPassed(const cOrbStream& from, int32_t fromPos);

    // The target of an indirection whose offset long lies at `at`: at + offset, moved up to
    // the next multiple of 4 from the origin (an offset may land on the alignment octets).
    int32_t indirectionTarget(int32_t at, int32_t offset) const;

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

    using Fill = CdrBuffer::Fill;

    EncapFrame& encapFrame(int32_t i) {
        return i < kInlineFrames ? encapStack_[static_cast<size_t>(i)]
                                 : encapMore_[static_cast<size_t>(i - kInlineFrames)];
    }
    EncapFrame& pushEncapFrame();
    EncapFrame& popEncapFrame();

    // --- Receiving ---

    // One step of a receive, taking what has arrived (with wait: until the message is whole).
    int16_t recvGIOPStep(cOrbSocket& sock, bool wait, int64_t budget, int32_t firstWaitMs = 0);
    // The header has arrived: the stream takes its version, byte order and flags, and learns the
    // message's size; octets beyond the message go back to the socket.
    void readGIOPHeader(cOrbSocket& sock);
    // Receives up to the data end `end` (within the capacity); false when, without wait, what has
    // arrived stops short of it.
    bool recvUpTo(cOrbSocket& sock, int64_t end, bool wait, int64_t& budget);
    // The room for the next part of a body, grown with what has arrived.
    void growForBody(cOrbSocket& sock);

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
        std::ptrdiff_t at = buf_.reserveAligned<1>(seqLen, Fill::Written);
        std::memcpy(buf_.at(at), seqArr.data(), static_cast<size_t>(seqLen));
        buf_.passTo(at + seqLen);
    }
    [[noreturn]] static void raiseSeqLen(int32_t seqLen);
    [[noreturn]] static void raiseArrayTooSmall(int32_t seqLen);
    // A narrow string's count, octets and terminating 0.
    void writeNarrow(std::string_view body);
    // A narrow string's count checked and its octets passed: the text without the terminating
    // octet, which the second member gets.
    std::pair<std::string_view, uint8_t> takeString(int32_t maxLen);
    // Passes seqLen checked octets and returns the offset of the first.
    int32_t takeOctets(int32_t seqLen);

    WideForm wideForm() const;
    void writeHalves(platform::Variant::Wide value);

    // --- Fields ---

    std::shared_ptr<StreamOrb> oOrb_;
    // The wide-string form of the stream whose octets this one holds (holdPassed); else the ORB's.
    std::optional<WideForm> heldWide_;
    int16_t iLogLevel_ = 0;
    int32_t lTCSC_ = 0;
    int32_t lTCSW_ = 0;
    // The octets and the positions in them.
    CdrBuffer buf_;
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
    ValueState valueState_;
    TypeReadState typeState_;
};

// --- The primitives, inline so that loops of them keep the position in a register ---
// (always: a large caller must not turn them into calls, and their handler bodies with them)

[[gnu::always_inline]] inline uint8_t cOrbStream::readOctet() {
    return labeled("readOctet", [&]() __attribute__((always_inline)) { return buf_.readRaw<uint8_t>(); });
}
[[gnu::always_inline]] inline void cOrbStream::writeOctet(uint8_t wVal) {
    labeled("writeOctet", [&]() __attribute__((always_inline)) { buf_.writeRaw(wVal); });
}
[[gnu::always_inline]] inline uint8_t cOrbStream::readChar() {
    return labeled("readChar", [&]() __attribute__((always_inline)) { return buf_.readRaw<uint8_t>(); });
}
[[gnu::always_inline]] inline void cOrbStream::writeChar(uint8_t wVal) {
    labeled("writeChar", [&]() __attribute__((always_inline)) { buf_.writeRaw(wVal); });
}
[[gnu::always_inline]] inline void cOrbStream::writeBoolean(bool wVal) {
    labeled("writeBoolean", [&]() __attribute__((always_inline)) { buf_.writeRaw(static_cast<uint8_t>(wVal ? 1 : 0)); });
}
[[gnu::always_inline]] inline int16_t cOrbStream::readShort() {
    return labeled("readShort",
                   [&]() __attribute__((always_inline)) { return static_cast<int16_t>(buf_.readRaw<uint16_t>()); });
}
[[gnu::always_inline]] inline int16_t cOrbStream::readUshort() { return readShort(); }
[[gnu::always_inline]] inline void cOrbStream::writeShort(int16_t wVal) {
    labeled("writeShort", [&]() __attribute__((always_inline)) { buf_.writeRaw(static_cast<uint16_t>(wVal)); });
}
[[gnu::always_inline]] inline void cOrbStream::writeUshort(int16_t wVal) { writeShort(wVal); }
[[gnu::always_inline]] inline int32_t cOrbStream::readLong() {
    return labeled("readLong",
                   [&]() __attribute__((always_inline)) { return static_cast<int32_t>(buf_.readRaw<uint32_t>()); });
}
[[gnu::always_inline]] inline int32_t cOrbStream::readUlong() { return readLong(); }
[[gnu::always_inline]] inline void cOrbStream::writeLong(int32_t wVal) {
    labeled("writeLong", [&]() __attribute__((always_inline)) { buf_.writeRaw(static_cast<uint32_t>(wVal)); });
}
[[gnu::always_inline]] inline void cOrbStream::writeUlong(int32_t wVal) { writeLong(wVal); }
[[gnu::always_inline]] inline float cOrbStream::readFloat() {
    return labeled("readFloat",
                   [&]() __attribute__((always_inline)) { return std::bit_cast<float>(buf_.readRaw<uint32_t>()); });
}
[[gnu::always_inline]] inline void cOrbStream::writeFloat(float wVal) {
    labeled("writeFloat", [&]() __attribute__((always_inline)) { buf_.writeRaw(std::bit_cast<uint32_t>(wVal)); });
}
[[gnu::always_inline]] inline double cOrbStream::readDouble() {
    return labeled("readDouble",
                   [&]() __attribute__((always_inline)) { return std::bit_cast<double>(buf_.readRaw<uint64_t>()); });
}
[[gnu::always_inline]] inline void cOrbStream::writeDouble(double wVal) {
    labeled("writeDouble", [&]() __attribute__((always_inline)) { buf_.writeRaw(std::bit_cast<uint64_t>(wVal)); });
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
