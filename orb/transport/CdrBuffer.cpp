// The stream's octets and positions: growth, the checked paths and the invariants.

#include "orb/transport/CdrBuffer.h"

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra {

void CdrBuffer::raiseSubscript() { platform::raisePlatform(platform::errSubscript); }
void CdrBuffer::raiseOverflow() { platform::raisePlatform(platform::errOverflow); }

void CdrBuffer::failRead(int64_t at) {
    moveTo(at);
    raiseSubscript();
}

bool CdrBuffer::reach(std::ptrdiff_t end) {
    int64_t to = bufStart_ + int64_t{end};
    if (!buffer_.data() || to > buffer_.capacity()) return false;
    settleDefined();
    buffer_.define(to);
    rebase();
    return true;
}

void CdrBuffer::makeRoom(std::ptrdiff_t at, std::ptrdiff_t end, Fill fill) {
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

void CdrBuffer::zeroBetween(std::ptrdiff_t defined, std::ptrdiff_t at, std::ptrdiff_t end, Fill fill) {
    if (at > defined) std::memset(base_ + defined, 0, static_cast<size_t>(at - defined));
    std::ptrdiff_t from = std::max(at, defined);
    if (fill == Fill::Partly && end > from) std::memset(base_ + from, 0, static_cast<size_t>(end - from));
}

std::string CdrBuffer::brokenInvariant() const {
    const uint8_t* block = buffer_.data();
    const std::ptrdiff_t none = -1;
    if (base_ != (block ? block + bufStart_ : nullptr)) return "base_ is not the octet at the origin";
    if (readEnd_ != (block ? buffer_.capacity() - bufStart_ : none)) return "readEnd_ is not the capacity";
    if (room_ != (block ? buffer_.defined() - bufStart_ : none)) return "room_ is not the defined mark";
    if (readRoom_ != (block ? relEof_ : none)) return "readRoom_ is not relEof_";
    if (writeRoom_ != (pastEnd_ || littleEndian_ ? none : readEnd_)) return "writeRoom_ lets a slow write through";
    if (pastEnd_ && relPos_ <= relEof_) return "pastEnd_ with the position inside the data";
    if (bufStart_ < 0 || relPos_ < 0 || relEof_ < 0) return "a position below the origin";
    if (block && (dataEnd() > readEnd_ || definedEnd() > readEnd_)) return "data or defined octets past the capacity";
    if (block && buffer_.defined() > buffer_.capacity()) return "the defined mark past the capacity";
    if (block && dataEnd() > definedEnd()) return "data past the defined octets";
    return "";
}

}  // namespace zembra
