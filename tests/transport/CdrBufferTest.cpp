// The stream's octets and positions on their own: random runs of writes, reads, moves, origin and
// byte-order changes, growth and receives, checked after every step against a plain model (every
// octet of the capacity, zero until written) and against the buffer's invariants.

#include "orb/transport/CdrBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using Fill = CdrBuffer::Fill;

// What the octets and positions must be.
struct Model {
    std::vector<uint8_t> octets;  // the whole capacity
    int64_t start = 0, pos = 0, eof = 0;
    bool little = false;

    template <class T>
    T valueAt(int64_t at) const {
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            uint64_t octet = octets[static_cast<size_t>(at) + i];
            v |= little ? octet << (8 * i) : octet << (8 * (sizeof(T) - 1 - i));
        }
        return static_cast<T>(v);
    }
    template <class T>
    void store(int64_t at, T value) {
        auto v = static_cast<uint64_t>(value);
        for (size_t i = 0; i < sizeof(T); ++i) {
            size_t shift = little ? 8 * i : 8 * (sizeof(T) - 1 - i);
            octets[static_cast<size_t>(at) + i] = static_cast<uint8_t>(v >> shift);
        }
    }
    int64_t aligned(int64_t a) const { return start + (pos - start + a - 1) / a * a; }
    // The buffer grows for an end past the capacity; it drops what it held when the data end
    // was 0.
    void grownFor(int64_t end, int64_t capacity) {
        if (end <= static_cast<int64_t>(octets.size())) return;
        if (eof == 0) std::fill(octets.begin(), octets.end(), uint8_t{0});
        octets.resize(static_cast<size_t>(capacity), 0);
    }
};

class RandomRun {
public:
    explicit RandomRun(uint32_t seed) : rng_(seed) {
        buf_.allocate(static_cast<int32_t>(pick(1, 200)));
        m_.octets.assign(static_cast<size_t>(buf_.capacity()), 0);
    }

    // The steps so far, for a failure's message.
    std::string trace;

    void step() {
        const int64_t op = pick(0, 11);
        trace += std::to_string(op) + "@" + std::to_string(m_.pos) + " ";
        switch (op) {
        case 0: write<uint8_t>(); break;
        case 1: write<uint16_t>(); break;
        case 2: write<uint32_t>(); break;
        case 3: write<uint64_t>(); break;
        case 4: reservePartly(); break;
        case 5: read<uint8_t>(); break;
        case 6: read<uint32_t>(); break;
        case 7: read<uint64_t>(); break;
        case 8: moveInsideData(); break;
        case 9: newOrigin(); break;
        case 10: m_.little = pick(0, 1) == 1; buf_.byteOrder(m_.little); break;
        case 11: receive(); break;
        }
    }

    // The buffer agrees with the model; returns a description of the first difference.
    std::string mismatch() {
        std::string broken = buf_.brokenInvariant();
        if (!broken.empty()) return broken;
        if (buf_.bufStart() != m_.start) return "origin";
        if (buf_.bufPos() != m_.pos) return "position " + std::to_string(buf_.bufPos()) + " != " + std::to_string(m_.pos);
        if (buf_.bufEof() != m_.eof) return "data end " + std::to_string(buf_.bufEof()) + " != " + std::to_string(m_.eof);
        if (buf_.capacity() != static_cast<int64_t>(m_.octets.size())) return "capacity";
        // The octets the buffer holds as defined are the model's.
        const int64_t defined = std::min<int64_t>(buf_.bufStart() + buf_.definedEnd(), buf_.capacity());
        for (int64_t i = 0; i < defined; ++i)
            if (buf_.block()[i] != m_.octets[static_cast<size_t>(i)]) return "octet " + std::to_string(i);
        return "";
    }

private:
    int64_t pick(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }

