// A hostile process racing the program's check and act: a thread that exchanges two entries of one folder in a loop
// (renameat2 with RENAME_EXCHANGE), such as one of the program's own folders and a link to a folder of the user's
// put beside it, so that whatever the program does by name between its check and its act lands on the other one
// now and then. Bounded in count and in time, and stopped (with the entries back as they stood) at its end.
#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vyxtest {

class LinkSwap {
 public:
  // Exchanges the entry `name()` gives (none: nothing this round) with `other`, both in `folder`.
  LinkSwap(const QByteArray& folder, std::function<QByteArray()> name, const QByteArray& other, int maxSwaps = 200000,
           std::chrono::milliseconds limit = std::chrono::seconds(20))
      : folder_(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), name_(std::move(name)),
        other_(other) {
    thread_ = std::thread([this, maxSwaps, limit] {
      const auto end = std::chrono::steady_clock::now() + limit;
      while (!stop_ && swaps_ < maxSwaps && std::chrono::steady_clock::now() < end) {
        const QByteArray n = name_();
        if (!n.isEmpty() && exchange(n)) ++swaps_;
      }
      // Back as they stood.
      if (swaps_ % 2 != 0 && !lastName_.isEmpty() && exchange(lastName_)) ++swaps_;
    });
  }
  LinkSwap(const LinkSwap&) = delete;
  LinkSwap& operator=(const LinkSwap&) = delete;
  ~LinkSwap() { stop(); }

  // Ends the loop; the number of exchanges made.
  int stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
    return swaps_;
  }

  // A name() for entries whose names begin with `prefix` (a folder made under a name of the program's choosing):
  // the first one found in `folder` that is not `other`.
  static std::function<QByteArray()> firstBeginningWith(const QByteArray& folder, const QByteArray& prefix,
                                                        const QByteArray& other) {
    return [folder, prefix, other] {
      QByteArray found;
      if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d)) {
          const QByteArray n(e->d_name);
          if (n.startsWith(prefix) && n != other) {
            found = n;
            break;
          }
        }
        ::closedir(d);
      }
      return found;
    };
  }

 private:
  bool exchange(const QByteArray& name) {
    if (::renameat2(folder_, name.constData(), folder_, other_.constData(), RENAME_EXCHANGE) != 0) return false;
    lastName_ = name;
    return true;
  }

  int folder_;
  std::function<QByteArray()> name_;
  QByteArray other_;
  QByteArray lastName_;
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  std::thread thread_;
};

}  // namespace vyxtest
