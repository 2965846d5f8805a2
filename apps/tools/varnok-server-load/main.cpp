// varnok-server-load: a bounded load test of the reference server on loopback. It starts the
// server in-process on a scratch store, lets simulated devices register, log in and upload
// batches of transactions on a fixed period, restarts the server half-way, and at the end checks
// every device's stored state against the device's own: nothing lost, nothing applied twice. It
// reports requests per second and the p50/p99 latency per message type, and stops by itself.
//
//   varnok-server-load [--devices N] [--seconds S] [--period S] [--batch N] [--threads N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backend/auth_messages.h"
#include "backend/error_message.h"
#include "backend/game_db_messages.h"
#include "backend/message_catalog.h"
#include "engine/core/clock.h"
#include "messaging/binary_message_serializer.h"
#include "savegame/bookkeeping_transactions.h"
#include "serialization/serializer.h"
#include "server/reference_server.h"
#include "support/raw_websocket_client.h"
#include "support/scratch_directory.h"
#include "support/simulated_device.h"
#include "util/base64.h"

namespace {

namespace Messages = VarnokGames::Orbisk::Messages;
namespace Tx = Tamsel::SaveGame::Transactions;
using VarnokGames::BinaryMessaging::BaseMessage;
using Clock = std::chrono::steady_clock;
using varnok::testing::RawWebSocketClient;
using varnok::testing::SimulatedDevice;

// The defaults are repeated in Usage, and the allowed ranges stand in both Usage and parse; change
// them together.
struct Settings {
  int devices = 1000;
  double seconds = 60;
  double period = 5;
  int batch = 10;
  int threads = 16;
  bool help = false;
};

const char* const Usage =
    "usage: varnok-server-load [--devices N] [--seconds S] [--period S] [--batch N] [--threads N]\n"
    "  --devices N   simulated devices, 1 to 5000 (default 1000)\n"
    "  --seconds S   length of the run, 5 to 600 (default 60); the server restarts half-way\n"
    "  --period S    seconds between a device's uploads, 0 to 600 (default 5)\n"
    "  --batch N     transactions an upload carries, 1 to 10 (default 10)\n"
    "  --threads N   threads driving the devices, 1 to 64 (default 16)\n"
    "  --help, -h    this text\n";

// The value of `option` from `text`, within [low, high]; a whole number where `whole`. The run is
// bounded whatever is asked: it must stop by itself.
double number(const std::string& option, const std::string& text, double low, double high,
              bool whole) {
  // How many characters std::stod consumed. It accepts a numeric prefix, so "5x" gives 5 with used
  // = 1 of 2 characters and is refused below; 0 marks text that is no number or is out of range
  // for a double.
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // std::stod also reads "nan" and "inf". A NaN would pass both range comparisons, since they are
  // false for it, hence the isfinite test.
  if (used == 0 || used != text.size() || !std::isfinite(value) || value < low || value > high ||
      (whole && value != std::floor(value))) {
    std::ostringstream reason;
    reason << option << " needs " << (whole ? "a whole number" : "a number") << " from " << low
           << " to " << high << ", got \"" << text << "\"";
    throw std::invalid_argument(reason.str());
  }
  return value;
}

// Throws std::invalid_argument for a bad command line. When an option is repeated the last value
// counts, and arguments after --help are still checked.
Settings parse(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      settings.help = true;
      continue;
    }
    if (arg != "--devices" && arg != "--seconds" && arg != "--period" && arg != "--batch" &&
        arg != "--threads") {
      throw std::invalid_argument("unknown option " + arg);
    }
    if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
    // Steps over the value so that the loop does not take it for an option.
    const std::string text = argv[++i];
    if (arg == "--devices")
      settings.devices = static_cast<int>(number(arg, text, 1, 5000, true));
    else if (arg == "--seconds")
      settings.seconds = number(arg, text, 5, 600, false);
    else if (arg == "--period")
      settings.period = number(arg, text, 0, 600, false);
    else if (arg == "--batch")
      settings.batch = static_cast<int>(number(arg, text, 1, 10, true));
    else
      settings.threads = static_cast<int>(number(arg, text, 1, 64, true));
  }
  return settings;
}

