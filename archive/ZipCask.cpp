// The archive component: options, defaults, setters, and opening and closing an archive.
#include "archive/ZipCask.h"

#include <charconv>
#include "archive/ZCExcept.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"

namespace {

constexpr uint16_t kModeReadWrite = fmOpenReadWrite | fmShareDenyWrite;  // 0x22
constexpr uint16_t kModeReadOnly = fmOpenRead | fmShareDenyNone;         // 0x40

uint8_t ModeOfLevel(TZCCompressionLevel Level) {
  switch (Level) {
    case clNone: return 0;
    case clFastest: return 1;
    case clNormal: return 6;
    case clMax: return 9;
  }
  return 1;
}

TZCCompressionLevel LevelOfMode(uint8_t Mode) {
  if (Mode == 0) return clNone;
  if (Mode <= 3) return clFastest;
  if (Mode <= 6) return clNormal;
  return clMax;
}

}  // namespace

// ---------------------------------------------------------------- options

void TZCOptions::Assign(const TPersistent& Source) {
  const auto* From = dynamic_cast<const TZCOptions*>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  // ShareMode stays the target's own.
  StorePath = From->StorePath;
  Recurse = From->Recurse;
  OverwriteMode = From->OverwriteMode;
  CreateDirs = From->CreateDirs;
  ReplaceReadOnly = From->ReplaceReadOnly;
  SetAttributes = From->SetAttributes;
  SearchAttr = From->SearchAttr;
  FlushBuffers = From->FlushBuffers;
}

void TZCSpanningOptions::Assign(const TPersistent& Source) {
  const auto* From = dynamic_cast<const TZCSpanningOptions*>(&Source);
  if (!From) {
    TPersistent::Assign(Source);
    return;
  }
  AdvancedNaming = From->AdvancedNaming;
  FirstVoumeSize = From->FirstVoumeSize;
  VoumeSize = From->VoumeSize;
  CustomVoumeSize = From->CustomVoumeSize;
  SaveDirToFirstVolume = From->SaveDirToFirstVolume;
}

// ---------------------------------------------------------------- construction

TZCBaseArchiver::TZCBaseArchiver(TComponent* AOwner)
    : TComponent(AOwner),
      Options_(std::make_unique<TZCOptions>()),
      SpanningOptions_(std::make_unique<TZCSpanningOptions>()),
      FileMasks_(std::make_unique<TStringList>()),
      ExclusionMasks_(std::make_unique<TStringList>()),
      NoCompressionMasks_(std::make_unique<TStringList>()) {
  SetCompressionLevel(clFastest);
}

TZCBaseArchiver::~TZCBaseArchiver() { CloseArchiveFile(); }

TZipCask::TZipCask(TComponent* AOwner) : TZCBaseArchiver(AOwner) {
  CompressionEnabled_ = true;
  // The base constructor could only reach the base's UpdateCompressionMethod.
  UpdateCompressionMethod();
}

void TZCBaseArchiver::UpdateCompressionMethod() { CompressionMethod_ = 0xFFFF; }

void TZipCask::UpdateCompressionMethod() { CompressionMethod_ = CompressionMode_ != 0 ? 8 : 0; }

// ---------------------------------------------------------------- setters

void TZCBaseArchiver::SetCompressionLevel(TZCCompressionLevel Value) {
  CompressionLevel_ = Value;
  CompressionMode_ = ModeOfLevel(Value);
  UpdateCompressionMethod();
}

void TZCBaseArchiver::SetCompressionMode(uint8_t Value) {
  if (Value > 9) throw EZCException(5, nullptr);
  CompressionMode_ = Value;
  CompressionLevel_ = LevelOfMode(Value);
  UpdateCompressionMethod();
}

std::string TZCBaseArchiver::CurrentVersion() const {
  // to_chars writes a point whatever the locale says.
  char Text[16];
  auto Result = std::to_chars(Text, Text + sizeof Text, 1.60, std::chars_format::fixed, 2);
  return std::string(Text, Result.ptr) + " ";
}

void TZCBaseArchiver::SetInMemory(bool Value) {
  if (Value == InMemory_) return;
  if (IsOpen_ && InMemory_) {
    if (FileName.empty()) throw EZCException(29, this);
    // A new archive that nothing was written to gets its empty end record first, so the
    // file reopens as the empty archive it is.
    if (ArchiveStream_->Size() == 0) DirManager_->WriteDirectory();
    {
      TFileStream File(FileName, fmCreate);
      File.CopyFrom(*ArchiveStream_, 0);
    }
    CloseArchiveFile();
    InMemory_ = false;
    OpenArchiveFile();
  } else if (IsOpen_) {
    CloseArchiveFile();
    InMemory_ = true;
    OpenArchiveFile();
  }
  InMemory_ = Value;
}

// ---------------------------------------------------------------- open and close

void TZCBaseArchiver::OpenArchiveFile() {
  if (!InMemory_ && FileName.empty()) throw EZCException(9, this);
  uint16_t Mode;
  if (InMemory_ || !FileExists(FileName)) {
    Mode = fmCreate;
  } else {
    // Read-write when the file lets us, read-only otherwise; the probe is closed at once.
    try {
      TFileStream Probe(FileName, kModeReadWrite);
      Mode = kModeReadWrite;
    } catch (const EStreamError&) {
      Mode = kModeReadOnly;
    }
  }
  OpenMode_ = Mode;
  OpenArchiveMode(Mode);
}

void TZCBaseArchiver::OpenArchiveMode(uint16_t Mode) {
  if (Mode != fmCreate && FileName.empty()) throw EZCException(10, this);
  if (Mode != fmCreate && !FileExists(FileName)) throw EZCException(12, this, {FileName});
  if (Mode != fmCreate && InMemory_) throw EZCException(28, this, {FileName});
  CloseArchiveFile();
  OpenMode_ = Mode;
  if (InMemory_)
    OpenOn(std::make_unique<TMemoryStream>(), Mode);
  else
    OpenOn(std::make_unique<TFileStream>(FileName, Mode), Mode);
}

void TZCBaseArchiver::OpenArchiveStream(std::unique_ptr<TFileStream> Stream) {
  if (InMemory_) throw EZCException(28, this, {FileName});
  CloseArchiveFile();
  OpenOn(std::move(Stream), fmOpenRead | fmShareDenyNone);
}

void TZCBaseArchiver::OpenOn(std::unique_ptr<TStream> Stream, uint16_t Mode) {
  OpenMode_ = Mode;
  ArchiveStream_ = std::move(Stream);
  try {
    DirManager_ = std::make_unique<TZCDirManager>(*ArchiveStream_, Mode == fmCreate);
  } catch (...) {
    // A failed open ends closed, and the file is let go at once.
    ArchiveStream_.reset();
    throw;
  }
  IsOpen_ = true;
  if (AfterOpen) AfterOpen(this);
}

void TZCBaseArchiver::CloseArchiveFile() {
  if (!IsOpen_) return;
  try {
    // The updating side's commit would run here; nothing raises UpdateLevel.
    // Only a newly created archive that is still empty gets its end record.
    if (OpenMode_ == fmCreate && ArchiveStream_->Size() == 0) DirManager_->WriteDirectory();
  } catch (...) {
  }
  IsOpen_ = false;
  DirManager_.reset();
  ArchiveStream_.reset();
}

void TZCBaseArchiver::CheckOpen() {
  if (!IsOpen_) throw EZCException(13, this);
}

void TZCBaseArchiver::CheckNotUpdating() {
  if (IsUpdating()) throw EZCException(26, this);
}
