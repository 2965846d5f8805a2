// Compiles the readable script form: tokens, a small syntax tree, then the classes' own fields
// filled through FieldVisitor and encoded by the command and condition codecs.
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "statemachine/command_registry.h"
#include "statemachine/command_util.h"
#include "statemachine/condition_registry.h"
#include "statemachine/condition_util.h"
#include "statemachine/flow_control_commands.h"
#include "statemachine/script_text.h"
#include "statemachine/script_words.h"
#include "statemachine/utf8.h"
#include "util/base64.h"

namespace com::varnokgames::statemachine {
namespace {

using conditions::ConditionList;
using conditions::GenericCondition;

// Ends the compilation by throwing, so callers need no return after it; the line number is the one
// in the script text.
[[noreturn]] void fail(int line, const std::string& message) {
  throw ScriptError("line " + std::to_string(line) + ": " + message);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---- tokens

struct Token {
  enum class Type { Word, String, Number, Ref, Punct, End };
  // A default token is the end mark; Tokens() relies on this when the text runs out.
  Type type = Type::End;
  // Strings are stored with their escapes already replaced and without the quotes.
  std::string text;  // the word, the string's contents, the number, the punctuation
  ObjectRef ref;
  int line = 0;
};

using script_words::IsRefNameChar;
using script_words::IsWordChar;
using script_words::IsWordStart;

// Cuts the text into tokens in one forward pass, with pos at the next unread byte and line
// counting from 1. It keeps a view of the text, so the caller's text must stay alive until
// Tokens() returns.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text(text) {}

  std::vector<Token> Tokens() {
    // Checks the whole text before any token is cut. In valid UTF-8 the bytes of a longer sequence
    // are never ASCII, so the code below can compare single bytes with quotes, brackets and line
    // ends.
    for (size_t at = 0, lineAt = 1; at < text.size();) {
      const size_t length = Utf8SequenceLength(text, at);
      if (length == 0) fail(int(lineAt), "the text is not valid UTF-8");
      if (text[at] == '\n') ++lineAt;
      at += length;
    }
    std::vector<Token> tokens;
    while (true) {
      skipSpace();
      Token token;
      token.line = line;
      if (pos == text.size()) {
        // The list therefore holds at least this end token, and the parser counts on it being the
        // last one.
        tokens.push_back(token);
        return tokens;
      }
      const char c = text[pos];
      if (c == '{' || c == '}' || c == '[' || c == ']' || c == '=') {
        token.type = Token::Type::Punct;
        token.text = std::string(1, c);
        ++pos;
      } else if (c == '"') {
        token.type = Token::Type::String;
        token.text = readString();
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        // A leading '-' or digit decides the type and nothing is converted yet: "12abc" can pass
        // as one number token and is refused when a field reads it.
        token.type = Token::Type::Number;
        // Wide enough for exponents and the texts of infinities and NaN; checked on use.
        const size_t start = pos++;
        while (pos < text.size() && (IsWordChar(text[pos]) || text[pos] == '+')) ++pos;
        token.text = std::string(text.substr(start, pos - start));
      } else if (IsWordStart(c)) {
        token.type = Token::Type::Word;
        const size_t start = pos;
        while (pos < text.size() && IsWordChar(text[pos])) ++pos;
        token.text = std::string(text.substr(start, pos - start));
      } else if (c == '@') {
        token.type = Token::Type::Ref;
        token.ref = readRef();
      } else {
        fail(line, "unexpected character '" + std::string(1, c) + "'");
      }
      tokens.push_back(std::move(token));
    }
  }

 private:
  // Leaves pos at the next token or at the end of the text. A '#' comment stops before its line
  // break, so the next round of the loop counts that line.
  void skipSpace() {
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == '\n') {
        ++line;
        ++pos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos;
      } else if (c == '#') {
        while (pos < text.size() && text[pos] != '\n') ++pos;
      } else {
        return;
      }
    }
  }

