// Local notifications on the desktop. The schedule is kept in memory and logged, so scripted runs
// can inspect it. A window run also hands each notification to the session's notification
// service (through notify-send) when its time comes while the game still runs, minimised or
// not; the desktop keeps no schedule of its own, so what is pending when the game ends is lost.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/platform/notifications.h"

namespace varnok::engine {

class LinuxNotifications final : public Notifications {
 public:
  // Shows one notification now.
  using Poster = std::function<void(const Notification&)>;

  // Without a poster (headless runs) notifications are only recorded.
  explicit LinuxNotifications(Poster post = {});
  // Stops the delivery; nothing is shown after this returns.
  ~LinuxNotifications() override;
  LinuxNotifications(const LinuxNotifications&) = delete;
  LinuxNotifications& operator=(const LinuxNotifications&) = delete;

  void RegisterChannel(const NotificationChannel& channel) override;
  void Schedule(const Notification& notification) override;
  void CancelAll() override;

  const std::vector<NotificationChannel>& Channels() const { return channels; }
  // Scheduled or shown, until cancelled.
  std::vector<Notification> Scheduled() const;

  // Posts every recorded notification due at `utcTicks` that has not been shown yet.
  void DeliverDue(int64_t utcTicks);
  // Checks every second on a thread of its own, against the system clock.
  void StartDelivery();

  // notify-send with the title and text as arguments (never through a shell), or none when it is
  // not on the PATH (logged).
  static Poster DesktopPoster();

 private:
  void deliveryLoop();

  Poster post;
  std::vector<NotificationChannel> channels;
  mutable std::mutex mutex;
  std::vector<Notification> scheduled;
  std::set<int> shown;
  std::condition_variable wake;
  bool stopping = false;
  std::thread delivery;
};

}  // namespace varnok::engine
