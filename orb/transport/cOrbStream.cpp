// The buffer: binding, growth, positions, alignment, encapsulations and octet runs.

#include "orb/transport/cOrbStream.h"

#include <algorithm>
#include <string>
#include <vector>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra {
namespace {

// Room for this many open encapsulations is made at once.
constexpr int32_t kEncapFramesAtStart = 5;
constexpr int32_t kEncapFramesGrowth = 11;

[[noreturn]] void raiseSeqLen(int32_t seqLen) {
    mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected seqLen: " + std::to_string(seqLen));
}

[[noreturn]] void raiseEncapClose() { mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected EncapClose"); }

void requirePositive(int32_t algnVal) {
    if (algnVal <= 0) platform::raisePlatform(platform::errInvalidCall);
}

// Large buffers kept for the streams of the next messages: memory fresh from the system costs a
// page fault for every page it is written to, several times what copying the message costs. Kept
// per thread (streams are), a few at a time, and none beyond a size that real calls reuse.
class BufferPool {
public:
    using Buffer = cOrbStream::Buffer;

    static BufferPool& mine() {
        thread_local BufferPool pool;
        return pool;
    }

    // A buffer of size octets, not zeroed. A large one is the largest kept one when that is large
    // enough (a message that grows as it arrives then grows in place), else a new one.
    Buffer take(size_t size) {
        Buffer out;
        auto largest = kept_.end();
        if (size >= kSmallest) {
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (it->capacity() >= size && (largest == kept_.end() || it->capacity() > largest->capacity()))
                    largest = it;
        }
        if (largest != kept_.end()) {
            out = std::move(*largest);
            kept_.erase(largest);
        }
        out.resize(size);
        return out;
    }
    // Takes the buffer's memory to keep, or lets it go; buffer is left empty either way.
    void give(Buffer& buffer) {
        Buffer gone = std::move(buffer);
        buffer = {};
        if (gone.capacity() < kSmallest || gone.capacity() > kLargest) return;
        gone.clear();
        if (kept_.size() == kMaxKept) {
            // The smallest makes room, so that the sizes in use stay.
            auto smallest = kept_.begin();
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (it->capacity() < smallest->capacity()) smallest = it;
            if (smallest->capacity() >= gone.capacity()) return;
            kept_.erase(smallest);
        }
        kept_.push_back(std::move(gone));
    }

private:
    static constexpr size_t kSmallest = 64 * 1024;
    static constexpr size_t kLargest = 16 * 1024 * 1024;
    static constexpr size_t kMaxKept = 4;
    std::vector<Buffer> kept_;
};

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
            BufferPool::mine().give(buffer_);
            buffer_ = BufferPool::mine().take(static_cast<size_t>(lSize < 1 ? 1 : lSize));
            std::fill(buffer_.begin(), buffer_.end(), uint8_t{0});
            lTCSC_ = TCS_C;
            lTCSW_ = TCS_W;
            bufStart_ = bufEof_ = bufPos_ = 0;
            littleEndian_ = false;
            encapDepth_ = 0;
            encapStack_.assign(kEncapFramesAtStart, EncapFrame{});
            iGIOPVersion_ = GIOPVersion;
            moreFragments_ = false;
            msgComplete_ = true;
        },
        [&] { oOrb_.reset(); });
}