  // Expects pos on the opening quote and leaves it after the closing one. A '#' inside the quotes
  // is plain text, since skipSpace does not run here.
  std::string readString() {
    ++pos;  // opening quote
    std::string value;
    while (true) {
      // A line break inside quotes is an error and has to be written as \n, so the line counter
      // needs no care in this method.
      if (pos == text.size() || text[pos] == '\n') fail(line, "unterminated string");
      const char c = text[pos++];
      if (c == '"') return value;
      if (c != '\\') {
        value += c;
        continue;
      }
      if (pos == text.size()) fail(line, "unterminated string");
      const char escaped = text[pos++];
      switch (escaped) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'x': {
          // Takes exactly two digits: \x414 gives the byte 0x41 and then the character '4'. With
          // one digit the conversion stops early, and the comparison with pos + 2 catches it.
          unsigned code = 0;
          const auto [end, error] = std::from_chars(
              text.data() + pos, text.data() + std::min(pos + 2, text.size()), code, 16);
          if (error != std::errc() || end != text.data() + pos + 2)
            fail(line, "\\x needs two hexadecimal digits");
          // Adds the raw byte, so a string can hold bytes that are not valid UTF-8 although the
          // script text is. Reference names and block names are therefore checked again.
          value += static_cast<char>(code);
          pos += 2;
          break;
        }
        default: fail(line, "unknown escape \\" + std::string(1, escaped));
      }
    }
  }

  // Reads @kind:name or @kind:"name". A bare name ends at the first character that IsRefNameChar
  // refuses, so other names need the quoted form.
  ObjectRef readRef() {
    ++pos;  // '@'
    const size_t kindStart = pos;
    while (pos < text.size() && IsWordChar(text[pos])) ++pos;
    const std::string_view kindName = text.substr(kindStart, pos - kindStart);
    const auto kind = ParseObjectKind(kindName);
    if (!kind) fail(line, "unknown object kind \"" + std::string(kindName) + "\"");
    if (pos == text.size() || text[pos] != ':')
      fail(line, "expected ':' after @" + std::string(kindName));
    ++pos;
    std::string name;
    if (pos < text.size() && text[pos] == '"') {
      name = readString();
    } else {
      const size_t start = pos;
      while (pos < text.size() && IsRefNameChar(text[pos])) ++pos;
      name = std::string(text.substr(start, pos - start));
    }
    // An empty name would make a null reference; null is written as the word null instead.
    if (name.empty()) fail(line, "object reference without a name");
    if (!IsValidUtf8(name)) fail(line, "object reference name is not valid UTF-8");
    return ObjectRef(*kind, std::move(name));
  }

  std::string_view text;
  size_t pos = 0;
  int line = 1;
};

// ---- syntax tree

struct Entry;

// One value as written, not yet tied to a field's type. The text serves strings, numbers and
// words; ref, items and entry serve the type of the same name.
struct Value {
  enum class Type { String, Number, Word, Ref, List, Entry };
  Type type = Type::Word;
  int line = 0;
  std::string text;
  ObjectRef ref;
  std::vector<Value> items;
  // Entry is still incomplete here and contains values itself, so it is held by pointer; copies of
  // a value share the entry, which is const.
  std::shared_ptr<const Entry> entry;
};

// A class name with its fields in the order written; the parser guarantees that no field name
// appears twice.
struct Entry {
  std::string className;
  int line = 0;
  std::vector<std::pair<std::string, Value>> fields;
};

struct Block {
  ScriptBlock::Kind kind;
  std::string name;
  // The line of the block's name, reported when the name is used twice.
  int line = 0;
  std::vector<Entry> entries;
};

// Inside a list these three words are plain values, while another word starts an entry.
bool isValueWord(std::string_view word) {
  return word == "null" || word == "true" || word == "false";
}

