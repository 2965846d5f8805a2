/*
 * Converts scripts to and from the JSON of content files, carrying each blob as its Base64 text
 * without interpreting the command or condition in it. Writing turns every holder into an object
 * and groups the holders under their block's name. Reading parses the whole text first, then
 * checks block by block and holder by holder; the first misfit ends it with a ScriptError, so no
 * partial script is returned.
 */
#include "statemachine/script_json.h"

#include <nlohmann/json.hpp>

#include "util/base64.h"

namespace com::varnokgames::statemachine {
namespace {

using Json = nlohmann::ordered_json;

Json holderJson(const std::string& data, const std::vector<ObjectRef>& objects) {
  Json refs = Json::array();
  for (const ObjectRef& ref : objects)
    refs.push_back(ref.IsNull() ? Json(nullptr) : Json(ref.ToText()));
  return Json{{"data", data}, {"dataObjects", std::move(refs)}};
}

[[noreturn]] void fail(const std::string& where, const std::string& message) {
  throw ScriptError(where + ": " + message);
}

// The blob and side list of one holder, checked: canonical Base64 and well-formed references.
std::pair<std::string, std::vector<ObjectRef>> readHolder(const Json& holder,
                                                          const std::string& where) {
  // contains is tested first because operator[] on a const Json requires the key to exist.
  if (!holder.is_object() || !holder.contains("data") || !holder["data"].is_string())
    fail(where, "expected {\"data\": \"Base64\", \"dataObjects\": [...]}");
  const std::string data = holder["data"].get<std::string>();
  // Decoded only as a check; the original text is what gets stored.
  if (!varnok::DecodeBase64(data)) fail(where, "data is not standard Base64");
  std::vector<ObjectRef> objects;
  // A holder without dataObjects is accepted and gets an empty list.
  if (holder.contains("dataObjects")) {
    const Json& refs = holder["dataObjects"];
    if (!refs.is_array()) fail(where, "dataObjects must be a list");
    for (const Json& ref : refs) {
      if (ref.is_null()) {
        // Null still takes a slot, so the references after it keep their positions.
        objects.emplace_back();
        continue;
      }
      // The type test keeps get from throwing on an entry such as 7, which is then reported like
      // an unparsable string.
      const auto parsed = ref.is_string() ? ObjectRef::Parse(ref.get<std::string>()) : std::nullopt;
      if (!parsed) fail(where, "object reference " + ref.dump() + " is not \"kind:name\" or null");
      objects.push_back(*parsed);
    }
  }
  return {data, std::move(objects)};
}

// The key must be present: the const lookup needs it, so callers test with contains before coming
// here.
const Json& listMember(const Json& block, const char* key, const std::string& where) {
  const Json& list = block[key];
  if (!list.is_array()) fail(where, std::string(key) + " must be a list");
  return list;
}

}  // namespace

std::string ScriptToJson(const Script& script) {
  // Starts as an object so that an empty script is written as {} and not as null.
  Json root = Json::object();
  for (const ScriptBlock& block : script) {
    Json list = Json::array();
    if (block.kind == ScriptBlock::Kind::Commands) {
      for (const GenericCommand& command : block.commands.commands)
        list.push_back(holderJson(command.Data(), command.DataObjects()));
      root[block.name] = Json{{"commands", std::move(list)}};
    } else {
      for (size_t i = 0; i < block.conditions.Count(); ++i)
        list.push_back(holderJson(block.conditions[i].Data(), block.conditions[i].DataObjects()));
      root[block.name] = Json{{"conditions", std::move(list)}};
    }
  }
  try {
    return root.dump(2) + "\n";
  } catch (const Json::type_error&) {
    throw ScriptError("content file: a list name or object reference is not valid UTF-8");
  }
}

Script ScriptFromJson(std::string_view json) {
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::exception& error) {  // syntax, and numbers out of range
    throw ScriptError(std::string("invalid JSON: ") + error.what());
  }
  if (!root.is_object()) fail("content file", "expected an object of named lists");
  Script script;
  for (const auto& [name, block] : root.items()) {
    ScriptBlock parsed;
    parsed.name = name;
    const bool commands = block.is_object() && block.contains("commands");
    const bool conditions = block.is_object() && block.contains("conditions");
    // Equal flags mean neither key or both: a block that is no object, has no list or has two
    // lists is refused.
    if (commands == conditions)
      fail(name, "expected {\"commands\": [...]} or {\"conditions\": [...]}");
    if (commands) {
      parsed.kind = ScriptBlock::Kind::Commands;
      const Json& list = listMember(block, "commands", name);
      for (size_t i = 0; i < list.size(); ++i) {
        // The path pins down errors: the third entry of intro is reported as intro.commands[2].
        auto [data, objects] = readHolder(list[i], name + ".commands[" + std::to_string(i) + "]");
        parsed.commands.commands.emplace_back(std::move(data), std::move(objects));
      }
    } else {
      parsed.kind = ScriptBlock::Kind::Conditions;
      const Json& list = listMember(block, "conditions", name);
      for (size_t i = 0; i < list.size(); ++i) {
        auto [data, objects] = readHolder(list[i], name + ".conditions[" + std::to_string(i) + "]");
        parsed.conditions.Add(conditions::GenericCondition(std::move(data), std::move(objects)));
      }
    }
    script.push_back(std::move(parsed));
  }
  return script;
}

}  // namespace com::varnokgames::statemachine
