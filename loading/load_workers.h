// The threads that run loads, owned by whoever holds this object. Each
// worker has a cancel flag of its own; the owner cancels workers, and joins
// them once they have ended. No worker is ever detached.
#ifndef BRAMBLE_LOADING_LOAD_WORKERS_H_
#define BRAMBLE_LOADING_LOAD_WORKERS_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace bramble {

class LoadWorkers {
 public:
  // The work of one worker. It should watch `cancel` and return soon after
  // it becomes true.
  using Job = std::function<void(const std::atomic<bool>& cancel)>;

  LoadWorkers() = default;
  LoadWorkers(const LoadWorkers&) = delete;
  LoadWorkers& operator=(const LoadWorkers&) = delete;
  // Cancels every worker and waits for all of them, however long it takes.
  ~LoadWorkers();

  // Cancels the workers that run and starts `job` on a new one. Workers
  // that have ended are joined here.
  void Start(Job job);

  // Cancels every worker without waiting for it.
  void CancelAll();

  // Cancels every worker and waits at most `bound` for them to end. Joins
  // the ones that ended; true when no worker is left.
  bool CancelAndJoin(std::chrono::milliseconds bound);

  // Whether some worker has not ended yet.
  bool Running() const;

 private:
  struct Worker {
    std::atomic<bool> cancel{false};
    bool ended = false;  // guarded by mutex_
    std::thread thread;
  };

  bool RunningLocked() const;
  void CancelAllLocked();
  void JoinEndedLocked();

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::list<Worker> workers_;  // a list: a worker's node never moves
};

}  // namespace bramble

#endif  // BRAMBLE_LOADING_LOAD_WORKERS_H_
