// The whole save written and read by this serializer and by msgpack-cxx, side by side on the same
// tree. msgpack packs plain structs as maps keyed by field name (as our records carry field
// names), and reads back in two ways: its own unpack + convert, and a reader that walks each map
// and finds every key in the struct's field list by scanning it, as our record reader does. Every
// side must read back its own bytes and write them again unchanged, or its benchmark fails.
#include <benchmark/benchmark.h>

#include <msgpack.hpp>

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "save_tree.h"

namespace plain {

// A dictionary in insertion order, packed as a msgpack map.
template <class K, class V>
struct Dict {
  // Keys are not checked for duplicates, and both readers fill this in the order of the wire, so
  // packing what was read gives the pairs in the same order again.
  std::vector<std::pair<K, V>> entries;
};

struct Version {
  uint64_t version = 0;
  // An empty optional is packed as nil under its key, not left out, so the map has two keys either
  // way.
  std::optional<std::string> token;
  // The member names given here become the keys, in this order. The SCAN_FIELD table of the same
  // struct has to list the same names, or the key-scanning reader passes over the value.
  MSGPACK_DEFINE_MAP(version, token)
};

struct BoostEntry {
  varnok::bench::BoostType type{};
  // Start and end hold the raw ticks of the tree's DateTime, which toPlain copies, so msgpack
  // packs ordinary integers.
  int64_t start = 0;
  int64_t end = 0;
  MSGPACK_DEFINE_MAP(type, start, end)
};

struct Boosts {
  Dict<varnok::bench::BoostType, BoostEntry> lookup;
  MSGPACK_DEFINE_MAP(lookup)
};

struct Perk {
  varnok::bench::PerkType type{};
  float value = 0;
  MSGPACK_DEFINE_MAP(type, value)
};

struct CrewMember {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> characterId;
  int32_t tier = 0;
  double purchaseCost = 0;
  std::vector<Perk> perks;
  MSGPACK_DEFINE_MAP(id, name, characterId, tier, purchaseCost, perks)
};

struct FloorSuspendState {
  int32_t floorId = 0;
  std::vector<float> progress;
  MSGPACK_DEFINE_MAP(floorId, progress)
};

struct SuspendState {
  bool pendingIdleReward = false;
  int64_t leaveTime = 0;
  Dict<int32_t, FloorSuspendState> floorLookup;
  MSGPACK_DEFINE_MAP(pendingIdleReward, leaveTime, floorLookup)
};

struct Floor {
  int32_t floorId = 0;
  int32_t level = 0;
  bool isClaimed = false;
  int32_t researchLevel = 0;
  std::vector<int32_t> boughtShips;
  // Ship to slot to crew member id. An empty optional keeps its slot in the map with a nil value.
  Dict<int32_t, Dict<int32_t, std::optional<std::string>>> assignedCrewLookup;
  MSGPACK_DEFINE_MAP(floorId, level, isClaimed, researchLevel, boughtShips, assignedCrewLookup)
};

struct Tower {
  std::optional<std::string> towerId;
  Boosts boosts;
  SuspendState suspendState;
  Dict<std::string, CrewMember> crew;
  Dict<int32_t, Floor> floorLookup;
  MSGPACK_DEFINE_MAP(towerId, boosts, suspendState, crew, floorLookup)
};

// The derived record's own fields first, then its base's, as on our wire.
struct Towers {
  Boosts globalBoosts;
  Dict<std::string, Tower> towerLookup;
  Version v;
  MSGPACK_DEFINE_MAP(globalBoosts, towerLookup, v)
};

}  // namespace plain

// Both enums are packed as their integer values. The macro opens the msgpack namespace itself, so
// it has to stand at global scope.
MSGPACK_ADD_ENUM(varnok::bench::BoostType);
MSGPACK_ADD_ENUM(varnok::bench::PerkType);

