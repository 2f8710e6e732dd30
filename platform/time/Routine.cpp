/*
 * Runs coroutines from a list of records, each holding the outermost coroutine, the one to resume
 * next and what it waits for. start runs a routine up to its first wait; the awaitables store that
 * wait through current_, and resumeFrame or resumeEndOfFrame continues it once due. Stopping or
 * finishing only marks a record; collect later destroys the coroutine and keeps the record for
 * reuse. records_ and keys_ must stay in step, index by index. Coroutine frames come from
 * per-thread free lists.
 */
#include "platform/time/Routine.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

// The link lives in the first bytes of the unused frame itself, so the lists need no memory of
// their own.
struct FreeFrame {
  FreeFrame* next;
};

// One list per size class; freed at thread exit so nothing is left behind.
struct FrameLists {
  static constexpr std::size_t kClasses = RoutineFrames::kLargest / RoutineFrames::kGranule;
  std::array<FreeFrame*, kClasses> heads{};
  std::size_t spare = 0;
  ~FrameLists() {
    for (FreeFrame*& head : heads)
      while (head) {
        // The link must be read before the block that holds it is deleted.
        FreeFrame* f = head;
        head = f->next;
        ::operator delete(static_cast<void*>(f));
      }
  }
};

thread_local FrameLists t_frames;

// The class of a size, and the bytes every frame of it gets.
std::size_t classOf(std::size_t size) noexcept {
  // Sizes 1 to 64 give class 0, 65 gives 1 and 4096 gives 63. Size 0 would wrap around, so callers
  // sort it out first.
  return (size + RoutineFrames::kGranule - 1) / RoutineFrames::kGranule - 1;
}

}  // namespace

void* RoutineFrames::take(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t c = classOf(size);
  if (FreeFrame* f = t_frames.heads[c]) {
    t_frames.heads[c] = f->next;
    --t_frames.spare;
    return f;
  }
  // Allocates the whole class size, so the block fits any later frame of its class: a request for
  // 100 bytes gets 128.
  return ::operator new((c + 1) * kGranule);
}

// The size must be the one passed to take, since it alone decides between heap and list and picks
// the class. The frame joins the list of the calling thread.
void RoutineFrames::give(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  const std::size_t c = classOf(size);
  f->next = t_frames.heads[c];
  t_frames.heads[c] = f;
  ++t_frames.spare;
}

std::size_t RoutineFrames::spareCount() noexcept { return t_frames.spare; }

RoutineRunner::~RoutineRunner() { stopAll(); }

void RoutineRunner::suspendCurrent(std::coroutine_handle<> h, WaitKind kind, double until) {
  Record* r = current_;
  if (!r) {
    logError("routine: wait used outside a running routine");
    return;
  }
  // This may be a child routine's handle: resuming goes straight to the innermost coroutine, while
  // root stays the outermost.
  r->current = h;
  r->kind = kind;
  r->until = until;
  // Started between frames: the coming frame counts as the next one.
  r->frame = Time::frameCount() - (Time::inFrame() ? 0 : 1);
  r->predicate = nullptr;
  r->signal = nullptr;
}

void RoutineRunner::suspendUntil(std::coroutine_handle<> h, const std::function<bool()>* predicate) {
  // Must come first, because suspendCurrent clears the predicate pointer.
  suspendCurrent(h, WaitKind::Until, 0);
  if (current_) current_->predicate = predicate;
}

void RoutineRunner::suspendOnSignal(std::coroutine_handle<> h, const bool* signal) {
  suspendCurrent(h, WaitKind::Signal, 0);
  if (current_) current_->signal = signal;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
  // The deadline is fixed when the wait begins: 0.5 seconds from time 10 ends at 10.5. A zero or
  // negative wait still lasts until a later frame.
  RoutineRunner::suspendCurrent(h, WaitKind::Seconds, Time::timeAsDouble() + seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const noexcept {
  RoutineRunner::suspendCurrent(h, WaitKind::Realtime, Time::unscaledTimeAsDouble() + seconds);
}
void WaitNextFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
  RoutineRunner::suspendCurrent(h, WaitKind::NextFrame, 0);
}
void WaitEndOfFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
  RoutineRunner::suspendCurrent(h, WaitKind::EndOfFrame, 0);
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) const noexcept { RoutineRunner::suspendUntil(h, &predicate); }

void RoutineRunner::resume(Record& r) {
  // Saved because a running routine may start another, which resumes inside this call; its waits
  // must not land on the outer record.
  Record* prev = current_;
  RoutineRunner* prevRunner = currentRunner_;
  current_ = &r;
  currentRunner_ = this;
  r.running = true;
  r.kind = WaitKind::None;
  r.current.resume();
  r.running = false;
  current_ = prev;
  currentRunner_ = prevRunner;
  // Only marks the record, as a caller may still be walking records_.
  if (r.root.done()) cancel(r);
}

