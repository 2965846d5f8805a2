// Feeds arbitrary bytes to every reading path of the serializer: a record with fields of every
// kind (recursive, polymorphic, nullable), a record without fields (so every field is skipped),
// the reader by run-time type and the diagnostic dump. A record that was read must write bytes
// that read back and write again to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "engine/core/engine_log.h"
#include "serialization/serializer.h"

namespace {

using namespace varnok;
using namespace varnok::serialization;

enum class FuzzKind : int16_t { A = 1, B = -3 };

struct FuzzLeaf : Record {
  int64_t i = 0;
  std::optional<std::string> s;
  VK_RECORD(FuzzLeaf, i, s)
};

struct FuzzDerived : FuzzLeaf {
  double d = 0;
  VK_RECORD_DERIVED(FuzzDerived, FuzzLeaf, d)
};

struct FuzzRecord : Record {
  bool b = false;
  uint8_t u8 = 0;
  int8_t i8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0;
  int32_t i32 = 0;
  uint64_t u64 = 0;
  int64_t i64 = 0;
  float f = 0;
  double d = 0;
  DateTime t;
  TimeSpan p;
  std::string s;
  std::optional<std::string> n;
  FuzzKind e = FuzzKind::A;
  Array<uint8_t> a;
  std::optional<std::vector<float>> l;
  OrderedMap<std::string, FuzzLeaf> m;
  OrderedMap<FuzzKind, std::vector<int32_t>> k;
  OrderedSet<int64_t> h;
  FuzzLeaf r;
  std::unique_ptr<FuzzRecord> c;
  std::vector<std::shared_ptr<FuzzLeaf>> v;
  std::optional<FuzzDerived> o;
  std::vector<FuzzRecord> x;
  VK_RECORD(FuzzRecord, b, u8, i8, u16, i16, u32, i32, u64, i64, f, d, t, p, s, n, e, a, l, m, k, h,
            r, c, v, o, x)
};

struct FuzzNothing : Record {
  VK_RECORD(FuzzNothing)
};

void checkRoundTrip(const FuzzRecord& read) {
  const auto written = Serializer::Serialize(read);
  const auto again = Serializer::Serialize(Serializer::Deserialize<FuzzRecord>(written));
  if (again != written) std::abort();
  VKSerializedData tree;
  Serializer::Debug(written, tree);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::EngineLog::SetConsoleOutput(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::optional<FuzzRecord> read;
  try {
    read.emplace(Serializer::Deserialize<FuzzRecord>(bytes));
  } catch (const SerializationException&) {
  }
  // Outside the try: once read, writing and reading again must not fail.
  if (read) checkRoundTrip(*read);

  try {
    Serializer::Deserialize<FuzzNothing>(bytes);
  } catch (const SerializationException&) {
  }
  try {
    Serializer::Deserialize<FuzzLeaf>(FuzzDerived::StaticRecordType(), bytes);
  } catch (const SerializationException&) {
  }
  try {
    VKSerializedData tree;
    Serializer::Debug(bytes, tree);
  } catch (const SerializationException&) {
  }
  return 0;
}
