// Encoding and decoding a small request (a login) and a 1 MB response (four partitions of a save
// download) through the message serializer, with the two-pass decode side by side with a single
// pass into the known class, and the Base64 framing of the large message.
#include <benchmark/benchmark.h>

#include "messaging/binary_message_serializer.h"
#include "serialization/serializer.h"
#include "util/base64.h"

namespace {

using namespace VarnokGames::BinaryMessaging;
using varnok::serialization::Array;
using varnok::serialization::OrderedMap;
using varnok::serialization::Serializer;

class LoginMessage : public BaseMessage {
 public:
  std::optional<std::string> userId;
  std::optional<std::string> password;
  VK_RECORD_DERIVED(LoginMessage, BaseMessage, userId, password)
  VK_BINARY_MESSAGE(LoginMessage, "auth", "login")
};

class GetResponse : public BaseMessage {
 public:
  OrderedMap<std::string, Array<uint8_t>> partitions;
  VK_RECORD_DERIVED(GetResponse, BaseMessage, partitions)
  VK_BINARY_MESSAGE(GetResponse, "GameDB", "GetResponse")
};

LoginMessage makeLogin() {
  LoginMessage login;
  login.userId = "3f2c9a7e-55b1-4d0e-9c61-8a2b7d4e1f03";
  login.password = "k7Q2xW9pL4mZ8rT1vB6nC3dF5gH0jY2s";
  login.SetMessageId(42);
  return login;
}

// A byte array is two bytes on the wire per byte: 4 x 128 KiB of data make about 1 MiB.
GetResponse makeDownload() {
  GetResponse response;
  const char* names[] = {"Towers", "Inventory", "Statistics", "Account"};
  for (int p = 0; p < 4; ++p) {
    Array<uint8_t>& data = response.partitions[names[p]];
    data.resize(128 * 1024);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + p);
  }
  response.SetMessageId(7);
  return response;
}

BinaryMessageSerializer& registeredSerializer() {
  static BinaryMessageSerializer serializer = [] {
    BinaryMessageSerializer s;
    s.RegisterMessages(MessageModule::Of<LoginMessage, GetResponse>());
    return s;
  }();
  return serializer;
}

template <class Message>
void encode(benchmark::State& state, Message message) {
  auto& serializer = registeredSerializer();
  size_t bytes = 0;
  for (auto _ : state) {
    auto written = serializer.Serialize(message);
    bytes = written.size();
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["message_bytes"] = static_cast<double>(bytes);
}

// Header pass, then the full pass into the class the header names.
template <class Message>
void decodeTwoPass(benchmark::State& state, Message message) {
  auto& serializer = registeredSerializer();
  const auto bytes = serializer.Serialize(message);
  for (auto _ : state) {
    auto read = serializer.Deserialize(bytes, std::nullopt);
    benchmark::DoNotOptimize(read.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The baseline: one pass straight into the class, as a receiver that knew it would do.
template <class Message>
void decodeSinglePass(benchmark::State& state, Message message) {
  const auto bytes = registeredSerializer().Serialize(message);
  for (auto _ : state) {
    auto read = Serializer::Deserialize<Message>(bytes);
    benchmark::DoNotOptimize(read.MessageId());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_EncodeSmall(benchmark::State& state) { encode(state, makeLogin()); }
void BM_DecodeSmallTwoPass(benchmark::State& state) { decodeTwoPass(state, makeLogin()); }
void BM_DecodeSmallSinglePass(benchmark::State& state) { decodeSinglePass(state, makeLogin()); }
void BM_Encode1MB(benchmark::State& state) { encode(state, makeDownload()); }
void BM_Decode1MBTwoPass(benchmark::State& state) { decodeTwoPass(state, makeDownload()); }
void BM_Decode1MBSinglePass(benchmark::State& state) { decodeSinglePass(state, makeDownload()); }
BENCHMARK(BM_EncodeSmall);
BENCHMARK(BM_DecodeSmallTwoPass);
BENCHMARK(BM_DecodeSmallSinglePass);
BENCHMARK(BM_Encode1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode1MBTwoPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode1MBSinglePass)->Unit(benchmark::kMicrosecond);

// The Base64 framing of the large message, measured on its bytes.
void BM_Encode1MBToBase64Text(benchmark::State& state) {
  GetResponse download = makeDownload();
  auto& serializer = registeredSerializer();
  const size_t bytes = serializer.Serialize(download).size();
  for (auto _ : state) {
    auto text = varnok::EncodeBase64(serializer.Serialize(download));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Encode1MBToBase64Text)->Unit(benchmark::kMicrosecond);

void BM_Decode1MBFromBase64Text(benchmark::State& state) {
  GetResponse download = makeDownload();
  auto& serializer = registeredSerializer();
  const auto bytes = serializer.Serialize(download);
  const std::string text = varnok::EncodeBase64(bytes);
  for (auto _ : state) {
    auto read = serializer.Deserialize(*varnok::DecodeBase64(text), std::nullopt);
    benchmark::DoNotOptimize(read.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Decode1MBFromBase64Text)->Unit(benchmark::kMicrosecond);

}  // namespace
