// Serializer::Debug: walks the bytes by their tokens alone, logging and building a tree.
#include <charconv>
#include <cstdio>

#include "engine/core/logger.h"
#include "serialization/serializer.h"
#include "serialization/size_prefix.h"

namespace varnok::serialization {
namespace {

using Token = SerializationTokens;

// Gives the same answer for each width of a type: UInt64_8 and UInt64_32 are both UnsignedLong.
// The default covers the tokens not listed, so call it only for tokens that passed
// IsPrimitiveToken.
MetaDataType primitiveMetaType(int token) {
  switch (static_cast<Token>(token)) {
    case Token::Bool_true:
    case Token::Bool_false: return MetaDataType::Bool;
    case Token::Byte: return MetaDataType::Byte;
    case Token::SByte: return MetaDataType::SignedByte;
    case Token::UInt16:
    case Token::UInt16_8: return MetaDataType::UnsignedShort;
    case Token::Int16:
    case Token::Int16_8: return MetaDataType::Short;
    case Token::UInt32:
    case Token::UInt32_16:
    case Token::UInt32_8: return MetaDataType::UnsignedInteger;
    case Token::Int32:
    case Token::Int32_16:
    case Token::Int32_8: return MetaDataType::Integer;
    case Token::UInt64:
    case Token::UInt64_32:
    case Token::UInt64_16:
    case Token::UInt64_8: return MetaDataType::UnsignedLong;
    case Token::Int64:
    case Token::Int64_32:
    case Token::Int64_16:
    case Token::Int64_8: return MetaDataType::Long;
    case Token::Single: return MetaDataType::Float;
    case Token::Double:
    case Token::Double_4: return MetaDataType::Double;
    case Token::DateTime: return MetaDataType::DateTime;
    case Token::Timespan: return MetaDataType::Timespan;
    default: return MetaDataType::String;
  }
}

template <class Number>
std::string shortest(Number value) {
  // Without a precision, to_chars gives the shortest text that reads back as the same value, so
  // 0.1f becomes "0.1". The longest double takes 24 characters, well inside the buffer.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, result.ptr);
}

// Visitor for detail::PrimitiveValue. std::visit must be able to call it with every alternative,
// so a type added there needs an overload here too, or it may convert to one of these.
struct PrimitiveText {
  std::string operator()(bool v) const { return v ? "true" : "false"; }
  std::string operator()(int64_t v) const { return std::to_string(v); }
  std::string operator()(uint64_t v) const { return std::to_string(v); }
  std::string operator()(float v) const { return shortest(v); }
  std::string operator()(double v) const { return shortest(v); }
  std::string operator()(DateTime v) const { return FormatDateTime(v); }
  std::string operator()(TimeSpan v) const { return FormatTimeSpan(v); }
  std::string operator()(const std::string& v) const { return v; }
  std::string operator()(std::nullptr_t) const { return "(NULL)"; }
};

// Walks the bytes once, filling the tree and the log side by side. value() picks a method by
// token, and sequence(), dictionary() and record() call value() again for what they hold. They
// share one reader, so each must consume exactly its own payload before the next token is read.
class DumpReader {
 public:
  explicit DumpReader(std::span<const uint8_t> bytes) : in(bytes) {}

  void Root(VKSerializedData& node) {
    record(detail::ReadRootToken(in), node);
  }

  const std::string& Log() const { return log; }

 private:
  void line(const std::string& text) {
    log.append(static_cast<size_t>(indent), ' ');
    log += text;
    log += '\n';
  }

  // The lines of `fill` one level deeper.
  template <class Fill>
  void deeper(Fill fill) {
    // A throw from `fill` skips the subtraction; that is harmless because Debug then uses nothing
    // but Log().
    indent += 2;
    fill();
    indent -= 2;
  }

  void value(int token, VKSerializedData& node) {
    if (token == EndOfInput) {
      // Logged before the throw, so that the partial log Debug passes on ends with the place where
      // the input ran out.
      line("No GenericDeserializer for token " + TokenName(token) + " available.");
      in.ThrowEndOfInput(1);
    }
    // The range test relies on the three enumeration tokens having consecutive values, from
    // Enum_32 to Enum_8.
    if (token >= TokenValue(Token::Enum_32) && token <= TokenValue(Token::Enum_8)) {
      node.dataType = MetaDataType::Enum;
      // Widened so that the variant holds its int64_t alternative, the one std::get asks for on
      // the next line.
      node.value = int64_t{detail::ReadEnumValue(in, token)};
      line("Enum Value: " + std::to_string(std::get<int64_t>(node.value)));
    } else if (detail::IsPrimitiveToken(token)) {
      primitive(token, node);
    } else if (detail::IsSizedForm(token, Token::Array_32)) {
      sequence(token, Token::Array_32, "ArrayDeserializer", "Arary Index: ", MetaDataType::Array,
               node);
    } else if (detail::IsSizedForm(token, Token::List_32)) {
      sequence(token, Token::List_32, "ListDeserializer", "List Index: ", MetaDataType::List, node);
    } else if (detail::IsSizedForm(token, Token::HashSet_32)) {
      // Repeated elements all stay in the tree, whereas HashSetSerializer adds them once.
      sequence(token, Token::HashSet_32, "HashSetDeserializer",
               "List Index: ", MetaDataType::Hashset, node);
    } else if (detail::IsSizedForm(token, Token::Dictionary_32)) {
      dictionary(token, node);
    } else if (detail::IsSizedForm(token, Token::CustomClass_32)) {
      record(token, node);
    } else if (const MetaDataType nullType = nullFormType(token);
               nullType != MetaDataType::Unknown) {
      node.dataType = nullType;
      node.value = nullptr;
      line(TokenName(token));
    } else {
      // Does not throw: the node keeps its defaults, nothing is consumed, and the walk goes on
      // with the next byte.
      line("No GenericDeserializer for token " + TokenName(token) + " available.");
    }
  }

