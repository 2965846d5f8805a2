/*
 * Checks that object pools hand out copies built from a template and take them back. A Marker on
 * each copy writes the pool's hooks and its own enable and disable calls into one shared list, so
 * a test can see which copy was used and in what order things happened. Take activates a copy and
 * can place it under a parent; Release deactivates it and returns it to the pool's container.
 * Copies can also die outside the pool's control, and as destruction finishes at the end of a
 * frame, several tests run one before they look.
 */
#include "engine/scene/object_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "support/log_capture.h"

namespace varnok::engine {
namespace {

using Events = std::vector<std::string>;

// Hears the pool's hooks and its own activation, as "hook#copy".
class Marker : public Component, public IPoolable {
 public:
  // The list is borrowed and must outlive the marker. The copy number tells one copy from another
  // in the event texts.
  Marker(Events* events, int copy) : copy(copy), events(events) {}
  void OnPooledInit() override { add("init"); }
  void OnPooledRelease() override { add("release"); }
  void OnEnable() override { add("enable"); }
  void OnDisable() override { add("disable"); }

  int copy;

 private:
  void add(const char* what) { events->push_back(std::string(what) + "#" + std::to_string(copy)); }
  Events* events;
};

struct PoolFixture {
  PoolFixture() : pools(host.GetWorld().Create("PooledObjectManager")) {}

  PoolTemplate MarkerTemplate(std::string id = "marker") {
    // The builder runs once for each new copy, so ++made numbers them 1, 2, 3 in the order they
    // are made. It captures this, so the fixture must not move while its templates are in use.
    return {std::move(id), "Marker", [this](GameObject& root) { root.Add<Marker>(&events, ++made); }};
  }
  static int copyOf(GameObject& o) { return o.Get<Marker>()->copy; }