// Latencies in microseconds per message type.
struct Samples {
  // Guards byType while the threads merge their latencies. The counters below are atomic because
  // the threads raise them during the run without this lock.
  std::mutex mutex;
  std::map<std::string, std::vector<double>> byType;
  std::atomic<int64_t> reconnects{0};
  std::atomic<int64_t> resent{0};
  std::atomic<int64_t> wrongAnswers{0};

  void Add(const std::string& type, std::vector<double> values) {
    std::lock_guard lock(mutex);
    auto& all = byType[type];
    all.insert(all.end(), values.begin(), values.end());
  }
};

// One simulated device: its save game, its account and its connection.
struct Device {
  SimulatedDevice saveGame;
  std::string vkid;
  // Empty until the server has answered the registration; registerAndLogIn and the final check in
  // main both use that as the mark of an unregistered device.
  std::string userId;
  std::string password;
  // Kept over a reconnect: upload sends it again on the new connection without a new login.
  std::string token;
  // Null before the first connection and while reconnecting; request answers null for it.
  std::unique_ptr<RawWebSocketClient> socket;
  std::vector<std::vector<uint8_t>> pending;  // the batch not yet confirmed
  // Grows only when a reply confirms a batch, so the unconfirmed transactions are the ones in
  // pending.
  int64_t transactions = 0;                   // made by the device
  Clock::time_point nextUpload;
  bool firstStartDone = false;
};

// Drives a fixed group of devices from one thread. The serializer, the message ids and the latency
// lists belong to the runner and need no lock; what it shares with other runners is the port, the
// settings and Samples. A device has at most one request in flight, so replies need no matching.
class DeviceRunner {
 public:
  DeviceRunner(uint16_t& port, Samples& samples, const Settings& settings, Clock::time_point end)
      : port(port), samples(samples), settings(settings), end(end) {
    // The serializer has to know the message catalog before request uses it.
    serializer.RegisterMessages(Messages::CatalogModule());
  }

  void Run(std::vector<Device*> devices) {
    // A new device has no socket, so its first registerAndLogIn fails at once and reconnect opens
    // the connection; samples.reconnects therefore includes this first one. The devices of a
    // runner log in one after the other, before any of them uploads.
    for (Device* device : devices) {
      while (Clock::now() < end && !registerAndLogIn(*device)) reconnect(*device);
    }
    // Serves the device that has been due longest. With devices due at 2 s and 3 s and the clock
    // at 4 s, the first goes now, without a sleep, and the second right after it.
    while (Clock::now() < end) {
      Device* due = *std::min_element(devices.begin(), devices.end(), [](Device* a, Device* b) {
        return a->nextUpload < b->nextUpload;
      });
      if (due->nextUpload > Clock::now()) std::this_thread::sleep_until(due->nextUpload);
      // The sleep may have lasted past the end of the run, and no upload should start then.
      if (Clock::now() >= end) break;
      upload(*due);
    }
    // Latencies are merged once, after the run, so that the threads do not wait for each other's
    // lock while they measure.
    samples.Add("auth::register", registerTimes);
    samples.Add("auth::login", loginTimes);
    samples.Add("GameDB::ApplyTransactions", uploadTimes);
  }

 private:
  // The reply to the request, or null when the connection failed (the server restarting).
  std::unique_ptr<BaseMessage> request(Device& device, BaseMessage& message,
                                       std::vector<double>& times) {
    if (!device.socket || !device.socket->IsOpen()) return nullptr;
    // Ids start at 1 in each runner, so two runners use the same ones, on different connections.
    message.SetMessageId(++lastId);
    // The measured time covers serializing, encoding, sending and the wait for the reply, but not
    // decoding it. A request without a reply leaves no sample.
    const auto start = Clock::now();
    device.socket->SendText(varnok::EncodeBase64(serializer.Serialize(message)));
    // The next text on the socket is taken as the answer. After a null result the callers
    // reconnect, so a late reply cannot be taken for the answer to the next request.
    const auto text = device.socket->Receive(std::chrono::seconds(30));
    if (!text) return nullptr;
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    auto bytes = varnok::DecodeBase64(*text);
    if (!bytes) return nullptr;
    return serializer.Deserialize(*bytes, std::nullopt);
  }

