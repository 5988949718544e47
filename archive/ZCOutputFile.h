#pragma once
// The output file of an extracted item: always a new file, never reached through a
// symbolic link.
#include <memory>
#include <string>
#include <utility>

#include "platform/FileDescriptor.h"
#include "platform/Stream.h"

class TZCOutputFile : public TStream {
public:
  // Creates Path as a new file (0666 less umask), opened for reading and writing; null
  // when anything, a link included, already stands at Path or the file cannot be made.
  static std::unique_ptr<TZCOutputFile> Create(const std::string& Path);
  TZCOutputFile(const TZCOutputFile&) = delete;
  TZCOutputFile& operator=(const TZCOutputFile&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;

  int Handle() const { return Fd_.Get(); }
  bool Close() { return Fd_.Close(); }

private:
  explicit TZCOutputFile(TFd Fd) : Fd_(std::move(Fd)) {}
  TFd Fd_;
};
