// Engine preconditions: a failed check names the call; it aborts in the debug mode, and in the
// release mode logs and the call returns its empty result.
#include <gtest/gtest.h>

#include "platform/app/EngineModules.h"
#include "platform/core/Check.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/time/Tween.h"

using namespace platform;

namespace {

// Runs the body in one check mode and restores the previous one.
class CheckModeScope {
 public:
  // previous_ is read in the initializer list, before the body switches the mode, so nested scopes
  // unwind to the mode each one found.
  explicit CheckModeScope(CheckMode mode) : previous_(checkMode()) { setCheckMode(mode); }
  ~CheckModeScope() { setCheckMode(previous_); }
  CheckModeScope(const CheckModeScope&) = delete;
  CheckModeScope& operator=(const CheckModeScope&) = delete;

 private:
  CheckMode previous_;
};

class CheckTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the test binary again for a death statement and runs this test up
  // to it, so the Abort mode set at its top is in force in the child too.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CheckTest, FailedChecksAbortNamingTheCall) {
  CheckModeScope abort(CheckMode::Abort);
  EXPECT_DEATH(
      {
        Engine engine;
        GameObject& o = engine.createObject("parent");
        (void)o.transform().child(0);
      },
      "Transform::child: index out of range");
  // The engine of the statement above was built in a child process, so this process still has
  // none.
  EXPECT_DEATH((void)Engine::current(), "Engine::current: no engine exists");
  EXPECT_DEATH(
      {
        Ref<GameObject> empty;
        (void)empty->name();
      },
      "Ref::operator->: the object is gone");
  EXPECT_DEATH(
      {
        Engine engine;
        (void)engine.module<TweenModule>();
      },
      "Engine::module: the module asked for is not installed");
}

TEST_F(CheckTest, InTheReleaseModeAFailedCheckIsLoggedAndTheCallDoesNothing) {
  CheckModeScope log(CheckMode::Log);
  // Earlier tests may already have counted failures, so the end of the test compares a difference.
  const unsigned long before = checkFailures();
  {
    Engine bare;  // no modules at all
    GameObject& o = bare.createObject("thing");
    EXPECT_EQ(o.transform().child(0), nullptr);
    EXPECT_EQ(o.transform().child(-1), nullptr);
    const TweenHandle tween = Tween::moveLocal(o, {1, 2, 3}, 1.0f);
    EXPECT_FALSE(tween.isActive());
    auto& volume = o.addComponent<SphereCollider>();  // enabling it fails its check
    Collider* found[1] = {};
    EXPECT_EQ(Physics::overlapSphere({}, 10.0f, found, ~0u), 0);
    bare.runFrames(2);
    EXPECT_EQ(o.transform().localPosition(), Vector3::zero());
    (void)volume;
    Ref<GameObject> gone(&bare.createObject("gone"));
    bare.destroyImmediate(*gone);
    // operator-> is called by name to get at the pointer itself; gone->name() would go on to use
    // the null.
    EXPECT_EQ(gone.operator->(), nullptr);
  }
  Collider* found[1] = {};
  EXPECT_EQ(Physics::overlapSphere({}, 10.0f, found, ~0u), 0);  // no engine
  // Seven failures: child twice, moveLocal, enabling the collider, overlapSphere on the bare
  // engine, the emptied Ref, and overlapSphere with no engine. Another failing call above changes
  // this number.
  EXPECT_EQ(checkFailures() - before, 7u);
}

TEST_F(CheckTest, ASecondModuleOfOneTypeIsRefused) {
  CheckModeScope log(CheckMode::Log);
  EngineWithModules engine;
  TweenModule& first = engine.module<TweenModule>();
  const std::size_t count = engine.moduleCount();
  // The refused install hands back the module already there, so the caller still gets a usable
  // reference.
  EXPECT_EQ(&engine.installModule<TweenModule>(), &first);
  EXPECT_EQ(engine.moduleCount(), count);
}

}  // namespace
