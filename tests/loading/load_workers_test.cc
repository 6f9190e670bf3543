#include "loading/load_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace bramble {
namespace {

using std::chrono::milliseconds;

// A job that runs until it is cancelled.
void UntilCancelled(const std::atomic<bool>& cancel) {
  while (!cancel) std::this_thread::sleep_for(milliseconds(1));
}

TEST(LoadWorkersTest, ANewLoadCancelsTheOneBeforeAndEndedWorkersAreJoined) {
  LoadWorkers workers;
  std::promise<void> first_cancelled;
  workers.Start([&](const std::atomic<bool>& cancel) {
    UntilCancelled(cancel);
    first_cancelled.set_value();
  });
  EXPECT_TRUE(workers.Running());
  std::promise<void> release;
  workers.Start([released = release.get_future().share()](
                    const std::atomic<bool>&) { released.wait(); });
  first_cancelled.get_future().wait();  // the start cancelled it
  release.set_value();
  EXPECT_TRUE(workers.CancelAndJoin(milliseconds(60000)));
  EXPECT_FALSE(workers.Running());
}

TEST(LoadWorkersTest, AWorkerThatDoesNotStopOutlastsTheBoundAndIsJoinedLater) {
  LoadWorkers workers;
  std::promise<void> release;
  std::promise<void> saw_cancel;
  workers.Start([&, released = release.get_future().share()](
                    const std::atomic<bool>& cancel) {
    released.wait();  // deaf to `cancel` until the test lets it go
    if (cancel) saw_cancel.set_value();
  });
  // The bound passes: the caller learns that a worker is left.
  EXPECT_FALSE(workers.CancelAndJoin(milliseconds(10)));
  EXPECT_TRUE(workers.Running());
  release.set_value();
  saw_cancel.get_future().wait();
  EXPECT_TRUE(workers.CancelAndJoin(milliseconds(60000)));
  EXPECT_FALSE(workers.Running());
}

}  // namespace
}  // namespace bramble
