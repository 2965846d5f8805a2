// Prints command and condition lists in the readable script form. A blob is shown by its fields
// only when encoding those fields again reproduces it; otherwise it is shown raw, so compiling
// the text always gives the stored blobs back.
#include <charconv>

#include "statemachine/command_registry.h"
#include "statemachine/command_util.h"
#include "statemachine/condition_registry.h"
#include "statemachine/condition_util.h"
#include "statemachine/script_text.h"
#include "statemachine/script_words.h"
#include "statemachine/utf8.h"

namespace com::varnokgames::statemachine {
namespace {

using conditions::ConditionList;
using conditions::GenericCondition;

constexpr int indentStep = 2;

using script_words::IsBareWord;

// A string literal of the script text. Control characters and bytes that are not UTF-8 are
// escaped as \xHH, so the text stays UTF-8 and gives every byte back.
std::string quote(std::string_view text) {
  // Walks the text one UTF-8 sequence at a time. Multi-byte sequences are copied whole; a length
  // of 0 marks a byte that fits no sequence, which is escaped alone so that the loop still moves
  // on by one.
  static constexpr std::string_view hex = "0123456789ABCDEF";
  std::string out = "\"";
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = Utf8SequenceLength(text, pos);
    if (length > 1) {
      out += text.substr(pos, length);
      pos += length;
      continue;
    }
    // Unsigned, because a plain char may be signed: byte 0xFF would be negative and c >> 4 would
    // index outside hex. As 255 it gives hex[15] twice, written \xFF.
    const auto c = static_cast<unsigned char>(text[pos++]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (length == 0 || c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string refText(const ObjectRef& ref) {
  if (ref.IsNull()) return "null";
  const std::string kind = "@" + std::string(ObjectKindName(ref.Kind())) + ":";
  // A name stays bare only if it starts with a letter or underscore and holds just word characters
  // or slashes, so icons/gem is bare while 2nd is quoted.
  return kind + (IsBareWord(ref.Name(), true) ? ref.Name() : quote(ref.Name()));
}

std::string refListText(const std::vector<ObjectRef>& refs) {
  std::string text = "[";
  for (size_t i = 0; i < refs.size(); ++i) text += (i == 0 ? "" : " ") + refText(refs[i]);
  return text + "]";
}

std::string rawEntry(const std::string& data, const std::vector<ObjectRef>& objects) {
  return "raw data=" + quote(data) + " dataObjects=" + refListText(objects);
}

// Declared ahead because printing recurses: a FieldWriter prints nested conditions through this
// function, which builds another FieldWriter for their fields.
std::string printCondition(const GenericCondition& holder, int indent);

// Appends " name=value" for every field a class lists.
class FieldWriter : public FieldVisitor {
 public:
  // Keeps a reference to the caller's string, which must outlive the writer and should already
  // hold the class name, since fields are only appended.
  FieldWriter(std::string& out, int indent) : out(out), indent(indent) {}

  void String(std::string_view name, std::optional<std::string>& value) override {
    // An absent string becomes the bare word null, while a string holding those four letters comes
    // out quoted, so the two stay apart.
    field(name, value ? quote(*value) : "null");
  }
  void Bool(std::string_view name, bool& value) override { field(name, value ? "true" : "false"); }
  void Int32(std::string_view name, int32_t& value) override { field(name, std::to_string(value)); }
  void Double(std::string_view name, double& value) override {
    char buffer[64];
    // Without a precision argument to_chars writes the shortest text that parses back to the same
    // double, such as 0.1, regardless of locale. It adds no terminating zero, hence the string is
    // cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    field(name, std::string(buffer, result.ptr));
  }
  void Enum(std::string_view name, int32_t& value, std::span<const EnumName> names) override {
    if (const auto named = EnumNameOf(names, value)) return field(name, std::string(*named));
    field(name, std::to_string(value));
  }
  void Strings(std::string_view name, std::vector<std::optional<std::string>>& values) override {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
      text += (i == 0 ? "" : " ") + (values[i] ? quote(*values[i]) : "null");
    field(name, text + "]");
  }
  void Object(std::string_view name, ObjectRef& value) override { field(name, refText(value)); }
  void Objects(std::string_view name, std::vector<ObjectRef>& values) override {
    field(name, refListText(values));
  }
  void Conditions(std::string_view name, ConditionList& value) override {
    field(name, conditionListText(value, indent));
  }
  void ConditionLists(std::string_view name, std::vector<ConditionList>& values) override {
    if (values.empty()) return field(name, "[]");
    std::string text = "[\n";
    // With indent 2, inner lists open and close behind 4 spaces, their conditions stand behind 6,
    // and the outer bracket closes behind 2.
    for (const ConditionList& list : values)
      text += pad(indent + indentStep) + conditionListText(list, indent + indentStep) + "\n";
    field(name, text + pad(indent) + "]");
  }

  static std::string pad(int width) { return std::string(static_cast<size_t>(width), ' '); }

  // "[]", or the conditions one per line below `indent`, closed at `indent`.
  static std::string conditionListText(const ConditionList& list, int indent) {
    if (list.Count() == 0) return "[]";
    std::string text = "[\n";
    for (size_t i = 0; i < list.Count(); ++i)
      text += pad(indent + indentStep) + printCondition(list[i], indent + indentStep) + "\n";
    return text + pad(indent) + "]";
  }

 private:
  void field(std::string_view name, const std::string& value) {
    out += " ";
    out += name;
    out += "=";
    out += value;
  }

  std::string& out;
  int indent;
};

std::string printCondition(const GenericCondition& holder, int indent) {
  auto condition =
      conditions::ConditionUtil::DeserializeConditionBase64(holder.Data(), holder.DataObjects());
  std::vector<ObjectRef> objects;
  const auto again = condition
                         ? conditions::ConditionUtil::SerializeConditionBase64(*condition, objects)
                         : std::nullopt;
  // The raw form covers three cases: decoding or encoding failed, the bytes differ, or only the
  // references differ. Printing fields in any of them could change the blob on compiling.
  if (!again || *again != holder.Data() || objects != holder.DataObjects())
    return rawEntry(holder.Data(), holder.DataObjects());
  // typeid on a reference to a polymorphic object gives its concrete class, which leads to the
  // registered name. Both lookups are dereferenced directly, so they rely on a class that decodes
  // being registered.
  const conditions::ICondition& decoded = *condition;
  std::string text = conditions::ConditionRegistry::GetType(
                         *conditions::ConditionRegistry::GetUUID(typeid(decoded)))
                         ->className;
  FieldWriter writer(text, indent);
  condition->VisitFields(writer);
  return text;
}

std::string printCommand(const GenericCommand& holder, int indent) {
  auto command = CommandUtil::DeserializeCommandBase64(holder.Data(), holder.DataObjects());
  std::vector<ObjectRef> objects;
  const auto again =
      command ? CommandUtil::SerializeCommandBase64(*command, objects) : std::nullopt;
  // Same round-trip test as for conditions. The empty result must be tested first, since *again
  // may only be read when encoding gave a value.
  if (!again || *again != holder.Data() || objects != holder.DataObjects())
    return rawEntry(holder.Data(), holder.DataObjects());
  const ICommand& decoded = *command;
  std::string text =
      CommandRegistry::GetType(*CommandRegistry::GetUUID(typeid(decoded)))->className;
  FieldWriter writer(text, indent);
  command->VisitFields(writer);
  return text;
}

}  // namespace

std::string DecompileScript(const Script& script) {
  std::string text;
  for (const ScriptBlock& block : script) {
    // Puts a blank line between blocks but none before the first; an empty script gives empty
    // text.
    if (!text.empty()) text += "\n";
    const bool commands = block.kind == ScriptBlock::Kind::Commands;
    text += commands ? "commands " : "conditions ";
    // Slashes are not allowed bare here, unlike in reference names: a block called a/b is quoted.
    text += IsBareWord(block.name, false) ? block.name : quote(block.name);
    text += " {\n";
    const std::string pad = FieldWriter::pad(indentStep);
    if (commands) {
      // Entries are printed with the same indent they are padded by, so the closing bracket of a
      // nested list lines up with its entry.
      for (const GenericCommand& command : block.commands.commands)
        text += pad + printCommand(command, indentStep) + "\n";
    } else {
      for (size_t i = 0; i < block.conditions.Count(); ++i)
        text += pad + printCondition(block.conditions[i], indentStep) + "\n";
    }
    text += "}\n";
  }
  return text;
}

}  // namespace com::varnokgames::statemachine