// Builds the tree by recursive descent: blocks hold entries, entries hold values, and a list can
// hold entries again. It needs a token list that ends with an end token, as the lexer supplies.
// Class and field names are taken as they come and checked when the tree is compiled.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens(std::move(tokens)) {}

  std::vector<Block> Blocks() {
    std::vector<Block> blocks;
    while (peek().type != Token::Type::End) blocks.push_back(block());
    return blocks;
  }

 private:
  const Token& peek(size_t ahead = 0) const {
    // Positions past the end give the end token again, so looking ahead needs no bounds check.
    return tokens[std::min(pos + ahead, tokens.size() - 1)];
  }
  // Returns a copy, and like peek() keeps giving the end token once the list is used up.
  Token next() { return tokens[std::min(pos++, tokens.size() - 1)]; }
  bool isPunct(const Token& token, char c) const {
    return token.type == Token::Type::Punct && token.text[0] == c;
  }
  void expect(char c, std::string_view after) {
    const Token token = next();
    if (!isPunct(token, c))
      fail(token.line, "expected '" + std::string(1, c) + "' " + std::string(after));
  }

  // Reads the keyword, a name as word or string, and the entries between braces.
  Block block() {
    const Token keyword = next();
    Block block;
    if (keyword.type == Token::Type::Word && keyword.text == "commands")
      block.kind = ScriptBlock::Kind::Commands;
    else if (keyword.type == Token::Type::Word && keyword.text == "conditions")
      block.kind = ScriptBlock::Kind::Conditions;
    else
      fail(keyword.line, "expected 'commands' or 'conditions'");
    const Token name = next();
    if (name.type != Token::Type::Word && name.type != Token::Type::String)
      fail(name.line, "expected the name of the " + keyword.text + " block");
    block.name = name.text;
    block.line = name.line;
    if (!IsValidUtf8(block.name)) fail(name.line, "block name is not valid UTF-8");
    expect('{', "after the block name");
    // In a block without its closing brace the end token is not a word, so the check inside
    // reports it and the loop cannot run on.
    while (!isPunct(peek(), '}')) {
      if (peek().type != Token::Type::Word) fail(peek().line, "expected a class name");
      block.entries.push_back(entry());
    }
    next();
    return block;
  }

  Entry entry() {
    const Token name = next();
    Entry entry{name.text, name.line, {}};
    // Two tokens are needed to see where an entry ends, as nothing separates entries. In LabelCmd
    // name="a" JumpCmd name="a" the word JumpCmd has no '=' after it, so it starts the next entry.
    while (peek().type == Token::Type::Word && isPunct(peek(1), '=')) {
      const Token field = next();
      next();  // '='
      // FieldReader takes the first field with a matching name, so a second one has to be refused
      // here.
      for (const auto& [existing, given] : entry.fields)
        if (existing == field.text) fail(field.line, "field \"" + field.text + "\" given twice");
      entry.fields.emplace_back(field.text, value());
    }
    return entry;
  }

  Value value() {
    const Token token = next();
    Value value;
    value.line = token.line;
    switch (token.type) {
      case Token::Type::String:
        value.type = Value::Type::String;
        value.text = token.text;
        break;
      case Token::Type::Number:
        value.type = Value::Type::Number;
        value.text = token.text;
        break;
      case Token::Type::Word:
        value.type = Value::Type::Word;
        value.text = token.text;
        break;
      case Token::Type::Ref:
        value.type = Value::Type::Ref;
        value.ref = token.ref;
        break;
      case Token::Type::Punct:
        // An opening bracket is the one punctuation mark that can start a value.
        if (!isPunct(token, '[')) fail(token.line, "expected a value");
        value.type = Value::Type::List;
        while (!isPunct(peek(), ']')) {
          // Reports the line where the list was opened, which helps more than the last line of the
          // text.
          if (peek().type == Token::Type::End) fail(token.line, "unterminated list");
          // A word such as a condition's class name begins an entry with its own fields; null,
          // true and false go through value() like strings and numbers.
          if (peek().type == Token::Type::Word && !isValueWord(peek().text)) {
            Value item;
            item.type = Value::Type::Entry;
            item.line = peek().line;
            item.entry = std::make_shared<const Entry>(entry());
            value.items.push_back(std::move(item));
          } else {
            // Calls itself for nested lists, as in a list of condition lists.
            value.items.push_back(this->value());
          }
        }
        next();
        break;
      case Token::Type::End: fail(token.line, "expected a value at the end of the text");
    }
    return value;
  }

  std::vector<Token> tokens;
  size_t pos = 0;
};

// ---- fields

GenericCondition compileCondition(const Entry& entry);

// Sets the fields of a class from an entry; every field of the entry must be one of the class's.
class FieldReader : public FieldVisitor {
 public:
  // Keeps a reference to the entry, which must outlive the reader. The flags in used run parallel
  // to the entry's fields.
  explicit FieldReader(const Entry& entry) : entry(entry), used(entry.fields.size(), false) {}

