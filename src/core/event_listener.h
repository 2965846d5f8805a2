// Listeners of the event bus: something to call with a message, and an identity that tells when
// two listeners are the same (the same function on the same object).
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace varnok::game {

// A message in dispatch seen as a generic object reference: its exact run-time type and address.
class MessageRef {
 public:
  template <class M>
  explicit MessageRef(const M& message) : type(typeid(message)), object(mostDerived(&message)) {}

  std::type_index Type() const { return type; }

  // The message when its exact type is M, otherwise nullptr.
  template <class M>
  const M* Get() const {
    return type == typeid(M) ? static_cast<const M*>(object) : nullptr;
  }

 private:
  // A polymorphic message may be published through a base reference; listeners of its exact type
  // need the address of the whole object.
  template <class M>
  static const void* mostDerived(const M* message) {
    if constexpr (std::is_polymorphic_v<M>) {
      return dynamic_cast<const void*>(message);
    } else {
      return message;
    }
  }

  std::type_index type;
  const void* object;
};

// What the bus stores: the call and the identity, whatever the listener's message type.
class ListenerTarget {
 public:
  virtual ~ListenerTarget() = default;
  virtual void Invoke(const MessageRef& message) const = 0;
  virtual bool SameAs(const ListenerTarget& other) const = 0;
};

namespace detail {

// The message argument of a listener: typed listeners get their message, generic ones the
// MessageRef. The bus files a typed listener only under its own type.
template <class M>
const M& messageArgument(const MessageRef& message) {
  if constexpr (std::is_same_v<M, MessageRef>) {
    return message;
  } else {
    return *message.Get<M>();
  }
}

template <class Object, class M, class Method>
class MemberTarget final : public ListenerTarget {
 public:
  MemberTarget(Object* object, Method method) : object(object), method(method) {}
  void Invoke(const MessageRef& message) const override {
    (object->*method)(messageArgument<M>(message));
  }
  bool SameAs(const ListenerTarget& other) const override {
    const auto* same = dynamic_cast<const MemberTarget*>(&other);
    return same != nullptr && same->object == object && same->method == method;
  }

 private:
  Object* object;
  Method method;
};

template <class M>
class FunctionTarget final : public ListenerTarget {
 public:
  explicit FunctionTarget(void (*function)(const M&)) : function(function) {}
  void Invoke(const MessageRef& message) const override { function(messageArgument<M>(message)); }
  bool SameAs(const ListenerTarget& other) const override {
    const auto* same = dynamic_cast<const FunctionTarget*>(&other);
    return same != nullptr && same->function == function;
  }

 private:
  void (*function)(const M&);
};

// A lambda or other callable has no name to compare: it is the same only as itself, that is as the
// copies of the listener made from it.
template <class M>
class CallableTarget final : public ListenerTarget {
 public:
  explicit CallableTarget(std::function<void(const M&)> callable) : callable(std::move(callable)) {}
  void Invoke(const MessageRef& message) const override { callable(messageArgument<M>(message)); }
  bool SameAs(const ListenerTarget& other) const override { return &other == this; }

 private:
  std::function<void(const M&)> callable;
};

}  // namespace detail

// A listener of messages of type M, or of any type when M is MessageRef. Copies are equal; a
// listener is owned by the caller, who removes it before its object goes away.
template <class M>
class EventListener {
 public:
  template <class Object>
  EventListener(Object* object, void (Object::*method)(const M&))
      : target(
            std::make_shared<detail::MemberTarget<Object, M, decltype(method)>>(object, method)) {}
  template <class Object>
  EventListener(const Object* object, void (Object::*method)(const M&) const)
      : target(std::make_shared<detail::MemberTarget<const Object, M, decltype(method)>>(object,
                                                                                        method)) {}
  explicit EventListener(void (*function)(const M&))
      : target(std::make_shared<detail::FunctionTarget<M>>(function)) {}
  template <class F>
    requires std::is_invocable_v<F&, const M&>
  explicit EventListener(F callable)
      : target(std::make_shared<detail::CallableTarget<M>>(std::move(callable))) {}

  template <class Other>
  bool operator==(const EventListener<Other>& other) const {
    return target->SameAs(*other.Target());
  }

  const std::shared_ptr<const ListenerTarget>& Target() const { return target; }

 private:
  std::shared_ptr<const ListenerTarget> target;
};

template <class Object, class M>
EventListener(Object*, void (Object::*)(const M&)) -> EventListener<M>;
template <class Object, class M>
EventListener(const Object*, void (Object::*)(const M&) const) -> EventListener<M>;
template <class M>
EventListener(void (*)(const M&)) -> EventListener<M>;

}  // namespace varnok::game
