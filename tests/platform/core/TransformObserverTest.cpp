#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TransformObserver.h"

using namespace platform;

namespace {

// Drains the way a mirroring system does: reads each observed transform's world values.
std::vector<std::uint32_t> drain(ChangeQueue& q) {
  std::vector<std::uint32_t> tags;
  q.drain([&](TransformObserver& o) {
    (void)o.observed()->position();
    tags.push_back(o.tag);
  });
  return tags;
}

using Tags = std::vector<std::uint32_t>;

class TransformObserverTest : public ::testing::Test {
 protected:
  // root > mid > leaf, with an observer on mid (tag 1) and on leaf (tag 2).
  void SetUp() override {
    root = &engine.createObject("root").transform();
    mid = &engine.createObject("mid").transform();
    leaf = &engine.createObject("leaf").transform();
    mid->setParent(root);
    leaf->setParent(mid);
    onMid.tag = 1;
    onLeaf.tag = 2;
    onMid.attach(*mid, queue);
    onLeaf.attach(*leaf, queue);
  }
  Engine engine;
  ChangeQueue queue;
  Transform* root = nullptr;
  Transform* mid = nullptr;
  Transform* leaf = nullptr;
  TransformObserver onMid;
  TransformObserver onLeaf;
};

TEST_F(TransformObserverTest, AttachQueuesOnceAndRestingTransformsStayOut) {
  EXPECT_EQ(drain(queue), (Tags{1, 2}));
  EXPECT_TRUE(drain(queue).empty());
  leaf->setLocalPosition({1, 0, 0});
  leaf->setLocalPosition({2, 0, 0});  // queued once however often it moves
  EXPECT_EQ(drain(queue), (Tags{2}));
}

// Which observers hear a change, after a drain that left every transform clean.
struct ChangeCase {
  const char* name;
  int what;  // 0 move root, 1 move mid, 2 move leaf, 3 leaf's layer, 4 re-parent leaf to root
  Tags heard;
};

class TransformObserverChangeTest : public TransformObserverTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TransformObserverChangeTest, ChangesReachTheObserversBelow) {
  drain(queue);
  switch (GetParam().what) {
    case 0: root->setLocalScale({2, 2, 2}); break;
    case 1: mid->setLocalRotation(Quaternion::euler({0, 90, 0})); break;
    case 2: leaf->setLocalPosition({0, 0, 3}); break;
    case 3: leaf->gameObject().setLayer(5); break;
    case 4: leaf->setParent(root); break;
  }
  EXPECT_EQ(drain(queue), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransformObserverChangeTest,
                         ::testing::Values(ChangeCase{"root", 0, {1, 2}}, ChangeCase{"mid", 1, {1, 2}},
                                           ChangeCase{"leaf", 2, {2}}, ChangeCase{"layer", 3, {2}},
                                           ChangeCase{"reparent", 4, {2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformObserverTest, AncestorMovesStillReachAnObserverBelowADirtyNode) {
  drain(queue);
  mid->setLocalPosition({1, 0, 0});  // mid and leaf dirty and queued
  EXPECT_EQ(drain(queue), (Tags{1, 2}));
  // mid moves again and is refreshed by someone else before the root moves: leaf, still dirty
  // below it, must hear the root's move as well.
  mid->setLocalPosition({2, 0, 0});
  (void)mid->position();
  root->setLocalPosition({0, 0, 5});
  EXPECT_EQ(drain(queue), (Tags{1, 2}));
  EXPECT_FLOAT_EQ(leaf->position().z, 5.0f);
}

TEST_F(TransformObserverTest, DetachLeavesTheQueueAndTheTransform) {
  leaf->setLocalPosition({1, 0, 0});
  onLeaf.detach();
  EXPECT_FALSE(onLeaf.attached());
  EXPECT_EQ(drain(queue), (Tags{1}));
  leaf->setLocalPosition({2, 0, 0});
  EXPECT_TRUE(drain(queue).empty());
  // Re-attached: queued again for its first look.
  onLeaf.attach(*leaf, queue);
  EXPECT_EQ(drain(queue), (Tags{2}));
}

TEST_F(TransformObserverTest, ObserversOfADestroyedObjectAreLetGo) {
  GameObject& extra = engine.createObject("extra");
  TransformObserver o;
  o.tag = 7;
  o.attach(extra.transform(), queue);
  engine.destroyImmediate(extra);
  EXPECT_FALSE(o.attached());
  EXPECT_EQ(drain(queue), (Tags{1, 2}));
}

TEST_F(TransformObserverTest, ObserversQueuedDuringADrainAreVisitedInTheSameDrain) {
  drain(queue);
  leaf->setLocalPosition({1, 0, 0});
  Tags seen;
  bool moved = false;
  queue.drain([&](TransformObserver& o) {
    (void)o.observed()->position();
    seen.push_back(o.tag);
    if (o.tag == 2 && !moved) {
      moved = true;
      mid->setLocalPosition({3, 0, 0});  // requeues mid and leaf
    }
  });
  EXPECT_EQ(seen, (Tags{2, 1, 2}));
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
