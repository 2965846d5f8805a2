/*
 * Exercises the scene layer through a headless host that runs frames on request: component
 * callbacks, object activity, lookups, scene changes, routines, and the pause and quit path.
 * Recorder components write their callbacks into an event list, and comparing the whole list makes
 * a missing or extra call count as much as a wrong order. Adding a component takes effect at once,
 * while destruction and scene loads wait for a frame, so many cases run one before they look. The
 * event lists are declared before the host, so they still exist when its teardown calls the
 * recorders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/scene/instance_slot.h"
#include "support/log_capture.h"

namespace varnok::engine {
namespace {

using Events = std::vector<std::string>;

// Records its callbacks as "name.Callback".
class Recorder : public Component {
 public:
  Recorder(Events* events, std::string name) : events(events), name(std::move(name)) {}
  void OnCreate() override { add("OnCreate"); }
  void OnEnable() override { add("OnEnable"); }
  void OnStart() override { add("OnStart"); }
  void OnUpdate() override { add("OnUpdate"); }
  void OnDisable() override { add("OnDisable"); }
  void OnDestroy() override { add("OnDestroy"); }
  // One callback serves both directions, so it is recorded under two names.
  void OnAppPause(bool paused) override { add(paused ? "Pause" : "Resume"); }
  void OnAppQuit() override { add("OnAppQuit"); }

 private:
  void add(const char* callback) { events->push_back(name + "." + callback); }
  Events* events;
  std::string name;
};

TEST(Component, CallbacksFollowTheFrame) {
  Events events;
  HeadlessHost host;
  auto& object = host.GetWorld().Create("a");
  object.Add<Recorder>(&events, "a");
  // OnCreate and OnEnable run inside Add. OnStart waits for the first frame and comes just before
  // the first OnUpdate.
  EXPECT_EQ(events, (Events{"a.OnCreate", "a.OnEnable"}));
  host.RunFrames(2);
  EXPECT_EQ(events, (Events{"a.OnCreate", "a.OnEnable", "a.OnStart", "a.OnUpdate", "a.OnUpdate"}));
  events.clear();
  object.Destroy();
  // The object stops being alive and findable at once, though its last callbacks are still to
  // come.
  EXPECT_FALSE(object.IsAlive());
  EXPECT_EQ(host.GetWorld().FindByName("a"), nullptr);
  EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
  host.RunFrames(1);
  // There is no OnUpdate here: an object marked for destruction is skipped in its last frame.
  EXPECT_EQ(events, (Events{"a.OnDisable", "a.OnDestroy"}));
}

TEST(Component, DeactivatingAParentDisablesTheSubtree) {
  Events events;
  HeadlessHost host;
  auto& parent = host.GetWorld().Create("parent");
  auto& child = host.GetWorld().Create("child", &parent);
  child.Add<Recorder>(&events, "child");
  host.RunFrames(1);
  events.clear();
  // The child's own flag is not touched. It is disabled because its parent is, and the two frames
  // that follow bring it no updates.
  parent.SetActive(false);
  host.RunFrames(2);
  EXPECT_EQ(events, Events{"child.OnDisable"});
  EXPECT_FALSE(child.ActiveInHierarchy());
  events.clear();
  parent.SetActive(true);
  host.RunFrames(1);
  // OnStart is absent because it ran in the first frame and does not repeat when the object is
  // enabled again.
  EXPECT_EQ(events, (Events{"child.OnEnable", "child.OnUpdate"}));
}

// Only late updates of its own; the rest it inherits from Recorder.
class LateRecorder : public Recorder {
 public:
  using Recorder::Recorder;
  // Calls the base version to write the entry, so each frame gives two late.OnUpdate entries: one
  // from the inherited update and one from here.
  void OnLateUpdate() override { Recorder::OnUpdate(); }
};

// Starts a recorder on its object from its OnStart, and has no per-frame callback of its own.
class Spawner : public Component {
 public:
  explicit Spawner(Events* events) : events(events) {}
  // Adding here enlarges the set of components waiting to start while the start pass is working
  // through it.
  void OnStart() override { Object().Add<Recorder>(events, "spawned"); }

 private:
  Events* events;
};

// The world calls the per-frame callbacks only where a class declares them, so inherited ones,
// components without any, and components started by another's start must each still be heard.
TEST(Component, InheritedCallbacksRunAndStartsAddedDuringAStartRunInTheSamePass) {
  Events events;
  HeadlessHost host;
  auto& object = host.GetWorld().Create("a");
  // A plain Component overrides no callback; it must go through the frame without disturbing the
  // others.
  object.Add<Component>();
  object.Add<LateRecorder>(&events, "late");
  object.Add<Spawner>(&events);
  host.RunFrames(1);
  EXPECT_EQ(events, (Events{"late.OnCreate", "late.OnEnable", "late.OnStart", "spawned.OnCreate",
                            "spawned.OnEnable", "spawned.OnStart", "late.OnUpdate", "spawned.OnUpdate",
                            "late.OnUpdate"}))
      << "the late update reports as OnUpdate, after every update";
  events.clear();
  // Both calls take effect immediately, so the disable and enable entries come before the frame's
  // updates. Spawner does not start again, so no second spawned recorder appears.
  object.SetActive(false);
  object.SetActive(true);
  host.RunFrames(1);
  EXPECT_EQ(events, (Events{"late.OnDisable", "spawned.OnDisable", "late.OnEnable", "spawned.OnEnable",
                            "late.OnUpdate", "spawned.OnUpdate", "late.OnUpdate"}))
      << "started once";
}

// Activity is kept per object rather than looked up the parent chain, so every way of changing it
// (own flag, an ancestor's flag, moving under another parent) must reach the whole subtree.
TEST(GameObject, ActivityFollowsOwnFlagsAncestorsAndReparenting) {
  HeadlessHost host;
  World& world = host.GetWorld();
  auto& a = world.Create("a");
  auto& b = world.Create("b", &a);
  auto& c = world.Create("c", &b);
  auto& other = world.Create("other");
  // Writes the four states as letters, upper case for active in the hierarchy: ABcO means that c
  // alone is off.
  const auto active = [&] {
    return std::string(a.ActiveInHierarchy() ? "A" : "a") + (b.ActiveInHierarchy() ? "B" : "b") +
           (c.ActiveInHierarchy() ? "C" : "c") + (other.ActiveInHierarchy() ? "O" : "o");
  };
  EXPECT_EQ(active(), "ABCO");
  a.SetActive(false);
  EXPECT_EQ(active(), "abcO");
  c.SetActive(false);
  a.SetActive(true);
  EXPECT_EQ(active(), "ABcO") << "c stays off by its own flag";
  c.SetActive(true);
  other.SetActive(false);
  // By now b and c are on by their own flags, so the inactive new parent is the sole reason they
  // go off.
  b.SetParent(&other);
  EXPECT_EQ(active(), "Abco") << "moved under an inactive parent";
  other.SetActive(true);
  EXPECT_EQ(active(), "ABCO");
  b.SetActive(false);
  // Without a parent b depends on its own flag, which is still off, and c follows b.
  b.SetParent(nullptr);
  EXPECT_EQ(active(), "AbcO");
  b.SetActive(true);
  EXPECT_EQ(active(), "ABCO");
}

// Components of a kind are listed from a list kept until a component is added or torn down.
TEST(World, FindComponentsSeesAddedAndDestroyedComponents) {
  Events events;
  HeadlessHost host;
  World& world = host.GetWorld();
  auto& first = world.Create("first");
  first.Add<Recorder>(&events, "first");
  // Asking before the second component exists gets a list built, which the next Add must then
  // renew.
  EXPECT_EQ(world.FindComponents<Recorder>().size(), 1u);
  auto& second = world.Create("second");
  auto& added = second.Add<Recorder>(&events, "second");
  ASSERT_EQ(world.FindComponents<Recorder>().size(), 2u);
  EXPECT_EQ(world.FindComponents<Recorder>()[1], &added);
  first.Destroy();
  EXPECT_EQ(world.FindComponent<Recorder>(), &added) << "a destroyed object's are left out at once";
  host.RunFrames(1);
  EXPECT_EQ(world.FindComponents<Recorder>(), std::vector<Recorder*>{&added});
  // Asking for the base class finds derived components as well. With the first one torn down, one
  // is left.
  EXPECT_EQ(world.FindComponents<Component>().size(), 1u);
  second.Destroy();
  host.RunFrames(1);
  EXPECT_EQ(world.FindComponent<Recorder>(), nullptr);
}

class Thrower : public Component {
 public:
  void OnUpdate() override { throw std::runtime_error("boom"); }
};

TEST(Component, ExceptionIsLoggedWithComponentAndCallbackAndTheFrameGoesOn) {
  testing::LogCapture log;
  Events events;
  HeadlessHost host;
  auto& object = host.GetWorld().Create("a");
  // Added ahead of the recorder, so the throw comes first and the recorder's update shows that the
  // frame went on.
  object.Add<Thrower>();
  object.Add<Recorder>(&events, "after");
  host.RunFrames(1);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"[ERR] [Engine] Exception in Thrower.OnUpdate: boom"});
  EXPECT_NE(std::find(events.begin(), events.end(), "after.OnUpdate"), events.end());
}

class Controller : public Component, public InstanceSlot<Controller> {
 public:
  // ClaimInstance returns false when another controller holds the slot, and it also marks this
  // component's object for destruction.
  void OnCreate() override { registered = ClaimInstance(*this); }
  // This runs for a duplicate too, so ReleaseInstance must empty the slot only for the component
  // that holds it.
  void OnDestroy() override { ReleaseInstance(*this); }
  bool registered = false;
};

TEST(InstanceSlot, DuplicateRemovesItsOwnObjectAndLeavesTheInstance) {
  HeadlessHost host;
  auto& first = host.GetWorld().Create("first").Add<Controller>();
  auto& secondObject = host.GetWorld().Create("second");
  // The claim fails inside Add, but the reference stays usable because the component is torn down
  // at the end of a frame.
  auto& second = secondObject.Add<Controller>();
  EXPECT_TRUE(first.registered);
  EXPECT_FALSE(second.registered);
  EXPECT_FALSE(secondObject.IsAlive());
  host.RunFrames(1);
  EXPECT_EQ(Controller::Instance(), &first) << "a destroyed duplicate leaves the slot alone";
  first.Object().Destroy();
  host.RunFrames(1);
  EXPECT_EQ(Controller::Instance(), nullptr);
}

// The builder copies the name but keeps the events pointer, and it runs when the scene is loaded,
// not here, so the list must outlive the loads. Each scene gets one root, such as one-root, with a
// recorder named after the scene.
void registerScene(World& world, const std::string& name, Events* events) {
  world.Scenes().Register(SceneDef{name, [name, events](World& w) {
                                     w.Create(name + "-root").Add<Recorder>(events, name);
                                   }});
}

TEST(SceneManager, BackgroundLoadReplacesTheSceneInALaterFrameAndKeepsPersistentObjects) {
  testing::LogCapture log;
  Events events;
  HeadlessHost host;
  auto& world = host.GetWorld();
  registerScene(world, "one", &events);
  registerScene(world, "two", &events);
  auto& keeper = world.Create("keeper");
  keeper.Add<Recorder>(&events, "keeper");
  // Marked before the first load, because replacing a scene removes objects that are not
  // persistent.
  keeper.MarkPersistent();

  auto loadedOne = world.Scenes().LoadAsync("one");
  EXPECT_FALSE(loadedOne.IsDone());
  host.RunFrames(1);
  ASSERT_TRUE(loadedOne.IsDone());
  EXPECT_EQ(world.Scenes().Active().name, "one");
  // The definition gives a name and a builder but no path, so this path is derived from the name.
  EXPECT_EQ(world.Scenes().Active().path, "scenes/one");
  events.clear();

  world.Scenes().Load("two");
  EXPECT_EQ(world.Scenes().Active().name, "one") << "an immediate load runs at the end of the frame";
  host.RunFrames(1);
  EXPECT_EQ(world.Scenes().Active().name, "two");
  EXPECT_EQ(world.FindByName("one-root"), nullptr);
  EXPECT_NE(world.FindByName("keeper"), nullptr);
  // The old scene still gets its update in this frame and is torn down before the new one is
  // built. Scene two has been created and enabled but not yet started or updated.
  const Events expected{"keeper.OnUpdate", "one.OnUpdate", "one.OnDisable", "one.OnDestroy",
                        "two.OnCreate", "two.OnEnable"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(log.Count("[INF] [Engine] Scene loaded: one"), 1);
  EXPECT_EQ(log.Count("[INF] [Engine] Scene loaded: two"), 1);
  // An unknown name is refused at the call itself, not at the end of the frame.
  EXPECT_THROW(world.Scenes().Load("nowhere"), std::invalid_argument);
}

// Records which frame and phase each step of a routine ran in.
class Stepper : public Component {
 public:
  std::vector<std::pair<uint64_t, FramePhase>> steps;
  void mark() { steps.emplace_back(GetWorld().Time().frameCount, GetWorld().Time().phase); }
};

// The flag is read through the pointer at each check, so the caller can change it between frames
// and must keep it alive while the routine waits.
Routine waits(Stepper& s, bool* flag) {
  s.mark();
  co_await NextFrame{};
  s.mark();
  co_await EndOfFrame{};
  s.mark();
  // A named local lives in the coroutine's frame, so the condition lasts through the suspension.
  const auto flagSet = [flag] { return *flag; };
  co_await Until(flagSet);
  s.mark();
  const auto always = [] { return true; };
  co_await Until(always);  // holds already: no wait
  co_await Seconds(0.5);
  s.mark();
}

TEST(Routine, EachWaitResumesInItsFrameAndPhase) {
  HeadlessHost host(HeadlessOptions{.frameStep = 0.1});
  bool flag = false;
  auto& s = host.GetWorld().Create("s").Add<Stepper>();
  s.StartRoutine(waits(s, &flag));
  host.RunFrames(3);
  flag = true;
  host.RunFrames(7);
  using P = FramePhase;
  // StartRoutine runs the first step at once, in frame 0. Frame 1 brings two more steps in
  // different phases. The flag is set after three frames, so frame 4 is the first to see it. The
  // wait of 0.5 seconds begins there and takes five steps of 0.1, which ends in frame 9.
  const std::vector<std::pair<uint64_t, FramePhase>> expected{
      {0, P::Idle}, {1, P::Routines}, {1, P::EndOfFrame}, {4, P::Routines}, {9, P::Routines}};
  EXPECT_EQ(s.steps, expected);
}

Routine child(std::vector<int>* log, bool fail) {
  log->push_back(1);
  co_await NextFrame{};
  if (fail) throw std::runtime_error("child failed");
  log->push_back(2);
}

// Awaiting a child runs it to its first wait right away, and when a child ends the parent goes on
// in the same frame. So the start logs 1, and frame 1 logs 2 and 3, then 1 from the second child.
// In frame 2 that child throws and the parent catches it as 4. Frame 3 logs 5.
Routine parent(std::vector<int>* log) {
  co_await child(log, false);
  log->push_back(3);
  try {
    co_await child(log, true);
  } catch (const std::runtime_error&) {
    log->push_back(4);
  }
  co_await NextFrame{};
  log->push_back(5);
}

TEST(Routine, NestedRoutinesRunToTheirEndAndPassFailuresUp) {
  HeadlessHost host;
  std::vector<int> log;
  auto& owner = host.GetWorld().Create("o").Add<Stepper>();
  owner.StartRoutine(parent(&log));
  EXPECT_EQ(log, std::vector<int>{1});
  host.RunFrames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1}));
  host.RunFrames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 4}));
  host.RunFrames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 4, 5}));
}

// The destructor is the evidence that the coroutine's frame was destroyed, since the routine that
// holds a Flag never reaches its end.
struct Flag {
  bool* destroyed;
  ~Flag() { *destroyed = true; }
};

Routine forever(bool* destroyed) {
  Flag flag{destroyed};
  for (;;) co_await NextFrame{};
}

TEST(Routine, EndsWithItsOwner) {
  HeadlessHost host;
  bool destroyed = false;
  auto& owner = host.GetWorld().Create("o").Add<Stepper>();
  const auto handle = owner.StartRoutine(forever(&destroyed));
  host.RunFrames(3);
  EXPECT_TRUE(host.GetWorld().Routines().IsRunning(handle));
  owner.Object().Destroy();
  // The owner is torn down at the end of this frame. Its routine is destroyed with it while
  // suspended, which runs the destructors of the routine's locals.
  host.RunFrames(1);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(host.GetWorld().Routines().IsRunning(handle));
}

// The future is taken by value and so lives in the coroutine's frame, but out must stay valid
// until the result arrives.
Routine awaitFuture(Future<int> f, int* out) { *out = co_await f; }

TEST(Routine, WaitsForAFutureByPollingEachFrame) {
  HeadlessHost host;
  auto& owner = host.GetWorld().Create("o").Add<Stepper>();
  Promise<int> promise;
  int value = 0;
  owner.StartRoutine(awaitFuture(promise.GetFuture(), &value));
  host.RunFrames(2);
  EXPECT_EQ(value, 0);
  // Setting the result only makes it available; the poll in the next frame hands it to the
  // routine.
  promise.SetResult(9);
  host.RunFrames(1);
  EXPECT_EQ(value, 9);
}

TEST(Engine, FrameTimeIsCappedAfterAnAbsence) {
  HeadlessHost host(HeadlessOptions{.frameStep = 0.1});
  host.RunFrames(1);
  EXPECT_DOUBLE_EQ(host.GetEngine().Time().deltaTime, 0.1);
  const int64_t before = host.GetEngine().UtcNowTicks();
  // Moves the wall clock on by an hour, and the tick count follows at once: 3600 seconds at
  // 10,000,000 ticks each. The next frame does not report that hour as its delta but the cap of
  // one third of a second.
  host.JumpWallClock(3600);
  EXPECT_EQ(host.GetEngine().UtcNowTicks() - before, 3600LL * 10'000'000);
  host.RunFrames(1);
  EXPECT_DOUBLE_EQ(host.GetEngine().Time().deltaTime, 1.0 / 3.0);
}

TEST(Engine, PauseStopsFramesAndResumeIsDeliveredOnTheNextFrame) {
  Events events;
  HeadlessHost host;
  host.GetWorld().Create("a").Add<Recorder>(&events, "a");
  host.RunFrames(1);
  events.clear();
  host.Pause();
  // The second Pause adds no event, and the five frames requested while paused do not run.
  host.Pause();
  host.RunFrames(5);
  EXPECT_EQ(events, Events{"a.Pause"});
  // Resume is not heard here but in the next frame, ahead of that frame's updates.
  host.Resume();
  host.RunFrames(1);
  EXPECT_EQ(events, (Events{"a.Pause", "a.Resume", "a.OnUpdate"}));
}

TEST(Engine, AReturnAndALeaveBeforeTheNextFrameAreHeardInTurn) {
  Events events;
  HeadlessHost host;
  host.GetWorld().Create("a").Add<Recorder>(&events, "a");
  host.RunFrames(1);
  events.clear();
  host.Pause();
  host.Resume();
  // The first return has not been delivered by a frame yet. Pausing again must not cancel the two
  // against each other, so both round trips are heard in order.
  host.Pause();
  host.Resume();
  host.RunFrames(1);
  EXPECT_EQ(events, (Events{"a.Pause", "a.Resume", "a.Pause", "a.Resume", "a.OnUpdate"}));
}

TEST(Engine, QuitGoesToTheBackgroundFirstThenRunsTheNormalPath) {
  Events events;
  HeadlessHost host;
  host.GetWorld().Create("a").Add<Recorder>(&events, "a");
  int quitting = 0;
  host.GetEngine().quitting.Connect([&] {
    ++quitting;
    events.push_back("quitting");
  });
  host.RunFrames(1);
  events.clear();
  host.Quit();
  EXPECT_TRUE(host.GetEngine().HasQuit());
  // The pause comes first, so components that act on going to the background do so before the quit
  // handlers run. Teardown follows OnAppQuit.
  EXPECT_EQ(events, (Events{"a.Pause", "quitting", "a.OnAppQuit", "a.OnDisable", "a.OnDestroy"}));
  host.RunFrames(3);
  EXPECT_EQ(events.size(), 5u) << "no frames after quitting";

  // A quit requested during a frame takes the same path at the frame's end; quitting while in
  // the background does not leave it a second time.
  Events pausedEvents;
  HeadlessHost paused;
  paused.GetWorld().Create("b").Add<Recorder>(&pausedEvents, "b");
  paused.RunFrames(1);
  paused.Pause();
  paused.GetEngine().RequestQuit();
  // Frames stop while paused, yet this call must still carry out the requested quit.
  paused.RunFrames(1);
  EXPECT_TRUE(paused.GetEngine().HasQuit());
  EXPECT_EQ(std::count(pausedEvents.begin(), pausedEvents.end(), "b.Pause"), 1);
  // The handler is connected to the first host alone, so this shows that its signal was raised
  // once.
  EXPECT_EQ(quitting, 1);
}

// An answer that arrives from another thread after the quit began, as a server's reply does, is
// still handled before the process goes; work that never ends is given up at the deadline.
TEST(Engine, QuittingWaitsForRegisteredWorkWithinTheDeadline) {
  HeadlessHost host;
  bool answered = false;
  bool waiting = false;
  // The engine waits while this returns true. It is false until the quitting signal, so the engine
  // has to ask after the handlers have run.
  host.GetEngine().AddQuitWork([&] { return waiting; });
  std::thread answer;
  host.GetEngine().quitting.Connect([&] {
    waiting = true;
    answer = std::thread([&executor = host.GetEngine().Executor(), &answered, &waiting] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // The thread changes the flags by posting a task, not directly. Quit must therefore keep
      // running the executor's tasks while it waits, or waiting would stay true until the
      // deadline.
      executor.Post([&] {
        answered = true;
        waiting = false;
      });
    });
  });
  host.RunFrames(1);
  host.Quit();
  // Destroying a std::thread that was not joined ends the program, so the join must come before
  // the test returns.
  answer.join();
  EXPECT_TRUE(answered);

  // This work never reports that it is done, so the deadline of 0.2 seconds has to end the wait.
  // The bound of 2 seconds below leaves room for a slow machine.
  HeadlessHost stuck(HeadlessOptions{.engine = EngineOptions{.shutdownDeadlineSeconds = 0.2}});
  stuck.GetEngine().AddQuitWork([] { return true; });
  const auto start = std::chrono::steady_clock::now();
  stuck.Quit();
  EXPECT_TRUE(stuck.GetEngine().HasQuit());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace varnok::engine
