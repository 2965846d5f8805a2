// Conversion between UTC and the device's local time.
#pragma once

#include <cstdint>

namespace varnok::engine {

class ITimeZone {
 public:
  virtual ~ITimeZone() = default;
  virtual int64_t ToLocalTicks(int64_t utcTicks) const = 0;
};

// The system's zone through localtime_r (libstdc++ 12 has no time-zone database).
class SystemTimeZone final : public ITimeZone {
 public:
  int64_t ToLocalTicks(int64_t utcTicks) const override;
};

// A fixed offset from UTC, for tests and headless runs.
class FixedOffsetTimeZone final : public ITimeZone {
 public:
  explicit FixedOffsetTimeZone(int64_t offsetSeconds) : offsetSeconds(offsetSeconds) {}
  int64_t ToLocalTicks(int64_t utcTicks) const override;

 private:
  int64_t offsetSeconds;
};

// The zone of the running engine; set by the engine while it lives.
const ITimeZone& CurrentTimeZone();
void SetCurrentTimeZone(const ITimeZone* zone);

}  // namespace varnok::engine