  // Retries about every 100 ms, which bridges the time the server is down. When the run ends
  // first, the socket stays null and the callers' loops stop on the same end time.
  void reconnect(Device& device) {
    device.socket.reset();
    while (Clock::now() < end) {
      try {
        device.socket = std::make_unique<RawWebSocketClient>("127.0.0.1", port);
        ++samples.reconnects;
        return;
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }

  // False means try again on a new connection. Registration and login are separate steps: if only
  // the login's reply was lost, the next attempt finds userId set and does not register a second
  // time.
  bool registerAndLogIn(Device& device) {
    if (device.userId.empty()) {
      Messages::AuthRegisterMessage registration;
      registration.environment = "live";
      registration.vkid = device.vkid;
      registration.platform = "Linux";
      registration.installVersion = "0.1.0";
      auto reply = request(device, registration, registerTimes);
      // The cast gives null both for a missing reply and for a reply of another type, such as an
      // error.
      auto* registered = dynamic_cast<Messages::AuthRegisterResponse*>(reply.get());
      if (!registered) return false;
      device.userId = registered->userId.value_or("");
      device.password = registered->password.value_or("");
    }
    Messages::AuthLoginMessage login;
    login.userId = device.userId;
    login.password = device.password;
    auto reply = request(device, login, loginTimes);
    auto* loggedIn = dynamic_cast<Messages::AuthLoginResponse*>(reply.get());
    if (!loggedIn) return false;
    device.token = loggedIn->token.value_or("");
    return true;
  }

  void makeBatch(Device& device) {
    // The transactions of the first start come from the device's save game once and lead its first
    // batch. If there are already enough of them, the loop below adds none.
    if (!device.firstStartDone) {
      device.pending = device.saveGame.FirstStart(device.vkid);
      device.firstStartDone = true;
    }
    // A batch holds at least one transaction, as parse allows no smaller size; upload relies on
    // that when it takes the last one.
    while (static_cast<int>(device.pending.size()) < settings.batch) {
      // The running number of the next transaction. With 20 confirmed and 3 in the batch it is 23,
      // which is odd and so becomes a session end; the next, 24, becomes a tutorial step.
      const int64_t n = device.transactions + static_cast<int64_t>(device.pending.size());
      if (n % 2 == 0) {
        Tx::SetTutorialIdTransaction tutorial("step-" + std::to_string(n));
        device.pending.push_back(device.saveGame.Apply(tutorial));
      } else {
        Tx::SessionEndTransaction end(static_cast<double>(n),
                                      varnok::DateTime::FromUnixSeconds(1.8e9 + n),
                                      varnok::TimeSpan::FromSeconds(60));
        device.pending.push_back(device.saveGame.Apply(end));
      }
    }
  }

  void upload(Device& device) {
    makeBatch(device);
    // Taken before sending because a reply clears the batch. It stays right for a repeated upload,
    // which carries the same bytes.
    const std::string expected = lastHash(device.pending.back());
    bool resending = false;
    while (Clock::now() < end) {
      Messages::GameDBApplyTransactionsMessage message;
      message.authToken = device.token;
      for (const auto& item : device.pending) message.serializedTransactions.emplace_back(item);
      auto reply = request(device, message, uploadTimes);
      if (auto* applied = dynamic_cast<Messages::GameDBApplyTransactionsResponse*>(reply.get())) {
        // The server must name the last transaction of the batch as applied and must not ask for a
        // sync. Otherwise the answer counts as wrong, though the batch still counts as confirmed.
        if (applied->lastApplied != expected || applied->shouldSyncDB) ++samples.wrongAnswers;
        // Must come before the clear, which sets the size to 0.
        device.transactions += static_cast<int64_t>(device.pending.size());
        device.pending.clear();
        break;
      }
      if (reply) {  // an error reply: counted, and the batch is dropped from the run's totals
        ++samples.wrongAnswers;
        device.pending.clear();
        break;
      }
      // Lost: the server went away with or without committing. Send the same batch again.
      if (!resending) ++samples.resent;
      // Stays set for this batch, so a batch sent three times counts once in samples.resent.
      resending = true;
      reconnect(device);
    }
    // Counted from the planned time, not from now, so that a slow reply does not lower the load.
    // With a period of 5 s, an upload due at 10 s and done at 12 s is followed by one due at 15 s,
    // not 17 s.
    device.nextUpload +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.period));
  }

