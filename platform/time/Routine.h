#pragma once
// Routines: C++20 coroutines run by the engine between frames.
//
//   Routine blink(Ref<Image> img) {
//     co_await wait(0.5f);        // scaled seconds
//     if (!img) co_return;        // re-check Refs after every co_await
//     co_await nextFrame();
//     co_await fadeOut(img);      // another routine, resumed when it finishes
//   }
//   startCoroutine(blink(image));
//
// A routine stops for good when its object is deactivated or destroyed. Frames are reused (see
// RoutineFrames), and awaitables made once and reused (`WaitForSeconds w{2}; co_await w;`)
// allocate nothing.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace platform {

class RoutineRunner;

// Storage of routine frames: a free list per size class on each thread, so starting a routine
// allocates nothing once a routine of its size has finished before. Frames above kLargest bytes
// go to the heap directly.
class RoutineFrames {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kLargest = 4096;
  [[nodiscard]] static void* take(std::size_t size);
  static void give(void* frame, std::size_t size) noexcept;
  // Frames waiting for reuse on this thread (tests and tools).
  [[nodiscard]] static std::size_t spareCount() noexcept;
};

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t size) { return RoutineFrames::take(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::give(frame, size); }
    std::coroutine_handle<> continuation;
    Routine get_return_object() noexcept { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() noexcept = default;
  explicit Routine(Handle h) noexcept : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, {}); }
  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a child; the parent resumes when it finishes.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  Handle handle_{};
};

enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until, Signal };

// Runs routines; owned by the Engine.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  ~RoutineRunner();

  RoutineId start(ObjectHandle owner, ObjectHandle object, Routine routine);
  void stop(RoutineId id);
  void stopOwnedBy(ObjectHandle owner);    // a component's routines
  void stopOnObject(ObjectHandle object);  // every routine of components on that object
  void stopAll();
  // Phase 4: timed waits, next-frame waits and predicates.
  void resumeFrame(double scaledNow, double unscaledNow, std::int64_t frame, bool scaledTimeRuns);
  // Phase 8.
  void resumeEndOfFrame();
  [[nodiscard]] std::size_t activeCount() const noexcept;
  // Room for `more` routines beyond those running now, so that starting them allocates nothing.
  void reserve(std::size_t more);

  // Called by awaitables from inside a running routine.
  static void suspendCurrent(std::coroutine_handle<> h, WaitKind kind, double until);
  static void suspendUntil(std::coroutine_handle<> h, const std::function<bool()>* predicate);
  // Resumes in phase 4 of the first later frame that finds *signal true; the flag must outlive the wait.
  static void suspendOnSignal(std::coroutine_handle<> h, const bool* signal);

 private:
  struct Record {
    std::uint64_t id = 0;
    ObjectHandle owner;
    ObjectHandle object;
    Routine::Handle root;
    std::coroutine_handle<> current;
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::int64_t frame = 0;
    const std::function<bool()>* predicate = nullptr;
    const bool* signal = nullptr;
    bool running = false;
    bool cancelled = false;
  };
  void resume(Record& r);
  void cancel(Record& r) noexcept;
  void collect();

  struct Key {
    ObjectHandle owner;
    ObjectHandle object;
  };
  std::vector<std::unique_ptr<Record>> records_;
  std::vector<Key> keys_;      // records_[i]'s owner and object, dense for the stop scans
  std::size_t cancelled_ = 0;  // records marked cancelled and not yet collected
  std::vector<std::unique_ptr<Record>> spare_;
  std::uint64_t nextId_ = 1;
  std::int64_t frame_ = 0;
  static inline Record* current_ = nullptr;
  static inline RoutineRunner* currentRunner_ = nullptr;
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
// Checked once per frame in phase 4; the predicate must outlive the wait.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitForSeconds wait(float seconds) noexcept { return {seconds}; }
inline WaitForSecondsRealtime waitRealtime(float seconds) noexcept { return {seconds}; }
inline WaitNextFrame nextFrame() noexcept { return {}; }
inline WaitEndOfFrame endOfFrame() noexcept { return {}; }

}  // namespace platform
