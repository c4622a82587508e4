// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures programs from process start to their first top-level window
// mapped on the X server, and their peak resident memory, side by side:
//   kalvit-startup-probe RUNS PROGRAM [YARDSTICK]
// Runs are interleaved (program, yardstick, program, ...) so that both see the
// same machine load; medians are printed, then the ratios.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double startupMs;
  // wait4() reports ru_maxrss in KiB on Linux; main() divides by 1024 for MiB.
  long peakRssKiB;
};

// xcb allocates events with malloc, so unique_ptr must release them with free instead of delete.
struct Free {
  void operator()(void* p) const { std::free(p); }
};

// Waits for the next MapNotify of a top-level window; false on timeout.
bool WaitForMap(xcb_connection_t* connection, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    std::unique_ptr<xcb_generic_event_t, Free> event(xcb_poll_for_event(connection));
    if (!event) {
      // Polling with a short sleep, rather than a blocking wait, lets the deadline be checked; it
      // can add about 0.2 ms to a measured time.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    // The top bit only marks events sent by another client, so it is masked off: 0x93 and 0x13
    // both count as MapNotify (19).
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      // Override-redirect windows, such as menus and tooltips, bypass the window manager and do
      // not end the wait.
      if (!map->override_redirect) return true;
    }
  }
  return false;
}

Sample RunOnce(xcb_connection_t* connection, const char* program) {
  // Taken before the fork, so process creation and program loading are part of the time.
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  const bool mapped = WaitForMap(connection, start + std::chrono::seconds(30));
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // Let the first paint happen before the memory is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  // Reaps the child before the next run starts, and yields the usage of this child alone. A wait
  // interrupted by a signal is repeated.
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Checked only after the child has been ended and reaped, so giving up leaves no process behind.
  if (!mapped) {
    std::fprintf(stderr, "%s: no window within 30 s\n", program);
    std::exit(1);
  }
  return {ms, usage.ru_maxrss};
}

// Sorts its own copy. The values must not be empty. An even count gives the mean of the middle
// two: 10, 20, 30, 40 gives 25; for long the division truncates, so 101 and 102 give 101.
template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM [YARDSTICK]\n", argv[0]);
    return 2;
  }
  // At least one run, also when the argument is not a number (atoi gives 0), so Median() has a
  // value to work on.
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<const char*> programs(argv + 2, argv + argc);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "cannot connect to the X server\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Selecting this on the root window reports the mapping of its direct children, whichever client
  // owns them. It must be in force before the first program starts.
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  std::vector<std::vector<Sample>> samples(programs.size());
  // These samples are thrown away.
  for (size_t p = 0; p < programs.size(); ++p) RunOnce(connection, programs[p]);  // warm the caches
  for (int run = 0; run < runs; ++run)
    for (size_t p = 0; p < programs.size(); ++p) samples[p].push_back(RunOnce(connection, programs[p]));

  std::vector<double> ms(programs.size());
  std::vector<long> rss(programs.size());
  for (size_t p = 0; p < programs.size(); ++p) {
    std::vector<double> times;
    std::vector<long> peaks;
    for (const Sample& s : samples[p]) {
      times.push_back(s.startupMs);
      peaks.push_back(s.peakRssKiB);
    }
    ms[p] = Median(times);
    rss[p] = Median(peaks);
    // Prints the name after the last slash. Without a slash, rfind gives npos, and npos + 1 wraps
    // to 0, which keeps the whole name.
    std::printf("%-40s start-up %8.1f ms   peak RSS %8.1f MiB   (median of %d)\n",
                std::string(programs[p]).substr(std::string(programs[p]).rfind('/') + 1).c_str(), ms[p],
                static_cast<double>(rss[p]) / 1024.0, runs);
  }
  if (programs.size() == 2) {
    const double ratio = ms[0] / ms[1];
    const double extraMiB = static_cast<double>(rss[0] - rss[1]) / 1024.0;
    // Both goals must hold, and on the unrounded values: a ratio of 1.004 prints as 1.00x and is
    // still NOT met. With 90 ms against 100 ms and 512 KiB more, the ratio is 0.90 and the extra
    // 0.5 MiB: met.
    const bool met = ratio <= 1.0 && extraMiB <= 1.0;
    std::printf("ratio: start-up %.2fx (goal <= 1.0x), memory %+.1f MiB (goal <= +1 MiB) -> %s\n", ratio, extraMiB,
                met ? "met" : "NOT met");
  }
  xcb_disconnect(connection);
  return 0;
}
