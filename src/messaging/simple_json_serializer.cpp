#include "messaging/simple_json_serializer.h"

namespace VarnokGames::BinaryMessaging {
namespace {

constexpr std::string_view Opening = "{\"t\":\"";
constexpr std::string_view Separator = "\",\"p\":\"";
constexpr std::string_view Closing = "\"}";

// The run of one or more non-quote characters at `from`, which must be followed by `after`;
// `from` is moved past both. Empty when the shape does not hold there.
std::string_view valueAt(std::string_view text, size_t& from, std::string_view after) {
  const size_t quote = text.find('"', from);
  if (quote == std::string_view::npos || quote == from) return {};
  if (text.substr(quote, after.size()) != after) return {};
  const std::string_view value = text.substr(from, quote - from);
  from = quote + after.size();
  return value;
}

}  // namespace

std::string SimpleJsonSerializer::Serialize(const JSONMessage& message) {
  std::string text;
  text.reserve(Opening.size() + message.Type().size() + Separator.size() +
               message.PayloadString().size() + Closing.size());
  text.append(Opening).append(message.Type()).append(Separator);
  text.append(message.PayloadString()).append(Closing);
  return text;
}

// Each candidate start fixes the whole match (a value ends at the first quote), and a value's scan
// stops at the next quote, which the next candidate's opening contains: the scan stays linear.
std::optional<JSONMessage> SimpleJsonSerializer::Deserialize(std::string_view text) {
  for (size_t start = text.find(Opening); start != std::string_view::npos;
       start = text.find(Opening, start + 1)) {
    size_t at = start + Opening.size();
    const std::string_view type = valueAt(text, at, Separator);
    if (type.empty()) continue;
    const std::string_view payload = valueAt(text, at, Closing);
    if (payload.empty()) continue;
    return JSONMessage(std::string(type), std::string(payload));
  }
  return std::nullopt;
}

}  // namespace VarnokGames::BinaryMessaging
