/*
 * Turns one admin HTTP request into JSON: Handle picks a private method by verb and path, and each
 * answer, good or bad, leaves as an AdminResponse with a status and a dumped JSON object. Gifts go
 * through SaveGameService, while the two lookups read ServerStore directly. The object keeps no
 * state of its own between calls, just references to both services, which must outlive it.
 */
#include "server/admin_hook.h"

#include <nlohmann/json.hpp>

#include "savegame/bookkeeping_transactions.h"
#include "telemetry/tracker/tracker_helper.h"
#include "util/date_time.h"

namespace varnok::server {
namespace {

using nlohmann::json;
using Tamsel::SaveGame::Transactions::AdminMessageTransaction;

constexpr std::string_view usersPrefix = "/users/";
constexpr std::string_view adminMessageSuffix = "/admin-message";
constexpr std::string_view telemetryPrefix = "/telemetry/";

// The event's fields as the registry decodes them; null for bytes it cannot read.
json decodedEvent(const std::vector<uint8_t>& bytes) {
  // Parsing the escaped JSON again nests the event as an object, not as a quoted string. A failure
  // ends here as null, so one unreadable row does not fail the whole listing.
  try {
    return json::parse(VarnokGames::Orbisk::Tracker::TrackerHelper::Instance()
                           .Deserialize(bytes)
                           ->ToEscapedJson());
  } catch (const std::exception&) {
    return nullptr;
  }
}

AdminResponse failure(int status, const std::string& reason) {
  return {status, json{{"error", reason}}.dump()};
}

}  // namespace

AdminHook::AdminHook(SaveGameService& saveGames, ServerStore& store)
    : saveGames(saveGames), store(store) {}

AdminResponse AdminHook::Handle(std::string_view method, std::string_view target,
                                std::string_view body) {
  // The prefix without its last slash is the path for the whole list; with the slash and nothing
  // after it, the check below answers 404.
  if (method == "GET" && target == telemetryPrefix.substr(0, telemetryPrefix.size() - 1)) {
    return listTelemetry(std::nullopt);
  }
  if (method == "GET" && target.starts_with(telemetryPrefix)) {
    const std::string_view vkid = target.substr(telemetryPrefix.size());
    if (vkid.empty() || vkid.find('/') != std::string_view::npos) return failure(404, "Not found");
    return listTelemetry(std::string(vkid));
  }
  if (!target.starts_with(usersPrefix)) return failure(404, "Not found");
  std::string_view rest = target.substr(usersPrefix.size());
  // The suffix starts with a slash: "/users/abc/admin-message" leaves "abc",
  // "/users//admin-message" leaves nothing and is a 404, as is an id that still holds a slash.
  if (method == "POST" && rest.ends_with(adminMessageSuffix)) {
    rest.remove_suffix(adminMessageSuffix.size());
    if (rest.empty() || rest.find('/') != std::string_view::npos) return failure(404, "Not found");
    return giveAdminMessage(std::string(rest), body);
  }
  if (method == "GET" && !rest.empty() && rest.find('/') == std::string_view::npos) {
    return describeUser(std::string(rest));
  }
  return failure(404, "Not found");
}

AdminResponse AdminHook::giveAdminMessage(const std::string& userId, std::string_view body) {
  // With exceptions off, broken JSON comes back as a discarded value. Valid JSON that is no
  // object, such as [1], is refused too, as value() below needs an object.
  const json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return failure(400, "Body is not JSON");
  AdminMessageTransaction gift;
  // A missing key takes its default; a key of the wrong type, such as a text amount, throws and
  // becomes the 400.
  try {
    gift.messageId = request.value("messageId", std::string());
    gift.AddZuvizUvov(request.value("zuvizUvov", 0));
    gift.AddMicroChip(request.value("microchips", 0));
  } catch (const json::exception&) {
    return failure(400, "messageId is text, zuvizUvov and microchips are whole numbers");
  }
  if (gift.messageId->empty()) return failure(400, "messageId is required");
  auto outcome = saveGames.ApplyServerTransaction(userId, gift);
  if (const auto* error = std::get_if<ServiceError>(&outcome)) {
    return failure(error->code, error->reason);
  }
  return {200, json{{"hash", std::get<std::string>(outcome)}}.dump()};
}

AdminResponse AdminHook::describeUser(const std::string& userId) {
  if (!store.FindUser(userId)) return failure(404, "Unknown user");
  // Starts as an object since a default json is null: a user without partitions answers {}.
  json partitions = json::object();
  for (const auto& [name, partition] : store.LoadPartitions(userId)) {
    partitions[name] = {{"version", partition.version},
                        {"token", partition.token ? json(*partition.token) : json(nullptr)}};
  }
  return {200, json{{"userId", userId},
                    {"appliedTransactions", store.CountApplied(userId)},
                    {"partitions", partitions}}
                   .dump()};
}

AdminResponse AdminHook::listTelemetry(const std::optional<std::string>& vkid) {
  json events = json::array();
  for (const TelemetryEvent& event : store.LoadTelemetry(vkid)) {
    events.push_back({{"vkid", event.vkid},
                      {"batchTime", FormatRoundTripUtc(DateTime{event.batchTicks})},
                      {"receivedTime", FormatRoundTripUtc(DateTime{event.receivedTicks})},
                      {"eventName", event.eventName},
                      {"event", decodedEvent(event.bytes)}});
  }
  return {200, json{{"events", events}}.dump()};
}

}  // namespace varnok::server
