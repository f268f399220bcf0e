// alloc_hook.cpp: the process's malloc family and operator new/delete, counting each allocation and its caller.
//
// Defined in the executable, these take precedence over the C library's
// for every loaded object, the module included; the C library's own
// entry points below do the real work.
#include "alloc_hook.h"

#include <errno.h>
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <atomic>
#include <cstddef>
#include <new>

extern "C" {
// The C library's own allocator entry points; the replacements below forward to these, because
// calling malloc from inside malloc would re-enter this hook.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *ptr, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void __libc_free(void *ptr);
}

namespace noheap {

namespace {

// One loadable segment's addresses, as the half-open interval [begin, end).
struct Range {
    uintptr_t begin, end;
};

// Plain storage filled before counting starts: nothing here may allocate.
constexpr int kMaxRanges = 16;
// Filled by watchObjectContaining; only the first rangeCount entries are read, and that count is
// published with release ordering after the entries are written.
Range ranges[kMaxRanges];
std::atomic<int> rangeCount{0};

// Which side is running, set through setWhere; note files each allocation under it.
std::atomic<Where> current{Where::Outside};
std::atomic<long> total{0}, fromWatched{0}, inModule{0}, inHost{0};

// Linear scan of the published ranges; an address equal to end lies outside, and with no ranges
// the answer is false.
bool watched(uintptr_t address) {
    const int n = rangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (address >= ranges[i].begin && address < ranges[i].end) return true;
    return false;
}

// Every counted allocation adds to total, to fromWatched when its caller lies in a watched
// segment, and to one of the two side counters; relaxed ordering is enough because each counter
// needs only atomic increments.
void note(const void *caller) {
    total.fetch_add(1, std::memory_order_relaxed);
    if (watched(reinterpret_cast<uintptr_t>(caller))) fromWatched.fetch_add(1, std::memory_order_relaxed);
    switch (current.load(std::memory_order_relaxed)) {
        case Where::InModule:
            inModule.fetch_add(1, std::memory_order_relaxed);
            break;
        case Where::InHost:
            inHost.fetch_add(1, std::memory_order_relaxed);
            break;
        case Where::Outside:
            break;
    }
}

// State passed through dl_iterate_phdr: the address sought, the segments collected and how many.
struct Search {
    uintptr_t address;
    Range found[kMaxRanges];
    int count;
};

// Keeps every loadable segment of the object that contains the address.
int findObject(struct dl_phdr_info *info, size_t, void *data) {
    // First pass: does any PT_LOAD segment hold the address? A segment starts at the load bias
    // dlpi_addr plus p_vaddr.
    auto *s = static_cast<Search *>(data);
    bool contains = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        if (s->address >= begin && s->address < begin + ph.p_memsz) contains = true;
    }
    // Returning 0 moves dl_iterate_phdr on to the next object; returning 1 below stops it.
    if (!contains) return 0;
    // Second pass keeps every PT_LOAD segment of the matching object, at most kMaxRanges; an
    // object with four load segments yields four ranges.
    for (int i = 0; i < info->dlpi_phnum && s->count < kMaxRanges; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        s->found[s->count++] = Range{begin, begin + ph.p_memsz};
    }
    return 1;
}

}  // namespace

void setWhere(Where w) { current.store(w, std::memory_order_relaxed); }
Where where() { return current.load(std::memory_order_relaxed); }

// Each counter is loaded separately, so under concurrent allocation the four values need not come
// from one instant.
Counts counts() {
    Counts c;
    c.total = total.load();
    c.calledFromWatched = fromWatched.load();
    c.whileModuleRuns = inModule.load();
    c.byHostForModule = inHost.load();
    return c;
}

// Clears only the counters; the watched ranges and the current side stay as they were.
void resetCounts() {
    total = 0;
    fromWatched = 0;
    inModule = 0;
    inHost = 0;
}

// The count is dropped to zero while entries are rewritten; if no loaded object holds the address,
// nothing stays watched and false is returned.
bool watchObjectContaining(const void *address) {
    Search s{reinterpret_cast<uintptr_t>(address), {}, 0};
    dl_iterate_phdr(findObject, &s);
    rangeCount.store(0, std::memory_order_release);
    for (int i = 0; i < s.count; ++i) ranges[i] = s.found[i];
    rangeCount.store(s.count, std::memory_order_release);
    return s.count > 0;
}

}  // namespace noheap

// Evaluated inside each replacement, this is the return address into the code that called malloc
// or operator new.
#define CALLER __builtin_return_address(0)

extern "C" {

void *malloc(size_t size) noexcept {
    noheap::note(CALLER);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) noexcept {
    noheap::note(CALLER);
    return __libc_calloc(count, size);
}

void *realloc(void *ptr, size_t size) noexcept {
    noheap::note(CALLER);
    return __libc_realloc(ptr, size);
}

// Frees are not counted; only allocations are.
void free(void *ptr) noexcept { __libc_free(ptr); }

// aligned_alloc and memalign both go through __libc_memalign.
void *aligned_alloc(size_t alignment, size_t size) noexcept {
    noheap::note(CALLER);
    return __libc_memalign(alignment, size);
}

void *memalign(size_t alignment, size_t size) noexcept {
    noheap::note(CALLER);
    return __libc_memalign(alignment, size);
}

void *valloc(size_t size) noexcept {
    noheap::note(CALLER);
    return __libc_valloc(size);
}

// The call is counted even when rejected. Alignment must be a power of two of at least pointer
// size: on a 64-bit build 8 passes, while 12 fails because 12 & 11 is 8; on failure *out is left
// untouched.
int posix_memalign(void **out, size_t alignment, size_t size) noexcept {
    noheap::note(CALLER);
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void *p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

namespace {

// Size 0 becomes 1 so that each new gets its own block; alignment 0 (the plain forms) or up to
// max_align_t uses malloc, and a larger one such as 64 uses memalign.
void *newBlock(std::size_t size, std::size_t alignment, const void *caller) {
    noheap::note(caller);
    if (size == 0) size = 1;
    return alignment <= alignof(std::max_align_t) ? __libc_malloc(size) : __libc_memalign(alignment, size);
}

// Throwing forms turn a null block into bad_alloc; the nothrow forms below return null instead.
void *newOrThrow(std::size_t size, std::size_t alignment, const void *caller) {
    void *p = newBlock(size, alignment, caller);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void *operator new(std::size_t size) { return newOrThrow(size, 0, CALLER); }
void *operator new[](std::size_t size) { return newOrThrow(size, 0, CALLER); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return newBlock(size, 0, CALLER); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return newBlock(size, 0, CALLER); }
void *operator new(std::size_t size, std::align_val_t a) {
    return newOrThrow(size, static_cast<std::size_t>(a), CALLER);
}
void *operator new[](std::size_t size, std::align_val_t a) {
    return newOrThrow(size, static_cast<std::size_t>(a), CALLER);
}
void *operator new(std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept {
    return newBlock(size, static_cast<std::size_t>(a), CALLER);
}
void *operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept {
    return newBlock(size, static_cast<std::size_t>(a), CALLER);
}

// Every form of delete hands the block to __libc_free whatever its size or alignment, since each
// block came from a C library allocator.
void operator delete(void *p) noexcept { __libc_free(p); }
void operator delete[](void *p) noexcept { __libc_free(p); }
void operator delete(void *p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { __libc_free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { __libc_free(p); }
void operator delete(void *p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { __libc_free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { __libc_free(p); }
