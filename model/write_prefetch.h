#pragma once
// A hint that the bytes at an address are about to be written. A block of program text is
// filled right after the writing thread has read it for write(): the cache lines are then
// held by that thread's core, and each store of the fill waits for them to come over. A
// prefetch for writing asks for the lines ahead of the stores. A plain prefetch (what
// __builtin_prefetch(p, 1) gives on baseline x86-64) fetches them for reading and does
// not help; PREFETCHW does (processors without it take it as a no-op).

namespace pelk {

inline void PrefetchForWrite(const void* address) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__)
  __builtin_prefetch(address, 1);
#else
  (void)address;
#endif
}

}  // namespace pelk
