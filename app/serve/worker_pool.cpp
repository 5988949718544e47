#include "app/serve/worker_pool.h"

TWorkerPool::TWorkerPool(size_t Threads, size_t Limit) : Limit_(Limit) {
  for (size_t I = 0; I < Threads; ++I) Threads_.emplace_back([this] { Work(); });
}

TWorkerPool::~TWorkerPool() { Finish(); }

void TWorkerPool::Add(TJob Job, const TJob& Refuse) {
  {
    std::lock_guard<std::mutex> Guard(Lock_);
    if (!Finishing_ && Jobs_.size() < Limit_) {
      Jobs_.push_back(std::move(Job));
      Wake_.notify_one();
      return;
    }
  }
  Refuse();
}

void TWorkerPool::Finish() {
  {
    std::lock_guard<std::mutex> Guard(Lock_);
    Finishing_ = true;
  }
  Wake_.notify_all();
  for (std::thread& T : Threads_)
    if (T.joinable()) T.join();
  Threads_.clear();
}

void TWorkerPool::Work() {
  for (;;) {
    TJob Job;
    {
      std::unique_lock<std::mutex> Guard(Lock_);
      Wake_.wait(Guard, [this] { return Finishing_ || !Jobs_.empty(); });
      if (Jobs_.empty()) return;
      Job = std::move(Jobs_.front());
      Jobs_.pop_front();
    }
    Job();
  }
}
