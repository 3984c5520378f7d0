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
            oOrb_ = std::move(Orb);
            iLogLevel_ = platform::deref(oOrb_).getLogLevel();
            buffer_.allocate(lSize < 1 ? 1 : lSize);
            lTCSC_ = TCS_C;
            lTCSW_ = TCS_W;
            // Nothing of an earlier buffer to settle: destroy left none.
            bufStart_ = 0;
            relPos_ = relEof_ = 0;
            pastEnd_ = false;
            littleEndian_ = false;
            rebase();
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
    typeCodeTable_.reset();
    valueTable_.reset();
    repIdTable_.reset();
    buffer_.release();
    rebase();
    recvNeed_ = 0;
    encapRoom_ = 0;
    std::vector<EncapFrame>().swap(encapMore_);
    oOrb_.reset();
    iLogLevel_ = 0;
}

// --- Growth ---

void cOrbStream::raiseSubscript() { platform::raisePlatform(platform::errSubscript); }
void cOrbStream::raiseOverflow() { platform::raisePlatform(platform::errOverflow); }

void cOrbStream::failRead(int64_t at) {
    moveTo(at);
    raiseSubscript();
}

void cOrbStream::setPositions(int32_t start, int64_t pos, int64_t eof) {
    settleDefined();
    bufStart_ = start;
    relPos_ = static_cast<std::ptrdiff_t>(pos - start);
    relEof_ = static_cast<std::ptrdiff_t>(eof - start);
    pastEnd_ = relPos_ > relEof_;
    rebase();
}

bool cOrbStream::reach(std::ptrdiff_t end) {
    int64_t to = bufStart_ + int64_t{end};
    if (!buffer_.data() || to > buffer_.capacity()) return false;
    settleDefined();
    buffer_.define(to);
    rebase();
    return true;
}

void cOrbStream::makeRoom(std::ptrdiff_t at, std::ptrdiff_t end, Fill fill) {
    int64_t needEnd = bufStart_ + int64_t{end};
    if (needEnd > INT32_MAX) raiseOverflow();
    // Without a buffer (never initialised, or destroyed) there is nothing to grow.
    if (!buffer_.data()) raiseSubscript();
    // What writes have passed counts first: growth keeps it.
    settleDefined();
    int64_t capacity = buffer_.capacity();
    if (needEnd > capacity) {
        // Doubling up to 64 KiB, then by half steps, keeps appending amortised constant.
        int64_t grown = capacity < 128 ? 256 : capacity > 65536 ? capacity + capacity / 2 : capacity * 2;
        if (grown > INT32_MAX) grown = INT32_MAX;
        if (grown < needEnd) grown = needEnd;
        buffer_.grow(grown, bufEof() != 0);
    }
    if (fill == Fill::Written) buffer_.defineForWrite(bufStart_ + int64_t{at}, needEnd);
    else buffer_.define(needEnd);
    // Settled: the write that follows moves the position, and with it the data end, past it.
    relEof_ = dataEnd();
    pastEnd_ = false;
    rebase();
}

void cOrbStream::zeroBetween(std::ptrdiff_t defined, std::ptrdiff_t at, std::ptrdiff_t end, Fill fill) {
    if (at > defined) std::memset(base_ + defined, 0, static_cast<size_t>(at - defined));
    std::ptrdiff_t from = std::max(at, defined);
    if (fill == Fill::Partly && end > from) std::memset(base_ + from, 0, static_cast<size_t>(end - from));
}

void cOrbStream::writeEnsure(int32_t minSize) {
    if (relPos_ + minSize <= dataEnd()) return;
    // The octets are not written: past the defined ones they are zeroed.
    reserveAligned<1>(minSize, Fill::Partly);
}

// --- Positions ---

void cOrbStream::setPos(int32_t newBufPos) {
    labeled("setPos", [&] {
        if (newBufPos < bufStart_ || newBufPos > bufEof())
            mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Invalid newBufPos: " + std::to_string(newBufPos));
        bufPos(newBufPos);
    });
}

void cOrbStream::readSkip(int32_t skiplen) {
    labeled("readSkip", [&] {
        if (skiplen < 0 || relPos_ + skiplen > dataEnd())
            mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, "Unexpected skiplen: " + std::to_string(skiplen));
        readTo(relPos_ + skiplen);
    });
}

void cOrbStream::readAlign(int32_t algnVal) {
    requirePositive(algnVal);
    moveTo(alignedPos(algnVal));
}

void cOrbStream::writeAlign(int32_t algnVal) {
    requirePositive(algnVal);
    auto pad = static_cast<int32_t>(alignedPos(algnVal) - bufPos());
    if (pad > 0) writeSkip(pad);
}