  void String(std::string_view name, std::optional<std::string>& value) override {
    // A field the entry does not give keeps the value the class started with; the other visitor
    // methods do the same.
    if (const Value* v = find(name)) value = toString(*v, name);
  }
  void Bool(std::string_view name, bool& value) override {
    const Value* v = find(name);
    if (v == nullptr) return;
    if (v->type != Value::Type::Word || (v->text != "true" && v->text != "false"))
      wrongType(*v, name, "true or false");
    value = v->text == "true";
  }
  void Int32(std::string_view name, int32_t& value) override {
    if (const Value* v = find(name)) value = toInt32(*v, name);
  }
  void Double(std::string_view name, double& value) override {
    const Value* v = find(name);
    if (v == nullptr) return;
    // Words are let through because inf and nan start with a letter and so do not arrive as number
    // tokens; from_chars reads both and refuses words such as true.
    if (v->type != Value::Type::Number && v->type != Value::Type::Word)
      wrongType(*v, name, "a number");
    const auto [end, error] =
        std::from_chars(v->text.data(), v->text.data() + v->text.size(), value);
    // The whole text has to be used up, so "1.5x" is an error although its start is a number. A
    // number too large for a double is refused as well.
    if (error != std::errc() || end != v->text.data() + v->text.size())
      wrongType(*v, name, "a number");
  }
  void Enum(std::string_view name, int32_t& value, std::span<const EnumName> names) override {
    const Value* v = find(name);
    if (v == nullptr) return;
    // A word has to be one of the names, while a number is taken even when no name belongs to it,
    // so that values printed as numbers can be compiled again.
    if (v->type == Value::Type::Word) {
      if (const auto named = EnumValueOf(names, v->text)) {
        value = *named;
        return;
      }
      fail(v->line, "unknown value \"" + v->text + "\" for " + std::string(name) + " (one of " +
                        JoinEnumNames(names) + ", or a number)");
    }
    value = toInt32(*v, name);
  }
  void Strings(std::string_view name, std::vector<std::optional<std::string>>& values) override {
    const Value* v = find(name);
    if (v == nullptr) return;
    // The given list replaces the default elements instead of adding to them, so [] empties the
    // field.
    values.clear();
    for (const Value& item : list(*v, name)) values.push_back(toString(item, name));
  }
  void Object(std::string_view name, ObjectRef& value) override {
    if (const Value* v = find(name)) value = toRef(*v, name);
  }
  void Objects(std::string_view name, std::vector<ObjectRef>& values) override {
    const Value* v = find(name);
    if (v == nullptr) return;
    values.clear();
    for (const Value& item : list(*v, name)) values.push_back(toRef(item, name));
  }
  void Conditions(std::string_view name, ConditionList& value) override {
    if (const Value* v = find(name)) value = toConditions(*v, name);
  }
  void ConditionLists(std::string_view name, std::vector<ConditionList>& values) override {
    const Value* v = find(name);
    if (v == nullptr) return;
    values.clear();
    for (const Value& item : list(*v, name)) values.push_back(toConditions(item, name));
  }

  // After the class listed its fields: an entry field it did not ask for is an error.
  void CheckAllUsed() const {
    // Must run after the class has asked for its fields; before that, even correct fields would
    // count as unknown. The first unused field in the written order is reported.
    for (size_t i = 0; i < used.size(); ++i)
      if (!used[i])
        fail(entry.fields[i].second.line,
             entry.className + " has no field \"" + entry.fields[i].first + "\"");
  }

 private:
  const Value* find(std::string_view name) {
    for (size_t i = 0; i < entry.fields.size(); ++i)
      if (entry.fields[i].first == name) {
        // Marking happens on lookup, so a field of the wrong type is reported for its type and not
        // as unknown.
        used[i] = true;
        return &entry.fields[i].second;
      }
    return nullptr;
  }

  [[noreturn]] void wrongType(const Value& v, std::string_view name, std::string_view expected) {
    fail(v.line, "field \"" + std::string(name) + "\" of " + entry.className + " expects " +
                     std::string(expected));
  }

  const std::vector<Value>& list(const Value& v, std::string_view name) {
    if (v.type != Value::Type::List) wrongType(v, name, "a [list]");
    return v.items;
  }

  std::optional<std::string> toString(const Value& v, std::string_view name) {
    if (v.type == Value::Type::String) return v.text;
    // null leaves the string without a value, which differs from "", a string that is present but
    // empty.
    if (v.type == Value::Type::Word && v.text == "null") return std::nullopt;
    wrongType(v, name, "a \"string\" or null");
  }

