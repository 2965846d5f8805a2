/*
 * Runs tables of inputs through Compare and PlatformCondition, then exercises the text form and
 * the lookup of ObjectRef. Enum values cast from integers that match no named comparator appear
 * beside the regular ones and must give false. The platform and resolver tests work on
 * process-wide settings, so they set what they need first and leave a known value behind. Failed
 * lookups are checked twice, by the null result and by the exact list of captured log errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures.h"
#include "statemachine/comparators.h"
#include "statemachine/logic_conditions.h"
#include "statemachine/object_ref.h"
#include "statemachine/platform.h"
#include "support/log_capture.h"

namespace com::varnokgames::statemachine::conditions {
namespace {

using N = NumericComparator;
using V = VersionComparator;

TEST(ComparatorTest, NumericComparisonsOnEveryNumberType) {
  struct Case {
    N comp;
    bool less, equal, greater;  // results for (1, 2), (2, 2), (3, 2)
  };
  // The last two rows use comparator values outside the five named ones. They expect false for
  // every pair, so an unknown value must not fall through to a neighbouring comparison.
  const Case cases[] = {
      {N::less, true, false, false},
      {N::lessOrEqual, true, true, false},
      {N::equals, false, true, false},
      {N::greaterOrEqual, false, true, true},
      {N::greater, false, false, true},
      {static_cast<N>(5), false, false, false},
      {static_cast<N>(-1), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.comp));
    EXPECT_EQ(Compare(c.comp, int32_t{1}, int32_t{2}), c.less);
    EXPECT_EQ(Compare(c.comp, int32_t{2}, int32_t{2}), c.equal);
    EXPECT_EQ(Compare(c.comp, int32_t{3}, int32_t{2}), c.greater);
    // The operands differ by one at 2^40, which a float cannot represent: converted to float, both
    // would become 2^40 and "less" would turn false.
    EXPECT_EQ(Compare(c.comp, int64_t{1} << 40, (int64_t{1} << 40) + 1), c.less);
    EXPECT_EQ(Compare(c.comp, 2.0f, 2.0f), c.equal);
    EXPECT_EQ(Compare(c.comp, 3.0, 2.0), c.greater);
  }
}

TEST(ComparatorTest, FloatEqualityIsExactAndNaNComparesFalse) {
  // As doubles, 0.1 + 0.2 gives 0.30000000000000004, just above 0.3. A comparison with a tolerance
  // would fail both this line and the next.
  EXPECT_FALSE(Compare(N::equals, 0.1 + 0.2, 0.3));
  EXPECT_TRUE(Compare(N::greater, 0.1 + 0.2, 0.3));
  // No fixed answer is expected for float. Compare only has to agree with the built-in ==, because
  // the result can depend on the precision used for the intermediate sum.
  EXPECT_TRUE(Compare(N::equals, 0.1f + 0.2f, 0.3f) == (0.1f + 0.2f == 0.3f));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is unordered, so all five comparisons are false. This rules out shortcuts such as writing
  // lessOrEqual as "not greater", which would give true here.
  for (N comp : {N::less, N::lessOrEqual, N::equals, N::greaterOrEqual, N::greater}) {
    EXPECT_FALSE(Compare(comp, nan, 1.0));
    EXPECT_FALSE(Compare(comp, 1.0f, std::nanf("")));
  }
}

TEST(ComparatorTest, VersionComparisons) {
  struct Case {
    const char* a;
    V comp;
    const char* b;
    bool expected;
  };
  // Components compare as numbers, so 1.10 is above 1.9, and "01" equals "1". A missing component
  // ranks below an explicit zero, which makes 1.2 less than 1.2.0 rather than equal to it. Two to
  // four components parse; one or five do not. In 1.99999999999 the second component exceeds the
  // 32-bit range. The last row parses on both sides and is false only because of its comparator.
  const Case cases[] = {
      {"1.10", V::greater, "1.9", true},
      {"1.9", V::less, "1.10", true},
      {"1.2", V::less, "1.2.0", true},
      {"1.2.0", V::greater, "1.2", true},
      {"1.2", V::equals, "1.2.0", false},
      {"1.2.3.4", V::equals, "1.2.3.4", true},
      {"01.2", V::equals, "1.2", true},
      {"2.0", V::greaterOrEqual, "2.0", true},
      {"2.0", V::lessOrEqual, "1.99", false},
      {"0.0", V::less, "0.0.0.0", true},
      // Unparsable on either side is false, whatever the comparison.
      {"1", V::less, "2.0", false},
      {"1.2.3.4.5", V::greater, "1.0", false},
      {"1.x", V::less, "2.0", false},
      {"2.0", V::greater, "1.x", false},
      {"1..2", V::greater, "1.0", false},
      {"1.2.", V::greater, "1.0", false},
      {"-1.2", V::less, "1.0", false},
      {"+1.2", V::less, "2.0", false},
      {" 1.2", V::less, "2.0", false},
      {"", V::less, "1.0", false},
      {"1.99999999999", V::greater, "1.0", false},
      {"1.0", static_cast<V>(9), "1.0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Compare(c.comp, c.a, c.b), c.expected)
        << c.a << " " << static_cast<int>(c.comp) << " " << c.b;
}

TEST(ComparatorTest, BooleanComparisons) {
  EXPECT_TRUE(Compare(BooleanComparator::isTrue, true));
  EXPECT_FALSE(Compare(BooleanComparator::isTrue, false));
  EXPECT_FALSE(Compare(BooleanComparator::isFalse, true));
  EXPECT_TRUE(Compare(BooleanComparator::isFalse, false));
  // An unknown comparator is false for both inputs, so it behaves neither as isTrue nor as
  // isFalse.
  EXPECT_FALSE(Compare(static_cast<BooleanComparator>(2), true));
  EXPECT_FALSE(Compare(static_cast<BooleanComparator>(2), false));
}

TEST(PlatformConditionTest, ComparesTheRunningPlatformThroughItsComparator) {
  struct Case {
    Platform running;
    BooleanComparator comp;
    int32_t platform;
    bool expected;
  };
  // The condition first asks whether the running platform has the given number, then hands that
  // answer to the comparator. With IPhone running and 11 wanted the answer is false, so isTrue
  // yields false and isFalse yields true. In the last row the platform matches, yet comparator 4
  // still gives false.
  const Case cases[] = {
      {Platform::Android, BooleanComparator::isTrue, 11, true},
      {Platform::Android, BooleanComparator::isFalse, 11, false},
      {Platform::IPhone, BooleanComparator::isTrue, 11, false},
      {Platform::IPhone, BooleanComparator::isFalse, 11, true},
      {Platform::HeadlessHost, BooleanComparator::isTrue, 100, true},
      {Platform::LinuxDesktop, BooleanComparator::isTrue, 13, true},
      {Platform::LinuxDesktop, static_cast<BooleanComparator>(4), 13, false},
  };
  for (const Case& c : cases) {
    SetRunningPlatform(c.running);
    PlatformCondition condition;
    condition.comp = c.comp;
    condition.platform = c.platform;
    EXPECT_EQ(condition.Evaluate(), c.expected) << static_cast<int>(c.running);
  }
  // The setting outlives this test, so it ends on a fixed value whichever row ran last.
  SetRunningPlatform(Platform::LinuxDesktop);
}

struct Screen {
  std::string id;
};
// Unrelated to Screen and never created here; it serves only as the wrong type to ask for.
struct Text {};

class FakeResolver : public IObjectResolver {
 public:
  // The std::any holds a const Screen*, and any_cast needs exactly that type to get it out. The
  // pointer refers to a member, so it is valid only as long as the resolver. An empty any means
  // "not found".
  std::any Find(const ObjectRef& ref) const override {
    if (ref == ObjectRef(ObjectKind::ScreenTemplate, "Intro")) return &intro;
    return {};
  }
  const Screen intro{"intro"};
};

TEST(ObjectRefTest, TextFormRoundTripsAndRejectsUnknownKinds) {
  const ObjectRef ref(ObjectKind::TowerBalancing, "Tower_01");
  EXPECT_EQ(ref.ToText(), "towerBalancing:Tower_01");
  EXPECT_EQ(ObjectRef::Parse("towerBalancing:Tower_01"), ref);
  // Only the first colon separates kind from name, so the name itself may contain colons.
  EXPECT_EQ(ObjectRef::Parse("symbol:a:b"), ObjectRef(ObjectKind::SymbolConfig, "a:b"));
  EXPECT_EQ(ObjectRef().ToText(), "null");
  // In order: no text at all, no colon, an empty name, an unknown kind and an empty kind.
  for (const char* bad : {"", "screen", "screen:", "planet:x", ":x"})
    EXPECT_FALSE(ObjectRef::Parse(bad).has_value()) << bad;
}

TEST(ObjectRefTest, ResolvesThroughTheGamesResolverAndLogsWhatItCannotResolve) {
  varnok::testing::LogCapture log;
  const ObjectRef intro(ObjectKind::ScreenTemplate, "Intro");
  EXPECT_EQ(Resolve<Screen>(intro), nullptr);  // no resolver installed yet

  FakeResolver resolver;
  SetObjectResolver(&resolver);
  const Screen* screen = Resolve<Screen>(intro);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->id, "intro");
  EXPECT_EQ(Resolve<Text>(intro), nullptr);  // the object is not a Text
  EXPECT_EQ(Resolve<Screen>(ObjectRef(ObjectKind::ScreenTemplate, "Missing")), nullptr);
  EXPECT_EQ(Resolve<Screen>(ObjectRef()), nullptr);  // null stays quiet
  // The resolver is a local object, so the installed pointer is cleared before it would dangle.
  SetObjectResolver(nullptr);

  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{
                "[ERR] [Statemachine] Cannot resolve scene object reference: screen:Intro",
                "[ERR] [Statemachine] Cannot resolve scene object reference: screen:Intro",
                "[ERR] [Statemachine] Cannot resolve scene object reference: screen:Missing",
            }));
}

}  // namespace
}  // namespace com::varnokgames::statemachine::conditions
