#include "app/jad/jad_step.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/jad/jad_compose.h"
#include "app/jad/jad_files.h"
#include "app/jad/manifest_items.h"
#include "app/jad/visible_text.h"
#include "app/scratch/scratch_folder.h"
#include "archive/ZCDirectory.h"
#include "archive/ZCExcept.h"
#include "archive/ZCItemSink.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/FileStatus.h"
#include "platform/FolderRoom.h"
#include "platform/Locale.h"
#include "platform/Stream.h"

namespace {

std::string Quoted(const std::string& Path) { return "\"" + VisibleText(Path) + "\""; }

// A relative path made absolute against the current folder (left as it is when the
// current folder has no name any more).
std::string FullPath(const std::string& Path) {
  std::error_code Error;
  std::filesystem::path Full = std::filesystem::absolute(Path, Error);
  return Error || Path.empty() ? Path : Full.string();
}

void Pump(const TJadRequest& Request) {
  if (Request.Pump) Request.Pump();
}

// Closes the archive however the step ends: a damaged JAR must not stay open.
struct TArchiveGuard {
  TZCBaseArchiver& Cask;
  ~TArchiveGuard() { Cask.CloseArchiveFile(); }
};

// Empties the scratch folder however the step ends: nothing half-extracted stays, and the
// next step finds it empty.
struct TScratchGuard {
  TScratchFolder& Scratch;
  ~TScratchGuard() { Scratch.Clear(); }
};

// Takes the cask's sink off however the step ends.
struct TSinkGuard {
  TZCBaseArchiver& Cask;
  TZCMemorySink& Sink;
  ~TSinkGuard() {
    Cask.ItemSink = nullptr;
    Sink.Clear();
  }
};

// The manifest among the extracted outputs as TScratchFolder::Find picks it: the exact
// name first, else the same name in another mix of ASCII case, the lowest in byte order.
TZCMemorySink::TOutput* FindInSink(TZCMemorySink& Sink, const std::string& Folder, const std::string& Name) {
  const std::string Exact = Folder + "/" + Name;
  const auto& Outputs = Sink.Outputs();
  if (const auto It = Outputs.find(Exact); It != Outputs.end()) return It->second.get();
  for (const auto& [Key, Output] : Outputs) {  // in byte order: the first match is the lowest
    if (Key.size() != Exact.size() || Key.compare(0, Folder.size() + 1, Exact, 0, Folder.size() + 1) != 0) continue;
    if (!SameAsciiIgnoreCase(std::string_view(Key).substr(Folder.size() + 1), Name)) continue;
    return Output.get();
  }
  return nullptr;
}

// Where the step finds the JAR and its JAD: by path, or by name in an open folder.
struct TPlace {
  explicit TPlace(const TJadRequest& Request, const std::string& JadPath)
      : Folder(Request.Folder >= 0 ? Request.Folder : -1),
        Jar(Request.Folder >= 0 ? Request.JarName : Request.JarPath),
        Jad(Request.Folder >= 0 ? JadPathFor(Request.JarName) : JadPath) {}
  const int Folder;  // -1 for paths
  const std::string Jar, Jad;
};

// The JAR must be there and be a file (a link to one is fine): nothing else is opened.
void CheckJar(const TPlace& Place, const std::string& Path) {
  TFileStatus St;
  if (!StatusAt(Place.Folder, Place.Jar, St, true)) {
    const int Error = errno;
    throw EInOutError(InOutErrorText(Error), Error);
  }
  if (!St.IsRegular())
    throw Exception("Cannot make the JAD of " + Quoted(Path) + ": it is " + FileKindText(St.Mode) + ", not a file");
}

// What the items the extraction will write declare together; more than a JAD can hold is
// refused before anything is extracted, however the sizes add up.
uint64_t DeclaredManifestBytes(const std::vector<TManifestItem>& Items, const std::string& Path) {
  constexpr uint64_t Cap = kMaxManifestBytes;
  uint64_t Total = 0;
  for (const TManifestItem& Item : Items) {
    if (Item.Declared > Cap)
      throw Exception("Cannot make the JAD of " + Quoted(Path) + ": its manifest " + Quoted(Item.Name) +
                      " declares " + std::to_string(Item.Declared) + " bytes, more than a JAD may hold (16 MiB)");
    Total += Item.Declared;  // each at most Cap, fewer than 2^31 of them: no overflow
  }
  if (Total > Cap)
    throw Exception("Cannot make the JAD of " + Quoted(Path) + ": its " + std::to_string(Items.size()) +
                    " *.MF items declare " + std::to_string(Total) +
                    " bytes together, more than a JAD may hold (16 MiB)");
  return Total;
}

// After a failed extraction: true (with the reason) when it failed for want of room or
// rights in the scratch folder rather than for the JAR. Its files are still there: a
// file system that ran full shows them shorter than declared and too little room left.
bool ScratchCannotTake(const TScratchFolder& Scratch, uint64_t Declared, int& Error) {
  TFolderRoom Room;
  if (!RoomOf(Scratch.Path(), Room)) return false;
  if (Room.ReadOnly) {
    Error = EROFS;
    return true;
  }
  if (const int Denied = FolderAccessError(Scratch.Path())) {
    Error = Denied;
    return true;
  }
  uint64_t Written = 0;
  std::vector<TFolderEntry> Entries;
  ListFolder(Scratch.Path(), Entries);
  for (const TFolderEntry& E : Entries)
    if (!E.IsDir) Written += static_cast<uint64_t>(std::max<int64_t>(FileSize(Scratch.Path() + "/" + E.Name), 0));
  if (Written < Declared && Room.FreeBytes < static_cast<long double>(Declared - Written)) {
    Error = ENOSPC;
    return true;
  }
  return false;
}

// The steps in order; errors are raised and become the outcome in MakeJadStep.
void Steps(TZCBaseArchiver& Cask, TScratchFolder& Scratch, const TJadRequest& Request, TJadOutcome& Out) {
  const std::string& Path = Request.JarPath;
  const std::string JarName = JarFileName(Path);
  // Such a name would put lines of its own into the JAD.
  if (HasControlCharacter(JarName))
    throw Exception("Cannot make the JAD of " + Quoted(Path) + ": its file name holds a control character");

  // Only a file or nothing may stand at the JAD's path; a link is never followed.
  const TPlace Place(Request, Out.JadPath);
  TJadPathState Jad;
  Jad.Kind = TJadPathKind::jpMissing;
  if (!Request.ComposeOnly) Jad = LookAtJadIn(Place.Folder, Place.Jad);
  if (Jad.Kind == TJadPathKind::jpRefused)
    throw Exception("Cannot make the JAD of " + Quoted(Path) + ": " + Quoted(Out.JadPath) + " is " + Jad.What +
                    ", which is left as it is");
  const bool Exists = Jad.Kind == TJadPathKind::jpFile || Jad.Kind == TJadPathKind::jpReadOnly;
  if (Exists && !Request.Replace) {
    Out.Kind = TJadOutcomeKind::jkExists;
    return;
  }
  if (Jad.Kind == TJadPathKind::jpReadOnly) {
    CheckJar(Place, Path);
    Out.Kind = TJadOutcomeKind::jkNotWritten;
    Out.Reason = Quoted(Out.JadPath) + " is read-only";
    return;
  }

  // In memory the outputs are named as in the scratch folder, so every text is the same.
  std::optional<TScratchGuard> ScratchEmptiedAtEnd;
  TZCMemorySink Memory(kMaxManifestBytes);
  std::optional<TSinkGuard> SinkInPlace;
  // So a manifest of one JAR never becomes the next one's.
  if (!Request.ManifestInMemory) ScratchEmptiedAtEnd.emplace(Scratch);
  Cask.FileName = Path;
  Cask.BaseDir = Request.ManifestInMemory ? Scratch.NameForOutputs() : Scratch.Path();
  // Read-only: the JAR is never created, written or probed for writing.
  // The open looks at the path itself; CheckJar only tells why it failed, as it would
  // have before the open.
  try {
    if (Place.Folder < 0)
      Cask.OpenArchiveMode(fmOpenRead | fmShareDenyNone);
    else
      Cask.OpenArchiveStream(std::make_unique<TFileStream>(Place.Folder, Place.Jar, Path, fmOpenRead | fmShareDenyNone));
  } catch (...) {
    CheckJar(Place, Path);
    throw;
  }
  TArchiveGuard JarClosedAtEnd{Cask};
  // The size of the file the directory was just read from, as its open learnt it:
  // manifest and size belong to one JAR even when another is put at its path meanwhile.
  auto* Stream = dynamic_cast<TFileStream*>(Cask.ArchiveStream());
  const int64_t JarBytes = Stream ? Stream->Size() : -1;
  if (JarBytes < 0) throw EInOutError(InOutErrorText(EBADF), EBADF);
  if (Cask.DirManager() && Cask.DirManager()->RebuiltFromLocalHeaders)
    Out.Damage = "no end of central directory record (a download cut short?): its items were found from their "
                 "local headers, but phones read the central directory";

  const std::vector<TManifestItem> Items = FindManifestItems(Cask);
  const uint64_t Declared = DeclaredManifestBytes(Items, Path);
  const TJadSource Source = FindJadSource(Cask, Items);
  const size_t Spare = JadTextSpare(Declared);
  Memory.Spare = Spare;
  // Whatever the directory says, no output grows past what a JAD may hold.
  Cask.MaxOutputBytes = kMaxManifestBytes;
  if (Request.ManifestInMemory) {
    // Only the bytes that may become the JAD stay; the other items are checked, not kept.
    if (Source.Index >= 0) {
      Memory.Held = Source.Index;
      Memory.Keeps = [](int32_t, const std::string&) { return false; };
    } else {
      Memory.Keeps = [](int32_t, const std::string& Output) { return MayBecomeJad(Output); };
    }
    Cask.ItemSink = &Memory;
    SinkInPlace.emplace(Cask, Memory);
  } else if (Source.HeldApart) {
    // The file MANIFEST.MF will not hold its bytes: they are kept in memory instead, and
    // the other items go to the scratch folder as ever.
    Memory.Held = Source.Index;
    Memory.TakesItem = [Held = Source.Index](int32_t Index) { return Index == Held; };
    Cask.ItemSink = &Memory;
    SinkInPlace.emplace(Cask, Memory);
  }
  try {
    Cask.ExtractByMask("*.MF", 63, "");
  } catch (const EZCException&) {
    int Error = 0;
    if (!Request.ManifestInMemory && ScratchCannotTake(Scratch, Declared, Error))
      throw Exception("The scratch folder " + Quoted(Scratch.Path()) + " cannot take the manifest of " + Quoted(Path) +
                      ": " + std::strerror(Error));
    throw;
  }
  Pump(Request);

  // At most two copies of the manifest at any time, as a rule one: the bytes become the
  // loaded text in their own storage, and the text becomes the JAD.
  std::optional<std::string> Bytes;
  if (SinkInPlace) {
    TZCMemorySink::TOutput* Found =
        Source.Index >= 0 ? Memory.HeldOutput() : FindInSink(Memory, Cask.BaseDir, "MANIFEST.MF");
    if (Found) Bytes = std::move(Found->Bytes);
    SinkInPlace.reset();  // the outputs go before the text is made
  } else {
    // With such an item the file is its own (HeldApart says when not): never another
    // spelling's.
    const std::string Manifest = Source.Index >= 0 ? Scratch.Path() + "/MANIFEST.MF" : Scratch.Find("MANIFEST.MF");
    if (!Manifest.empty() && FileExists(Manifest)) Bytes = ReadFileBytes(Manifest, kMaxManifestBytes, Spare);
  }
  if (!Bytes) {
    Out.Kind = TJadOutcomeKind::jkNotWritten;
    Out.Reason = "the JAR holds no manifest";
    return;
  }
  std::string Text = LoadJadText(std::move(*Bytes));
  Bytes.reset();
  Cask.CloseArchiveFile();
  Pump(Request);
  Out.JarBytes = JarBytes;
  Out.Jad = ComposeJad(std::move(Text), JarBytes, JarName);
  Pump(Request);
  if (Request.DryRun || Request.ComposeOnly) {
    Out.Kind = TJadOutcomeKind::jkWritten;
    return;
  }

  const bool New = Jad.Kind == TJadPathKind::jpMissing;
  const TJadWrite Written = Place.Folder < 0 ? WriteJadFile(Out.JadPath, Out.Jad, New)
                                                     : WriteJadFileIn(Place.Folder, Place.Jad, Out.JadPath, Out.Jad, New);
  switch (Written.Result) {
    case TJadWriteResult::jwWritten:
      Out.Kind = TJadOutcomeKind::jkWritten;
      return;
    case TJadWriteResult::jwRefused:
      throw Exception("Cannot make the JAD of " + Quoted(Path) + ": " + Written.Reason + ", which is left as it is");
    case TJadWriteResult::jwReadOnly:
    case TJadWriteResult::jwFailed:
      Out.Kind = TJadOutcomeKind::jkNotWritten;
      Out.Reason = Written.Reason;
      return;
  }
}

}  // namespace

TJadOutcome MakeJadStep(TZCBaseArchiver& Cask, TScratchFolder& Scratch, const TJadRequest& Request) {
  TJadOutcome Out;
  // In full, as the file errors name it.
  Out.JadPath = FullPath(JadPathFor(Request.JarPath));
  try {
    Steps(Cask, Scratch, Request, Out);
  } catch (const std::exception& Error) {
    Out.Kind = TJadOutcomeKind::jkError;
    const auto* Own = dynamic_cast<const Exception*>(&Error);
    Out.Message = Own ? Own->Message : std::string(Error.what());
    const auto* System = dynamic_cast<const EInOutError*>(&Error);
    if (System && Out.Reason.empty()) Out.Reason = std::strerror(System->ErrorCode);
    Out.Error = std::current_exception();
  }
  return Out;
}
