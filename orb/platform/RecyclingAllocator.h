#pragma once
// An allocator for the shared objects that every call makes and drops (a request, its message
// streams): their memory comes from a few blocks the thread keeps of each size, which a dropped
// object gives back, instead of from the heap each time. What a thread keeps is bounded, and
// blocks given back while a thread ends go to the heap. Kept blocks are poisoned for
// AddressSanitizer, so a use after the object is gone is still caught.

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZEMBRA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZEMBRA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZEMBRA_POISON(p, n) ((void)(p), (void)(n))
#define ZEMBRA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zembra::platform {

namespace recycling {

// Blocks kept per size: a call's request and streams, a few nested calls deep.
inline constexpr size_t kKeptBlocks = 8;

// Set when the thread's kept blocks are going: blocks given back after that are freed.
inline thread_local bool tGone = false;

template <size_t Size>
struct KeptBlocks {
    std::array<void*, kKeptBlocks> blocks{};
    size_t count = 0;
    ~KeptBlocks() {
        tGone = true;
        for (size_t i = 0; i < count; ++i) {
            ZEMBRA_UNPOISON(blocks[i], Size);
            ::operator delete(blocks[i]);
        }
    }
};

template <size_t Size>
KeptBlocks<Size>* keptBlocks() {
    if (tGone) return nullptr;
    thread_local KeptBlocks<Size> kept;
    return &kept;
}

}  // namespace recycling

template <class T>
class RecyclingAllocator {
public:
    using value_type = T;

    RecyclingAllocator() noexcept = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n == 1) {
            recycling::KeptBlocks<sizeof(T)>* kept = recycling::keptBlocks<sizeof(T)>();
            if (kept && kept->count > 0) {
                void* block = kept->blocks[--kept->count];
                ZEMBRA_UNPOISON(block, sizeof(T));
                return static_cast<T*>(block);
            }
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n == 1) {
            recycling::KeptBlocks<sizeof(T)>* kept = recycling::keptBlocks<sizeof(T)>();
            if (kept && kept->count < recycling::kKeptBlocks) {
                ZEMBRA_POISON(p, sizeof(T));
                kept->blocks[kept->count++] = p;
                return;
            }
        }
        ::operator delete(p);
    }

    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept {
        return true;
    }
};

// std::make_shared with memory from the thread's kept blocks.
template <class T, class... Args>
std::shared_ptr<T> makeRecycled(Args&&... args) {
    return std::allocate_shared<T>(RecyclingAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace zembra::platform

#undef ZEMBRA_POISON
#undef ZEMBRA_UNPOISON
