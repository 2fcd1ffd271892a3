// Heap bytes in use, counted by wrapping the C allocator's entry points around glibc's own.
// Every allocation passes here: operator new, Qt's image and pixmap buffers and the standard
// library alike, so a buffer that grew with the scroll offset could not hide. glibc supports
// replacing these functions in the executable; the wrappers keep its heap, so pointers from
// anywhere may be freed through them.
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Constant-initialised: allocations made before main are counted too.
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

int64_t UsableSize(void* p)
{
    return static_cast<int64_t>(malloc_usable_size(p));
}

void Added(void* p)
{
    if (p == nullptr)
        return;
    const int64_t n = UsableSize(p);
    const int64_t now = g_live.fetch_add(n, std::memory_order_relaxed) + n;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Removed(void* p)
{
    if (p != nullptr)
        g_live.fetch_sub(UsableSize(p), std::memory_order_relaxed);
}

bool ValidAlignment(size_t alignment)
{
    return alignment >= sizeof(void*) && (alignment & (alignment - 1)) == 0;
}

}  // namespace

namespace heap_counter {

int64_t LiveBytes()
{
    return g_live.load(std::memory_order_relaxed);
}

void ResetPeak()
{
    g_peak.store(g_live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

int64_t PeakBytes()
{
    return g_peak.load(std::memory_order_relaxed);
}

}  // namespace heap_counter

extern "C" {

void* malloc(size_t size) noexcept
{
    void* p = __libc_malloc(size);
    Added(p);
    return p;
}

void* calloc(size_t count, size_t size) noexcept
{
    void* p = __libc_calloc(count, size);
    Added(p);
    return p;
}

void* realloc(void* p, size_t size) noexcept
{
    const int64_t old = p != nullptr ? UsableSize(p) : 0;
    void* q = __libc_realloc(p, size);
    if (q != nullptr || (p != nullptr && size == 0)) {  // moved, resized or freed
        g_live.fetch_sub(old, std::memory_order_relaxed);
        Added(q);
    }
    return q;
}

void free(void* p) noexcept
{
    Removed(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    void* p = __libc_memalign(alignment, size);
    Added(p);
    return p;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    if (!ValidAlignment(alignment))
        return EINVAL;
    void* p = memalign(alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

}  // extern "C"
