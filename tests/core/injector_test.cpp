/*
 * Checks how the injector gets from an interface to an instance: a configured implementation goes
 * before the interface's declared default, and the chosen class is then either constructed or
 * fetched through its named accessor. The types in injector_test_types each describe themselves
 * through a static DescribeType and set up one situation on that path, including ways for it to
 * fail. The tests then drive Injector::Get, SetConfiguration and GetImplementationType over them.
 * The configuration is static state shared between tests, so the fixture resets it on both sides
 * of each one.
 */
#include "core/injector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/console_logger.h"
#include "core/engine_logger_implementation.h"
#include "core/logger_implementation.h"

// Named (not anonymous) so that the full type names in the messages read plainly.
namespace injector_test_types {

using varnok::game::DefaultImplementation;
using varnok::game::DescribeClass;
using varnok::game::DescribeInterface;
using varnok::game::SingletonGetter;
using varnok::game::TypeInfo;
using varnok::game::TypeOf;

class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
  // Only declared here, since its definition names Greeter, which in turn derives from this class.
  static TypeInfo DescribeType();
};

// A base before the interface, so that the conversion to IGreeter has to move the pointer.
struct Padding {
  virtual ~Padding() = default;
  // Gives Padding a size of its own, so the IGreeter part of a derived object doesn't share its
  // address with the start of the object.
  long long bytes[3] = {1, 2, 3};
};

// A Greeter pointer reinterpreted as IGreeter, without the offset, would land on Padding's virtual
// table instead of IGreeter's.
class Greeter : public Padding, public IGreeter {
 public:
  std::string Greet() const override { return "hello"; }
  static TypeInfo DescribeType() { return DescribeClass<Greeter>().Implements<IGreeter>(); }
};

// Has a different greeting from Greeter, so the text alone tells a test which implementation was
// resolved.
class LoudGreeter : public IGreeter {
 public:
  std::string Greet() const override { return "HELLO"; }
  static TypeInfo DescribeType() { return DescribeClass<LoudGreeter>().Implements<IGreeter>(); }
};

// TypeOf<Greeter> is passed as a function, not called, so building this description doesn't itself
// ask for Greeter's, which refers back to IGreeter.
TypeInfo IGreeter::DescribeType() {
  return DescribeInterface<IGreeter>().Declare(DefaultImplementation(TypeOf<Greeter>));
}

// Its accessor is private: the registry finds it anyway.
class IShared {
 public:
  virtual ~IShared() = default;
  static TypeInfo DescribeType();
};

class Shared final : public IShared {
 public:
  // Taking the address of the private instance() compiles because this is a member of Shared. The
  // registry goes by the string "Instance", which must match in both calls below; the C++ name of
  // the function plays no part.
  static TypeInfo DescribeType() {
    return DescribeClass<Shared>()
        .Implements<IShared>()
        .StaticAccessor("Instance", &Shared::instance)
        .Declare(SingletonGetter("Instance"));
  }

 private:
  // The object is a function-local static, built on the first call and destroyed at program exit.
  // Whatever pointer is handed out for it must not delete it.
  static Shared& instance() {
    static Shared shared;
    return shared;
  }
};

TypeInfo IShared::DescribeType() {
  return DescribeInterface<IShared>().Declare(DefaultImplementation(TypeOf<Shared>));
}

// Declares an accessor name that no accessor has.
class IMisnamed {
 public:
  virtual ~IMisnamed() = default;
  static TypeInfo DescribeType();
};

class Misnamed final : public IMisnamed {
 public:
  // The accessor is registered as "Instance" but looked up as "Shared", so resolving IMisnamed
  // ends in an error although a usable Instance() exists.
  static TypeInfo DescribeType() {
    return DescribeClass<Misnamed>()
        .Implements<IMisnamed>()
        .StaticAccessor("Instance", &Misnamed::Instance)
        .Declare(SingletonGetter("Shared"));
  }
  static Misnamed& Instance() {
    static Misnamed misnamed;
    return misnamed;
  }
};

TypeInfo IMisnamed::DescribeType() {
  return DescribeInterface<IMisnamed>().Declare(DefaultImplementation(TypeOf<Misnamed>));
}

// Its accessor may hand out nothing.
class IOptional {
 public:
  virtual ~IOptional() = default;
  static TypeInfo DescribeType();
};

class Optional final : public IOptional {
 public:
  // Set by a test to choose what the accessor yields. Being static, it outlives the test, which is
  // why the fixture's TearDown clears it.
  static std::shared_ptr<Optional> current;
  // Returns a shared_ptr by value, where Shared and Misnamed return a reference: StaticAccessor
  // has to take both forms, and only this one can be null.
  static std::shared_ptr<Optional> Current() { return current; }
  static TypeInfo DescribeType() {
    return DescribeClass<Optional>()
        .Implements<IOptional>()
        .StaticAccessor("Current", &Optional::Current)
        .Declare(SingletonGetter("Current"));
  }
};
std::shared_ptr<Optional> Optional::current;