  // The hash of the item's condition, which the server is expected to return as lastApplied. The
  // item is read twice: first as an EmptyTransaction, just for its name, then as the type
  // registered under that name. The item must carry a registered name, since neither lookup is
  // tested.
  std::string lastHash(const std::vector<uint8_t>& item) const {
    const auto base =
        varnok::serialization::Serializer::Deserialize<varnok::gamedb::EmptyTransaction>(item);
    const auto* type = registry().GetTransactionType(*base.transactionName);
    return varnok::serialization::Serializer::Deserialize<varnok::gamedb::GameDBTransaction>(
               type->Record(), item)
        ->condition.Hash();
  }
  const varnok::gamedb::GameDBHelper& registry() const { return helperDevice.Registry(); }

  // The references point at locals of main, which joins the threads before those go away.
  uint16_t& port;
  Samples& samples;
  const Settings& settings;
  Clock::time_point end;
  // Used only for its registry of types; it plays no device of the run.
  SimulatedDevice helperDevice;
  VarnokGames::BinaryMessaging::BinaryMessageSerializer serializer;
  uint64_t lastId = 0;
  std::vector<double> registerTimes, loginTimes, uploadTimes;
};

// Sorts the caller's vector in place and picks the value at the nearest rank. For 10 values and p
// = 0.99 that is 0.99 * 9 + 0.5 = 9.41, so index 9, the largest. The empty case returns first, as
// size() - 1 would wrap around.
double percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
  return values[index];
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  try {
    settings = parse(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "varnok-server-load: " << error.what() << "\n" << Usage;
    return 2;
  }
  if (settings.help) {
    std::cout << Usage;
    return 0;
  }
  // Declared before the server and the store so that it is destroyed after them: both use a file
  // in this folder.
  varnok::testing::ScratchDirectory scratch;
  varnok::engine::SystemClock clock;
  varnok::server::ReferenceServerConfig config;
  // Port 0 lets the system choose a free port; LivePort tells which one it was.
  config.listener.live = {"127.0.0.1", 0};
  config.storeFile = scratch / "load.sqlite";

  auto server = std::make_unique<varnok::server::ReferenceServer>(config, clock);
  uint16_t port = server->LivePort();
  config.listener.live.port = port;  // the restarted server takes the same port
  std::cout << "Server on " << server->LiveUrl() << "; " << settings.devices << " devices, "
            << settings.seconds << " s, a batch of " << settings.batch << " every "
            << settings.period << " s\n";

  std::vector<std::unique_ptr<Device>> devices;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(settings.seconds));
  // With the defaults, device 200 is first due at 5 * 200 / 1000 = 1 s after the start.
  for (int i = 0; i < settings.devices; ++i) {
    auto device = std::make_unique<Device>();
    device->vkid = "VK_load_" + std::to_string(i);
    // Spread over the period so that the load is even.
    device->nextUpload =
        start + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(settings.period * i / settings.devices));
    devices.push_back(std::move(device));
  }

  Samples samples;
  std::vector<std::thread> threads;
  for (int t = 0; t < settings.threads; ++t) {
    std::vector<Device*> mine;
    // Deals the devices out in turn: of 16 threads, thread 3 gets devices 3, 19, 35 and so on. No
    // device belongs to two threads, so Device needs no lock.
    for (size_t i = t; i < devices.size(); i += settings.threads) mine.push_back(devices[i].get());
    // `mine` is copied because it ends with this pass of the loop; the objects taken by reference
    // live until after the join.
    threads.emplace_back([&, mine] {
      DeviceRunner runner(port, samples, settings, end);
      runner.Run(mine);
    });
  }

  // The restart half-way: every connection drops, uploads in flight are lost or committed.
  std::this_thread::sleep_until(start + (end - start) / 2);
  const auto restartBegin = Clock::now();
  // The old server has to be gone before the new one is built, since both use the same port and
  // store file. A plain assignment would build the new one first.
  server.reset();
  server = std::make_unique<varnok::server::ReferenceServer>(config, clock);
  const double restartMs =
      std::chrono::duration<double, std::milli>(Clock::now() - restartBegin).count();
  std::cout << "Restarted the server in " << restartMs << " ms\n";

  // From here on the devices and samples are read without locks, which is correct only once the
  // threads have finished.
  for (std::thread& thread : threads) thread.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // Stops the server before the store file is opened directly.
  server.reset();

  // Nothing lost, nothing applied twice: the store holds exactly what each device confirmed.
  varnok::server::ServerStore store(config.storeFile);
  int64_t mismatched = 0;
  int64_t transactions = 0;
  for (const auto& device : devices) {
    // A device that never got an account has nothing stored to compare and counts as a mismatch.
    if (device->userId.empty()) {
      ++mismatched;
      continue;
    }
    transactions += device->transactions;
    const auto stored = store.LoadPartitions(device->userId);
    const auto statistics = stored.find("Statistics");
    const int64_t storedVersion =
        statistics == stored.end() ? 0 : static_cast<int64_t>(statistics->second.version);
    const int64_t applied = store.CountApplied(device->userId);
    // Every transaction of the run moves Statistics on by one, so its version counts them. A
    // batch still unconfirmed when the run ended may or may not have been committed.
    const int64_t pending = static_cast<int64_t>(device->pending.size());
    // With 120 confirmed and a batch of 10 pending, 120 or 130 applied is right; 125 would mean a
    // batch applied in part, and 119 a lost transaction.
    const bool confirmedOnly = applied == device->transactions;
    const bool withPending = pending > 0 && applied == device->transactions + pending;
    if (!(confirmedOnly || withPending) || storedVersion != applied) ++mismatched;
  }

  std::printf("\n%-28s %10s %10s %12s %12s\n", "message type", "requests", "per second", "p50 ms",
              "p99 ms");
  int64_t total = 0;
  // Not const, because percentile sorts the values. They are in microseconds, hence the division
  // by 1000 for the columns in ms.
  for (auto& [type, values] : samples.byType) {
    total += static_cast<int64_t>(values.size());
    std::printf("%-28s %10zu %10.1f %12.2f %12.2f\n", type.c_str(), values.size(),
                values.size() / elapsed, percentile(values, 0.5) / 1000,
                percentile(values, 0.99) / 1000);
  }
  std::printf("%-28s %10lld %10.1f\n", "all", static_cast<long long>(total), total / elapsed);
  std::printf(
      "\n%.1f s, %lld transactions confirmed, %lld reconnects, %lld batches sent again after "
      "a lost reply, %lld wrong answers, %lld devices whose stored state differs\n",
      elapsed, static_cast<long long>(transactions),
      static_cast<long long>(samples.reconnects.load()),
      static_cast<long long>(samples.resent.load()),
      static_cast<long long>(samples.wrongAnswers.load()), static_cast<long long>(mismatched));
  // Reconnects and repeated batches do not fail the run, as the restart causes them; a wrong
  // answer or a differing device does.
  return samples.wrongAnswers == 0 && mismatched == 0 ? 0 : 1;
}
