// The buffer: binding, growth, positions, alignment, encapsulations and octet runs.

#include "orb/transport/cOrbStream.h"

#include <algorithm>
#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra {
namespace {

// Room for this many more open encapsulations is made at once.
constexpr int32_t kEncapFramesGrowth = 11;

[[noreturn]] void raiseEncapClose() { mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected EncapClose"); }

void requirePositive(int32_t algnVal) {
    if (algnVal <= 0) platform::raisePlatform(platform::errInvalidCall);
}

}  // namespace

// --- Binding ---

void cOrbStream::initStream(std::shared_ptr<StreamOrb> Orb, int16_t GIOPVersion, int32_t lSize, int32_t TCS_C,
                            int32_t TCS_W) {
    labeled(
        "initStream",
        [&] {
            if (oOrb_) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 1, CompletedNO);
            // A set oOrb_ marks the stream as bound, and destroy does nothing without it. If a
            // later step fails, the handler clears it, so the stream does not stay half bound.
            oOrb_ = std::move(Orb);
            iLogLevel_ = platform::deref(oOrb_).getLogLevel();
            // The storage needs a capacity above 0, so a size of 0 or less becomes 1 and the
            // buffer grows from there.
            buf_.allocate(lSize < 1 ? 1 : lSize);
            lTCSC_ = TCS_C;
            lTCSW_ = TCS_W;
            encapDepth_ = 0;
            encapRoom_ = kInlineFrames;
            iGIOPVersion_ = GIOPVersion;
            moreFragments_ = false;
            msgComplete_ = true;
            recvNeed_ = 0;
        },
        [&] { oOrb_.reset(); });
}

void cOrbStream::destroy() {
    if (!oOrb_) return;
    valueState_ = ValueState{};
    typeCodeTable_.reset();
    valueTable_.reset();
    repIdTable_.reset();
    buf_.release();
    recvNeed_ = 0;
    // encapDepth_ keeps its value. With no room left, closing an encapsulation that was open
    // before destroy raises a subscript error in popEncapFrame instead of using a stale frame.
    encapRoom_ = 0;
    // Swapping with an empty vector gives the memory back, which clear would not.
    std::vector<EncapFrame>().swap(encapMore_);
    oOrb_.reset();
    iLogLevel_ = 0;
}

// --- Room ---

void cOrbStream::writeEnsure(int32_t minSize) {
    // Both sides count from the start of the innermost encapsulation. Room that lies within the
    // data is already there, as when a position was moved back to overwrite something.
    if (buf_.relPos() + minSize <= buf_.dataEnd()) return;
    // The octets are not written: past the defined ones they are zeroed.
    buf_.reserveAligned<1>(minSize, Fill::Partly);
}

// --- Positions ---

void cOrbStream::setPos(int32_t newBufPos) {
    labeled("setPos", [&] {
        // The bounds are those of the innermost open encapsulation. Its end is allowed: that is
        // the position behind the last octet.
        if (newBufPos < buf_.bufStart() || newBufPos > buf_.bufEof())
            mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Invalid newBufPos: " + std::to_string(newBufPos));
        buf_.bufPos(newBufPos);
    });
}

void cOrbStream::readSkip(int32_t skiplen) {
    labeled("readSkip", [&] {
        if (skiplen < 0 || buf_.relPos() + skiplen > buf_.dataEnd())
            mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, "Unexpected skiplen: " + std::to_string(skiplen));
        buf_.readTo(buf_.relPos() + skiplen);
    });
}

void cOrbStream::readAlign(int32_t algnVal) {
    requirePositive(algnVal);
    buf_.moveTo(buf_.alignedPos(algnVal));
}

void cOrbStream::writeAlign(int32_t algnVal) {
    requirePositive(algnVal);
    // From relative position 5, an alignment of 4 gives a pad of 3. The pad goes through writeSkip
    // so that it becomes part of the data.
    auto pad = static_cast<int32_t>(buf_.alignedPos(algnVal) - buf_.bufPos());
    if (pad > 0) writeSkip(pad);
}

void cOrbStream::writeSkip(int32_t skiplen) {
    // Moving back would leave the position below the alignment origin.
    if (skiplen < 0)
        mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Unexpected skiplen: " + std::to_string(skiplen));
    // Room comes first, since the position may only pass over octets that the buffer has.
    writeEnsure(skiplen);
    buf_.passTo(buf_.relPos() + skiplen);
}

// --- Encapsulations ---

