#include "refusingallocator.h"

#include <cstdlib>
#include <new>

namespace {
long g_RefuseAfter = -1;

void* Allocate(std::size_t size) {
  if (g_RefuseAfter >= 0 && g_RefuseAfter-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void RefuseAllocationAfter(long n) { g_RefuseAfter = n; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
