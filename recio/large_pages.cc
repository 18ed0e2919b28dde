#include "large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace attrlist {
namespace {

constexpr size_t kLargePage = size_t{2} << 20;

size_t wholePages(size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

void* mapLargeBlock(size_t bytes) {
  const size_t size = wholePages(bytes);
  if (size < bytes) throw std::bad_alloc();
  // Mapped one large page longer, so that a 2 MB boundary can be chosen as the start; the ends
  // outside the block are given back at once.
  void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t raw = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t start = (raw + kLargePage - 1) & ~(uintptr_t{kLargePage} - 1);
  if (start > raw) munmap(mapped, start - raw);
  const size_t tail = kLargePage - (start - raw);
  if (tail > 0) munmap(reinterpret_cast<void*>(start + size), tail);
  void* block = reinterpret_cast<void*>(start);
  madvise(block, size, MADV_HUGEPAGE);  // only a request: the block works without it
  return block;
}

void unmapLargeBlock(void* block, size_t bytes) { munmap(block, wholePages(bytes)); }

}  // namespace attrlist