namespace msgpack {
MSGPACK_API_VERSION_NAMESPACE(MSGPACK_DEFAULT_API_NS) {
namespace adaptor {

// The map header states the number of pairs, and exactly that many keys and values must follow in
// turn: two entries give a header of 2, then key, value, key, value.
template <class K, class V>
struct pack<plain::Dict<K, V>> {
  template <class Stream>
  packer<Stream>& operator()(packer<Stream>& out, const plain::Dict<K, V>& dict) const {
    out.pack_map(static_cast<uint32_t>(dict.entries.size()));
    for (const auto& [key, value] : dict.entries) {
      out.pack(key);
      out.pack(value);
    }
    return out;
  }
};

// Replaces whatever the dictionary held. Anything but a map throws type_error, and as<K>() and
// as<V>() throw in the same way when a key or value has the wrong type.
template <class K, class V>
struct convert<plain::Dict<K, V>> {
  const msgpack::object& operator()(const msgpack::object& o, plain::Dict<K, V>& dict) const {
    if (o.type != msgpack::type::MAP) throw msgpack::type_error();
    dict.entries.clear();
    dict.entries.reserve(o.via.map.size);
    for (const msgpack::object_kv& kv : std::span(o.via.map.ptr, o.via.map.size)) {
      dict.entries.emplace_back(kv.key.as<K>(), kv.val.as<V>());
    }
    return o;
  }
};

}  // namespace adaptor
}  // MSGPACK_API_VERSION_NAMESPACE
}  // namespace msgpack

