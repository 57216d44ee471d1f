#pragma once
// The one way the pipelines of a run hand work from thread to thread: a ring of places,
// each holding an item, filled in order by one side and used in the same order by the
// other. The filling side claims the next place (waiting while every place is in use),
// fills its item outside the lock and publishes it; the using side takes the items in
// order, uses them and releases their places, which are then filled again. The items stay
// in their places, so whatever an item holds (buffers, copies of what it points to) is
// kept and reused, and an item owns what it points to.
//
// The threads of either side start through the hand-over (HelperThreads) and are joined
// when it stops. A failure that belongs to an item (a band that cannot be read) travels
// with the item; a failure of the side that runs on the helper threads (a write that fails)
// is handed back with Fail and raised again on the other side at its next Claim, or when it
// waits for the items to be used (WaitAllUsed), once.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "model/helper_threads.h"

namespace pelk {

template <typename T>
class BoundedHandOver {
 public:
  /// A place claimed for filling: the item's index in the order of the hand-over.
  struct Claimed {
    std::uint64_t Index = 0;
    T* Item = nullptr;
    explicit operator bool() const { return Item != nullptr; }
  };

  /// `places` items (at least 2), made by T's default constructor. Filling threads that
  /// wait for a free place are woken once `wakeFillersAt` places are free (at least 1):
  /// each wake costs the using side a system call.
  explicit BoundedHandOver(std::size_t places, std::size_t wakeFillersAt = 1)
      : places_(places < 2 ? 2 : places), wakeFillersAt_(wakeFillersAt < 1 ? 1 : wakeFillersAt) {}
  /// Stops and joins the threads; items not yet used are dropped.
  ~BoundedHandOver() { Stop(); }
  BoundedHandOver(const BoundedHandOver&) = delete;
  BoundedHandOver& operator=(const BoundedHandOver&) = delete;

  std::size_t Places() const { return places_.size(); }
  /// The item of a place, for setting it up before any thread starts.
  T& ItemOfPlace(std::size_t place) { return places_[place].Item; }

  /// Starts up to `count` threads running `work` (see HelperThreads::Start); returns how
  /// many run. `work` returns when Claim or Take gives it nothing more.
  std::size_t Start(int count, const std::function<void()>& work) { return helpers_.Start(count, work); }
  std::size_t Threads() const { return helpers_.Count(); }

  /// No item from `count` on is filled: Claim gives nothing more once it is reached.
  void EndAt(std::uint64_t count) {
    std::lock_guard lock(mutex_);
    if (count < end_) end_ = count;
    fillerChanged_.notify_all();
    userChanged_.notify_all();
  }

  // ---- the filling side

  /// The next place in order, once it is free. Nothing when the hand-over stopped, ended
  /// (EndAt) or failed. Raises what the using side handed back with Fail, once.
  Claimed Claim() {
    std::unique_lock lock(mutex_);
    for (;;) {
      helpers_.RethrowFailure();
      if (stopped_ || helpers_.Failed() || nextClaim_ >= end_) return {};
      Place& place = PlaceOf(nextClaim_);
      if (place.State == PlaceState::Free) return ClaimLocked(place);
      ++fillersWaiting_;
      fillerChanged_.wait(lock);
      --fillersWaiting_;
    }
  }
  /// Claims item `index` only if it is the next one and its place is free now.
  Claimed ClaimIfNext(std::uint64_t index) {
    std::lock_guard lock(mutex_);
    if (stopped_ || helpers_.Failed() || nextClaim_ != index || index >= end_) return {};
    Place& place = PlaceOf(index);
    if (place.State != PlaceState::Free) return {};
    return ClaimLocked(place);
  }
  /// The claimed item is filled: the using side may take it.
  void Publish(const Claimed& claimed) {
    std::lock_guard lock(mutex_);
    PlaceOf(claimed.Index).State = PlaceState::Ready;
    if (userWaiting_) userChanged_.notify_one();
  }

  // ---- the using side

  /// Item `index` (items are taken in order), once it is published; null when the
  /// hand-over stopped (items published and not yet taken are dropped), failed, or ended
  /// before it.
  T* Take(std::uint64_t index) {
    std::unique_lock lock(mutex_);
    Place& place = PlaceOf(index);
    for (;;) {
      if (stopped_ || helpers_.Failed()) return nullptr;  // what is still queued is dropped
      if (place.State == PlaceState::Ready && place.Index == index) return &place.Item;
      if (index >= end_ && index >= nextClaim_) return nullptr;
      userWaiting_ = true;
      userChanged_.wait(lock);
      userWaiting_ = false;
    }
  }
  /// Item `index` is used: its place may be filled again.
  void Release(std::uint64_t index) {
    std::lock_guard lock(mutex_);
    PlaceOf(index).State = PlaceState::Free;
    ++released_;
    std::size_t free = 0;
    for (const Place& place : places_) free += place.State == PlaceState::Free ? 1 : 0;
    // One filler is woken; it wakes another when the next place is free too.
    if (fillersWaiting_ > 0 && free >= wakeFillersAt_) fillerChanged_.notify_one();
    if (allWaiting_ && released_ == nextClaim_) allUsed_.notify_all();
  }
  /// The using side failed: nothing more is filled or used, and the filling side gets the
  /// failure at its next Claim or WaitAllUsed.
  void Fail(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    helpers_.Fail(std::move(failure));
    fillerChanged_.notify_all();
    userChanged_.notify_all();
    allUsed_.notify_all();
  }

  /// Returns when every item claimed so far has been published and released. Raises what
  /// the using side handed back with Fail, once.
  void WaitAllUsed() {
    std::unique_lock lock(mutex_);
    allWaiting_ = true;
    allUsed_.wait(lock, [this] { return released_ == nextClaim_ || helpers_.Failed() || stopped_; });
    allWaiting_ = false;
    helpers_.RethrowFailure();
  }

  /// Ends every wait of either side and joins the threads.
  void Stop() noexcept {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    fillerChanged_.notify_all();
    userChanged_.notify_all();
    allUsed_.notify_all();
    helpers_.Join();
  }

 private:
  enum class PlaceState : std::uint8_t { Free, Filling, Ready };
  struct Place {
    T Item{};
    PlaceState State = PlaceState::Free;
    std::uint64_t Index = 0;
  };
  Place& PlaceOf(std::uint64_t index) { return places_[static_cast<std::size_t>(index % places_.size())]; }
  Claimed ClaimLocked(Place& place) {
    place.State = PlaceState::Filling;
    place.Index = nextClaim_++;
    // Another waiting filler can take the next place when it is free too.
    if (fillersWaiting_ > 0 && nextClaim_ < end_ && PlaceOf(nextClaim_).State == PlaceState::Free) {
      fillerChanged_.notify_one();
    }
    return {place.Index, &place.Item};
  }

  std::vector<Place> places_;
  const std::size_t wakeFillersAt_;
  std::mutex mutex_;
  std::condition_variable fillerChanged_;  // for the filling side's threads
  std::condition_variable userChanged_;    // for the using side
  std::condition_variable allUsed_;        // for WaitAllUsed
  std::uint64_t nextClaim_ = 0;   // the first item not yet claimed
  std::uint64_t released_ = 0;    // items used and released
  std::uint64_t end_ = UINT64_MAX;
  int fillersWaiting_ = 0;
  bool userWaiting_ = false;
  bool allWaiting_ = false;
  bool stopped_ = false;
  HelperThreads helpers_;  // last: the threads stop before the rest goes
};

}  // namespace pelk