  int32_t toInt32(const Value& v, std::string_view name) {
    int32_t number = 0;
    const auto [end, error] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), number);
    // Strings, lists and the like fail on the type, 1.5 because reading stops at the point, and
    // 2147483648 because it is one above the largest 32-bit value.
    if (v.type != Value::Type::Number || error != std::errc() ||
        end != v.text.data() + v.text.size())
      wrongType(v, name, "a 32-bit whole number");
    return number;
  }

  ObjectRef toRef(const Value& v, std::string_view name) {
    if (v.type == Value::Type::Ref) return v.ref;
    if (v.type == Value::Type::Word && v.text == "null") return ObjectRef();
    wrongType(v, name, "an @kind:name reference or null");
  }

  ConditionList toConditions(const Value& v, std::string_view name) {
    ConditionList conditions;
    // The list's entries are compiled through compileCondition, which may come back here for
    // conditions that contain lists of their own.
    for (const Value& item : list(v, name)) {
      if (item.type != Value::Type::Entry) wrongType(item, name, "a [list] of conditions");
      conditions.Add(compileCondition(*item.entry));
    }
    return conditions;
  }

  const Entry& entry;
  std::vector<bool> used;
};

// A raw entry: the stored blob and side list, exactly as given.
std::pair<std::string, std::vector<ObjectRef>> rawBlob(const Entry& entry) {
  std::optional<std::string> data;
  std::vector<ObjectRef> objects;
  // Reads the two fields as if raw were a class, which gives the same type checks and the same
  // error for unknown fields.
  FieldReader reader(entry);
  reader.String("data", data);
  reader.Objects("dataObjects", objects);
  reader.CheckAllUsed();
  // Checks that the data is there and is Base64, but not its class or version, so a blob of an
  // unknown class can be carried along. A missing dataObjects means no references.
  if (!data || !varnok::DecodeBase64(*data)) fail(entry.line, "raw needs data=\"standard Base64\"");
  return {*data, objects};
}

GenericCondition compileCondition(const Entry& entry) {
  if (entry.className == "raw") {
    auto [data, objects] = rawBlob(entry);
    return GenericCondition(std::move(data), std::move(objects));
  }
  const auto* type = conditions::ConditionRegistry::GetTypeByClassName(entry.className);
  if (type == nullptr) fail(entry.line, "unknown condition class \"" + entry.className + "\"");
  // The new object supplies the defaults for fields the entry leaves out; VisitFields then
  // overwrites the ones given.
  auto condition = type->create();
  FieldReader reader(entry);
  condition->VisitFields(reader);
  reader.CheckAllUsed();
  // Filled during encoding with the objects the blob refers to; blob and list have to be stored
  // together.
  std::vector<ObjectRef> objects;
  auto data = conditions::ConditionUtil::SerializeConditionBase64(*condition, objects);
  return GenericCondition(std::move(*data), std::move(objects));
}

// ---- command lists

// What the flow checks need to know of one compiled command.
struct CommandFacts {
  int line = 0;
  std::optional<std::string> label;
  std::optional<std::string> jump;
  // Comes from the command's registered type, not from its field values.
  bool waits = false;
};

// Unnamed labels and jumps count as the empty text, as they do when the commands run, so the check
// and the running script match them alike.
CommandFacts factsOf(const ICommand& command, int line) {
  CommandFacts facts{line, {}, {}, false};
  if (const auto* label = dynamic_cast<const LabelCmd*>(&command))
    facts.label = label->name.value_or("");
  if (const auto* jump = dynamic_cast<const JumpCmd*>(&command))
    facts.jump = jump->name.value_or("");
  // typeid looks at the actual class behind the reference. A command without a registered id
  // counts as not waiting.
  if (const auto uuid = CommandRegistry::GetUUID(typeid(command)))
    facts.waits = CommandRegistry::GetType(*uuid)->waits;
  return facts;
}

