// Cutting bytes into chunk messages and putting them together again, within the resolver's bounds.
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/core/clock.h"
#include "messaging/binary_message_serializer.h"
#include "messaging/binary_messaging_exception.h"
#include "messaging/chunked_message.h"
#include "messaging/chunked_message_resolver.h"
#include "serialization/serializer.h"
#include "test_messages.h"
#include "test_support.h"

namespace VarnokGames::BinaryMessaging::testing {
namespace {

using varnok::engine::VirtualClock;

// A whole message of 10 bytes: a record with the one field "type" = "a".
const std::vector<uint8_t> TenBytes = Bytes("2D 01 04 74 79 70 65 1D 01 61");

// The length of the result grows with userId, so callers work out chunk sizes from the bytes they
// get. Decoding them back to a login needs AuthLoginMessage registered with the serializer.
std::vector<uint8_t> LoginBytes(BinaryMessageSerializer& serializer, std::string userId) {
  AuthLoginMessage login;
  login.userId = std::move(userId);
  login.password = "correct horse battery staple";
  login.SetMessageId(77);
  return serializer.Serialize(login);
}

// Lower-case hexadecimal in groups of 8-4-4-4-12 joined by hyphens.
bool IsGuidText(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 characters with four hyphens make 36. The first hyphen follows
    // eight characters, at index 8, and each later one comes five further on: 13, 18 and 23.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A null message, another type or a login without a user id all give the marker text, so a
// comparison fails with a readable value instead of dereferencing null.
std::string UserIdOf(const std::unique_ptr<BaseMessage>& message) {
  const auto* login = dynamic_cast<const AuthLoginMessage*>(message.get());
  return login && login->userId ? *login->userId : "(not a login)";
}

TEST(Chunking, CutsTenBytesIntoFourFourAndTwo) {
  const auto chunks = ChunkedMessage::FromByteArray(TenBytes, 4);
  ASSERT_EQ(chunks.size(), 3u);
  const std::vector<uint8_t> expected[] = {Bytes("2D 01 04 74"), Bytes("79 70 65 1D"),
                                           Bytes("01 61")};
  // The identifier is optional, so its presence is asserted before the lines below dereference it.
  ASSERT_TRUE(chunks[0].guid);
  EXPECT_TRUE(IsGuidText(*chunks[0].guid)) << *chunks[0].guid;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chunks[i].guid, chunks[0].guid);
    EXPECT_EQ(chunks[i].chunkId, i);
    EXPECT_EQ(chunks[i].chunkCount, 3);
    EXPECT_EQ(chunks[i].data, expected[i]);
  }
  // Each cutting draws a new identifier, even for equal bytes. Without that, the chunks of two
  // sendings of the same message would land in one set at the receiver.
  EXPECT_NE(ChunkedMessage::FromByteArray(TenBytes, 4)[0].guid, chunks[0].guid);
}

TEST(Chunking, ChunkCountsRoundUp) {
  // Each case is length, chunk size and expected count, the quotient rounded up: 8/4 gives 2, 9/4
  // gives 3 with a last chunk of one byte, and 3/10 gives a single short chunk. No bytes give no
  // chunks at all, not one empty chunk.
  const std::tuple<size_t, size_t, size_t> cases[] = {
      {0, 4, 0}, {1, 4, 1}, {8, 4, 2}, {9, 4, 3}, {3, 10, 1}, {5, 1, 5}};
  for (const auto& [length, chunkSize, count] : cases) {
    const std::vector<uint8_t> bytes(length, 0xAB);
    const auto chunks = ChunkedMessage::FromByteArray(bytes, chunkSize);
    ASSERT_EQ(chunks.size(), count) << length << "/" << chunkSize;
    size_t total = 0;
    for (const auto& chunk : chunks) {
      EXPECT_EQ(chunk.chunkCount, static_cast<int32_t>(count));
      total += chunk.data.size();
    }
    EXPECT_EQ(total, length);
  }
  EXPECT_THROW(ChunkedMessage::FromByteArray(TenBytes, 0), BinaryMessagingException);
}

TEST(Chunking, AChunkTravelsAsAMessageWithTwoBytesPerDataByte) {
  BinaryMessageSerializer serializer;
  // The chunk size of 2 limits the raw data, not the message sent: these two bytes take four in
  // the serialized array, before names and the other fields are added.
  ChunkedMessage chunk = ChunkedMessage::FromByteArray(Bytes("AA BB"), 2)[0];
  chunk.SetMessageId(12);
  const auto bytes = serializer.Serialize(chunk);
  // "data" as an 8-bit-count array of two bytes, each with its own token.
  EXPECT_NE(Hex(bytes).find("04 64 61 74 61 21 02 03 AA 03 BB"), std::string::npos) << Hex(bytes);
  // The test registers no message type, so the serializer must know ChunkedMessage by itself.
  const auto read = serializer.Deserialize(bytes, std::nullopt);
  const auto* typed = dynamic_cast<const ChunkedMessage*>(read.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->Type(), "binaryMessage");
  EXPECT_EQ(typed->SubType(), "chunk");
  EXPECT_EQ(typed->guid, chunk.guid);
  EXPECT_EQ(typed->chunkCount, 1);
  EXPECT_EQ(typed->data, chunk.data);
  EXPECT_EQ(typed->MessageId(), 12u);
}

// Gives each test a clock that moves only through Advance, small limits and a capture of the
// resolver's log lines. A test that needs other limits changes them before it builds its resolver.
class ChunkResolver : public ::testing::Test {
 protected:
  // TenBytes cut by 4 fits with room to spare: 3 of 8 chunks and 10 of 64 bytes. Two open sets are
  // enough to reach the cap with a third identifier.
  ChunkReassemblyLimits limits{.maxChunkCount = 8, .maxSetBytes = 64, .maxOpenSets = 2,
                               .expirySeconds = 10};
  VirtualClock clock{0};
  BinaryMessageSerializer serializer;
  CategoryLog log{"ChunkedMessageResolver"};