TypeInfo IOptional::DescribeType() {
  return DescribeInterface<IOptional>().Declare(DefaultImplementation(TypeOf<Optional>));
}

// Declares no default, so Get works for it only after a configuration names a fitting
// implementation.
class INoDefault {
 public:
  virtual ~INoDefault() = default;
  static TypeInfo DescribeType() { return DescribeInterface<INoDefault>(); }
};

// Not an IGreeter.
class Unrelated {
 public:
  static TypeInfo DescribeType() { return DescribeClass<Unrelated>(); }
};

// Resolves another service while being constructed by the registry.
class IGreeterClient {
 public:
  virtual ~IGreeterClient() = default;
  virtual std::string Ask() const = 0;
  static TypeInfo DescribeType();
};

class GreeterClient final : public IGreeterClient {
 public:
  // Calls the injector again from inside its own creation. A non-recursive lock held by the
  // injector while it constructs an object would deadlock here. The greeter is picked once, so
  // later configuration changes don't reach an existing client.
  GreeterClient() : greeter(varnok::game::Injector::Get<IGreeter>()) {}
  std::string Ask() const override { return greeter->Greet(); }
  static TypeInfo DescribeType() {
    return DescribeClass<GreeterClient>().Implements<IGreeterClient>();
  }

 private:
  std::shared_ptr<IGreeter> greeter;
};

TypeInfo IGreeterClient::DescribeType() {
  return DescribeInterface<IGreeterClient>().Declare(DefaultImplementation(TypeOf<GreeterClient>));
}

// An interface reached through another: INamedGreeter extends IGreeter.
class INamedGreeter : public IGreeter {
 public:
  // Still abstract, because Greet stays pure. As a configured implementation it therefore passes
  // the check for being an IGreeter and fails only when it is to be constructed.
  static TypeInfo DescribeType() {
    return DescribeInterface<INamedGreeter>().Implements<IGreeter>();
  }
};

// Names only INamedGreeter, so its link to IGreeter has to be found in two steps, and Padding
// makes the first of them move the pointer.
class NamedGreeter final : public Padding, public INamedGreeter {
 public:
  std::string Greet() const override { return "hello, name"; }
  static TypeInfo DescribeType() {
    return DescribeClass<NamedGreeter>().Implements<INamedGreeter>();
  }
};

}  // namespace injector_test_types

namespace {

using namespace injector_test_types;
using varnok::game::Injector;
using varnok::game::InjectorError;
using varnok::game::TypeOf;
using VarnokGames::Logging::ConsoleLogger;
using VarnokGames::Logging::EngineLoggerImplementation;
using VarnokGames::Logging::ILoggerImplementation;

class InjectorTest : public ::testing::Test {
 protected:
  void SetUp() override { Injector::ResetConfiguration(); }
  void TearDown() override {
    Injector::ResetConfiguration();
    // Drops the fixture's share of the object, so the next test starts with an accessor that
    // yields null.
    Optional::current.reset();
  }
};

// Runs the call and returns the message of the Error it throws. Without a throw it returns a text
// that matches no expected message, so the comparison fails and shows why. An exception of another
// type isn't caught here and fails the test by itself.
template <class Error>
std::string messageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "(no " + std::string(typeid(Error).name()) + " thrown)";
}

TEST_F(InjectorTest, LoggerImplementationFollowsConfigurationThenDefault) {
  const ILoggerImplementation* console = &ConsoleLogger::Instance();
  const ILoggerImplementation* engine = &EngineLoggerImplementation::Instance();

  EXPECT_EQ(Injector::Get<ILoggerImplementation>().get(), console);
  // Descriptions are compared by address, which relies on TypeOf giving the same object for a type
  // each time.
  EXPECT_EQ(&Injector::GetImplementationType(TypeOf<ILoggerImplementation>()),
            &TypeOf<ConsoleLogger>());

  Injector::SetConfiguration<ILoggerImplementation, EngineLoggerImplementation>();
  EXPECT_EQ(Injector::Get<ILoggerImplementation>().get(), engine);
  // Asked twice, so that a result remembered from the first call is checked as well.
  EXPECT_EQ(Injector::Get<ILoggerImplementation>().get(), engine);

  Injector::ResetConfiguration();
  EXPECT_EQ(Injector::Get<ILoggerImplementation>().get(), console);
}

TEST_F(InjectorTest, FullTypeNamesAreQualified) {
  EXPECT_EQ(TypeOf<ConsoleLogger>().FullName(), "VarnokGames::Logging::ConsoleLogger");
  EXPECT_EQ(TypeOf<ILoggerImplementation>().FullName(),
            "VarnokGames::Logging::ILoggerImplementation");
  EXPECT_TRUE(TypeOf<ILoggerImplementation>().IsInterface());
  EXPECT_FALSE(TypeOf<ConsoleLogger>().IsInterface());
}

TEST_F(InjectorTest, WithoutAccessorEveryCallConstructsAFreshInstance) {
  const auto first = Injector::Get<IGreeter>();
  // The first instance is still held here. Had it been released, the second could reuse its
  // address and look like the same object.
  const auto second = Injector::Get<IGreeter>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // A call through the converted pointer proves the conversion found the IGreeter part.
  EXPECT_EQ(first->Greet(), "hello");
}