  // Before the host, whose teardown still calls the markers.
  Events events;
  int made = 0;
  HeadlessHost host;
  // Declared after the host because it is built on an object in the host's world.
  ObjectPools pools;
};

TEST(ObjectPool, TakesTheCopyReleasedLastAndCallsTheHooks) {
  PoolFixture f;
  ObjectPool& pool = f.pools.Register(f.MarkerTemplate());
  GameObject& a = f.pools.Take("marker");
  GameObject& b = f.pools.Take("marker");
  EXPECT_NE(&a, &b) << "an empty pool makes a copy per take";
  EXPECT_EQ(f.events, (Events{"init#1", "enable#1", "init#2", "enable#2"}))
      << "copies wait inactive: OnEnable only when taken, after OnPooledInit";
  EXPECT_TRUE(a.ActiveInHierarchy());
  EXPECT_EQ(a.Name(), "Marker");

  f.events.clear();
  f.pools.Release(a);
  f.pools.Release(b);
  EXPECT_EQ(f.events, (Events{"release#1", "disable#1", "release#2", "disable#2"}));
  EXPECT_FALSE(b.ActiveSelf());
  EXPECT_EQ(pool.FreeCount(), 2);

  f.events.clear();
  GameObject& again = f.pools.Take("marker");
  EXPECT_EQ(&again, &b) << "the free list is a stack";
  EXPECT_EQ(f.events, (Events{"init#2", "enable#2"}));
  // PrefetchCount is 2 although Prefetch was not called, so copies made by Take count as well. The
  // three takes give a PooledCount of 3.
  EXPECT_EQ(pool.PrefetchCount(), 2);
  EXPECT_EQ(pool.PooledCount(), 3);
}

TEST(ObjectPool, TakeUnderAParentAndReleaseBringsItHome) {
  PoolFixture f;
  f.pools.Register(f.MarkerTemplate());
  GameObject& row = f.host.GetWorld().Create("Row");
  GameObject& copy = f.pools.Take("marker", &row);
  EXPECT_EQ(copy.Parent(), &row);
  // The container bears the template's name, as the copies do, so the parent check below confirms
  // that the lookup did not return a copy.
  GameObject* container = f.host.GetWorld().FindByName("Marker");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->Parent(), f.host.GetWorld().FindByName("PooledObjectManager"));
  f.pools.Release(copy);
  EXPECT_EQ(copy.Parent(), container);
  row.Destroy();
  f.host.RunFrames(1);
  EXPECT_TRUE(copy.IsAlive()) << "the copy went home before its last parent went";
}

TEST(ObjectPool, TakeSkipsDestroyedFreeCopiesAndMakesANewOneWhenTheyRunOut) {
  PoolFixture f;
  ObjectPool& pool = f.pools.Register(f.MarkerTemplate());
  pool.Prefetch(3);
  ASSERT_EQ(pool.FreeCount(), 3);
  // The top two free copies die (for example with a scene that took their container along).
  std::vector<GameObject*> copies;
  for (auto* c : f.host.GetWorld().FindComponents<Marker>()) copies.push_back(&c->Object());
  // Free copies are taken from the top, so the next takes would have met copies 3 and 2. Copy 1 is
  // the one left alive.
  copies[2]->Destroy();
  copies[1]->Destroy();
  GameObject& first = f.pools.Take("marker");
  EXPECT_EQ(&first, copies[0]) << "destroyed copies are skipped";
  // Taking copy 1 also dropped the two dead entries above it.
  EXPECT_EQ(pool.FreeCount(), 0);

  f.host.RunFrames(1);
  pool.Prefetch(1);
  // The search finds inactive objects too, so it reaches the new free copy, number 4. The one in
  // use is spared.
  for (auto* c : f.host.GetWorld().FindComponents<Marker>()) {
    if (&c->Object() != &first) c->Object().Destroy();
  }
  // Every free copy is gone: taking one must still give a live copy, not nothing.
  GameObject& second = f.pools.Take("marker");
  EXPECT_TRUE(second.IsAlive());
  EXPECT_TRUE(second.ActiveInHierarchy());
  // Three copies from the first Prefetch and one from the second make this the fifth.
  EXPECT_EQ(PoolFixture::copyOf(second), 5);
  EXPECT_EQ(pool.PrefetchCount(), 5);
}

TEST(ObjectPool, ReleasingAFreeCopyAgainIsLoggedAndIgnored) {
  PoolFixture f;
  ObjectPool& pool = f.pools.Register(f.MarkerTemplate());
  GameObject& a = f.pools.Take("marker");
  testing::LogCapture log;
  f.pools.Release(a);
  f.events.clear();
  // If this release were accepted, the copy would be on the stack twice and the two takes below
  // would return the same object.
  f.pools.Release(a);
  EXPECT_TRUE(log.Contains("[WRN] [ObjectPool] Object released twice: Marker"));
  EXPECT_TRUE(f.events.empty()) << "no second release hook";
  EXPECT_EQ(pool.FreeCount(), 1);
  GameObject& first = f.pools.Take("marker");
  GameObject& second = f.pools.Take("marker");
  EXPECT_NE(&first, &second) << "two takes never share a copy";
}

TEST(ObjectPool, ReleasingAnObjectWithoutAPoolLogsAndLeavesIt) {
  PoolFixture f;
  f.pools.Register(f.MarkerTemplate());
  GameObject& stranger = f.host.GetWorld().Create("Stranger");
  testing::LogCapture log;
  f.pools.Release(stranger);
  EXPECT_TRUE(log.Contains("[ERR] [ObjectPool] Object has no pool: Stranger"));
  EXPECT_TRUE(stranger.ActiveSelf());
  EXPECT_EQ(stranger.Parent(), nullptr);
  // Straight to a pool: it must not join the free copies either.
  ObjectPool& pool = *f.pools.Find("marker");
  pool.Release(stranger);
  EXPECT_EQ(log.Count("Object has no pool: Stranger"), 2);
  EXPECT_EQ(pool.FreeCount(), 0);
  EXPECT_TRUE(stranger.ActiveSelf());

  // Take throws for an unknown id, whereas Find returns null for one.
  EXPECT_THROW(f.pools.Take("unknown"), std::out_of_range);
}

TEST(ObjectPool, SurvivesTheLossOfItsContainerAndClearDestroysEveryCopy) {
  PoolFixture f;
  ObjectPool& pool = f.pools.Register(f.MarkerTemplate());
  // Under Holder this copy is outside the container's subtree, so it outlives the container.
  GameObject& taken = f.pools.Take("marker", &f.host.GetWorld().Create("Holder"));
  pool.Prefetch(2);
  f.host.GetWorld().FindByName("Marker")->Destroy();  // the container, with the free copies
  f.host.RunFrames(1);
  // The container it would return to is gone by now, and the release has to work without it.
  f.pools.Release(taken);
  EXPECT_TRUE(taken.IsAlive());
  EXPECT_FALSE(taken.ActiveSelf());
  EXPECT_EQ(&f.pools.Take("marker"), &taken);

  // The copy is in use at this point and is destroyed all the same, so references to taken copies
  // must not be used after a Clear.
  f.pools.Clear();
  f.host.RunFrames(1);
  EXPECT_TRUE(f.host.GetWorld().FindComponents<Marker>().empty());
  EXPECT_EQ(pool.FreeCount(), 0);
  EXPECT_TRUE(f.pools.Take("marker").IsAlive()) << "a cleared pool makes new copies";
}

TEST(ObjectPools, OneTemplatePerPoolingId) {
  PoolFixture f;
  ObjectPool& first = f.pools.Register(f.MarkerTemplate("marker"));
  // Same id, another name and a builder that adds no Marker. The name checked at the end shows
  // which template was kept.
  PoolTemplate other{"marker", "Other", [](GameObject&) {}};
  EXPECT_EQ(&f.pools.Register(other), &first) << "the first template of an id stays";
  EXPECT_EQ(f.pools.Find("marker"), &first);
  EXPECT_EQ(f.pools.Find("tap"), nullptr);
  EXPECT_EQ(f.pools.Take("marker").Name(), "Marker");
}

}  // namespace
}  // namespace varnok::engine
