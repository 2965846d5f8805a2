// The type name a message class declares: the two parts written into every message of the class,
// and the context that tells apart classes sharing one type name.
#pragma once

#include <optional>
#include <string>

namespace VarnokGames::BinaryMessaging {

struct BinaryMessageAttribute {
  BinaryMessageAttribute(std::string type, std::optional<std::string> subType = std::nullopt,
                         std::optional<std::string> context = std::nullopt)
      : type(std::move(type)), subType(std::move(subType)), context(std::move(context)) {}

  std::string type;
  std::optional<std::string> subType;
  // Null for every class of the catalog; a receiver decodes with the context it was given.
  std::optional<std::string> context;
};

}  // namespace VarnokGames::BinaryMessaging