    template <class T>
    void write() {
        auto v = static_cast<T>(rng_());
        const int64_t at = m_.aligned(sizeof(T));
        buf_.writeRaw<T>(v);
        m_.grownFor(at + static_cast<int64_t>(sizeof(T)), buf_.capacity());
        m_.store<T>(at, v);
        m_.pos = at + static_cast<int64_t>(sizeof(T));
        m_.eof = std::max(m_.eof, m_.pos);
    }
    // Room reserved and only partly written, as for a header patched later.
    void reservePartly() {
        const int64_t n = pick(0, 40);
        const int64_t at = m_.aligned(4);
        std::ptrdiff_t rel = buf_.reserveAligned<4>(n, Fill::Partly);
        m_.grownFor(at + n, buf_.capacity());
        if (n > 0) {
            *buf_.at(rel) = 0xA5;
            m_.octets[static_cast<size_t>(at)] = 0xA5;
        }
        buf_.passTo(rel + n);
        m_.pos = at + n;
        m_.eof = std::max(m_.eof, m_.pos);
    }
    // Reads see what the model holds, past the data end too, up to the capacity.
    template <class T>
    void read() {
        const int64_t at = m_.aligned(sizeof(T));
        const int64_t end = at + static_cast<int64_t>(sizeof(T));
        if (end > static_cast<int64_t>(m_.octets.size())) {
            auto e = raisedBy([&] { buf_.readRaw<T>(); });
            ASSERT_TRUE(e);
            EXPECT_EQ(e->Number, platform::errSubscript);
            m_.pos = at;
            return;
        }
        EXPECT_EQ(buf_.readRaw<T>(), m_.valueAt<T>(at)) << "at " << at;
        m_.pos = end;
    }
    void moveInsideData() {
        if (m_.eof < m_.start) return;
        m_.pos = pick(m_.start, m_.eof);
        buf_.bufPos(m_.pos);
    }
    // As encapsulations do: a new origin and data end inside the octets that hold data or zero,
    // a position anywhere in the capacity.
    void newOrigin() {
        const int64_t cap = static_cast<int64_t>(m_.octets.size());
        const int64_t defined = std::min<int64_t>(buf_.bufStart() + buf_.definedEnd(), cap);
        m_.start = pick(0, defined);
        m_.eof = pick(m_.start, defined);
        m_.pos = pick(m_.start, cap);
        buf_.setPositions(static_cast<int32_t>(m_.start), m_.pos, m_.eof);
    }
    // Octets that a socket puts into the buffer from offset 0, as a receive does.
    void receive() {
        if (pick(0, 3) != 0) return;
        m_.start = m_.pos = m_.eof = 0;
        buf_.setPositions(0, 0, 0);
        if (pick(0, 1) == 1) {
            const int64_t to = buf_.capacity() + pick(1, 300);
            buf_.grow(to, true);
            m_.octets.resize(static_cast<size_t>(to), 0);
        }
        const int64_t n = pick(0, static_cast<int64_t>(m_.octets.size()));
        for (int64_t i = 0; i < n; ++i) {
            auto octet = static_cast<uint8_t>(rng_());
            buf_.octets()[static_cast<size_t>(i)] = octet;
            m_.octets[static_cast<size_t>(i)] = octet;
        }
        buf_.arrived(0, static_cast<int32_t>(n));
        m_.eof = n;
    }

    std::mt19937 rng_;
    CdrBuffer buf_;
    Model m_;
};

TEST(CdrBuffer, RandomRunsKeepTheInvariantsAndTheOctets) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomRun run(seed);
        for (int i = 0; i < 1500; ++i) {
            run.step();
            const std::string m = run.mismatch();
            ASSERT_EQ(m, "") << "seed " << seed << ", step " << i << ": " << run.trace;
        }
    }
}

TEST(CdrBuffer, WithoutABufferEveryAccessFails) {
    CdrBuffer buf;
    EXPECT_EQ(buf.brokenInvariant(), "");
    EXPECT_EQ(raisedBy([&] { buf.readRaw<uint32_t>(); })->Number, platform::errSubscript);
    EXPECT_EQ(raisedBy([&] { buf.writeRaw<uint32_t>(1); })->Number, platform::errSubscript);
    buf.allocate(16);
    buf.writeRaw<uint32_t>(7);
    buf.release();
    EXPECT_EQ(buf.brokenInvariant(), "");
    EXPECT_EQ(buf.bufPos(), 4) << "the positions stay";
    EXPECT_EQ(raisedBy([&] { buf.writeRaw<uint8_t>(1); })->Number, platform::errSubscript);
}

}  // namespace
