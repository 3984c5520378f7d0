#include "orb/platform/RecyclingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace zembra::platform;

namespace {

// Counts its live instances and carries a value, to see that no two share memory.
struct Counted {
    explicit Counted(int64_t v) : value(v) { ++live; }
    ~Counted() { --live; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int64_t value;
    uint8_t padding[200] = {};
    static inline int live = 0;
};

std::vector<std::shared_ptr<Counted>> makeMany(size_t n, int64_t base) {
    std::vector<std::shared_ptr<Counted>> made;
    for (size_t i = 0; i < n; ++i) made.push_back(makeRecycled<Counted>(base + static_cast<int64_t>(i)));
    return made;
}

}  // namespace

TEST(RecyclingAllocator, ObjectsAliveAtOnceNeverShareABlock) {
    // More than the thread keeps, twice over: the second round takes kept blocks and new ones.
    const size_t n = 3 * recycling::kKeptBlocks;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto made = makeMany(n, 1000 * round);
        std::set<const Counted*> blocks;
        for (const auto& p : made) blocks.insert(p.get());
        EXPECT_EQ(blocks.size(), n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(made[i]->value, 1000 * round + static_cast<int64_t>(i));
        EXPECT_EQ(Counted::live, static_cast<int>(n));
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(RecyclingAllocator, ADroppedObjectsBlockIsTakenByTheNext) {
    const Counted* first = makeRecycled<Counted>(1).get();
    auto next = makeRecycled<Counted>(2);
    EXPECT_EQ(next.get(), first);
    EXPECT_EQ(next->value, 2);
}

TEST(RecyclingAllocator, AWeakPointerKeepsTheBlockFromTheNextObject) {
    auto object = makeRecycled<Counted>(1);
    const Counted* block = object.get();
    std::weak_ptr<Counted> watcher = object;
    object.reset();
    EXPECT_EQ(Counted::live, 0);
    // The control block lives on with the weak pointer: its memory is not handed out again.
    auto other = makeRecycled<Counted>(2);
    EXPECT_NE(other.get(), block);
    EXPECT_TRUE(watcher.expired());
}

TEST(RecyclingAllocator, AnObjectDroppedOnAnotherThreadIsFreedOrKeptThere) {
    auto object = makeRecycled<Counted>(7);
    std::thread([moved = std::move(object)]() mutable {
        EXPECT_EQ(moved->value, 7);
        moved.reset();
        // The block went to this thread's kept ones, freed as the thread ends.
        auto again = makeRecycled<Counted>(8);
        EXPECT_EQ(again->value, 8);
    }).join();
    EXPECT_EQ(Counted::live, 0);
}