cOrbStream::EncapFrame& cOrbStream::pushEncapFrame() {
    // The first kInlineFrames frames need no vector; encapMore_ holds the rest. The resize can
    // move those, so a returned frame must be used before the next push.
    if (encapDepth_ >= encapRoom_) {
        encapRoom_ = encapDepth_ + kEncapFramesGrowth;
        encapMore_.resize(static_cast<size_t>(std::max(encapRoom_ - kInlineFrames, 0)));
    }
    return encapFrame(encapDepth_++);
}

cOrbStream::EncapFrame& cOrbStream::popEncapFrame() {
    if (encapDepth_ <= 0) raiseEncapClose();
    --encapDepth_;
    if (encapDepth_ >= encapRoom_) CdrBuffer::raiseSubscript();  // destroyed meanwhile
    return encapFrame(encapDepth_);
}

void cOrbStream::readEncapOpen(int32_t seqLen) {
    labeled("readEncapOpen", [&] {
        if (seqLen < 0 || buf_.relPos() + seqLen > buf_.dataEnd())
            mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected seqlen: " + std::to_string(seqLen));
        const int32_t pos = buf_.bufPos();
        // The third field is where the outer data go on. For 12 octets at position 20 it is 32,
        // and closing returns there however much was read.
        pushEncapFrame() = EncapFrame{buf_.bufStart(), buf_.bufEof(), pos + seqLen, buf_.littleEndian()};
        // The encapsulation becomes a buffer of its own: alignment counts from its first octet,
        // and reads end at its last. This precedes reading the byte-order octet, which lies inside
        // it.
        buf_.setPositions(pos, pos, int64_t{pos} + seqLen);
        // An empty encapsulation has no byte-order octet; the octet behind it is not its own.
        if (seqLen > 0) buf_.byteOrder(readBoolean());
    });
}

void cOrbStream::readEncapClose() {
    labeled("readEncapClose", [&] {
        const EncapFrame frame = popEncapFrame();
        // What the reader left inside is passed over.
        buf_.setPositions(frame.lStart, frame.lPos, frame.lEof);
        buf_.byteOrder(frame.bLittleEndian);
    });
}

void cOrbStream::writeEncapOpen(bool newLittleEndian) {
    labeled("writeEncapOpen", [&] {
        writeLong(0);  // the length, patched by writeEncapClose
        const int32_t pos = buf_.bufPos();
        // The saved position is just behind the length, so that writeEncapClose finds the length
        // four octets before it.
        pushEncapFrame() = EncapFrame{buf_.bufStart(), buf_.bufEof(), pos, buf_.littleEndian()};
        // The inner data start out empty at this position and grow with each write.
        buf_.setPositions(pos, pos, pos);
        buf_.byteOrder(newLittleEndian);
        writeBoolean(newLittleEndian);
    });
}

void cOrbStream::writeEncapClose() {
    labeled("writeEncapClose", [&] {
        const EncapFrame frame = popEncapFrame();
        // Taken before the positions change, while the data still count from the start of the
        // encapsulation.
        auto length = static_cast<int32_t>(buf_.dataEnd());
        // The end stays where the inner data ended, as those octets now belong to the outer data.
        // The byte order is restored before the length is written, since the length is the outer
        // stream's.
        buf_.setPositions(frame.lStart, frame.lPos - 4, buf_.bufEof());
        buf_.byteOrder(frame.bLittleEndian);
        writeLong(length);
        // Passes over the content just measured. With the length at 8 and 10 octets from 12 on,
        // writeLong leaves the position at 12 and this moves it to 22.
        writeSkip(length);
    });
}

// --- Octets held aside ---

