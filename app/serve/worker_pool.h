#pragma once
// The server's workers: a fixed number of threads and a queue of at most Limit waiting
// connections. A connection beyond that is turned away at once (Refuse), so a crowd of
// clients costs neither threads nor memory without bound.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TWorkerPool {
public:
  using TJob = std::function<void()>;
  TWorkerPool(size_t Threads, size_t Limit);
  ~TWorkerPool();  // finishes the queued jobs, then joins
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Queues Job; when Limit jobs wait already, runs Refuse on the caller's thread instead.
  void Add(TJob Job, const TJob& Refuse);
  // Finishes the queued jobs and joins the threads.
  void Finish();

private:
  void Work();
  const size_t Limit_;
  std::mutex Lock_;
  std::condition_variable Wake_;
  std::deque<TJob> Jobs_;
  bool Finishing_ = false;
  std::vector<std::thread> Threads_;
};
