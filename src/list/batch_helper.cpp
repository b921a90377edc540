/*
 * Hands batches to a second thread and takes them back through two signals, one for work and one
 * for its answer. No lock guards the pointer to the batch, so each answer must be waited for
 * before the next batch is begun.
 */
#include "list/batch_helper.hpp"

namespace kat {

void Signal::post() noexcept {
  // An old value below zero means a wait has given up spinning: it took 0 to -1, and this post
  // brings back 0 and wakes it.
  if (count_.fetch_add(1, std::memory_order_release) < 0) platform::post(semaphore_);
}

void Signal::wait() noexcept {
  // Some tens of microseconds.
  constexpr int kSpins = 2000;
  for (int spin = 0; spin < kSpins; ++spin) {
    int count = count_.load(std::memory_order_relaxed);
    if (count > 0 && count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire)) {
      return;
    }
    __builtin_ia32_pause();
  }
  // A post that came after the last spin is taken here without sleeping.
  if (count_.fetch_sub(1, std::memory_order_acquire) <= 0) platform::wait(semaphore_);
}

BatchHelper::~BatchHelper() {
  if (!started_) return;
  wait_for_answer();
  batch_ = nullptr;
  work_.post();
  // The thread uses both semaphores until it returns, so they are closed after the join.
  platform::join_thread(thread_);
  work_.close();
  done_.close();
}

bool BatchHelper::start() noexcept {
  if (platform::processor_count() < 2) return false;
  if (!work_.open()) return false;
  if (!done_.open()) {
    work_.close();
    return false;
  }
  thread_ = {run, this, 0};
  started_ = platform::start_thread(thread_);
  if (!started_) {
    work_.close();
    done_.close();
  }
  return started_;
}

void BatchHelper::begin_answer(RecordBatch& batch) noexcept {
  if (!started_) return batch.answer(job_);
  batch_ = &batch;
  answering_ = true;
  work_.post();
}

void BatchHelper::wait_for_answer() noexcept {
  if (!answering_) return;
  done_.wait();
  answering_ = false;
}

void BatchHelper::run(void* context) noexcept {
  BatchHelper& helper = *static_cast<BatchHelper*>(context);
  // A new thread starts in the system's arithmetic mode, not the program's.
  platform::set_arithmetic_mode();
  for (;;) {
    helper.work_.wait();
    if (helper.batch_ == nullptr) return;
    helper.batch_->answer(helper.job_);
    helper.done_.post();
  }
}

}  // namespace kat
