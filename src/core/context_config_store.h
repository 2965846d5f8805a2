// The scene hand-over store: one configuration record per record type, stored by the code that
// switches scenes and read (then cleared) by the component that starts in the new scene.
#pragma once

#include <any>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace varnok::game {

// Main thread only.
class ContextConfigStore {
 public:
  static ContextConfigStore& Instance();

  // Stores config under its exact type, replacing an earlier record of that type.
  template <class T>
  void StoreConfig(T config) {
    configStore.insert_or_assign(std::type_index(typeid(T)), std::any(std::move(config)));
  }

  // The record stored under T; nothing when absent or when the stored record is not a T.
  template <class T>
  std::optional<T> GetConfig() const {
    const auto found = configStore.find(typeid(T));
    if (found == configStore.end()) return std::nullopt;
    if (const T* config = std::any_cast<T>(&found->second)) return *config;
    return std::nullopt;
  }

  // Removes the record stored under T, if any.
  template <class T>
  void ClearConfig() {
    configStore.erase(typeid(T));
  }

 private:
  std::unordered_map<std::type_index, std::any> configStore;
};

}  // namespace varnok::game
