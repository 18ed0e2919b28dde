// An allocator for the large tables of a run (millions of entries): it maps blocks of whole
// 2 MB pages and asks the system to back them with large pages. On some machines a fault per
// 4 KB page is the larger part of filling such a table; a block of large pages takes one fault
// per 2 MB. Small requests go to the ordinary heap.
#ifndef RECIO_LARGE_PAGES_H_
#define RECIO_LARGE_PAGES_H_

#include <cstddef>
#include <new>
#include <vector>

namespace attrlist {

/// Maps at least `bytes` bytes (a multiple of 2 MB, aligned to 2 MB) with large pages asked
/// for; throws std::bad_alloc when the system refuses.
void* mapLargeBlock(size_t bytes);
/// Unmaps a block of mapLargeBlock(bytes).
void unmapLargeBlock(void* block, size_t bytes);
/// True when a request of `bytes` bytes is worth a block of its own.
inline bool isLargeRequest(size_t bytes) { return bytes >= (size_t{1} << 20); }

template <typename T>
struct LargePageAllocator {
  using value_type = T;

  LargePageAllocator() = default;
  template <typename U>
  LargePageAllocator(const LargePageAllocator<U>&) {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    if (!isLargeRequest(bytes)) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(mapLargeBlock(bytes));
  }
  void deallocate(T* p, size_t n) {
    const size_t bytes = n * sizeof(T);
    if (!isLargeRequest(bytes)) {
      ::operator delete(p);
      return;
    }
    unmapLargeBlock(p, bytes);
  }

  template <typename U>
  bool operator==(const LargePageAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const LargePageAllocator<U>&) const { return false; }
};

/// A vector whose large buffers are blocks of large pages.
template <typename T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;

}  // namespace attrlist

#endif  // RECIO_LARGE_PAGES_H_
