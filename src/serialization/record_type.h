// Record classes at run time: the common base of every record and the descriptor of a record
// type (its name, its base record, its ordered member list and how to construct it).
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace varnok::serialization {

class ByteReader;
class ByteWriter;
class RecordType;

// Base of every record class. A class becomes a record by deriving from Record (directly or
// through another record) and declaring its fields with VK_RECORD or VK_RECORD_DERIVED
// (serialization/record.h); the virtual GetRecordType is what lets a record held through a base
// pointer be written with the members of its actual class.
class Record {
 public:
  virtual ~Record() = default;
  virtual const RecordType& GetRecordType() const = 0;

 protected:
  Record() = default;
  Record(const Record&) = default;
  Record(Record&&) = default;
  Record& operator=(const Record&) = default;
  Record& operator=(Record&&) = default;
};

// One serialized field: its wire name and how to write and read it on a record of its class.
struct SerializeableTypeInfo {
  std::string_view name;
  void (*write)(ByteWriter& out, const Record& record);
  // Reads the value that starts with `token` (already consumed) into the field.
  void (*read)(ByteReader& in, int token, Record& record);
};

class RecordType {
 public:
  // Built once per class by the declaration macros, on first use.
  template <class T, class Base>
  static RecordType Make(std::initializer_list<SerializeableTypeInfo> ownMembers);

  // The class's name with its namespaces, as error messages show it.
  const std::string& FullName() const { return fullName; }
  // The record class this one derives from; null for a class derived from Record itself.
  const RecordType* Base() const { return base; }
  // True for this type itself and for every record type down from `other`.
  bool DerivesFrom(const RecordType& other) const;

  bool IsAbstract() const { return factory == nullptr; }
  // A new instance with every field at its default; abstract types refuse.
  std::unique_ptr<Record> Create() const;

  // The wire order: the class's own fields in declaration order, then its base's list, and so
  // on up the chain; a field already in the list is not added again.
  std::span<const SerializeableTypeInfo> GetSerializableMembers() const { return members; }
  // The first member with this wire name (exact, case-sensitive), or null.
  const SerializeableTypeInfo* FindMember(std::string_view wireName) const;

  // The bytes that open member `at`'s field on the wire: its name's length byte, then the name.
  // Empty for a name too long for the length byte, which cannot be written.
  std::string_view FieldHead(size_t at) const { return fieldHeads[at]; }
  // The bytes that open member `at`'s field when a reader may take them as that member without
  // a search: names are unique and `at` is a member. Empty otherwise.
  std::string_view ExpectedFieldHead(size_t at) const {
    return namesUnique && at < fieldHeads.size() ? std::string_view(fieldHeads[at])
                                                 : std::string_view();
  }

  // The size of the last root record of this type written, 0 before the first: the next write
  // makes its buffer this large up front. Shared by every thread; any recent value will do.
  size_t LastWrittenSize() const { return lastWrittenSize.load(std::memory_order_relaxed); }
  void NoteWrittenSize(size_t size) const {
    lastWrittenSize.store(size, std::memory_order_relaxed);
  }

 private:
  using Factory = std::unique_ptr<Record> (*)();

  RecordType(std::string fullName, const RecordType* base, Factory factory,
             std::initializer_list<SerializeableTypeInfo> ownMembers);

  static std::string demangle(const std::type_info& type);

  std::string fullName;
  const RecordType* base;
  Factory factory;
  std::vector<SerializeableTypeInfo> members;
  std::vector<std::string> fieldHeads;  // one per member
  bool namesUnique = true;
  mutable std::atomic<size_t> lastWrittenSize{0};
};

// A class that declared itself with the macros, as opposed to one that only inherits a record
// base's declaration (and would be read back as that base).
template <class T>
concept DeclaredRecord = std::is_base_of_v<Record, T> && requires {
  typename T::VkRecordSelf;
  requires std::is_same_v<typename T::VkRecordSelf, T>;
};

template <class T, class Base>
RecordType RecordType::Make(std::initializer_list<SerializeableTypeInfo> ownMembers) {
  static_assert(std::is_base_of_v<Base, T>, "A record's declared base must be one of its bases");
  static_assert(std::is_same_v<Base, Record> || DeclaredRecord<Base>,
                "The base of a derived record must be a declared record itself");
  const RecordType* base = nullptr;
  if constexpr (!std::is_same_v<Base, Record>) base = &Base::StaticRecordType();
  Factory factory = nullptr;
  if constexpr (!std::is_abstract_v<T>) {
    static_assert(std::is_default_constructible_v<T>,
                  "A record needs a public constructor without arguments");
    factory = []() -> std::unique_ptr<Record> { return std::make_unique<T>(); };
  }
  return RecordType(demangle(typeid(T)), base, factory, ownMembers);
}

}  // namespace varnok::serialization
