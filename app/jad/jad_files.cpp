#include "app/jad/jad_files.h"

#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"
#include "platform/Stream.h"

// Durability: the JAD is not fsynced before the rename. An fsync costs 10 to 20 ms per
// JAD on ext4, which a folder of 100,000 JARs cannot pay, and a JAD is made again from
// its JAR at any time. What the rename gives without it: other processes, and a crash of
// this one (kill -9 included), see the old JAD or the whole new one, never a mix. After
// a crash of the whole system ext4 (auto_da_alloc) and btrfs write a file renamed over
// another before the rename itself, so the JAD is old or new there too; elsewhere it can
// be empty and is made again.

namespace {

// The JAD's rules of the platform's writer: a new JAD is 0644 less umask, a replaced one
// keeps its bits (and owner), and a JAD that became read-only or no file is never replaced.
TAtomicOptions JadOptions(bool LikelyNew) {
  TAtomicOptions Options;
  Options.Mode = 0644;
  Options.TakeOver = true;
  Options.Guarded = true;
  Options.LikelyNew = LikelyNew;
  return Options;
}

TJadPathState JadStateOf(const TTargetState& Target) {
  TJadPathState State;
  switch (Target.Kind) {
    case TTargetKind::tkMissing: State.Kind = TJadPathKind::jpMissing; break;
    case TTargetKind::tkFile: State.Kind = TJadPathKind::jpFile; break;
    case TTargetKind::tkReadOnly: State.Kind = TJadPathKind::jpReadOnly; break;
    case TTargetKind::tkRefused: State.Kind = TJadPathKind::jpRefused; break;
    case TTargetKind::tkUnknown: State.Kind = TJadPathKind::jpUnknown; break;
  }
  State.What = Target.What;
  State.Errno = Target.Errno;
  State.Permissions = Target.Permissions;
  State.Owner = Target.Owner;
  State.Group = Target.Group;
  return State;
}

TJadWrite JadWriteOf(const TAtomicWrite& Write) {
  TJadWrite W;
  switch (Write.Result) {
    case TAtomicResult::arWritten: W.Result = TJadWriteResult::jwWritten; break;
    case TAtomicResult::arFailed: W.Result = TJadWriteResult::jwFailed; break;
    case TAtomicResult::arReadOnly: W.Result = TJadWriteResult::jwReadOnly; break;
    case TAtomicResult::arRefused: W.Result = TJadWriteResult::jwRefused; break;
  }
  W.Errno = Write.Errno;
  W.Reason = Write.Reason;
  return W;
}

}  // namespace

TJadPathState LookAtJadPath(const std::string& Path) { return LookAtJadIn(-1, Path); }

TJadPathState LookAtJadIn(int Folder, const std::string& Name) { return JadStateOf(LookAtTarget(Folder, Name)); }

TJadWrite WriteJadFile(const std::string& Path, const std::string& Bytes, bool LikelyNew) {
  return JadWriteOf(WriteFileAtomically(Path, Bytes, JadOptions(LikelyNew)));
}

TJadWrite WriteJadFileIn(int Folder, const std::string& Name, const std::string& Path, const std::string& Bytes,
                         bool LikelyNew) {
  return JadWriteOf(WriteFileAtomically(Folder, Name, Path, Bytes, JadOptions(LikelyNew)));
}

bool IsJadTemporaryName(const std::string& Name) {
  const std::string Stem = TemporaryStemOf(Name);
  return Stem.size() == kMaxTemporaryStem || (Stem.size() >= 4 && Stem.compare(Stem.size() - 4, 4, ".jad") == 0);
}

bool RemoveOrphanJadTemporary(int Folder, const std::string& Name) { return RemoveOrphanTemporary(Folder, Name); }

std::string ReadFileBytes(const std::string& Path, int64_t Limit, size_t Spare) {
  TFileStream Stream(Path, fmOpenRead | fmShareDenyNone);
  const int64_t Size = Stream.Size();
  if (Size > Limit)
    throw Exception("\"" + Path + "\" holds " + std::to_string(Size) + " bytes, more than " + std::to_string(Limit));
  std::string Bytes;
  Bytes.reserve(static_cast<size_t>(Size) + Spare);
  Bytes.resize(static_cast<size_t>(Size));
  if (PReadAll(Stream.Handle(), Bytes.data(), Size, 0) != Size) {
    if (errno != 0) throw EStreamError("Cannot read file \"" + Path + "\". " + std::strerror(errno));
    throw EStreamError("Cannot read file \"" + Path + "\". It ended early");
  }
  return Bytes;
}
