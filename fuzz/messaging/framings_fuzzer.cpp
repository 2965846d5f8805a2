// Feeds arbitrary input to the message format's text framings and reassembly: the input as Base64
// text, as a JSON-framed text, as the bytes of a message (directly, wrapped in each framing, and
// cut into chunks that arrive in reverse), and as a stream of forged chunks for a bounded
// resolver. Every framing must decode the same bytes to the same message, a decoded message must
// encode and decode again to the same bytes, and the resolver must stay within its bounds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/engine_logger_implementation.h"
#include "core/injector.h"
#include "engine/core/clock.h"
#include "engine/core/engine_log.h"
#include "messaging/binary_message_serializer.h"
#include "messaging/binary_messaging_exception.h"
#include "messaging/chunked_message.h"
#include "messaging/chunked_message_resolver.h"
#include "messaging/simple_json_serializer.h"
#include "serialization/serializer.h"
#include "util/base64.h"

namespace {

using namespace VarnokGames::BinaryMessaging;
using varnok::serialization::OrderedMap;
using varnok::serialization::Record;
using varnok::serialization::SerializationException;
using varnok::serialization::Serializer;

struct FuzzModel : Record {
  std::optional<std::string> name;
  int64_t value = 0;
  VK_RECORD(FuzzModel, name, value)
};

class FuzzLoginMessage : public BaseMessage {
 public:
  std::optional<std::string> userId;
  std::optional<std::string> password;
  VK_RECORD_DERIVED(FuzzLoginMessage, BaseMessage, userId, password)
  VK_BINARY_MESSAGE(FuzzLoginMessage, "auth", "login")
};

class FuzzAdminLoginMessage : public BaseMessage {
 public:
  std::optional<std::string> userId;
  VK_RECORD_DERIVED(FuzzAdminLoginMessage, BaseMessage, userId)
  VK_BINARY_MESSAGE(FuzzAdminLoginMessage, "auth", "login", "admin")
};

// Abstract, so that registering the module passes it over.
class FuzzAuthenticatedMessage : public BaseMessage {
 public:
  virtual ~FuzzAuthenticatedMessage() = 0;
  std::optional<std::string> authToken;
  VK_RECORD_DERIVED(FuzzAuthenticatedMessage, BaseMessage, authToken)
};
FuzzAuthenticatedMessage::~FuzzAuthenticatedMessage() = default;

class FuzzGetResponse : public FuzzAuthenticatedMessage {
 public:
  OrderedMap<std::string, varnok::serialization::Array<uint8_t>> partitions;
  std::vector<std::optional<std::string>> names;
  std::unique_ptr<FuzzModel> model;
  bool shouldSync = false;
  VK_RECORD_DERIVED(FuzzGetResponse, FuzzAuthenticatedMessage, partitions, names, model,
                    shouldSync)
  VK_BINARY_MESSAGE(FuzzGetResponse, "GameDB", "GetResponse")
};

class FuzzErrorMessage : public BaseMessage {
 public:
  int32_t errorCode = 0;
  std::optional<std::string> message;
  VK_RECORD_DERIVED(FuzzErrorMessage, BaseMessage, errorCode, message)
  VK_BINARY_MESSAGE(FuzzErrorMessage, "error")
};

BinaryMessageSerializer& serializer() {
  static BinaryMessageSerializer instance = [] {
    BinaryMessageSerializer s;
    s.RegisterMessages(MessageModule::Of<FuzzModel, FuzzLoginMessage, FuzzAdminLoginMessage,
                                         FuzzAuthenticatedMessage, FuzzGetResponse,
                                         FuzzErrorMessage>());
    return s;
  }();
  return instance;
}

const std::optional<std::string> contexts[] = {std::nullopt, "admin"};

// What a decode gave, comparable across framings: the class and the message's raw bytes; nothing
// for a decoding error or no message.
struct Outcome {
  const std::type_info* type = nullptr;
  std::vector<uint8_t> bytes;
  bool operator==(const Outcome& other) const {
    return type == other.type && bytes == other.bytes;
  }
};

void require(bool condition) {
  if (!condition) std::abort();
}

std::optional<Outcome> outcomeOfMessage(const BaseMessage* message) {
  if (!message) return std::nullopt;
  return Outcome{&typeid(*message), Serializer::Serialize(*message)};
}

template <class Decode>
std::optional<Outcome> outcomeOf(Decode decode) {
  std::unique_ptr<BaseMessage> message;
  try {
    message = decode();
  } catch (const SerializationException&) {
    return std::nullopt;
  }
  return outcomeOfMessage(message.get());
}

// A message of a registered class encodes (stamping what it was decoded with) and decodes again
// to the same bytes.
void checkRoundTrip(BaseMessage& read, const std::optional<std::string>& context) {
  if (typeid(read) == typeid(BaseMessage)) return;
  const auto written = serializer().Serialize(read);
  const auto again = serializer().Deserialize(written, context);
  BaseMessage& readAgain = *again;
  require(typeid(readAgain) == typeid(read));
  require(serializer().Serialize(readAgain) == written);
}

// Decodes the message bytes directly and checks that what decodes round-trips; what it gave.
std::optional<Outcome> decodeDirectly(std::span<const uint8_t> bytes,
                                      const std::optional<std::string>& context) {
  std::unique_ptr<BaseMessage> message;
  try {
    message = serializer().Deserialize(bytes, context);
  } catch (const SerializationException&) {
    return std::nullopt;
  }
  if (message) checkRoundTrip(*message, context);
  return outcomeOfMessage(message.get());
}

void checkBase64Text(std::string_view text) {
  const auto bytes = varnok::DecodeBase64(text);
  if (!bytes) return;
  // Strict decoding accepts only what the encoder writes.
  require(varnok::EncodeBase64(*bytes) == text);
  for (const auto& context : contexts) decodeDirectly(*bytes, context);
}

void checkJsonText(std::string_view text) {
  const auto wrapper = SimpleJsonSerializer::Deserialize(text);
  if (wrapper) {
    require(!wrapper->Type().empty() && !wrapper->PayloadString().empty());
    require(wrapper->Type().find('"') == std::string::npos);
    require(wrapper->PayloadString().find('"') == std::string::npos);
    require(text.find(SimpleJsonSerializer::Serialize(*wrapper)) != std::string_view::npos);
  }
  // The pattern the scan stands for, as an independent judge of the first match; kept to short
  // texts, since the library's matcher recurses per character. Any match starts with the
  // pattern's literal opening, so a text without it needs no matcher to judge: the scan must
  // find nothing there either.
  static constexpr std::string_view opening = R"({"t":")";
  if (text.find(opening) == std::string_view::npos) {
    require(!wrapper);
  } else if (text.size() <= 512) {
    static const std::regex shape(R"re(\{"t":"([^"]+)","p":"([^"]+)"\})re");
    std::match_results<std::string_view::const_iterator> match;
    const bool found = std::regex_search(text.begin(), text.end(), match, shape);
    require(found == wrapper.has_value());
    if (found) require(match[1].str() == wrapper->Type() && match[2].str() == wrapper->PayloadString());
  }
  try {
    serializer().DeserializeFromJSON(text, std::nullopt);
  } catch (const SerializationException&) {
  } catch (const BinaryMessagingException&) {
  }
}

