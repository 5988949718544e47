#pragma once
// The output file of an extracted item: always a new file, never reached through a
// symbolic link, never longer than its limit (a write beyond it is cut short).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "platform/FileDescriptor.h"
#include "platform/Stream.h"

class TZCOutputFile : public TStream {
public:
  // Creates Path as a new file (0666 less umask), opened for reading and writing; null
  // when anything, a link included, already stands at Path or the file cannot be made.
  static std::unique_ptr<TZCOutputFile> Create(const std::string& Path,
                                               uint64_t Limit = std::numeric_limits<uint64_t>::max());
  TZCOutputFile(const TZCOutputFile&) = delete;
  TZCOutputFile& operator=(const TZCOutputFile&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;

  int Handle() const { return Fd_.Get(); }
  bool Close() { return Fd_.Close(); }

private:
  TZCOutputFile(TFd Fd, uint64_t Limit) : Fd_(std::move(Fd)), Limit_(Limit) {}
  TFd Fd_;
  uint64_t Limit_;
  uint64_t Pos_ = 0;  // the file's offset as the calls above moved it
};