namespace {

using namespace varnok;
using namespace varnok::bench;

// ---- The key-scanning reader: each map's keys found by a linear scan of the field list. ----

template <class S>
struct ScanField {
  // Views the literal that SCAN_FIELD makes from the member's name, so it stays valid for the
  // whole run.
  std::string_view name;
  // The members of a struct differ in type, so the table holds plain functions of one signature;
  // scanMember, instantiated per member, brings the type back.
  void (*read)(const msgpack::object& value, S& into);
};

template <class>
struct MemberOf;
// Takes a pointer to member apart to find its struct: for &plain::Perk::value, F is float and
// Class is plain::Perk.
template <class C, class F>
struct MemberOf<F C::*> {
  using Class = C;
};

// Only declared here, because the tables below take its address while its body needs the scan
// overloads, which in turn need the tables.
template <auto Member>
void scanMember(const msgpack::object& value, typename MemberOf<decltype(Member)>::Class& into);

// Key text and member pointer come from the same token, so a table entry cannot pair one member's
// name with another member.
#define SCAN_FIELD(S, field) ScanField<S>{#field, &scanMember<&S::field>}

// The argument only selects the overload; its value is not read. The result is a reference to the
// whole array, so its length stays in the type and a range-for can walk it.
const auto& fieldsOf(const plain::Version&) {
  static constexpr ScanField<plain::Version> fields[] = {SCAN_FIELD(plain::Version, version),
                                                         SCAN_FIELD(plain::Version, token)};
  return fields;
}
const auto& fieldsOf(const plain::BoostEntry&) {
  static constexpr ScanField<plain::BoostEntry> fields[] = {SCAN_FIELD(plain::BoostEntry, type),
                                                            SCAN_FIELD(plain::BoostEntry, start),
                                                            SCAN_FIELD(plain::BoostEntry, end)};
  return fields;
}
const auto& fieldsOf(const plain::Boosts&) {
  static constexpr ScanField<plain::Boosts> fields[] = {SCAN_FIELD(plain::Boosts, lookup)};
  return fields;
}
const auto& fieldsOf(const plain::Perk&) {
  static constexpr ScanField<plain::Perk> fields[] = {SCAN_FIELD(plain::Perk, type),
                                                      SCAN_FIELD(plain::Perk, value)};
  return fields;
}
// Keys arrive in the order of this table, so the nth key is found at the nth comparison: the six
// keys of one crew member cost 1+2+3+4+5+6 = 21 comparisons.
const auto& fieldsOf(const plain::CrewMember&) {
  static constexpr ScanField<plain::CrewMember> fields[] = {
      SCAN_FIELD(plain::CrewMember, id),   SCAN_FIELD(plain::CrewMember, name),
      SCAN_FIELD(plain::CrewMember, characterId), SCAN_FIELD(plain::CrewMember, tier),
      SCAN_FIELD(plain::CrewMember, purchaseCost), SCAN_FIELD(plain::CrewMember, perks)};
  return fields;
}
const auto& fieldsOf(const plain::FloorSuspendState&) {
  static constexpr ScanField<plain::FloorSuspendState> fields[] = {
      SCAN_FIELD(plain::FloorSuspendState, floorId), SCAN_FIELD(plain::FloorSuspendState, progress)};
  return fields;
}
const auto& fieldsOf(const plain::SuspendState&) {
  static constexpr ScanField<plain::SuspendState> fields[] = {
      SCAN_FIELD(plain::SuspendState, pendingIdleReward),
      SCAN_FIELD(plain::SuspendState, leaveTime), SCAN_FIELD(plain::SuspendState, floorLookup)};
  return fields;
}
const auto& fieldsOf(const plain::Floor&) {
  static constexpr ScanField<plain::Floor> fields[] = {
      SCAN_FIELD(plain::Floor, floorId),       SCAN_FIELD(plain::Floor, level),
      SCAN_FIELD(plain::Floor, isClaimed),     SCAN_FIELD(plain::Floor, researchLevel),
      SCAN_FIELD(plain::Floor, boughtShips),   SCAN_FIELD(plain::Floor, assignedCrewLookup)};
  return fields;
}
const auto& fieldsOf(const plain::Tower&) {
  static constexpr ScanField<plain::Tower> fields[] = {
      SCAN_FIELD(plain::Tower, towerId), SCAN_FIELD(plain::Tower, boosts),
      SCAN_FIELD(plain::Tower, suspendState), SCAN_FIELD(plain::Tower, crew),
      SCAN_FIELD(plain::Tower, floorLookup)};
  return fields;
}
const auto& fieldsOf(const plain::Towers&) {
  static constexpr ScanField<plain::Towers> fields[] = {SCAN_FIELD(plain::Towers, globalBoosts),
                                                        SCAN_FIELD(plain::Towers, towerLookup),
                                                        SCAN_FIELD(plain::Towers, v)};
  return fields;
}

// True for a struct that has a fieldsOf overload declared above this point. A struct without one
// still compiles, but falls to the general scan and is read by msgpack's own convert, not by key
// scanning.
template <class T>
concept Scanned = requires(const T& t) { fieldsOf(t); };

// Declared together, so that each finds the others whatever the nesting.
template <class T>
void scan(const msgpack::object& o, T& into);
template <class T>
void scan(const msgpack::object& o, std::optional<T>& into);
template <class T>
void scan(const msgpack::object& o, std::vector<T>& into);
template <class K, class V>
void scan(const msgpack::object& o, plain::Dict<K, V>& into);
// The constraint makes this overload win over the unconstrained one for structs with a table;
// optionals, vectors and dictionaries win by being more specialized.
template <Scanned S>
void scan(const msgpack::object& o, S& into);

// The leaves end here: numbers, booleans, strings and enums, as values and as dictionary keys. A
// mismatched type throws from convert.
template <class T>
void scan(const msgpack::object& o, T& into) {
  o.convert(into);
}

template <class T>
void scan(const msgpack::object& o, std::optional<T>& into) {
  if (o.type == msgpack::type::NIL) {
    into.reset();
  } else {
    // A default value is created in place first, and the overload for its type then fills it.
    scan(o, into.emplace());
  }
}

template <class T>
void scan(const msgpack::object& o, std::vector<T>& into) {
  if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
  // Elements are created first and then read in place, so nested structs are not moved after
  // reading.
  into.resize(o.via.array.size);
  for (uint32_t i = 0; i < o.via.array.size; ++i) scan(o.via.array.ptr[i], into[i]);
}

template <class K, class V>
void scan(const msgpack::object& o, plain::Dict<K, V>& into) {
  if (o.type != msgpack::type::MAP) throw msgpack::type_error();
  into.entries.resize(o.via.map.size);
  for (uint32_t i = 0; i < o.via.map.size; ++i) {
    scan(o.via.map.ptr[i].key, into.entries[i].first);
    scan(o.via.map.ptr[i].val, into.entries[i].second);
  }
}

// A key without a table entry is skipped, and a member whose key is absent keeps the value it had,
// so callers should pass a freshly constructed struct. If a key is repeated, the last value wins.
template <Scanned S>
void scan(const msgpack::object& o, S& into) {
  if (o.type != msgpack::type::MAP) throw msgpack::type_error();
  for (const msgpack::object_kv& kv : std::span(o.via.map.ptr, o.via.map.size)) {
    if (kv.key.type != msgpack::type::STR) throw msgpack::type_error();
    // A view into the unpacked object's memory, so comparing keys copies nothing.
    const std::string_view key(kv.key.via.str.ptr, kv.key.via.str.size);
    for (const ScanField<S>& field : fieldsOf(into)) {
      if (field.name == key) {
        field.read(kv.val, into);
        break;
      }
    }
  }
}

// Closes the recursion: scanning a Tower finds "crew", calls scanMember<&plain::Tower::crew>, and
// that enters the dictionary overload, which scans each CrewMember by its own table.
template <auto Member>
void scanMember(const msgpack::object& value, typename MemberOf<decltype(Member)>::Class& into) {
  scan(value, into.*Member);
}

// ---- The same tree as plain structs. ----

plain::Boosts toPlain(const Boosts& boosts) {
  plain::Boosts out;
  for (const auto& [type, entry] : boosts.lookup) {
    // The entry's own type is copied as well as the dictionary key, since both go into the bytes.
    out.lookup.entries.emplace_back(type, plain::BoostEntry{entry.type, entry.start.ticks,
                                                            entry.end.ticks});
  }
  return out;
}

// Copies the tree member by member, each dictionary in the order its source iterates. The
// benchmarks call it before their loops, so the conversion is not timed.
plain::Towers toPlain(const Towers& towers) {
  plain::Towers out;
  out.v = {towers.v.version, towers.v.token};
  out.globalBoosts = toPlain(towers.globalBoosts);
  for (const auto& [id, tower] : towers.towerLookup) {
    plain::Tower t;
    t.towerId = tower.towerId;
    t.boosts = toPlain(tower.boosts);
    t.suspendState.pendingIdleReward = tower.suspendState.pendingIdleReward;
    t.suspendState.leaveTime = tower.suspendState.leaveTime.ticks;
    for (const auto& [floorId, suspended] : tower.suspendState.floorLookup) {
      t.suspendState.floorLookup.entries.emplace_back(
          floorId, plain::FloorSuspendState{suspended.floorId, suspended.progress});
    }
    for (const auto& [crewId, member] : tower.crew) {
      // The initializer is positional, so it must follow the declaration order. Swapping two
      // strings would compile, and the round-trip check would not notice, because it starts from
      // the plain bytes. The perks start empty because their type differs from the tree's and
      // needs converting one by one.
      plain::CrewMember m{member.id,   member.name,         member.characterId,
                          member.tier, member.purchaseCost, {}};
      for (const Perk& perk : member.perks) m.perks.push_back({perk.type, perk.value});
      t.crew.entries.emplace_back(crewId, std::move(m));
    }
    for (const auto& [floorId, floor] : tower.floorLookup) {
      // Positional again, with several int32_t members side by side; the crew assignments are
      // filled below, one dictionary per ship.
      plain::Floor f{floor.floorId,       floor.level,       floor.isClaimed,
                     floor.researchLevel, floor.boughtShips, {}};
      for (const auto& [ship, slots] : floor.assignedCrewLookup) {
        plain::Dict<int32_t, std::optional<std::string>> s;
        for (const auto& [slot, crewId] : slots) s.entries.emplace_back(slot, crewId);
        f.assignedCrewLookup.entries.emplace_back(ship, std::move(s));
      }
      t.floorLookup.entries.emplace_back(floorId, std::move(f));
    }
    out.towerLookup.entries.emplace_back(id, std::move(t));
  }
  return out;
}

// Copies the buffer into a vector for the checks and the read benchmarks; the timed write packs
// into an sbuffer directly and does not pay for this copy.
std::vector<uint8_t> packBytes(const plain::Towers& towers) {
  msgpack::sbuffer buffer;
  msgpack::pack(buffer, towers);
  const auto* data = reinterpret_cast<const uint8_t*>(buffer.data());
  return {data, data + buffer.size()};
}

plain::Towers convertRead(std::span<const uint8_t> bytes) {
  // The handle owns the memory of the unpacked tree, so the conversion has to finish while it
  // lives; the returned structs own their data.
  const msgpack::object_handle handle =
      msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return handle.get().as<plain::Towers>();
}

// Unpacks just as convertRead does, so the two read benchmarks differ only in how the object tree
// becomes structs.
plain::Towers scanRead(std::span<const uint8_t> bytes) {
  const msgpack::object_handle handle =
      msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  plain::Towers towers;
  scan(handle.get(), towers);
  return towers;
}

// Whether each side reads back its own bytes and writes them again unchanged.
bool ourBytesRoundTrip(const std::vector<uint8_t>& bytes) {
  // Comparing bytes covers the order of entries too, and needs no equality operator on the tree.
  return Serializer::Serialize(Serializer::Deserialize<Towers>(bytes)) == bytes;
}

template <class Read>
bool msgpackBytesRoundTrip(const std::vector<uint8_t>& bytes, Read read) {
  return packBytes(read(bytes)) == bytes;
}

void BM_SaveWrite_Varnok(benchmark::State& state) {
  const Towers towers = MakeTowers();
  const auto reference = Serializer::Serialize(towers);
  // After SkipWithError the timed loop runs no iterations, but the lines below it still execute.
  if (!ourBytesRoundTrip(reference)) state.SkipWithError("our bytes do not round-trip");
  for (auto _ : state) {
    auto written = Serializer::Serialize(towers);
    benchmark::DoNotOptimize(written.data());
  }
  // The rate counts this format's own size. Where save_bytes differs between the two sides,
  // compare time per iteration, not bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reference.size()));
  state.counters["save_bytes"] = static_cast<double>(reference.size());
}
BENCHMARK(BM_SaveWrite_Varnok);

void BM_SaveWrite_Msgpack(benchmark::State& state) {
  const plain::Towers towers = toPlain(MakeTowers());
  const auto reference = packBytes(towers);
  if (!msgpackBytesRoundTrip(reference, convertRead)) {
    state.SkipWithError("msgpack bytes do not round-trip");
  }
  for (auto _ : state) {
    // A new buffer for each iteration, so its allocation and growth are part of the measured time.
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, towers);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reference.size()));
  state.counters["save_bytes"] = static_cast<double>(reference.size());
}
BENCHMARK(BM_SaveWrite_Msgpack);

