// How a class declares itself a record: which fields are written, under which wire names, in
// which order, and which record class it extends.
//
//   class TowersBoostsEntry : public Record {
//    public:
//     GlobalBoostTypes type{};
//     DateTime start;
//     DateTime end;
//     VK_RECORD(TowersBoostsEntry, type, start, end)
//   };
//
//   class UpgradeFloorTransaction : public GameDBTransaction {
//    public:
//     std::optional<std::string> towerId;
//     int32_t newLevel = 0;
//     VK_RECORD_DERIVED(UpgradeFloorTransaction, GameDBTransaction, towerId,
//                       VK_AS(newLevel, "level"))
//   };
//
// The fields listed are the class's own, in wire order; the wire name is the field's name as
// written unless VK_AS gives another. A derived record's fields come before its base's. Fields of
// any access take part; a static member cannot be listed. Place the macro last in the class body:
// it ends in a public section. A class derived from a record without a declaration of its own is
// written and read with the fields of the nearest declared class above it.
#pragma once

#include <string_view>
#include <type_traits>

#include "serialization/container_serializers.h"
#include "serialization/custom_serializer.h"
#include "serialization/enum_serializer.h"
#include "serialization/generic_serializer.h"
#include "serialization/primitive_serializer.h"
#include "serialization/record_type.h"

// A record class deriving from Record itself.
#define VK_RECORD(Type, ...) VK_DETAIL_RECORD(Type, ::varnok::serialization::Record, __VA_ARGS__)
// A record class deriving from the record class Base, whose fields are written after Type's.
#define VK_RECORD_DERIVED(Type, Base, ...) VK_DETAIL_RECORD(Type, Base, __VA_ARGS__)
// A field listed under another wire name.
#define VK_AS(field, wireName) (field, wireName)

namespace varnok::serialization::detail {

template <class>
struct MemberPointer;
template <class C, class F>
struct MemberPointer<F C::*> {
  using Class = C;
  using Field = F;
};

template <class Self, auto Pointer>
SerializeableTypeInfo Member(std::string_view wireName) {
  using Traits = MemberPointer<decltype(Pointer)>;
  using Field = typename Traits::Field;
  static_assert(std::is_same_v<typename Traits::Class, Self>,
                "A record lists only the fields that it declares itself");
  static_assert(GenericSerializer::CanSerialize<Field>, "No Serializer found for Type");
  return SerializeableTypeInfo{
      wireName,
      [](ByteWriter& out, const Record& record) {
        GenericSerializer::Serialize(out, static_cast<const Self&>(record).*Pointer);
      },
      [](ByteReader& in, int token, Record& record) {
        static_cast<Self&>(record).*Pointer = GenericSerializer::Deserialize<Field>(in, token);
      }};
}

}  // namespace varnok::serialization::detail

#define VK_DETAIL_RECORD(Type, Base, ...)                                     \
 public:                                                                      \
  using VkRecordSelf = Type;                                                  \
  static const ::varnok::serialization::RecordType& StaticRecordType() {      \
    static const ::varnok::serialization::RecordType recordType =             \
        ::varnok::serialization::RecordType::Make<Type, Base>(                \
            {VK_DETAIL_FOR_EACH(VK_DETAIL_MEMBER, __VA_ARGS__)});             \
    return recordType;                                                        \
  }                                                                           \
  const ::varnok::serialization::RecordType& GetRecordType() const override { \
    return StaticRecordType();                                                \
  }

// One member entry per listed field; a parenthesised (field, name) pair comes from VK_AS.
#define VK_DETAIL_MEMBER(entry) VK_DETAIL_CAT(VK_DETAIL_MEMBER_, VK_DETAIL_IS_PAREN(entry))(entry)
#define VK_DETAIL_MEMBER_0(field) \
  ::varnok::serialization::detail::Member<VkRecordSelf, &VkRecordSelf::field>(#field)
#define VK_DETAIL_MEMBER_1(pair) VK_DETAIL_MEMBER_NAMED pair
#define VK_DETAIL_MEMBER_NAMED(field, wireName) \
  ::varnok::serialization::detail::Member<VkRecordSelf, &VkRecordSelf::field>(wireName)

#define VK_DETAIL_CAT(a, b) VK_DETAIL_CAT_I(a, b)
#define VK_DETAIL_CAT_I(a, b) a##b
// 1 when the argument starts with a parenthesis, else 0.
#define VK_DETAIL_IS_PAREN(x) VK_DETAIL_SECOND(VK_DETAIL_PROBE x, 0, ~)
#define VK_DETAIL_PROBE(...) ~, 1
#define VK_DETAIL_SECOND(...) VK_DETAIL_SECOND_I(__VA_ARGS__)
#define VK_DETAIL_SECOND_I(a, b, ...) b

// VK_DETAIL_FOR_EACH(macro, a, b, c) gives macro(a), macro(b), macro(c); up to 256 arguments.
#define VK_DETAIL_FOR_EACH(macro, ...) \
  __VA_OPT__(VK_DETAIL_EXPAND(VK_DETAIL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define VK_DETAIL_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(, VK_DETAIL_FOR_EACH_AGAIN VK_DETAIL_PARENS(macro, __VA_ARGS__))
#define VK_DETAIL_FOR_EACH_AGAIN() VK_DETAIL_FOR_EACH_STEP
#define VK_DETAIL_PARENS ()
#define VK_DETAIL_EXPAND(...) \
  VK_DETAIL_EXPAND4(VK_DETAIL_EXPAND4(VK_DETAIL_EXPAND4(VK_DETAIL_EXPAND4(__VA_ARGS__))))
#define VK_DETAIL_EXPAND4(...) \
  VK_DETAIL_EXPAND3(VK_DETAIL_EXPAND3(VK_DETAIL_EXPAND3(VK_DETAIL_EXPAND3(__VA_ARGS__))))
#define VK_DETAIL_EXPAND3(...) \
  VK_DETAIL_EXPAND2(VK_DETAIL_EXPAND2(VK_DETAIL_EXPAND2(VK_DETAIL_EXPAND2(__VA_ARGS__))))
#define VK_DETAIL_EXPAND2(...) \
  VK_DETAIL_EXPAND1(VK_DETAIL_EXPAND1(VK_DETAIL_EXPAND1(VK_DETAIL_EXPAND1(__VA_ARGS__))))
#define VK_DETAIL_EXPAND1(...) __VA_ARGS__