void cOrbStream::writeSkip(int32_t skiplen) {
    // Moving back would leave the position below the alignment origin.
    if (skiplen < 0)
        mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Unexpected skiplen: " + std::to_string(skiplen));
    writeEnsure(skiplen);
    relPos_ += skiplen;
}

// --- Encapsulations ---

cOrbStream::EncapFrame& cOrbStream::pushEncapFrame() {
    if (encapDepth_ >= encapRoom_) {
        encapRoom_ = encapDepth_ + kEncapFramesGrowth;
        encapMore_.resize(static_cast<size_t>(std::max(encapRoom_ - kInlineFrames, 0)));
    }
    return encapFrame(encapDepth_++);
}

cOrbStream::EncapFrame& cOrbStream::popEncapFrame() {
    if (encapDepth_ <= 0) raiseEncapClose();
    --encapDepth_;
    if (encapDepth_ >= encapRoom_) raiseSubscript();  // destroyed meanwhile
    return encapFrame(encapDepth_);
}

void cOrbStream::readEncapOpen(int32_t seqLen) {
    labeled("readEncapOpen", [&] {
        if (seqLen < 0 || relPos_ + seqLen > dataEnd())
            mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected seqlen: " + std::to_string(seqLen));
        const int32_t pos = bufPos();
        pushEncapFrame() = EncapFrame{bufStart_, bufEof(), pos + seqLen, littleEndian_};
        setPositions(pos, pos, int64_t{pos} + seqLen);
        // An empty encapsulation has no byte-order octet; the octet behind it is not its own.
        if (seqLen > 0) byteOrder(readBoolean());
    });
}

void cOrbStream::readEncapClose() {
    labeled("readEncapClose", [&] {
        const EncapFrame frame = popEncapFrame();
        // What the reader left inside is passed over.
        setPositions(frame.lStart, frame.lPos, frame.lEof);
        byteOrder(frame.bLittleEndian);
    });
}

void cOrbStream::writeEncapOpen(bool newLittleEndian) {
    labeled("writeEncapOpen", [&] {
        writeLong(0);  // the length, patched by writeEncapClose
        const int32_t pos = bufPos();
        pushEncapFrame() = EncapFrame{bufStart_, bufEof(), pos, littleEndian_};
        setPositions(pos, pos, pos);
        byteOrder(newLittleEndian);
        writeBoolean(newLittleEndian);
    });
}

void cOrbStream::writeEncapClose() {
    labeled("writeEncapClose", [&] {
        const EncapFrame frame = popEncapFrame();
        auto length = static_cast<int32_t>(dataEnd());
        setPositions(frame.lStart, frame.lPos - 4, bufEof());
        byteOrder(frame.bLittleEndian);
        writeLong(length);
        writeSkip(length);
    });
}

// --- Octets ---

void cOrbStream::checkReadLen(int32_t seqLen) const {
    if (seqLen < 0 || relPos_ + seqLen > dataEnd()) raiseSeqLen(seqLen);
}

void cOrbStream::readBlock(std::span<uint8_t> seqArr, int32_t seqLen) {
    checkReadLen(seqLen);
    if (seqLen == 0) return;
    if (seqArr.size() < static_cast<size_t>(seqLen))
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "seqArr too small, need: " + std::to_string(seqLen));
    std::memcpy(seqArr.data(), readable(seqLen), static_cast<size_t>(seqLen));
    readTo(relPos_ + seqLen);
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
        if (count < 0) raiseSeqLen(count);
        if (count == 0) {
            seqArr.clear();
            return count;
        }
        // The count must fit the data before it sizes the array.
        labeled("readOctets", [&] { checkReadLen(count); });
        seqArr.resize(static_cast<size_t>(count));
        readOctets(seqArr, count);
        return count;
    });
}


int32_t cOrbStream::takeOctets(int32_t seqLen) {
    return labeled("readOctets", [&] {
        checkReadLen(seqLen);
        readable(seqLen);
        int32_t from = bufPos();
        readTo(relPos_ + seqLen);
        return from;
    });
}

void cOrbStream::writeStream(const std::shared_ptr<cOrbStream>& oIn, int32_t seqLen) {
    labeled("writeStream", [&] {
        if (seqLen <= 0) return;
        cOrbStream& in = platform::deref(oIn);
        int32_t from = in.takeOctets(seqLen);
        labeled("writeOctets", [&] {
            std::ptrdiff_t at = reserveAligned<1>(seqLen, Fill::Written);
            // One move, straight from the other buffer; oIn may be this stream.
            std::memmove(base_ + at, in.buffer_.data() + from, static_cast<size_t>(seqLen));
            relPos_ = at + seqLen;
        });
    });
}

}  // namespace zembra