void RoutineRunner::cancel(Record& r) noexcept {
  if (r.cancelled) return;
  r.cancelled = true;
  // Counted once per record, so that collect can return at once when nothing is marked.
  ++cancelled_;
}

RoutineId RoutineRunner::start(ObjectHandle owner, ObjectHandle object, Routine routine) {
  if (!routine.valid()) return {};
  std::unique_ptr<Record> rec;
  if (!spare_.empty()) {
    rec = std::move(spare_.back());
    spare_.pop_back();
    *rec = Record{};
  } else {
    rec = std::make_unique<Record>();
  }
  rec->id = nextId_++;
  rec->owner = owner;
  rec->object = object;
  rec->root = routine.release();
  rec->current = rec->root;
  // Taken before the move below leaves rec empty.
  Record& r = *rec;
  records_.push_back(std::move(rec));
  keys_.push_back({owner, object});
  // Room for every record to be set aside at once, so finishing routines never allocates.
  if (spare_.capacity() < records_.size() + spare_.size()) spare_.reserve(records_.capacity() + spare_.size());
  RoutineId id{r.id};
  resume(r);  // records_ may grow inside; r stays put (owned by pointer)
  // Inside a running routine the removal is left to the outer call.
  if (!currentRunner_) collect();
  return id;
}

void RoutineRunner::reserve(std::size_t more) {
  const std::size_t live = records_.size();
  while (spare_.size() < more) spare_.push_back(std::make_unique<Record>());
  records_.reserve(live + more);
  keys_.reserve(live + more);
  spare_.reserve(records_.capacity() + spare_.size());
}

// Ids count up from 1 and are not reused, so the id of a finished routine matches nothing.
void RoutineRunner::stop(RoutineId id) {
  for (auto& r : records_)
    if (r->id == id.value) cancel(*r);
  // While a routine runs, removal would shift the indexes of a pass in progress. A routine that
  // stops itself runs on to its next wait.
  if (!current_) collect();
}

// Every deactivation and destroy asks, and most objects have no routines: scan the dense keys.
void RoutineRunner::stopOwnedBy(ObjectHandle owner) {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].owner == owner) cancel(*records_[i]);
  if (!current_) collect();
}

void RoutineRunner::stopOnObject(ObjectHandle object) {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].object == object) cancel(*records_[i]);
  if (!current_) collect();
}

void RoutineRunner::stopAll() {
  for (auto& r : records_) cancel(*r);
  if (!current_) collect();
}

void RoutineRunner::collect() {
  if (cancelled_ == 0) return;
  // One stable pass: the survivors keep their order (routines resume in start order).
  std::size_t kept = 0;
  std::size_t stillCancelled = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    // A running coroutine must not be destroyed under itself; its record stays, still counted, for
    // a later collect.
    if (r.cancelled && !r.running) {
      if (r.root) r.root.destroy();  // destroys awaited child routines with the parent frame
      r.root = {};
      spare_.push_back(std::move(records_[i]));
      continue;
    }
    if (r.cancelled) ++stillCancelled;
    if (kept != i) {
      // Closes the gap: with index 1 of four removed, 2 moves to 1 and 3 to 2. The keys move
      // along.
      records_[kept] = std::move(records_[i]);
      keys_[kept] = keys_[i];
    }
    ++kept;
  }
  records_.resize(kept);
  keys_.resize(kept);
  cancelled_ = stillCancelled;
}

void RoutineRunner::resumeFrame(double scaledNow, double unscaledNow, std::int64_t frame, bool scaledTimeRuns) {
  frame_ = frame;
  // Routines started during the pass land beyond count and are not visited; they have already run
  // to their first wait.
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count && i < records_.size(); ++i) {
    Record& r = *records_[i];
    if (r.cancelled || r.running) continue;
    bool due = false;
    // A wait begun in frame 7 is first looked at in frame 8, so a routine cannot go through two
    // waits in one pass. End-of-frame waits fall to the default.
    switch (r.kind) {
      case WaitKind::Seconds: due = scaledTimeRuns && frame > r.frame && scaledNow >= r.until; break;
      case WaitKind::Realtime: due = frame > r.frame && unscaledNow >= r.until; break;
      case WaitKind::NextFrame: due = frame > r.frame; break;
      case WaitKind::Until: due = frame > r.frame && r.predicate && (*r.predicate)(); break;
      case WaitKind::Signal: due = frame > r.frame && r.signal && *r.signal; break;
      default: break;
    }
    if (due) resume(r);
  }
  collect();
}

void RoutineRunner::resumeEndOfFrame() {
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count && i < records_.size(); ++i) {
    Record& r = *records_[i];
    // Without a frame test, a wait begun earlier in this frame ends in it. One begun during this
    // pass stays for the next call, as each index is visited once.
    if (!r.cancelled && !r.running && r.kind == WaitKind::EndOfFrame) resume(r);
  }
  collect();
}

// Records that are marked but not yet collected are left out.
std::size_t RoutineRunner::activeCount() const noexcept {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->cancelled; }));
}

}  // namespace platform
