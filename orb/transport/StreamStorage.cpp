#include "orb/transport/StreamStorage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace zembra {
namespace {

struct Block {
    std::unique_ptr<uint8_t[]> octets;
    int64_t size = 0;
};

// A few blocks per thread, none above 8 MiB: what a thread keeps is bounded. Of the blocks
// below kSmallestSpare (a message's first buffer) the thread keeps the last two: a call's
// request and its reply.
constexpr size_t kSpareBlocks = 4;
constexpr size_t kSmallBlocks = 2;
constexpr int64_t kLargestSpare = int64_t{8} << 20;
constexpr int64_t kSmallestSpare = 16 * 1024;
// A new buffer takes a spare block of up to this many times its size, so a stream that lives
// long does not sit on a much larger block.
constexpr int64_t kSpareSlack = 4;
// Blocks come in whole cache lines.
constexpr int64_t kBlockUnit = 64;

// Set when the thread's spare blocks are gone (the thread ends): a buffer released after that,
// by an object that outlives them, frees its block.
thread_local bool tSparesGone = false;

// The most recently released blocks first, and the small blocks.
struct SpareBlocks {
    std::array<Block, kSpareBlocks> blocks;
    size_t count = 0;
    std::array<Block, kSmallBlocks> small;
    size_t smallCount = 0;
    ~SpareBlocks() { tSparesGone = true; }
};

SpareBlocks* spareBlocks() {
    if (tSparesGone) return nullptr;
    thread_local SpareBlocks spares;
    return &spares;
}

// The spare block of at least `least` octets: the smallest up to `most`, or with largest the
// largest of them (a buffer that grows takes the most room there is).
Block takeSpare(int64_t least, int64_t most, bool largest) {
    SpareBlocks* spares = spareBlocks();
    if (!spares) return {};
    size_t pick = spares->count;
    for (size_t i = 0; i < spares->count; ++i) {
        int64_t size = spares->blocks[i].size;
        if (size < least || size > most) continue;
        if (pick == spares->count || (largest ? size > spares->blocks[pick].size : size < spares->blocks[pick].size))
            pick = i;
    }
    if (pick == spares->count) return {};
    Block taken = std::move(spares->blocks[pick]);
    // The last one fills the gap.
    if (pick != --spares->count) spares->blocks[pick] = std::move(spares->blocks[spares->count]);
    return taken;
}

// The last small block kept when it fits: at least `least` octets, and not four times as many.
Block takeSmall(int64_t least) {
    SpareBlocks* spares = spareBlocks();
    if (!spares || spares->smallCount == 0) return {};
    Block& last = spares->small[spares->smallCount - 1];
    if (last.size < least || last.size > least * kSpareSlack) return {};
    --spares->smallCount;
    return std::exchange(last, Block{});
}

void keepSpare(Block block) {
    if (!block.octets || block.size > kLargestSpare) return;
    SpareBlocks* spares = spareBlocks();
    if (!spares) return;
    if (block.size < kSmallestSpare) {
        // All kept: the oldest goes.
        if (spares->smallCount == kSmallBlocks) {
            std::move(spares->small.begin() + 1, spares->small.end(), spares->small.begin());
            --spares->smallCount;
        }
        spares->small[spares->smallCount++] = std::move(block);
        return;
    }
    if (spares->count < kSpareBlocks) {
        spares->blocks[spares->count++] = std::move(block);
        return;
    }
    // All taken: this one replaces the smallest when it is larger.
    auto smallest = std::min_element(spares->blocks.begin(), spares->blocks.end(),
                                     [](const Block& a, const Block& b) { return a.size < b.size; });
    if (smallest->size < block.size) *smallest = std::move(block);
}

// Eight octets past the size, which writes may zero ahead of themselves.
constexpr int64_t kSlack = 8;

Block newBlock(int64_t size) {
    int64_t rounded = (size + kBlockUnit - 1) / kBlockUnit * kBlockUnit;
    return Block{std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(rounded + kSlack)), rounded};
}

}  // namespace

void StreamStorage::allocate(int64_t capacity) {
    release();
    Block b = capacity >= kSmallestSpare ? takeSpare(capacity, capacity * kSpareSlack, false) : takeSmall(capacity);
    if (!b.octets) b = newBlock(capacity);
    block_ = std::move(b.octets);
    blockSize_ = b.size;
    capacity_ = capacity;
    defined_ = 0;
}

void StreamStorage::grow(int64_t capacity, bool keep) {
    if (!keep) defined_ = 0;
    if (capacity > blockSize_) {
        Block b = takeSpare(capacity, kLargestSpare, true);
        if (!b.octets) b = newBlock(capacity);
        if (defined_ > 0) std::memcpy(b.octets.get(), block_.get(), static_cast<size_t>(defined_));
        Block outgrown{std::exchange(block_, std::move(b.octets)), std::exchange(blockSize_, b.size)};
        // A large block that a buffer outgrows is freed: kept, the spare blocks would hold every
        // growth step of a message beside the message's own block, and the next message takes
        // the block this one ends in. The small one is the block the next message starts in.
        if (outgrown.size < kSmallestSpare) keepSpare(std::move(outgrown));
    }
    capacity_ = capacity;
}

void StreamStorage::define(int64_t to) {
    if (to <= defined_) return;
    std::memset(block_.get() + defined_, 0, static_cast<size_t>(to - defined_));
    defined_ = to;
}

void StreamStorage::defineForWrite(int64_t from, int64_t to) {
    define(from);
    defined_ = std::max(defined_, to);
}

void StreamStorage::release() {
    if (!block_) return;
    keepSpare(Block{std::move(block_), blockSize_});
    blockSize_ = capacity_ = defined_ = 0;
}

}  // namespace zembra
