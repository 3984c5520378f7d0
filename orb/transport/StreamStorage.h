#pragma once
// The octets behind a cOrbStream. The capacity is the number the stream's growth rule gives and
// bounds every access; the block of memory behind it may be larger and is not zero-filled when
// it is taken. Octets below the defined mark hold data or zero; octets above it are made zero
// only when something reaches them, so nothing is zeroed ahead of the writes that fill it.
//
// A block has eight octets past the capacity, which a write may zero ahead of itself.
//
// Large blocks of released buffers go to a few spare blocks of the thread, which the next
// buffers take (and a buffer that grows takes the largest): a stream of large messages reuses its
// memory instead of handing it back to the system and faulting it in again for every message.
// A large block that a growing buffer leaves behind is freed. The thread also keeps the last
// two small blocks, those that the next messages start in (a call's request and its reply).

#include <cstdint>
#include <memory>

namespace zembra {

class StreamStorage {
public:
    StreamStorage() = default;
    ~StreamStorage() { release(); }
    StreamStorage(const StreamStorage&) = delete;
    StreamStorage& operator=(const StreamStorage&) = delete;

    // The block, null without a buffer.
    uint8_t* data() { return block_.get(); }
    const uint8_t* data() const { return block_.get(); }
    // 0 without a buffer.
    int64_t capacity() const { return capacity_; }
    // Octets below this hold data or zero.
    int64_t defined() const { return defined_; }

    // A new buffer of `capacity` (> 0) octets that all read as zero.
    void allocate(int64_t capacity);
    // The capacity grows to `capacity`; keep false drops the content, so that all octets read as
    // zero again.
    void grow(int64_t capacity, bool keep);
    // Octets below `to` (at most the capacity) hold data or zero.
    void define(int64_t to);
    // The octets from `from` to `to` (at most the capacity) are about to be written, every one of
    // them: only what lies between the mark and `from` is zeroed.
    void defineForWrite(int64_t from, int64_t to);
    // The caller has written or zeroed every octet from the mark to `to`.
    void markDefined(int64_t to) {
        if (to > defined_) defined_ = to;
    }
    // No buffer any more; the block goes to the spare blocks.
    void release();

private:
    std::unique_ptr<uint8_t[]> block_;
    int64_t blockSize_ = 0;
    int64_t capacity_ = 0;
    int64_t defined_ = 0;
};

}  // namespace zembra