// The same bytes through every framing decode to the same message. The framings do not depend
// on the context, so each is built once.
void checkFramings(std::span<const uint8_t> bytes) {
  const auto base64 = varnok::DecodeBase64(varnok::EncodeBase64(bytes));
  require(base64 && std::equal(base64->begin(), base64->end(), bytes.begin(), bytes.end()));
  const std::string json = SimpleJsonSerializer::Serialize(JSONMessage("t", bytes));
  // Chunks of 1 to 7 bytes, but at most 16 of them: the reassembly in reverse order is the same
  // for a long message, while thousands of one-byte chunks would make a long input cost as many
  // runs.
  const size_t chunkSize = std::max<size_t>(1 + bytes.size() % 7, (bytes.size() + 15) / 16);
  const auto chunks = ChunkedMessage::FromByteArray(bytes, chunkSize);

  for (const auto& context : contexts) {
    const auto direct = decodeDirectly(bytes, context);
    if (!bytes.empty()) {
      require(outcomeOf([&] { return serializer().DeserializeFromJSON(json, context); }) == direct);
    }
    if (chunks.empty()) continue;
    varnok::engine::VirtualClock clock(0);
    ChunkedMessageResolver resolver(serializer(), context, {}, &clock);
    const auto reassembled = outcomeOf([&]() -> std::unique_ptr<BaseMessage> {
      for (size_t i = chunks.size(); i-- > 1;) require(!resolver.checkChunkedMessages(chunks[i]));
      return resolver.checkChunkedMessages(chunks[0]);
    });
    require(reassembled == direct);
    require(resolver.OpenSetCount() == 0);
  }
}

// Forged chunks: each is five bytes (identifier, index, count, data length, clock step) and its
// data. Whatever they say, the resolver keeps to its bounds. The first 64 chunks of the input are
// many times what fills those bounds; past them, a long input would spend its run on the
// resolver's log line for each dropped chunk.
void checkForgedChunks(std::span<const uint8_t> input) {
  const ChunkReassemblyLimits limits{.maxChunkCount = 6, .maxSetBytes = 96, .maxOpenSets = 3,
                                     .expirySeconds = 4};
  varnok::engine::VirtualClock clock(0);
  ChunkedMessageResolver resolver(serializer(), std::nullopt, limits, &clock);
  static const std::string guids[] = {"a", "b", "c", "d", "e"};
  size_t at = 0;
  for (int chunks = 0; chunks < 64 && input.size() - at >= 5; ++chunks) {
    ChunkedMessage chunk;
    const uint8_t which = input[at] % 6;
    if (which < 5) chunk.guid = guids[which];
    chunk.chunkId = static_cast<int8_t>(input[at + 1]);
    chunk.chunkCount = static_cast<int8_t>(input[at + 2]);
    const size_t length = std::min<size_t>(input[at + 3], input.size() - at - 5);
    clock.Advance(input[at + 4] / 32.0);
    at += 5;
    chunk.data.assign(input.begin() + at, input.begin() + at + length);
    at += length;
    try {
      resolver.checkChunkedMessages(chunk);
    } catch (const SerializationException&) {
    }
    require(resolver.OpenSetCount() <= limits.maxOpenSets);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The resolver's drop lines go to the engine log, which stays quiet.
  varnok::game::Injector::SetConfiguration<VarnokGames::Logging::ILoggerImplementation,
                                           VarnokGames::Logging::EngineLoggerImplementation>();
  varnok::engine::EngineLog::SetConsoleOutput(false);
  serializer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkBase64Text(text);
  checkJsonText(text);
  checkFramings(bytes);
  checkForgedChunks(bytes);
  return 0;
}
