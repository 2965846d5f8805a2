/*
 * Records local notifications and, when a poster is set, shows the due ones while the process
 * runs. Schedule and CancelAll change the list under a mutex; a delivery thread takes the due
 * entries out under the same mutex about once a second and posts them after releasing it. The set
 * of shown ids stops an entry that stays in the list from being posted twice. The destructor
 * raises a stop flag, wakes the thread and joins it.
 */
#include "engine/linux/linux_notifications.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/core/logger.h"
#include "util/date_time.h"

extern char** environ;

namespace varnok::engine {
namespace {

const Logger& logger() {
  static const Logger instance("Notifications");
  return instance;
}

// Overwrites the entry with the same id in place, so ids stay unique and the list keeps its order.
template <class T>
void upsert(std::vector<T>& items, const T& item) {
  const auto same = std::find_if(items.begin(), items.end(),
                                 [&item](const T& existing) { return existing.id == item.id; });
  if (same != items.end()) {
    *same = item;
  } else {
    items.push_back(item);
  }
}

// A tick is 100 ns, hence ten per microsecond: one second after the Unix epoch is 1,000,000
// microseconds, which adds 10,000,000 ticks to UnixEpochTicks.
int64_t systemUtcTicks() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return UnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() * 10;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream directories(path);
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (!directory.empty() && access((std::filesystem::path(directory) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// notify-send returns once the notification is handed over, so waiting for it is short.
void notifySend(const Notification& notification) {
  // The argument vector takes mutable char pointers, so these are local copies that must live
  // until the spawn call returns.
  std::string program = "notify-send";
  std::string appName = "--app-name=" + notification.title;
  std::string title = notification.title;
  std::string text = notification.text;
  char* argv[] = {program.data(), appName.data(), title.data(), text.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    logger().Error("Cannot start notify-send: " + std::generic_category().message(error));
    return;
  }
  // Collects the child, which would otherwise stay behind as a zombie process.
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) logger().Warn("notify-send did not show the notification");
}

}  // namespace

LinuxNotifications::LinuxNotifications(Poster post) : post(std::move(post)) {}

LinuxNotifications::~LinuxNotifications() {
  {
    // The flag changes under the mutex so that the loop cannot miss the wake-up between testing it
    // and going to sleep.
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  // There is no thread to join when StartDelivery found no poster or was not called.
  if (delivery.joinable()) delivery.join();
}

void LinuxNotifications::RegisterChannel(const NotificationChannel& channel) {
  upsert(channels, channel);
  logger().Info("Channel \"" + channel.id + "\" registered: " + channel.name);
}

void LinuxNotifications::Schedule(const Notification& notification) {
  {
    const std::lock_guard lock(mutex);
    upsert(scheduled, notification);
    // Scheduling an id again makes it new: once the new time comes, it is posted even if its
    // predecessor was shown.
    shown.erase(notification.id);
  }
  // In whole seconds; both terms are divided first so that no tick count can overflow.
  const std::int64_t unixSeconds =
      notification.fireUtcTicks / TicksPerSecond - UnixEpochTicks / TicksPerSecond;
  logger().Info("Notification " + std::to_string(notification.id) + " on \"" +
                notification.channel + "\" at Unix time " + std::to_string(unixSeconds) + ": " +
                notification.title + " - " + notification.text);
}

void LinuxNotifications::CancelAll() {
  const std::lock_guard lock(mutex);
  logger().Info("Cancelling " + std::to_string(scheduled.size()) + " notification(s)");
  scheduled.clear();
  shown.clear();
}

std::vector<Notification> LinuxNotifications::Scheduled() const {
  const std::lock_guard lock(mutex);
  return scheduled;
}

void LinuxNotifications::DeliverDue(int64_t utcTicks) {
  if (!post) return;
  std::vector<Notification> due;
  {
    const std::lock_guard lock(mutex);
    for (const Notification& notification : scheduled) {
      // The time test must come first: insert marks the id as shown, which would suppress an entry
      // that is not due yet.
      if (notification.fireUtcTicks <= utcTicks && shown.insert(notification.id).second) due.push_back(notification);
    }
  }
  // Posting waits for notify-send, so it happens outside the lock to keep Schedule and CancelAll
  // from blocking meanwhile.
  for (const Notification& notification : due) post(notification);
}

void LinuxNotifications::StartDelivery() {
  // A second call must not assign over a running thread, which would terminate the program.
  if (!post || delivery.joinable()) return;
  delivery = std::thread([this] { deliveryLoop(); });
}

void LinuxNotifications::deliveryLoop() {
  std::unique_lock lock(mutex);
  while (!stopping) {
    // DeliverDue locks this same non-recursive mutex, so holding it here would deadlock.
    lock.unlock();
    DeliverDue(systemUtcTicks());
    lock.lock();
    wake.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; });
  }
}

LinuxNotifications::Poster LinuxNotifications::DesktopPoster() {
  if (!onPath("notify-send")) {
    logger().Warn("notify-send is not available: local notifications are recorded, not shown.");
    return {};
  }
  return notifySend;
}

}  // namespace varnok::engine
