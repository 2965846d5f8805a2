// Writing and reading a realistic save (a Towers-like partition of 10 towers with 40 floors each)
// and a batch of small transaction-like records, side by side with memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "save_tree.h"

namespace {

using namespace varnok;
using namespace varnok::bench;

// Both maps are keyed by text, and makeTransactions uses a partition's name, "Towers", as the key
// in each: pre holds a Version for it, post an optional string.
struct Condition : Record {
  OrderedMap<std::string, Version> pre;
  OrderedMap<std::string, std::optional<std::string>> post;
  VK_RECORD(Condition, pre, post)
};

struct Transaction : Record {
  std::optional<std::string> transactionName;
  DateTime ts;
  Condition condition;
  VK_RECORD(Transaction, transactionName, ts, condition)
};

struct UpgradeFloorTransaction : Transaction {
  std::optional<std::string> towerId;
  int32_t floorId = 0;
  int32_t level = 0;
  double price = 0;
  double balance = 0;
  VK_RECORD_DERIVED(UpgradeFloorTransaction, Transaction, towerId, floorId, level, price, balance)
};

// The records differ only in values computed from the index, so each call returns an equal batch
// and the write, read and memcpy runs handle the same 100 records.
std::vector<UpgradeFloorTransaction> makeTransactions() {
  std::vector<UpgradeFloorTransaction> transactions(100);
  for (size_t i = 0; i < transactions.size(); ++i) {
    UpgradeFloorTransaction& t = transactions[i];
    t.transactionName = "UpgradeFloor";
    t.ts = DateTime{638'400'000'000'000'000 + static_cast<int64_t>(i)};
    // Indexing creates the "Towers" entry with an unset token, and only the version is then filled
    // in, from 18442 for the first record to 18541 for the last.
    t.condition.pre["Towers"].version = 18'442 + i;
    t.condition.post["Towers"] = "0f5c2d3e-9b8a-4c1d-8e7f-6a5b4c3d2e1f";
    t.towerId = "Tower_03";
    // Keeps floor ids within the 1 to 40 that MakeTowers uses: i = 39 gives 40, i = 40 starts
    // again at 1.
    t.floorId = static_cast<int32_t>(i % 40) + 1;
    t.level = 100 + static_cast<int32_t>(i);
    t.price = 1.25e9 * static_cast<double>(i + 1);
    t.balance = 8.5e12;
  }
  return transactions;
}

// The tree is built before the loop, so only serializing it, and freeing the result at the end of
// each pass, is timed.
void BM_WriteTowers(benchmark::State& state) {
  const Towers towers = MakeTowers();
  size_t bytes = 0;
  for (auto _ : state) {
    auto written = Serializer::Serialize(towers);
    // The tree is const and gives the same size on each pass, so the last size can stand for all
    // of them when multiplied by the iteration count below.
    bytes = written.size();
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["save_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteTowers);

void BM_ReadTowers(benchmark::State& state) {
  const auto bytes = Serializer::Serialize(MakeTowers());
  for (auto _ : state) {
    // The tree is declared inside the loop, so the time covers destroying it as well as building
    // it from the bytes.
    Towers read = Serializer::Deserialize<Towers>(bytes);
    benchmark::DoNotOptimize(read.towerLookup.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadTowers);

void BM_MemcpyTowers(benchmark::State& state) {
  const auto bytes = Serializer::Serialize(MakeTowers());
  // Allocated once, ahead of the timing, so the baseline measures the copy alone, whereas the
  // write benchmark also pays for a new buffer on each pass.
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyTowers);

void BM_WriteTransactionBatch(benchmark::State& state) {
  const auto transactions = makeTransactions();
  size_t bytes = 0;
  for (auto _ : state) {
    // Starts again on each pass so that bytes ends as the size of one batch. Without the reset it
    // would already hold the sum over all passes, and multiplying by the iterations would count
    // them twice.
    bytes = 0;
    for (const auto& t : transactions) {
      auto written = Serializer::Serialize(t);
      bytes += written.size();
      benchmark::DoNotOptimize(written.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // The size of all 100 records together, not of one.
  state.counters["batch_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteTransactionBatch);

// One iteration reads the whole batch, so the reported time is for 100 records. Encoding them
// happens before the loop and isn't timed.
void BM_ReadTransactionBatch(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> encoded;
  size_t bytes = 0;
  for (const auto& t : makeTransactions()) {
    encoded.push_back(Serializer::Serialize(t));
    bytes += encoded.back().size();
  }
  for (auto _ : state) {
    for (const auto& e : encoded) {
      auto read = Serializer::Deserialize<UpgradeFloorTransaction>(e);
      benchmark::DoNotOptimize(read.level);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadTransactionBatch);

void BM_MemcpyTransactionBatch(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> encoded;
  size_t bytes = 0;
  for (const auto& t : makeTransactions()) {
    encoded.push_back(Serializer::Serialize(t));
    bytes += encoded.back().size();
  }
  // Each record is copied to the start of this one buffer, over the previous record, so it needs
  // room for the largest single record and not for the batch. A change that makes a record encode
  // to more than 4096 bytes needs a larger buffer here.
  std::vector<uint8_t> copy(4096);
  for (auto _ : state) {
    for (const auto& e : encoded) {
      std::memcpy(copy.data(), e.data(), e.size());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyTransactionBatch);

}  // namespace