TEST_F(InjectorTest, AccessorMayBePrivateAndYieldsTheSharedInstance) {
  const auto first = Injector::Get<IShared>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, Injector::Get<IShared>());
}

TEST_F(InjectorTest, ConfigurationOverridesDefaultAndLastWriteWins) {
  Injector::SetConfiguration<IGreeter, LoudGreeter>();
  EXPECT_EQ(Injector::Get<IGreeter>()->Greet(), "HELLO");
  Injector::SetConfiguration<IGreeter, Greeter>();
  EXPECT_EQ(Injector::Get<IGreeter>()->Greet(), "hello");
  // NamedGreeter reaches IGreeter only through INamedGreeter, so this also checks that the fit is
  // followed across interfaces.
  Injector::SetConfiguration<IGreeter, NamedGreeter>();
  EXPECT_EQ(Injector::Get<IGreeter>()->Greet(), "hello, name");
}

TEST_F(InjectorTest, ConfigurationMayNameAnInterfaceWithoutDefault) {
  // Greeter isn't an INoDefault, yet it is accepted and reported: neither SetConfiguration nor
  // GetImplementationType checks the fit.
  Injector::SetConfiguration<INoDefault, Greeter>();
  EXPECT_EQ(&Injector::GetImplementationType(TypeOf<INoDefault>()), &TypeOf<Greeter>());
}

TEST_F(InjectorTest, ServicesMayResolveOtherServicesWhileBeingCreated) {
  Injector::SetConfiguration<IGreeter, LoudGreeter>();
  // The client comes from its default and its greeter from the configuration; "hello" here would
  // mean the nested lookup had ignored the latter.
  EXPECT_EQ(Injector::Get<IGreeterClient>()->Ask(), "HELLO");
}

TEST_F(InjectorTest, AnEmptyAccessorResultStaysEmpty) {
  // A null from the accessor is passed on as a result, not turned into an error. The second Get
  // must ask the accessor again, as a remembered null would hide the new object.
  EXPECT_EQ(Injector::Get<IOptional>(), nullptr);
  Optional::current = std::make_shared<Optional>();
  EXPECT_EQ(Injector::Get<IOptional>().get(), Optional::current.get());
}

TEST_F(InjectorTest, ResolutionErrorsCarryTheirMessages) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string message;
  };
  const Case cases[] = {
      {"class is no interface",
       [] { Injector::GetImplementationType(TypeOf<Greeter>()); },
       "injector_test_types::Greeter is not an Interface."},
      {"Get of a class", [] { Injector::Get<Greeter>(); },
       "injector_test_types::Greeter is not an Interface."},
      {"interface without default", [] { Injector::Get<INoDefault>(); },
       "injector_test_types::INoDefault has no default Implementation."},
      {"declared accessor missing", [] { Injector::Get<IMisnamed>(); },
       "Couldn't get property with name: Shared on type: injector_test_types::Misnamed"},
      {"implementation of another type",
       [] {
         Injector::SetConfiguration<IGreeter, Unrelated>();
         Injector::Get<IGreeter>();
       },
       "injector_test_types::Unrelated is not a injector_test_types::IGreeter."},
      {"implementation that cannot be constructed",
       [] {
         // INamedGreeter does implement IGreeter, so this gets past the check that stops Unrelated
         // and reaches the construction step.
         Injector::SetConfiguration<IGreeter, INamedGreeter>();
         Injector::Get<IGreeter>();
       },
       "injector_test_types::INamedGreeter has no argument-free constructor."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases configure IGreeter; the reset keeps that from leaking into the next one.
    Injector::ResetConfiguration();
    EXPECT_EQ(messageOf<InjectorError>(c.call), c.message);
  }
}

// If the first failure left an empty entry behind, the second Get could return null instead of
// throwing, and messageOf would give its "no ... thrown" text.
TEST_F(InjectorTest, FailedAccessorLookupIsNotCachedAndFailsAgain) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(messageOf<InjectorError>([] { Injector::Get<IMisnamed>(); }),
              "Couldn't get property with name: Shared on type: injector_test_types::Misnamed");
  }
}

TEST_F(InjectorTest, SetConfigurationRejectsMissingTypes) {
  // Null arguments are reported as std::invalid_argument, not as InjectorError, so callers that
  // catch only the latter won't see them.
  EXPECT_EQ(messageOf<std::invalid_argument>(
                [] { Injector::SetConfiguration(nullptr, &TypeOf<Greeter>()); }),
            "Interface cannot be null.");
  EXPECT_EQ(messageOf<std::invalid_argument>(
                [] { Injector::SetConfiguration(&TypeOf<IGreeter>(), nullptr); }),
            "Implementation cannot be null.");
  // A rejected call leaves the configuration as it was.
  EXPECT_EQ(&Injector::GetImplementationType(TypeOf<IGreeter>()), &TypeOf<Greeter>());
}

}  // namespace