void BM_SaveRead_Varnok(benchmark::State& state) {
  const auto bytes = Serializer::Serialize(MakeTowers());
  if (!ourBytesRoundTrip(bytes)) state.SkipWithError("our bytes do not round-trip");
  for (auto _ : state) {
    // The tree is destroyed at the end of each iteration, so freeing it is timed along with
    // reading it, as in the msgpack read benchmarks.
    Towers read = Serializer::Deserialize<Towers>(bytes);
    benchmark::DoNotOptimize(read.towerLookup.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveRead_Varnok);

void BM_SaveRead_MsgpackConvert(benchmark::State& state) {
  const auto bytes = packBytes(toPlain(MakeTowers()));
  if (!msgpackBytesRoundTrip(bytes, convertRead)) {
    state.SkipWithError("msgpack bytes do not round-trip");
  }
  for (auto _ : state) {
    plain::Towers read = convertRead(bytes);
    benchmark::DoNotOptimize(read.towerLookup.entries.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveRead_MsgpackConvert);

void BM_SaveRead_MsgpackKeyScan(benchmark::State& state) {
  const auto bytes = packBytes(toPlain(MakeTowers()));
  // Checks with the reader that is being measured: a member missing from its table would come back
  // as its default, and the repacked bytes would differ wherever the save holds another value.
  if (!msgpackBytesRoundTrip(bytes, scanRead)) {
    state.SkipWithError("msgpack bytes do not round-trip through the key-scanning reader");
  }
  for (auto _ : state) {
    plain::Towers read = scanRead(bytes);
    benchmark::DoNotOptimize(read.towerLookup.entries.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveRead_MsgpackKeyScan);

}  // namespace