  ChunkedMessageResolver Resolver() { return ChunkedMessageResolver(serializer, std::nullopt, limits, &clock); }
};

TEST_F(ChunkResolver, OutOfOrderChunksGiveNullsThenTheWholeMessage) {
  auto resolver = Resolver();
  const auto chunks = ChunkedMessage::FromByteArray(TenBytes, 4);
  EXPECT_EQ(resolver.checkChunkedMessages(chunks[2]), nullptr);
  EXPECT_EQ(resolver.checkChunkedMessages(chunks[0]), nullptr);
  const auto whole = resolver.checkChunkedMessages(chunks[1]);
  ASSERT_NE(whole, nullptr);
  // Type "a" is not registered, so the bytes decode to a plain BaseMessage. typeid compares the
  // exact dynamic type, where a dynamic_cast would also accept a derived one.
  EXPECT_EQ(typeid(*whole), typeid(BaseMessage));
  EXPECT_EQ(whole->Type(), "a");
  EXPECT_EQ(resolver.OpenSetCount(), 0u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ChunkResolver, InterleavedIdentifiersReassembleIndependently) {
  serializer.RegisterMessage<AuthLoginMessage>();
  // The serialized logins must fit the byte cap as whole sets, or their chunks would be dropped
  // and never complete.
  limits.maxSetBytes = 1024;
  auto resolver = Resolver();
  const auto firstBytes = LoginBytes(serializer, "first");
  // Adding 2 before dividing by 3 rounds the chunk size up, which keeps the count at three: 100
  // bytes give 34 and chunks of 34, 34 and 32, while rounding down to 33 would leave a fourth
  // chunk of one byte.
  const auto first = ChunkedMessage::FromByteArray(firstBytes, (firstBytes.size() + 2) / 3);
  const auto secondBytes = LoginBytes(serializer, "second");
  const auto second = ChunkedMessage::FromByteArray(secondBytes, (secondBytes.size() + 2) / 3);
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(resolver.checkChunkedMessages(first[0]), nullptr);
  EXPECT_EQ(resolver.checkChunkedMessages(second[2]), nullptr);
  EXPECT_EQ(resolver.checkChunkedMessages(second[0]), nullptr);
  EXPECT_EQ(resolver.checkChunkedMessages(first[2]), nullptr);
  EXPECT_EQ(resolver.OpenSetCount(), 2u);
  // The set opened last completes first, while first still lacks its middle chunk; each identifier
  // must therefore keep its own count and bytes.
  EXPECT_EQ(UserIdOf(resolver.checkChunkedMessages(second[1])), "second");
  EXPECT_EQ(UserIdOf(resolver.checkChunkedMessages(first[1])), "first");
  EXPECT_EQ(resolver.OpenSetCount(), 0u);
}

TEST_F(ChunkResolver, ARepeatedIndexReplacesTheEarlierChunk) {
  auto resolver = Resolver();
  auto chunks = ChunkedMessage::FromByteArray(TenBytes, 4);
  ChunkedMessage garbled = chunks[0];
  // These bytes would spoil the message if they stayed in the set, so the decoded "a" at the end
  // shows that they were replaced.
  garbled.data = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(resolver.checkChunkedMessages(garbled), nullptr);
  EXPECT_EQ(resolver.checkChunkedMessages(chunks[0]), nullptr);
  // This is the third arrival but only the second distinct index, so the set must still be open.
  // Counting arrivals instead of filled positions would complete it here without chunk 2.
  EXPECT_EQ(resolver.checkChunkedMessages(chunks[1]), nullptr);
  const auto whole = resolver.checkChunkedMessages(chunks[2]);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->Type(), "a");
}

// Each violating chunk arrives after chunk 0 of a three-chunk set; the set must still complete
// with its own chunks into the original message.
TEST_F(ChunkResolver, AViolatingChunkIsDroppedAndLeavesItsSetAsItWas) {
  const auto chunks = ChunkedMessage::FromByteArray(TenBytes, 4);
  // Copies chunk 1 and changes the copy, so a violating chunk still carries the open set's
  // identifier unless the change removes it.
  const auto with = [&](auto change) {
    ChunkedMessage chunk = chunks[1];
    change(chunk);
    return chunk;
  };
  // The order of the checks shows in the expected reasons: a count of 0 also puts index 1 outside
  // the set, yet the count is what is reported. Valid indexes run from 0 to 2, so 3 is refused.
  // For the byte cap, 61 bytes beside the 4 of chunk 0 make 65, one over 64.
  const std::pair<ChunkedMessage, std::string> cases[] = {
      {with([](auto& c) { c.chunkCount = 0; }), "chunk count outside 1 to 8"},
      {with([](auto& c) { c.chunkCount = 9; }), "chunk count outside 1 to 8"},
      {with([](auto& c) { c.chunkCount = -3; }), "chunk count outside 1 to 8"},
      {with([](auto& c) { c.chunkId = -1; }), "index outside its set"},
      {with([](auto& c) { c.chunkId = 3; }), "index outside its set"},
      {with([](auto& c) { c.chunkCount = 4; }), "chunk count differs from its set's 3"},
      {with([](auto& c) { c.chunkCount = 2; }), "chunk count differs from its set's 3"},
      {with([](auto& c) { c.data.assign(61, 0); }), "set larger than 64 bytes"},
      // A replacement of chunk 0 is measured without the chunk it replaces, and still too big.
      {with([](auto& c) { c.chunkId = 0; c.data.assign(65, 0); }), "set larger than 64 bytes"},
      {with([](auto& c) { c.guid.reset(); }), "no identifier"},
  };
  for (const auto& [violating, reason] : cases) {
    auto resolver = Resolver();
    // The log capture belongs to the fixture and outlives each case's resolver, so it is emptied
    // to let lines[0] be this case's line.
    log.lines.clear();
    EXPECT_EQ(resolver.checkChunkedMessages(chunks[0]), nullptr);
    EXPECT_EQ(resolver.checkChunkedMessages(violating), nullptr) << reason;
    ASSERT_EQ(log.lines.size(), 1u) << reason;
    EXPECT_EQ(log.lines[0], "Dropped chunk " + std::to_string(violating.chunkId) + " of " +
                                std::to_string(violating.chunkCount) + " for " +
                                violating.guid.value_or("(none)") + ": " + reason);
    // Still one set: the chunk without an identifier opened none, and the wrong counts did not
    // start a second set.
    EXPECT_EQ(resolver.OpenSetCount(), 1u) << reason;
    // Null here means that the dropped chunk did not take position 1; the genuine chunk fills it,
    // and chunk 2 then completes the set.
    EXPECT_EQ(resolver.checkChunkedMessages(chunks[1]), nullptr) << reason;
    const auto whole = resolver.checkChunkedMessages(chunks[2]);
    ASSERT_NE(whole, nullptr) << reason;
    EXPECT_EQ(whole->Type(), "a") << reason;
  }
}

TEST_F(ChunkResolver, ASetMayFillTheByteCapExactly) {
  auto resolver = Resolver();
  auto chunks = ChunkedMessage::FromByteArray(TenBytes, 4);
  ChunkedMessage big = chunks[1];
  // The cap is inclusive. The set stays open at 64 bytes because chunk 2 has not arrived, so
  // nothing is decoded from these zeros.
  big.data.assign(60, 0);  // 4 + 60 = 64
  EXPECT_EQ(resolver.checkChunkedMessages(chunks[0]), nullptr);
  EXPECT_EQ(resolver.checkChunkedMessages(big), nullptr);
  EXPECT_TRUE(log.lines.empty());
  // A lone chunk larger than the cap never opens a set.
  ChunkedMessage huge = ChunkedMessage::FromByteArray(std::vector<uint8_t>(65, 1), 65)[0];
  // A set of one chunk would complete at once, so null shows that the size is checked before
  // completion. The count of 1 is the set opened above.
  EXPECT_EQ(resolver.checkChunkedMessages(huge), nullptr);
  EXPECT_EQ(resolver.OpenSetCount(), 1u);
}

TEST_F(ChunkResolver, ANewSetBeyondTheOpenSetCapIsDropped) {
  auto resolver = Resolver();
  const auto a = ChunkedMessage::FromByteArray(TenBytes, 4);
  const auto b = ChunkedMessage::FromByteArray(TenBytes, 4);
  const auto c = ChunkedMessage::FromByteArray(TenBytes, 4);
  EXPECT_EQ(resolver.checkChunkedMessages(a[0]), nullptr);
  EXPECT_EQ(resolver.checkChunkedMessages(b[0]), nullptr);
  // The first two identifiers hold both places. The cap concerns new sets only, which is why a's
  // later chunks are still accepted.
  EXPECT_EQ(resolver.checkChunkedMessages(c[0]), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Dropped chunk 0 of 3 for " + *c[0].guid + ": already 2 incomplete sets open");
  // The open sets go on filling; once one completes there is room again.
  EXPECT_EQ(resolver.checkChunkedMessages(a[1]), nullptr);
  ASSERT_NE(resolver.checkChunkedMessages(a[2]), nullptr);
  // The chunk dropped earlier was not kept, so all three are sent again. This set opens in the
  // place a left and completes within the loop, leaving only b open and no further log line.
  for (const auto& chunk : c) resolver.checkChunkedMessages(chunk);
  EXPECT_EQ(resolver.OpenSetCount(), 1u);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(ChunkResolver, SetsThatDoNotCompleteInTimeAreDiscarded) {
  auto resolver = Resolver();
  const auto a = ChunkedMessage::FromByteArray(TenBytes, 4);
  const auto b = ChunkedMessage::FromByteArray(TenBytes, 4);
  EXPECT_EQ(resolver.checkChunkedMessages(a[0]), nullptr);
  clock.Advance(10);  // not yet: only longer than the limit expires
  // This chunk does not renew the set's age: the discard below reports 10.5 seconds, counted from
  // a[0], and not the 0.5 since this arrival.
  EXPECT_EQ(resolver.checkChunkedMessages(a[1]), nullptr);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(resolver.checkChunkedMessages(b[0]), nullptr);
  clock.Advance(0.5);
  // Expiry is noticed when a chunk arrives, here one of another set. At 10.5 seconds a is over the
  // limit of 10, while b is 0.5 seconds old and stays.
  EXPECT_EQ(resolver.checkChunkedMessages(b[1]), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  // A match at position 0 makes this a prefix test, so further digits or words after "10.5" do not
  // matter.
  EXPECT_EQ(log.lines[0].rfind("Discarded incomplete chunk set " + *a[0].guid + " with 2 of 3 chunks after 10.5", 0), 0u) << log.lines[0];
  EXPECT_EQ(resolver.OpenSetCount(), 1u);
  // The last chunk of the discarded set now opens a new set of its own.
  EXPECT_EQ(resolver.checkChunkedMessages(a[2]), nullptr);
  // b needed just this chunk, so the discard of a left its chunks untouched.
  EXPECT_NE(resolver.checkChunkedMessages(b[2]), nullptr);
}

TEST_F(ChunkResolver, TimesSetsOnTheEngineClockWhenGivenNone) {
  // The engine's clock is global state, so it must be set before the resolver needs it and cleared
  // before the fixture's clock is destroyed.
  varnok::engine::SetCurrentClock(&clock);
  ChunkedMessageResolver resolver(serializer, std::nullopt, limits);
  const auto a = ChunkedMessage::FromByteArray(TenBytes, 4);
  resolver.checkChunkedMessages(a[0]);
  clock.Advance(11);
  resolver.checkChunkedMessages(a[1]);
  // Cleared before the assertion, because a failing ASSERT leaves the test at once and would keep
  // the engine pointing at a destroyed clock.
  varnok::engine::SetCurrentClock(nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Discarded incomplete chunk set"), std::string::npos);
}

TEST_F(ChunkResolver, DecodesWithItsContext) {
  serializer.RegisterMessage<AuthLoginMessage>();
  serializer.RegisterMessage<AdminLoginMessage>();
  limits.maxSetBytes = 1024;
  // The bytes come from an AuthLoginMessage; the "admin" context given here is what has them
  // decoded as an AdminLoginMessage.
  ChunkedMessageResolver resolver(serializer, "admin", limits, &clock);
  const auto chunks = ChunkedMessage::FromByteArray(LoginBytes(serializer, "root"), 32);
  std::unique_ptr<BaseMessage> whole;
  // Every call overwrites whole, so it ends as the result of the last chunk, the one that
  // completes the set.
  for (const auto& chunk : chunks) whole = resolver.checkChunkedMessages(chunk);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(typeid(*whole), typeid(AdminLoginMessage));
  EXPECT_EQ(dynamic_cast<const AdminLoginMessage&>(*whole).userId, "root");
}

TEST_F(ChunkResolver, ACompleteSetThatFailsToDecodeIsGoneAndTheErrorPassesOn) {
  auto resolver = Resolver();
  const auto chunks = ChunkedMessage::FromByteArray(Bytes("FF FF FF"), 2);
  EXPECT_EQ(resolver.checkChunkedMessages(chunks[0]), nullptr);
  // The three bytes are put together from chunks of 2 and 1 and then fail to decode. The
  // serializer's own exception arrives unwrapped, and the set has to be removed although the call
  // throws, or it would hold a place among the open sets.
  EXPECT_THROW(resolver.checkChunkedMessages(chunks[1]),
               varnok::serialization::SerializationException);
  EXPECT_EQ(resolver.OpenSetCount(), 0u);
}

}  // namespace
}  // namespace VarnokGames::BinaryMessaging::testing