// Adds exactly one element to facts for each entry it compiles, so positions in facts equal
// positions in the command list, which checkFlow relies on.
GenericCommand compileCommand(const Entry& entry, std::vector<CommandFacts>& facts) {
  if (entry.className == "raw") {
    auto [data, objects] = rawBlob(entry);
    // Decoded just to learn its label, jump and waiting; the blob itself is stored unchanged. One
    // that does not decode still takes its place in facts, but counts as not waiting, so it cannot
    // satisfy the loop check.
    const auto decoded = CommandUtil::DeserializeCommandBase64(data, objects);
    facts.push_back(decoded ? factsOf(*decoded, entry.line)
                            : CommandFacts{entry.line, {}, {}, false});
    return GenericCommand(std::move(data), std::move(objects));
  }
  const CommandType* type = CommandRegistry::GetTypeByClassName(entry.className);
  if (type == nullptr) fail(entry.line, "unknown command class \"" + entry.className + "\"");
  auto command = type->create();
  FieldReader reader(entry);
  command->VisitFields(reader);
  reader.CheckAllUsed();
  facts.push_back(factsOf(*command, entry.line));
  std::vector<ObjectRef> objects;
  auto data = CommandUtil::SerializeCommandBase64(*command, objects);
  return GenericCommand(std::move(*data), std::move(objects));
}

// Labels become known only when execution passes them, so a jump can only go back; and a loop
// must hold a command that waits, or the script never leaves the frame.
void checkFlow(const std::vector<CommandFacts>& commands) {
  // Problems are collected and thrown together, unlike the errors elsewhere in the compiler, which
  // stop at the first.
  std::vector<std::string> problems;
  auto report = [&](int line, const std::string& message) {
    problems.push_back("line " + std::to_string(line) + ": " + message);
  };
  std::map<std::string, size_t, std::less<>> labels;
  // Labels are gathered in a pass of their own, so that the next pass can tell a jump to a later
  // label from a jump to an unknown one.
  for (size_t i = 0; i < commands.size(); ++i) {
    if (!commands[i].label) continue;
    // With duplicates the first label stays in the map, and the jumps below are checked against
    // that one.
    const auto [first, inserted] = labels.emplace(*commands[i].label, i);
    if (!inserted)
      report(commands[i].line, "duplicate label " + quoted(*commands[i].label) +
                                   " (first at line " +
                                   std::to_string(commands[first->second].line) + ")");
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    if (!commands[i].jump) continue;
    const std::string& name = *commands[i].jump;
    const auto label = labels.find(name);
    if (label == labels.end()) {
      report(commands[i].line, "jump to unknown label " + quoted(name));
      continue;
    }
    const size_t target = label->second;
    const std::string where = " (line " + std::to_string(commands[target].line) + ")";
    if (target > i) {
      report(commands[i].line, "jump to label " + quoted(name) + where +
                                   " further down; jumps only go back to labels already passed");
      continue;
    }
    bool waits = false;
    // Looks at the whole stretch from label to jump. With the label at 0, a wait at 1 and the jump
    // at 2 the loop passes; with the wait at 3 it is reported. The jump's conditions play no part,
    // so a conditional jump needs a waiting command too.
    for (size_t k = target; k <= i; ++k) waits = waits || commands[k].waits;
    if (!waits)
      report(commands[i].line, "loop back to label " + quoted(name) + where +
                                   " has no waiting command and would never leave the frame");
  }
  if (problems.empty()) return;
  std::string message;
  for (const std::string& problem : problems) message += (message.empty() ? "" : "\n") + problem;
  throw ScriptError(message);
}

}  // namespace

// Compiles the blocks in the order written and returns them only if the whole text is correct; an
// error leaves by ScriptError without a partial result.
Script CompileScript(std::string_view text) {
  Script script;
  // The whole text is cut and parsed before the first block is compiled, so a syntax error near
  // the end comes before an unknown class near the start. The blocks own their texts and outlive
  // the temporary lexer and parser.
  for (const Block& block : Parser(Lexer(text).Tokens()).Blocks()) {
    // Names are shared by both kinds, so a commands block and a conditions block cannot have the
    // same one.
    for (const ScriptBlock& earlier : script)
      if (earlier.name == block.name)
        fail(block.line, "block name " + quoted(block.name) + " given twice");
    ScriptBlock compiled;
    compiled.name = block.name;
    compiled.kind = block.kind;
    if (block.kind == ScriptBlock::Kind::Commands) {
      std::vector<CommandFacts> facts;
      for (const Entry& entry : block.entries)
        compiled.commands.commands.push_back(compileCommand(entry, facts));
      // Runs once per block with that block's facts, so a jump cannot name a label of another
      // block.
      checkFlow(facts);
    } else {
      for (const Entry& entry : block.entries) compiled.conditions.Add(compileCondition(entry));
    }
    script.push_back(std::move(compiled));
  }
  return script;
}

}  // namespace com::varnokgames::statemachine
