/*
 * Turns one JSON text into a parsed tree and hands out small readers that each point at a value in
 * it. A ContentDocument owns the tree and the origin (file, record, context), while a RecordReader
 * borrows both and adds the path of its value, which grows with each step into a member or
 * element. Problems with syntax or values end in a ContentError built from that origin and path.
 * Unknown members are found by comparing an object's keys with those that Member has noted, so
 * that check must come after the schema has read its fields.
 */
#include "game/balancing/content_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace varnok::balancing {
namespace {

using Json = nlohmann::ordered_json;

// Each void pointer a reader carries must point at a node of this exact Json type, since the cast
// checks nothing.
const Json& json(const void* value) { return *static_cast<const Json*>(value); }

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "the number " + value.dump();
  }
}

}  // namespace

// Lives on the heap, so the readers' pointers to root and origin stay valid when the
// ContentDocument itself is moved.
struct ContentDocument::Impl {
  RecordReader::Origin origin;
  Json root;
};

ContentDocument::ContentDocument(std::string file, std::string record)
    : impl(std::make_unique<Impl>()) {
  impl->origin.file = std::move(file);
  impl->origin.record = std::move(record);
}

ContentDocument::ContentDocument(const std::filesystem::path& path, std::string file,
                                 std::string record)
    : ContentDocument(std::move(file), std::move(record)) {
  // The delegated constructor has already filled in the origin, which the errors below need for
  // the file and record names.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(impl->origin.file + ": cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  parse(text.view());
}

ContentDocument ContentDocument::FromText(std::string_view text, std::string file,
                                          std::string record) {
  ContentDocument document(std::move(file), std::move(record));
  document.parse(text);
  return document;
}

void ContentDocument::parse(std::string_view text) {
  try {
    impl->root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& error) {  // syntax, and numbers out of range
    throw ContentError(impl->origin.file + ": record " + impl->origin.record +
                       ": invalid JSON: " + error.what());
  }
}

ContentDocument::~ContentDocument() = default;
ContentDocument::ContentDocument(ContentDocument&&) noexcept = default;

// The pointer is kept, not what it points to, so the context must outlive its use through the
// readers.
void ContentDocument::SetContext(const void* context) { impl->origin.context = context; }

RecordReader ContentDocument::Root() const { return RecordReader(&impl->root, &impl->origin, ""); }

RecordReader::RecordReader(const void* value, const Origin* origin, std::string path)
    : value(value), origin(origin), path(std::move(path)) {}

void RecordReader::Fail(std::string_view problem) const {
  std::string message = origin->file + ": record " + origin->record;
  if (!path.empty()) message += ", field " + path;
  throw ContentError(message + ": " + std::string(problem));
}

void RecordReader::ExpectObject() const {
  if (!json(value).is_object()) Fail("expected an object, found " + describe(json(value)));
}

bool RecordReader::Has(std::string_view key) const {
  const Json& object = json(value);
  // A member whose value is null counts as present, so an optional field given as null is still
  // read.
  return object.is_object() && object.contains(key);
}

std::vector<std::string> RecordReader::MemberNames() const {
  ExpectObject();
  std::vector<std::string> names;
  // The ordered JSON type keeps the members as they were inserted; the library's default type
  // would sort them by key.
  for (const auto& [key, member] : json(value).items()) names.push_back(key);
  return names;
}

RecordReader RecordReader::Member(std::string_view key) {
  ExpectObject();
  const std::string name(key);
  const std::string memberPath = path.empty() ? name : path + "." + name;
  const auto found = json(value).find(name);
  // A temporary reader with the member's path raises the error, so a missing "cost" in
  // "balancing[2]" is reported as "balancing[2].cost".
  if (found == json(value).end()) RecordReader(value, origin, memberPath).Fail("missing");
  // The name is noted in this reader alone, so the unknown-member check has to run on the same
  // reader that the fields were asked from.
  asked.push_back(name);
  return RecordReader(&*found, origin, memberPath);
}

void RecordReader::RejectUnknownMembers() const {
  for (const auto& [key, member] : json(value).items()) {
    if (std::find(asked.begin(), asked.end(), key) == asked.end())
      RecordReader(&member, origin, path.empty() ? key : path + "." + key)
          .Fail("unknown field");
  }
}

size_t RecordReader::Size() const {
  if (!json(value).is_array()) Fail("expected a list, found " + describe(json(value)));
  return json(value).size();
}

RecordReader RecordReader::Element(size_t index) const {
  // The index must be below Size(); beyond it the library throws its own exception instead of a
  // ContentError.
  return RecordReader(&json(value).at(index), origin, path + "[" + std::to_string(index) + "]");
}

bool RecordReader::IsNull() const { return json(value).is_null(); }

void RecordReader::Read(bool& out) const {
  if (!json(value).is_boolean()) Fail("expected true or false, found " + describe(json(value)));
  out = json(value).get<bool>();
}

void RecordReader::Read(int32_t& out) const {
  const Json& number = json(value);
  // A number written as 3.0 passes as whole, while 3.5 is refused.
  const bool whole = number.is_number_integer() ||
                     (number.is_number_float() && std::trunc(number.get<double>()) ==
                                                      number.get<double>());
  if (!whole) Fail("expected a whole number, found " + describe(number));
  const double wide = number.get<double>();
  // A double holds every 32-bit integer exactly, so this comparison is precise at both limits. It
  // must precede the cast, which is undefined for values out of range.
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
    Fail("the number " + number.dump() + " is out of the 32-bit range");
  out = static_cast<int32_t>(wide);
}

void RecordReader::Read(double& out) const {
  if (!json(value).is_number()) Fail("expected a number, found " + describe(json(value)));
  out = json(value).get<double>();
}

void RecordReader::Read(float& out) const {
  double wide = 0;
  Read(wide);
  // Only magnitude is checked: 1e39 is refused, while 0.1 is rounded to the nearest float.
  if (std::abs(wide) > std::numeric_limits<float>::max())
    Fail("the number " + json(value).dump() + " is out of the 32-bit float range");
  out = static_cast<float>(wide);
}

void RecordReader::Read(std::string& out) const {
  if (!json(value).is_string()) Fail("expected a string, found " + describe(json(value)));
  out = json(value).get<std::string>();
}

int32_t RecordReader::ReadEnum(std::span<const EnumName> names) const {
  if (json(value).is_string()) {
    if (const auto named = com::varnokgames::statemachine::EnumValueOf(
            names, json(value).get<std::string>())) {
      return *named;
    }
  }
  // Reached for a non-string as well as for an unlisted name. Fail never returns, so no value is
  // needed after it.
  Fail("expected one of " + com::varnokgames::statemachine::JoinEnumNames(names) + ", found " +
       (json(value).is_string() ? json(value).dump() : describe(json(value))));
}

}  // namespace varnok::balancing
