#include "server/admin_hook.h"

#include <nlohmann/json.hpp>

#include "savegame/bookkeeping_transactions.h"

namespace varnok::server {
namespace {

using nlohmann::json;
using Tamsel::SaveGame::Transactions::AdminMessageTransaction;

constexpr std::string_view usersPrefix = "/users/";
constexpr std::string_view adminMessageSuffix = "/admin-message";

AdminResponse failure(int status, const std::string& reason) {
  return {status, json{{"error", reason}}.dump()};
}

}  // namespace

AdminHook::AdminHook(SaveGameService& saveGames, ServerStore& store)
    : saveGames(saveGames), store(store) {}

AdminResponse AdminHook::Handle(std::string_view method, std::string_view target,
                                std::string_view body) {
  if (!target.starts_with(usersPrefix)) return failure(404, "Not found");
  std::string_view rest = target.substr(usersPrefix.size());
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
  const json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return failure(400, "Body is not JSON");
  AdminMessageTransaction gift;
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

}  // namespace varnok::server