void cOrbStream::destroy() {
    if (!oOrb_) return;
    valueNest_ = 0;
    typeCodeTable_.reset();
    valueTable_.reset();
    repIdTable_.reset();
    BufferPool::mine().give(buffer_);
    std::vector<EncapFrame>().swap(encapStack_);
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

void cOrbStream::makeRoom(int64_t needEnd, int64_t writeFrom) {
    if (needEnd > INT32_MAX) raiseOverflow();
    // Without a buffer (never initialised, or destroyed) there is nothing to grow.
    if (buffer_.empty()) raiseSubscript();
    auto capacity = static_cast<int64_t>(buffer_.size());
    // Doubling up to 64 KiB, then by half steps, keeps appending amortised constant.
    int64_t grown = capacity < 128 ? 256 : capacity > 65536 ? capacity + capacity / 2 : capacity * 2;
    if (grown > INT32_MAX) grown = INT32_MAX;
    if (grown < needEnd) grown = needEnd;
    resizeBuffer(static_cast<size_t>(grown), static_cast<size_t>(writeFrom), static_cast<size_t>(needEnd));
    bufEof_ = static_cast<int32_t>(needEnd);
}

void cOrbStream::resizeBuffer(size_t size, size_t writeFrom, size_t writeTo) {
    const size_t held = buffer_.size();
    if (size <= held) return;
    if (size <= buffer_.capacity()) {
        buffer_.resize(size);
    } else {
        // Exactly this much, not the vector's own growth.
        Buffer grown = BufferPool::mine().take(size);
        std::copy(buffer_.begin(), buffer_.end(), grown.begin());
        BufferPool::mine().give(buffer_);
        buffer_ = std::move(grown);
    }
    writeFrom = std::clamp(writeFrom, held, size);
    writeTo = std::clamp(writeTo, writeFrom, size);
    std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(held), buffer_.begin() + static_cast<std::ptrdiff_t>(writeFrom),
              uint8_t{0});
    std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(writeTo), buffer_.end(), uint8_t{0});
}

cOrbStream::~cOrbStream() { BufferPool::mine().give(buffer_); }

void cOrbStream::writeEnsure(int32_t minSize) {
    int64_t needEnd = int64_t{bufPos_} + minSize;
    if (needEnd <= bufEof_) return;
    if (needEnd > static_cast<int64_t>(buffer_.size())) makeRoom(needEnd, needEnd);
    else bufEof_ = static_cast<int32_t>(needEnd);
}

// --- Positions ---

void cOrbStream::setPos(int32_t newBufPos) {
    labeled("setPos", [&] {
        if (newBufPos < bufStart_ || newBufPos > bufEof_)
            mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Invalid newBufPos: " + std::to_string(newBufPos));
        bufPos_ = newBufPos;
    });
}

void cOrbStream::readSkip(int32_t skiplen) {
    labeled("readSkip", [&] {
        if (skiplen < 0 || int64_t{bufPos_} + skiplen > bufEof_)
            mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, "Unexpected skiplen: " + std::to_string(skiplen));
        bufPos_ += skiplen;
    });
}

void cOrbStream::readAlign(int32_t algnVal) {
    requirePositive(algnVal);
    moveTo(alignedPos(algnVal));
}

void cOrbStream::writeAlign(int32_t algnVal) {
    requirePositive(algnVal);
    auto pad = static_cast<int32_t>(alignedPos(algnVal) - bufPos_);
    if (pad > 0) writeSkip(pad);
}

void cOrbStream::writeSkip(int32_t skiplen) {
    // Moving back would leave the position below the alignment origin.
    if (skiplen < 0)
        mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Unexpected skiplen: " + std::to_string(skiplen));
    writeEnsure(skiplen);
    bufPos_ += skiplen;
}

// --- Encapsulations ---

cOrbStream::EncapFrame& cOrbStream::pushEncapFrame() {
    if (encapDepth_ >= static_cast<int32_t>(encapStack_.size()))
        encapStack_.resize(static_cast<size_t>(encapDepth_) + kEncapFramesGrowth);
    return encapStack_[static_cast<size_t>(encapDepth_++)];
}

cOrbStream::EncapFrame& cOrbStream::popEncapFrame() {
    if (encapDepth_ <= 0) raiseEncapClose();
    --encapDepth_;
    if (encapDepth_ >= static_cast<int32_t>(encapStack_.size())) raiseSubscript();  // destroyed meanwhile
    return encapStack_[static_cast<size_t>(encapDepth_)];
}

void cOrbStream::readEncapOpen(int32_t seqLen) {
    labeled("readEncapOpen", [&] {
        if (seqLen < 0 || int64_t{bufPos_} + seqLen > bufEof_)
            mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected seqlen: " + std::to_string(seqLen));
        pushEncapFrame() = EncapFrame{bufStart_, bufEof_, bufPos_ + seqLen, littleEndian_};
        bufStart_ = bufPos_;
        bufEof_ = bufPos_ + seqLen;
        // An empty encapsulation has no byte-order octet; the octet behind it is not its own.
        if (seqLen > 0) littleEndian_ = readBoolean();
    });
}

