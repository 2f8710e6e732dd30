#include "match/StateHash.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "arena/Food.h"
#include "arena/Population.h"
#include "match/ChallengeTargets.h"
#include "match/ContinueCountdown.h"
#include "match/GameManagerWrendle.h"
#include "match/ScreenshotCycle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiModule.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace {

class Fnv1a {
 public:
  void bytes(const void* data, std::size_t n) noexcept {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  // Little-endian whatever the machine.
  void u64(std::uint64_t v) noexcept {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    bytes(b, 8);
  }
  void u32(std::uint32_t v) noexcept {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    bytes(b, 4);
  }
  void i32(std::int32_t v) noexcept { u32(static_cast<std::uint32_t>(v)); }
  void byte(unsigned char b) noexcept { bytes(&b, 1); }
  void flag(bool v) noexcept {
    const unsigned char b = v ? 1 : 0;
    bytes(&b, 1);
  }
  void f32(float v) noexcept {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
  void f64(double v) noexcept {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
  }
  void vec(platform::Vector3 v) noexcept {
    f32(v.x);
    f32(v.y);
    f32(v.z);
  }
  void count(std::size_t n) noexcept { u64(static_cast<std::uint64_t>(n)); }
  void text(std::string_view s) noexcept {
    count(s.size());
    bytes(s.data(), s.size());
  }
  [[nodiscard]] std::uint64_t value() const noexcept { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void hashManager(Fnv1a& h, const GameManagerWrendle& gm) {
  h.i32(GameManagerWrendle::myPlayerMass);
  h.i32(GameManagerWrendle::levelNumber);
  h.i32(gm.enemiesKilledCount);
  h.i32(gm.myPlayerRank);
  // The components' values, or what they start with in a match without the component.
  const ScreenshotCycle* screenshots = gm.screenshots.get();
  const ContinueCountdown* countdown = gm.continueCountdown.get();
  const ChallengeTargets* challenge = gm.challenge.get();
  h.i32(screenshots ? screenshots->captureBtnShownCount : 0);
  h.i32(countdown ? countdown->count : 4);
  h.f32(challenge ? challenge->currentPlayTime : 0.0f);
  for (bool b : {gm.isStartGamePlay, gm.isEnableCollisions, gm.isTargetReached, gm.isPlayerBlasted, gm.isBattleModeWin,
                 gm.IsOpenResultPageCalled, gm.IsEnableWatchVideoToResume})
    h.flag(b);
  h.count(gm.playersListLB.size());
}

void hashPopulation(Fnv1a& h, const Population& p) {
  h.i32(p.snakesIndex);
  h.i32(p.snakeLayerIndex);
  h.i32(p.AIPlayerNameIndex);
  h.i32(p.snakeIndex);
  h.count(p.freeSnakesToSpawn.size());
}

// Feeds 50 fixed bytes, 28 more when there is a head, and 12 for each piece after the first. A
// snake with a head and 10 pieces gives 50 + 28 + 108 = 186.
void hashSnake(Fnv1a& h, const Snake& s) {
  h.i32(s.points);
  h.i32(s.startingPoints);
  h.i32(s.speedMultiplier);
  h.i32(s.currentIndex);
  h.count(s.snakePieces.size());
  h.f64(s.spintFillerCount);
  for (bool b : {s.gameObject().activeInHierarchy(), s.isPlayer, s.dieing, s.isEnableMovement, s.isCollideWithObstacle,
                 s.isSnakeInCame})
    h.flag(b);
  h.vec(s.transform().position());
  if (const SnakeHead* head = s.SnakeHead.get()) {
    h.vec(head->transform().position());
    // The four components go in as stored, so q and -q, which describe the same rotation, hash
    // differently.
    const platform::Quaternion q = head->transform().rotation();
    h.f32(q.x);
    h.f32(q.y);
    h.f32(q.z);
    h.f32(q.w);
  }
  // Index 0 is left out, and an empty list runs no pass. The pieces from index 1 on must not be
  // null, as they are dereferenced unchecked.
  for (std::size_t i = 1; i < s.snakePieces.size(); ++i) h.vec(s.snakePieces[i]->position());
}

void hashPellet(Fnv1a& h, const Food& f) {
  h.flag(f.gameObject().activeInHierarchy());
  h.flag(f.beingEat);
  h.flag(f.isDestroyable);
  h.f32(f.foodValue);
  h.vec(f.transform().position());
}

// A faster fingerprint for the bulk of a session's objects, over 64-bit words (h starts at FNV's
// offset basis; K = 0x9E3779B97F4A7C15): word(w) is h = (h ^ w) · K, then h ^= h >> 29; four(a,
// b, c, d) folds four words at once, h = (rotl(h, 23) ^ a·K1 ^ rotl(b, 17)·K2 ^ c·K3 ^ d) · K, then
// h ^= h >> 29, with K1..K3 the odd constants below (four products side by side, not in a chain).
class WordHash {
 public:
  void word(std::uint64_t w) noexcept {
    hash_ = (hash_ ^ w) * kK;
    hash_ ^= hash_ >> 29;
  }
  void four(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) noexcept {
    hash_ = (std::rotl(hash_, 23) ^ (a * kK1) ^ (std::rotl(b, 17) * kK2) ^ (c * kK3) ^ d) * kK;
    hash_ ^= hash_ >> 29;
  }
  // Two floats' bits in one word, the first in the low half.
  static std::uint64_t pair(float a, float b) noexcept {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return static_cast<std::uint64_t>(x) | static_cast<std::uint64_t>(y) << 32;
  }
  // The bytes, little-endian, 8 to a word (the last one zero-padded), after their count.
  void text(std::string_view s) noexcept {
    word(s.size());
    for (std::size_t at = 0; at < s.size(); at += 8) {
      std::uint64_t w = 0;
      for (std::size_t k = 0; k < 8 && at + k < s.size(); ++k)
        w |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[at + k])) << (8 * k);
      word(w);
    }
  }
  [[nodiscard]] std::uint64_t value() const noexcept { return hash_; }

 private:
  static constexpr std::uint64_t kK = 0x9E3779B97F4A7C15ull;
  static constexpr std::uint64_t kK1 = 0xC2B2AE3D27D4EB4Full;
  static constexpr std::uint64_t kK2 = 0x165667B19E3779F9ull;
  static constexpr std::uint64_t kK3 = 0xD6E8FEB86659FD93ull;
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// type_info equality with the common case first: a name that differs in its first byte is
// another type without a string comparison (the names of one type are often one pointer).
bool sameType(const std::type_info& a, const std::type_info& b) noexcept {
  return a.name() == b.name() || (a.name()[0] == b.name()[0] && a == b);
}

// Whether an object may hold a T: its hook bits include T's (they are the union of its
// components' ever added), so only those objects' components need looking at.
template <class T>
bool mayHold(std::uint32_t hooks) noexcept {
  constexpr std::uint32_t mask = platform::hookMaskOf<T>();
  static_assert(mask != 0, "a class without hooks cannot be told by its object's hook bits");
  return (hooks & mask) == mask;
}

// The snakes and pellets, active or not, in the engine's object order, as findObjectsOfType
// would list them (both classes are final: a type check stands for the cast), and for a session
// each object's own part hashed on the way: its transform, whether it is active, and the text of
// an input field on it with whether it has the keyboard.
void collect(const platform::Engine& engine, StateHashScratch& scratch, WordHash* objects,
             const platform::InputField* focused) {
  static_assert(std::is_final_v<Snake> && std::is_final_v<Food> && std::is_final_v<platform::InputField>);
  scratch.snakes.clear();
  scratch.pellets.clear();
  engine.forEachObject([&](const platform::GameObject& o) {
    if (objects) {
      const platform::Vector3 p = o.transform().localPosition();
      const platform::Vector3 k = o.transform().localScale();
      objects->four(WordHash::pair(p.x, p.y), WordHash::pair(p.z, k.x), WordHash::pair(k.y, k.z),
                    o.activeSelf() ? 1 : 0);
    }
    const std::uint32_t hooks = o.hooks();
    const bool snake = mayHold<Snake>(hooks), pellet = mayHold<Food>(hooks);
    const bool field = objects && mayHold<platform::InputField>(hooks);
    if (!snake && !pellet && !field) return;
    for (const auto& c : o.components()) {
      if (c->isDestroyed()) continue;
      const std::type_info& type = typeid(*c);
      if (snake && sameType(type, typeid(Snake))) scratch.snakes.push_back(static_cast<Snake*>(c.get()));
      if (pellet && sameType(type, typeid(Food))) scratch.pellets.push_back(static_cast<Food*>(c.get()));
      if (field && sameType(type, typeid(platform::InputField))) {
        const auto* f = static_cast<const platform::InputField*>(c.get());
        objects->text(f->text());
        objects->word(f == focused ? 1 : 0);
      }
    }
  });
}

std::uint64_t hashMatch(const StateHashScratch& scratch) {
  Fnv1a h;
  for (std::uint32_t word : platform::Random::state()) h.u32(word);
  const GameManagerWrendle* gm = GameManagerWrendle::instance.get();
  h.flag(gm != nullptr);
  if (gm) hashManager(h, *gm);
  const Population* population = Population::instance.get();
  h.flag(population != nullptr);
  if (population) hashPopulation(h, *population);
  // A snake parked ahead of its arrival is not in the match yet.
  std::size_t parked = 0;
  if (population)
    for (const Snake* s : scratch.snakes) parked += population->isParked(s->gameObject()) ? 1 : 0;
  h.count(scratch.snakes.size() - parked);
  for (const Snake* s : scratch.snakes)
    if (!parked || !population->isParked(s->gameObject())) hashSnake(h, *s);
  h.count(scratch.pellets.size());
  for (const Food* f : scratch.pellets) hashPellet(h, *f);
  return h.value();
}

}  // namespace

std::uint64_t matchStateHash(const platform::Engine& engine) {
  StateHashScratch scratch;
  return matchStateHash(engine, scratch);
}

std::uint64_t matchStateHash(const platform::Engine& engine, StateHashScratch& scratch) {
  collect(engine, scratch, nullptr, nullptr);
  return hashMatch(scratch);
}

std::uint64_t sessionStateHash(platform::Engine& engine, StateHashScratch& scratch) {
  const auto* ui = engine.findModule<platform::UiModule>();
  const platform::InputField* focused = ui ? ui->focusedField() : nullptr;
  WordHash objects;
  collect(engine, scratch, &objects, focused);
  Fnv1a h;
  h.u64(hashMatch(scratch));
  h.i32(engine.scenes().activeSceneIndex());
  h.i32(engine.scenes().loadCount());
  h.u64(static_cast<std::uint64_t>(platform::Time::frameCount()));
  h.f64(platform::Time::timeAsDouble());
  h.f64(platform::Time::unscaledTimeAsDouble());
  h.f32(platform::Time::timeScale());
  h.count(engine.objectCount());
  h.u64(objects.value());
  std::size_t entries = 0;
  platform::preferences().forEachEntry([&entries](const platform::PreferenceStore::EntryView&) { ++entries; });
  h.count(entries);
  platform::preferences().forEachEntry([&h](const platform::PreferenceStore::EntryView& e) {
    using Type = platform::PreferenceStore::ValueType;
    h.text(e.key);
    h.byte(e.type == Type::Int ? 1 : e.type == Type::Float ? 2 : 3);
    if (e.type == Type::Int) h.i32(e.intValue);
    if (e.type == Type::Float) h.f32(e.floatValue);
    if (e.type == Type::String) h.text(e.stringValue);
  });
  return h.value();
}

std::string stateHashText(std::uint64_t hash) {
  // Sixteen digits and the terminator. The format pads with zeros, so 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}
