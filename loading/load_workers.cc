#include "loading/load_workers.h"

#include <utility>

namespace bramble {

LoadWorkers::~LoadWorkers() {
  std::unique_lock<std::mutex> lock(mutex_);
  CancelAllLocked();
  ended_.wait(lock, [this] { return !RunningLocked(); });
  JoinEndedLocked();
}

void LoadWorkers::Start(Job job) {
  std::lock_guard<std::mutex> lock(mutex_);
  CancelAllLocked();
  JoinEndedLocked();
  Worker& worker = workers_.emplace_back();
  // The worker marks its end under the lock, which Start still holds, so
  // it cannot run ahead of its own entry in the list.
  worker.thread = std::thread([this, &worker, job = std::move(job)] {
    job(worker.cancel);
    {
      std::lock_guard<std::mutex> ended_lock(mutex_);
      worker.ended = true;
    }
    ended_.notify_all();
  });
}

bool LoadWorkers::CancelAndJoin(std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> lock(mutex_);
  CancelAllLocked();
  const bool all_ended =
      ended_.wait_for(lock, bound, [this] { return !RunningLocked(); });
  JoinEndedLocked();
  return all_ended;
}

void LoadWorkers::CancelAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  CancelAllLocked();
}

bool LoadWorkers::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return RunningLocked();
}

bool LoadWorkers::RunningLocked() const {
  for (const Worker& worker : workers_) {
    if (!worker.ended) return true;
  }
  return false;
}

void LoadWorkers::CancelAllLocked() {
  for (Worker& worker : workers_) worker.cancel = true;
}

// A worker that has marked its end only has to return from its thread
// function, so joining it does not wait on its work.
void LoadWorkers::JoinEndedLocked() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->ended) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bramble