int32_t cOrbStream::holdPassed(const cOrbStream& from, int32_t fromPos) {
    const int64_t origin = from.buf_.bufStart();
    // The distance from the alignment origin, modulo 8. Starting the copy at the same phase keeps
    // alignments up to 8 unchanged: from origin 20, position 33 gives 13 & 7 = 5.
    const auto phase = static_cast<int32_t>((fromPos - origin) & 7);
    const int32_t n = from.getPos() - fromPos;
    // Octets past the defined ones read as zero there, so they are zero here.
    const int64_t defined = std::clamp<int64_t>(origin + from.buf_.definedEnd() - fromPos, 0, n);
    // phase and n can both be 0, but the storage needs at least one octet.
    buf_.allocate(std::max(phase + n, 1));
    auto pass = [&](int32_t count, Fill fill) {
        const std::ptrdiff_t at = buf_.reserveAligned<1>(count, fill);
        buf_.passTo(at + count);
        return at;
    };
    pass(phase, Fill::Partly);
    // Only defined octets are copied, and Fill::Written holds because memcpy fills them all. With
    // 24 passed and 10 defined, the other 14 are added as zero below.
    if (defined > 0)
        std::memcpy(buf_.at(pass(static_cast<int32_t>(defined), Fill::Written)), from.buf_.block() + fromPos,
                    static_cast<size_t>(defined));
    pass(n - static_cast<int32_t>(defined), Fill::Partly);
    buf_.byteOrder(from.littleEndian());
    // Back to the first held octet, behind the filler, ready for reading.
    buf_.bufPos(phase);
    lTCSC_ = from.lTCSC_;
    lTCSW_ = from.lTCSW_;
    iGIOPVersion_ = from.iGIOPVersion_;
    // Without an ORB or a held form, from has no wide form to hand on, and heldWide_ stays as it
    // was.
    if (from.oOrb_ || from.heldWide_) heldWide_ = from.wideForm();
    return phase;
}

// --- Octets ---

void cOrbStream::checkReadLen(int32_t seqLen) const {
    if (seqLen < 0 || buf_.relPos() + seqLen > buf_.dataEnd()) raiseSeqLen(seqLen);
}

void cOrbStream::readBlock(std::span<uint8_t> seqArr, int32_t seqLen) {
    // Both checks come before the copy, so a refused read leaves the position unmoved.
    checkReadLen(seqLen);
    if (seqLen == 0) return;
    if (seqArr.size() < static_cast<size_t>(seqLen))
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "seqArr too small, need: " + std::to_string(seqLen));
    std::memcpy(seqArr.data(), buf_.readable(seqLen), static_cast<size_t>(seqLen));
    buf_.readTo(buf_.relPos() + seqLen);
}

void cOrbStream::raiseSeqLen(int32_t seqLen) {
    mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected seqLen: " + std::to_string(seqLen));
}

void cOrbStream::raiseArrayTooSmall(int32_t seqLen) {
    mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "seqArr too small, need: " + std::to_string(seqLen));
}

void cOrbStream::readOctets(std::span<uint8_t> seqArr, int32_t seqLen) {
    labeled("readOctets", [&] { readBlock(seqArr, seqLen); });
}


int32_t cOrbStream::readSeqOctet(std::vector<uint8_t>& seqArr) {
    return labeled("readSeqOctet", [&] {
        int32_t count = readUlong();
        // Counts from 2147483648 up come out negative in 32 bits, 0xFFFFFFFF as -1, and are
        // refused here.
        if (count < 0) raiseSeqLen(count);
        if (count == 0) {
            seqArr.clear();
            return count;
        }
        // The count must fit the data before it sizes the array, which takes the octets in one
        // copy, without being zeroed first.
        labeled("readOctets", [&] {
            checkReadLen(count);
            const uint8_t* from = buf_.readable(count);
            seqArr.assign(from, from + count);
            buf_.readTo(buf_.relPos() + count);
        });
        return count;
    });
}


// Gives the position of the octets rather than a pointer, because the block may move when a buffer
// grows.
int32_t cOrbStream::takeOctets(int32_t seqLen) {
    return labeled("readOctets", [&] {
        checkReadLen(seqLen);
        buf_.readable(seqLen);
        int32_t from = buf_.bufPos();
        buf_.readTo(buf_.relPos() + seqLen);
        return from;
    });
}

void cOrbStream::writeStream(const std::shared_ptr<cOrbStream>& oIn, int32_t seqLen) {
    labeled("writeStream", [&] {
        // Comes before oIn is looked at, so with nothing to write oIn does not matter.
        if (seqLen <= 0) return;
        cOrbStream& in = platform::deref(oIn);
        // Taken before room is made: a length beyond the input's data fails with nothing written.
        // If oIn is this stream, the growth may move the block, but the position still holds.
        int32_t from = in.takeOctets(seqLen);
        labeled("writeOctets", [&] {
            std::ptrdiff_t at = buf_.reserveAligned<1>(seqLen, Fill::Written);
            // One move, straight from the other buffer; oIn may be this stream.
            std::memmove(buf_.at(at), in.buf_.block() + from, static_cast<size_t>(seqLen));
            buf_.passTo(at + seqLen);
        });
    });
}

}  // namespace zembra
