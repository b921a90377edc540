// A second thread for the list: it answers one batch of records while the
// first thread reads and answers another. Without one (a single processor,
// or none can be started), the first thread answers every batch itself.
#pragma once

#include <atomic>

#include "list/batch.hpp"
#include "platform.hpp"

namespace kat {

// A count of posts that a thread waits on. A wait first spins a while: the
// two threads mostly finish their batches close together, and a sleep and
// a wake-up through the system cost more than the wait. Only then does it
// sleep on the platform's semaphore, which a post below zero wakes.
class Signal {
 public:
  bool open() noexcept { return platform::open_semaphore(semaphore_); }
  void close() noexcept { platform::close_semaphore(semaphore_); }
  void post() noexcept;
  void wait() noexcept;

 private:
  // Posts not yet waited for; below zero, a thread sleeps on the semaphore.
  std::atomic<int> count_{0};
  platform::Semaphore semaphore_;
};

class BatchHelper {
 public:
  explicit BatchHelper(const ListJob& job) noexcept : job_(job) {}
  BatchHelper(const BatchHelper&) = delete;
  BatchHelper& operator=(const BatchHelper&) = delete;
  // Waits for the batch being answered, then ends the thread.
  ~BatchHelper();

  // Starts the thread, on a machine with more than one processor. Returns
  // whether it runs.
  bool start() noexcept;

  // Answers the batch, on the second thread if there is one; then
  // wait_for_answer() must be called before the batch is read.
  void begin_answer(RecordBatch& batch) noexcept;

  // Waits for the batch begun last, if it is still being answered.
  void wait_for_answer() noexcept;

 private:
  static void run(void* context) noexcept;

  const ListJob& job_;
  RecordBatch* batch_ = nullptr;  // nullptr, when posted, ends the thread
  bool started_ = false;
  bool answering_ = false;  // a batch has been handed over, not yet waited for
  Signal work_;
  Signal done_;
  platform::Thread thread_{};
};

}  // namespace kat