void cOrbStream::readEncapClose() {
    labeled("readEncapClose", [&] {
        const EncapFrame frame = popEncapFrame();
        bufEof_ = frame.lEof;
        bufStart_ = frame.lStart;
        littleEndian_ = frame.bLittleEndian;
        bufPos_ = frame.lPos;  // what the reader left inside is passed over
    });
}

void cOrbStream::writeEncapOpen(bool newLittleEndian) {
    labeled("writeEncapOpen", [&] {
        writeLong(0);  // the length, patched by writeEncapClose
        pushEncapFrame() = EncapFrame{bufStart_, bufEof_, bufPos_, littleEndian_};
        bufStart_ = bufEof_ = bufPos_;
        littleEndian_ = newLittleEndian;
        writeBoolean(newLittleEndian);
    });
}

void cOrbStream::writeEncapClose() {
    labeled("writeEncapClose", [&] {
        const EncapFrame frame = popEncapFrame();
        int32_t length = bufEof_ - bufStart_;
        bufStart_ = frame.lStart;
        littleEndian_ = frame.bLittleEndian;
        bufPos_ = frame.lPos - 4;
        writeLong(length);
        writeSkip(length);
    });
}

// --- Octets ---

void cOrbStream::checkReadLen(int32_t seqLen) const {
    if (seqLen < 0 || int64_t{bufPos_} + seqLen > bufEof_) raiseSeqLen(seqLen);
}

void cOrbStream::readBlock(std::span<uint8_t> seqArr, int32_t seqLen) {
    checkReadLen(seqLen);
    if (seqLen == 0) return;
    if (seqArr.size() < static_cast<size_t>(seqLen))
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "seqArr too small, need: " + std::to_string(seqLen));
    std::memcpy(seqArr.data(), readable(seqLen), static_cast<size_t>(seqLen));
    bufPos_ += seqLen;
}

void cOrbStream::writeBlock(std::span<const uint8_t> seqArr, int32_t seqLen) {
    if (seqLen < 0) raiseSeqLen(seqLen);
    if (seqLen == 0) return;
    // Checked before room is made, so a short array never grows the buffer.
    if (seqArr.size() < static_cast<size_t>(seqLen))
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "seqArr too small, need: " + std::to_string(seqLen));
    int32_t at = reserveAligned<1>(seqLen);
    std::memcpy(buffer_.data() + at, seqArr.data(), static_cast<size_t>(seqLen));
    bufPos_ = at + seqLen;
}

void cOrbStream::readOctets(std::span<uint8_t> seqArr, int32_t seqLen) {
    labeled("readOctets", [&] { readBlock(seqArr, seqLen); });
}

void cOrbStream::writeOctets(std::span<const uint8_t> seqArr, int32_t seqLen) {
    labeled("writeOctets", [&] { writeBlock(seqArr, seqLen); });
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
        // One pass: the octets go straight in, not over zeros first.
        const uint8_t* from = buffer_.data() + takeOctets(count);
        seqArr.assign(from, from + count);
        return count;
    });
}

void cOrbStream::writeSeqOctet(std::span<const uint8_t> seqArr, int32_t seqLen) {
    labeled("writeSeqOctet", [&] {
        writeUlong(seqLen);
        writeOctets(seqArr, seqLen);
    });
}

int32_t cOrbStream::takeOctets(int32_t seqLen) {
    return labeled("readOctets", [&] {
        checkReadLen(seqLen);
        readable(seqLen);
        int32_t from = bufPos_;
        bufPos_ += seqLen;
        return from;
    });
}

void cOrbStream::writeStream(const std::shared_ptr<cOrbStream>& oIn, int32_t seqLen) {
    labeled("writeStream", [&] {
        if (seqLen <= 0) return;
        cOrbStream& in = platform::deref(oIn);
        int32_t from = in.takeOctets(seqLen);
        labeled("writeOctets", [&] {
            int32_t at = reserveAligned<1>(seqLen);
            // One move, straight from the other buffer; oIn may be this stream.
            std::memmove(buffer_.data() + at, in.buffer_.data() + from, static_cast<size_t>(seqLen));
            bufPos_ = at + seqLen;
        });
    });
}

}  // namespace zembra
