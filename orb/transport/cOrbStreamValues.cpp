// The stream's part of the value encoding: repository ids with their indirections, and the
// chunks of a value's state. The type system frames the values themselves.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

// Stands where a string's count would be. No legal string has this count, so the two cannot be
// confused.
constexpr int32_t kIndirection = -1;

// The value frames' own failures are MARSHAL minor 0.
[[noreturn]] void raiseFrame(const std::string& detail) { mZembra::raiseMarshal(0, detail); }

}  // namespace

// Rounds the target up to a multiple of 4 from the buffer's start, where a string's count can
// stand. With bufStart 12, at 40 and offset -14, the target 26 becomes 28.
int32_t cOrbStream::indirectionTarget(int32_t at, int32_t offset) const {
    const int64_t target = int64_t{at} + offset;
    const int64_t fromOrigin = target - buf_.bufStart();
    return static_cast<int32_t>(buf_.bufStart() + ((fromOrigin + 3) & ~int64_t{3}));
}

void cOrbStream::truncateTo(int32_t pos) {
    if (pos < buf_.bufStart() || pos > buf_.bufPos()) CdrBuffer::raiseSubscript();
    // The octets taken back become zeros: padding written over them later must not show them.
    static constexpr std::array<uint8_t, 256> kZeros{};
    // Octets may lie beyond the current position, so clearing runs to the farther of the two ends.
    const int64_t end = std::max<int64_t>(buf_.bufEof(), buf_.bufPos());
    buf_.setPositions(buf_.bufStart(), pos, pos);
    for (int64_t left = end - pos; left > 0; left -= static_cast<int64_t>(kZeros.size())) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, kZeros.size()));
        writeOctets(kZeros, n);
    }
    // Writing the zeros moved the position forward, so it is set back to pos.
    buf_.setPositions(buf_.bufStart(), pos, pos);
    // Table entries from pos on must go too, or a later indirection would point at octets that
    // were taken back.
    if (valueTable_) valueTable_->forgetWrittenFrom(pos);
    if (repIdTable_) repIdTable_->forgetWrittenFrom(pos);
}

void cOrbStream::writeWhole(const std::function<void()>& body) {
    const int32_t start = getPos();
    // A copy, so that chunk state changed by a failing body can be put back along with the
    // position.
    const ValueState state = valueState_;
    if (const std::optional<platform::ErrorRecord> failure = failureOf(body)) {
        truncateTo(start);
        valueState_ = state;
        platform::raise(*failure);
    }
}

// --- Repository ids ---

void cOrbStream::writeValRepId(const std::string& id) {
    labeled("writeValRepId", [&] {
        if (!repIdTable_) repIdTable_ = std::make_unique<RepIdTable>();
        if (const std::optional<int32_t> at = repIdTable_->writtenAt(id)) {
            writeLong(kIndirection);
            // The offset counts from its own position: an id at 20 with the tag at 40 has its
            // offset at 44, which holds -24.
            writeLong(*at - getPos());
            return;
        }
        // Aligning first makes the recorded position that of the string's count, not of padding
        // before it.
        writeAlign(4);
        repIdTable_->recordWritten(id, getPos());
        writeString(id);
    });
}

std::string cOrbStream::readValRepId() {
    return labeled("readValRepId", [&] {
        if (readLong() != kIndirection) {
            // The long just read was the string's count, so step back and let readString take it
            // again.
            setPos(getPos() - 4);
            const int32_t at = getPos();
            std::string id = readString();
            if (!repIdTable_) repIdTable_ = std::make_unique<RepIdTable>();
            repIdTable_->recordRead(at, id);
            return id;
        }
        const int32_t at = getPos();
        const int32_t offset = readLong();
        // The offset must reach back past the tag, which begins 4 octets before it; -4 would point
        // at the tag itself.
        if (offset >= -4) raiseFrame("Invalid RepId <indirection> = " + std::to_string(offset));
        const int32_t target = indirectionTarget(at, offset);
        const std::string* id = repIdTable_ ? repIdTable_->readAt(target) : nullptr;
        if (!id) raiseFrame("Invalid RepId <indirection> nothing found at " + std::to_string(target));
        return *id;
    });
}

// --- Chunks ---

void cOrbStream::writeChunkStart() {
    labeled("writeChunkStart", [&] {
        writeLong(0);  // the length, patched by writeChunkEnd
        valueState_.chunkPos = getPos();
    });
}

void cOrbStream::writeChunkEnd() {
    labeled("writeChunkEnd", [&] {
        const int32_t start = valueState_.chunkPos;
        // Position 0 means that no chunk is open, so an unmatched call does nothing.
        if (start == 0) return;
        valueState_.chunkPos = 0;
        const int32_t length = buf_.bufEof() - start;
        // An empty chunk leaves its placeholder to whatever comes next.
        setPos(start - 4);
        if (length <= 0) return;
        writeLong(length);
        // writeLong leaves the position at the chunk's start. With start 24 and end 34, length 10
        // goes in at 20 and the position returns to 34.
        buf_.bufPos(int64_t{start} + length);
    });
}

void cOrbStream::readChunkStart(int32_t length) {
    if (length < 0 || length > Available())
        raiseFrame("Chunk length " + std::to_string(length) + " beyond the data (" + std::to_string(Available()) +
                     ")");
    buf_.openChunk(length);
}

void cOrbStream::readChunkEnd() {
    // bufEof serves as the chunk's end here, so this check must come before the chunk is closed.
    if (buf_.bufPos() > buf_.bufEof())
        raiseFrame("Read " + std::to_string(buf_.bufPos() - buf_.bufEof()) + " bytes over end of chunk");
    if (buf_.chunkOpen()) buf_.closeChunk();
}

}  // namespace zembra
