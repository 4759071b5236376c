// Records of one kind kept side by side in blocks rather than each in an
// allocation of its own. They are handed out in the order they are asked for,
// so the tanks and thrusters of a vessel, made one after another as its class
// is read, lie next to one another and next to those of the vessel made before
// it: the physics step then walks memory in order instead of jumping between
// scattered allocations. A freed place goes to the next record asked for; once
// every record is freed (the world was cleared) the blocks fill from the start
// again. Like the world itself, a pool is used by one thread at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace host {

// How many cache lines into its memory the next block of any pool starts:
// 0 to 63, a page's worth of cache sets, a different one each time.
inline size_t staggerLines() {
  static size_t n = 0;
  return (n++ * 11) % 64;
}

// A block holds about 1 MiB of records (at least 16): large worlds stream
// through few, long runs of memory. A block's pages are left untouched until
// records are handed out from them, so a small world does not pay for it.
template <class T, size_t kPerBlock = std::max<size_t>(16, (size_t(1) << 20) / sizeof(T))>
class Pool {
 public:
  // The one pool of T. Never destroyed: records may outlive static
  // destruction, e.g. a world still held when the process ends.
  static Pool& get() {
    static Pool* const pool = new Pool;
    return *pool;
  }

  void* take() {
    ++live_;
    if (free_) {
      Slot* s = free_;
      free_ = s->next;
      return s;
    }
    if (block_ == blocks_.size() || used_ == kPerBlock) {
      if (block_ == blocks_.size() || ++block_ == blocks_.size()) {
        // Each block starts a different number of cache lines into its
        // memory, so that the first records of the pools and of their blocks
        // do not all fall on the same cache sets.
        const size_t skew = staggerLines() * kLine;
        blocks_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[skew + kPerBlock * sizeof(Slot)]));
        starts_.push_back(reinterpret_cast<Slot*>(blocks_.back().get() + skew));
        block_ = blocks_.size() - 1;
      }
      used_ = 0;
    }
    return &starts_[block_][used_++];
  }

  void give(void* p) {
    if (!p) return;
    Slot* s = static_cast<Slot*>(p);
    s->next = free_;
    free_ = s;
    if (--live_ == 0) {  // nothing left: fill from the first block again, in order
      free_ = nullptr;
      block_ = 0;
      used_ = 0;
    }
  }

 private:
  union Slot {
    Slot* next;
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  static constexpr size_t kLine = 64;
  static_assert(alignof(Slot) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "a block's memory is aligned no further");
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::vector<Slot*> starts_;  // the first place of each block
  size_t block_ = 0, used_ = 0;  // the block being filled and how many of its places were handed out
  Slot* free_ = nullptr;
  size_t live_ = 0;
};

// Class-scope allocation of a record kind from its pool (objects of a derived,
// larger type take the ordinary heap).
#define HOST_POOLED(T)                                                                              \
  static void* operator new(size_t n) { return n == sizeof(T) ? Pool<T>::get().take() : ::operator new(n); } \
  static void operator delete(void* p, size_t n) {                                                  \
    if (n == sizeof(T))                                                                             \
      Pool<T>::get().give(p);                                                                       \
    else                                                                                            \
      ::operator delete(p);                                                                         \
  }

}  // namespace host
