// The category logger of the messaging and database layers ("ServerConnection", "WebSocket", ...):
// each call goes through LoggerHub with the logger's category.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace VarnokGames::Logging {

class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void Debug(std::string_view text) const = 0;
  virtual void Info(std::string_view text) const = 0;
  virtual void Warn(std::string_view text) const = 0;
  virtual void Error(std::string_view text) const = 0;
};

class Logger final : public ILogger {
 public:
  explicit Logger(std::string category) : category(std::move(category)) {}

  void Debug(std::string_view text) const override;
  void Info(std::string_view text) const override;
  void Warn(std::string_view text) const override;
  void Error(std::string_view text) const override;

  const std::string& Category() const { return category; }

 private:
  std::string category;
};

class LogFactory {
 public:
  // A new logger on every call; loggers are cheap and hold nothing but their category.
  static std::unique_ptr<ILogger> GetLogger(std::string category);
};

}  // namespace VarnokGames::Logging