  static MetaDataType nullFormType(int token) {
    switch (static_cast<Token>(token)) {
      case Token::Array_null: return MetaDataType::Array;
      case Token::List_null: return MetaDataType::List;
      case Token::HashSet_null: return MetaDataType::Hashset;
      case Token::Dictionary_null: return MetaDataType::Dictionary;
      case Token::CustomClass_null: return MetaDataType::GenericObject;
      default: return MetaDataType::Unknown;
    }
  }

  void primitive(int token, VKSerializedData& node) {
    detail::PrimitiveValue read = detail::ReadPrimitive(in, token);
    // The text is made first because the visit below moves the value out of `read`. As the read
    // comes before both, a truncated primitive leaves no line of its own.
    line(TokenName(token) + ": " + std::visit(PrimitiveText{}, read));
    node.dataType = primitiveMetaType(token);
    std::visit([&node](auto&& v) { node.value = std::forward<decltype(v)>(v); }, std::move(read));
  }

  // Shared by arrays, lists and hash sets, which differ in token family, label and node type. A
  // list of two logs its length, "List Index: 0", the first element two spaces deeper, then "List
  // Index: 1" and the second.
  void sequence(int token, Token family, std::string_view deserializer, std::string_view label,
                MetaDataType type, VKSerializedData& node) {
    const auto nest = in.Nest();
    const size_t count = detail::ReadSize(in, token, family, deserializer);
    line(TokenName(token) + " Length: " + std::to_string(count));
    node.dataType = type;
    // Elements are appended as they are read and no room is reserved from the count, so a count
    // beyond the input ends in the end-of-input throw of value().
    for (size_t i = 0; i < count; ++i) {
      line(std::string(label) + std::to_string(i));
      VKSerializedData element;
      deeper([&] { value(in.ReadToken(), element); });
      node.elements.push_back(std::move(element));
    }
  }

  // Entries are kept in wire order, and a repeated key becomes a second entry, where
  // DictionarySerializer would throw.
  void dictionary(int token, VKSerializedData& node) {
    const auto nest = in.Nest();
    const size_t count =
        detail::ReadSize(in, token, Token::Dictionary_32, "DictionaryDeserializer");
    line(TokenName(token) + " Length: " + std::to_string(count));
    node.dataType = MetaDataType::Dictionary;
    for (size_t i = 0; i < count; ++i) {
      VKSerializedData::Entry entry;
      line("Key:");
      deeper([&] { value(in.ReadToken(), entry.key); });
      line("Value:");
      deeper([&] { value(in.ReadToken(), entry.value); });
      node.entries.push_back(std::move(entry));
    }
  }

  void record(int token, VKSerializedData& node) {
    const auto nest = in.Nest();
    // Logged before the count is read, so a bad size still leaves the token in the log.
    line(TokenName(token));
    node.dataType = MetaDataType::GenericObject;
    deeper([&] {
      const size_t count = detail::ReadSize(in, token, Token::CustomClass_32, "CustomDeserializer");
      line("FieldCount: " + std::to_string(count));
      for (size_t i = 0; i < count; ++i) {
        const std::string name = in.ReadText(in.ReadByte());
        line("Name is: " + name);
        VKSerializedData field;
        deeper([&] { value(in.ReadToken(), field); });
        // When a name occurs twice the tree keeps the later value, while the log shows both.
        node.fields.insert_or_assign(name, std::move(field));
      }
    });
  }

  ByteReader in;
  std::string log;
  // Leading spaces of the next line, changed only by deeper().
  int indent = 0;
};

}  // namespace

// Builds into a local root, so `tree` is replaced only after the whole walk succeeds. On a
// SerializationException the caller's tree stays as it was, the lines gathered so far go to the
// logger, and the exception travels on.
std::string Serializer::Debug(std::span<const uint8_t> bytes, VKSerializedData& tree) {
  DumpReader reader(bytes);
  VKSerializedData root;
  try {
    reader.Root(root);
  } catch (const SerializationException&) {
    if (!reader.Log().empty()) Logger("Serializer").Info(reader.Log());
    throw;
  }
  tree = std::move(root);
  return reader.Log();
}

}  // namespace varnok::serialization
