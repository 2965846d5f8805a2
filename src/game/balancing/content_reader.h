// Reading records from the content's JSON files. A record kind's schema is one function,
// `void ReadFields(RecordReader& record, Kind& out)`, that names each field with `Field` (or
// `OptionalField`); nested records, lists, enumerations and references compose from it. Every
// error names the file, the record and the field, and an object member that no schema asks for
// is refused, so that a misspelt field does not pass unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "statemachine/enum_name.h"

namespace varnok::balancing {

// Content that cannot be loaded; the message says where and why.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using com::varnokgames::statemachine::EnumName;

class RecordReader;

// One parsed content file holding one record.
class ContentDocument {
 public:
  // Reads and parses the file at `path`. `file` is the name errors give the file; `record` the
  // record's name.
  ContentDocument(const std::filesystem::path& path, std::string file, std::string record);
  // Parses a file's text already held in memory, with the same errors.
  static ContentDocument FromText(std::string_view text, std::string file, std::string record);
  ~ContentDocument();
  ContentDocument(ContentDocument&&) noexcept;
  ContentDocument(const ContentDocument&) = delete;
  ContentDocument& operator=(const ContentDocument&) = delete;

  // What the schemas need besides the values (the tables that references resolve in).
  void SetContext(const void* context);
  RecordReader Root() const;

 private:
  struct Impl;
  ContentDocument(std::string file, std::string record);
  void parse(std::string_view text);

  std::unique_ptr<Impl> impl;
};

// One value of a content file, with where it sits. The document must outlive it.
class RecordReader {
 public:
  struct Origin {
    std::string file;
    std::string record;
    const void* context = nullptr;
  };

  RecordReader(const void* value, const Origin* origin, std::string path);

  // The member `key` of this object; an error when it is missing.
  RecordReader Member(std::string_view key);
  bool Has(std::string_view key) const;
  // The names of this object's members, in the file's order; for records keyed by name.
  std::vector<std::string> MemberNames() const;
  // The elements of this list.
  size_t Size() const;
  RecordReader Element(size_t index) const;

  bool IsNull() const;
  void Read(bool& out) const;
  void Read(int32_t& out) const;
  void Read(float& out) const;
  void Read(double& out) const;
  void Read(std::string& out) const;
  // The value of the enumerator this text names.
  int32_t ReadEnum(std::span<const EnumName> names) const;

  void ExpectObject() const;
  // An error for the first member that no Member call has asked for.
  void RejectUnknownMembers() const;
  [[noreturn]] void Fail(std::string_view problem) const;

  const void* Context() const { return origin->context; }

 private:
  const void* value;
  const Origin* origin;
  std::string path;
  std::vector<std::string> asked;
};

// Scalars read as they are; records through their schema.
template <class T>
  requires requires(RecordReader& r, T& t) { r.Read(t); }
void Read(RecordReader& node, T& out) {
  node.Read(out);
}

template <class T>
  requires std::is_class_v<T> && requires(RecordReader& r, T& t) { ReadFields(r, t); }
void Read(RecordReader& node, T& out) {
  node.ExpectObject();
  ReadFields(node, out);
  node.RejectUnknownMembers();
}

// Enumerations are authored by their enumerator names; `EnumNames(E{})` gives the table.
template <class E>
  requires std::is_enum_v<E> && requires(E e) { EnumNames(e); }
void Read(RecordReader& node, E& out) {
  out = static_cast<E>(node.ReadEnum(EnumNames(E{})));
}

template <class T>
void Read(RecordReader& node, std::vector<T>& out) {
  out.clear();
  const size_t count = node.Size();
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    RecordReader element = node.Element(i);
    Read(element, out.emplace_back());
  }
}

// A null stands for a missing entry, which the checks report.
template <class T>
void Read(RecordReader& node, std::optional<T>& out) {
  if (node.IsNull()) {
    out.reset();
    return;
  }
  Read(node, out.emplace());
}

template <class T>
void Field(RecordReader& record, std::string_view key, T& out) {
  RecordReader member = record.Member(key);
  Read(member, out);
}

// Leaves `out` as it is when the member is absent.
template <class T>
void OptionalField(RecordReader& record, std::string_view key, T& out) {
  if (record.Has(key)) Field(record, key, out);
}

}  // namespace varnok::balancing
