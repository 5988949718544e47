#pragma once
// The archive component: TZCBaseArchiver and TZipCask. Its members are defined in
// ZipCask.cpp (options, setters, opening and closing), ZipCaskSearch.cpp,
// ZipCaskExtract.cpp, ZipCaskDecode.cpp and ZipCaskRunState.cpp, as marked below.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include "archive/ZCDirectory.h"
#include "archive/ZCItemSink.h"
#include "archive/ZCTypes.h"
#include "platform/Component.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

struct TZCDecodeState;  // working state of one DecodeItem call

class TZCOptions : public TPersistent {
public:
  std::string ClassName() const override { return "TZCOptions"; }
  // From a TZCOptions every field but ShareMode; otherwise the platform's default copy.
  void Assign(const TPersistent& Source) override;
  TZCStorePathMode StorePath = spRelativePath;
  bool Recurse = true;
  TZCFileShareMode ShareMode = smShareDenyNone;
  TZCOverwriteMode OverwriteMode = omAlways;
  bool CreateDirs = true;
  bool ReplaceReadOnly = true;
  bool SetAttributes = true;
  uint16_t SearchAttr = 63;
  bool FlushBuffers = true;
};

class TZCSpanningOptions : public TPersistent {
public:
  std::string ClassName() const override { return "TZCSpanningOptions"; }
  void Assign(const TPersistent& Source) override;
  bool AdvancedNaming = true;
  int64_t FirstVoumeSize = 0;
  TZCVolumeSize VoumeSize = vsAutoDetect;
  int64_t CustomVoumeSize = 0;
  bool SaveDirToFirstVolume = true;
};

struct TInternalSearchRec {
  int32_t Position = 0;
  char Mask[260] = {};
  bool HasWildcards = false;
  uint32_t SearchAttributes = 0;
  std::string ExclusionMask;
};

struct TZCArchiveItem {
  std::string NamePart;
  std::string FolderPart;
  // Unsigned, as the directory holds them: a Zip64 size of 2^63 or more is no negative size.
  uint64_t PackedSize = 0;
  uint64_t UnpackedSize = 0;
  double PackRatio = 0;
  bool IsEncrypted = false;
  uint16_t ModDate = 0;
  uint16_t ModTime = 0;
  uint32_t Crc32 = 0;
  uint32_t ExternalAttr = 0;
  std::string ItemComment;
  TInternalSearchRec SearchRec;
};

class TZCBaseArchiver : public TComponent {
public:
  explicit TZCBaseArchiver(TComponent* AOwner);
  ~TZCBaseArchiver() override;
  std::string ClassName() const override { return "TZCBaseArchiver"; }

  // Opening and closing (ZipCask.cpp)
  void OpenArchiveFile();
  void OpenArchiveMode(uint16_t Mode);
  // Opens the archive on a file the caller has opened for reading (FileName names it in
  // the messages): the caller chose how the file is reached, not its path.
  void OpenArchiveStream(std::unique_ptr<TFileStream> Stream);
  void CloseArchiveFile();  // never raises
  bool IsUpdating() const { return UpdateLevel > 0; }
  void CheckOpen();
  void CheckNotUpdating();
  virtual void UpdateCompressionMethod();

  // Search (ZipCaskSearch.cpp)
  bool FindFirstItem(const std::string& Mask, TZCArchiveItem& Item, const std::string& ExclusionMask,
                     uint16_t SearchAttr);
  bool FindNextItem(TZCArchiveItem& Item);
  void MarkItemsByMask(const std::string& Mask, uint16_t SearchAttr, const std::string& ExclusionMask);

  // Extraction (ZipCaskExtract.cpp)
  void ExtractByMask(const std::string& Mask, uint16_t SearchAttr, const std::string& ExclusionMask);

  // Published properties, in declaration order (setters in ZipCask.cpp).
  bool ExtractCorruptedFiles = false;
  TZCCompressionLevel CompressionLevel() const { return CompressionLevel_; }
  void SetCompressionLevel(TZCCompressionLevel Value);
  uint8_t CompressionMode() const { return CompressionMode_; }
  void SetCompressionMode(uint8_t Value);  // above 9: NativeError 5, nothing changes
  std::string CurrentVersion() const;      // always "1.60 "
  void SetCurrentVersion(const std::string&) {}
  std::string Password;
  std::string FileName;
  std::string BaseDir;
  std::string TempDir;
  std::string SFXStub;
  // Not owned; when set, the items it takes go there instead of to files under BaseDir.
  TZCItemSink* ItemSink = nullptr;
  // No output file takes more bytes than this: a write beyond is cut short, and the item
  // fails its size check, whatever size the directory declares.
  uint64_t MaxOutputBytes = std::numeric_limits<uint64_t>::max();
  TZCOptions& Options() { return *Options_; }
  TStringList& FileMasks() { return *FileMasks_; }
  TStringList& ExclusionMasks() { return *ExclusionMasks_; }
  TStringList& NoCompressionMasks() { return *NoCompressionMasks_; }
  bool InMemory() const { return InMemory_; }
  void SetInMemory(bool Value);
  TZCFileProgressEvent OnFileProgress;
  TZCProgressEvent OnOverallProgress;
  TZCConfirmOverwriteEvent OnConfirmOverwrite;
  TZCConfirmProcessFileEvent OnConfirmProcessFile;
  TNotifyEvent AfterOpen;
  TZCOnPasswordEvent OnPassword;
  TZCProcessFileFailureEvent OnProcessFileFailure;

  // State that is not published.
  bool IsOpen() const { return IsOpen_; }
  uint16_t OpenMode() const { return OpenMode_; }
  uint16_t CompressionMethod() const { return CompressionMethod_; }
  bool CompressionEnabled() const { return CompressionEnabled_; }
  TZCSpanningOptions& SpanningOptions() { return *SpanningOptions_; }
  TZCDirManager* DirManager() const { return DirManager_.get(); }
  TStream* ArchiveStream() const { return ArchiveStream_.get(); }

  // Run state (ZipCaskRunState.cpp)
  bool CancelFlag = false;
  bool SkipFlag = false;
  int32_t ItemsDone = 0;
  int32_t ItemsSelected = 0;
  double ItemBytesDone = 0;
  double ItemBytesTotal = 0;
  void ReportOverallProgress(TZCProcessOperation Operation, TZCProgressPhase Phase, double Percent);
  void ReportFileProgress(const std::string& Name, TZCProcessOperation Operation, TZCProgressPhase Phase,
                          double Percent);

protected:
  // Search internals (ZipCaskSearch.cpp)
  bool SearchFrom(TZCArchiveItem& Item);
  bool ItemMatches(int32_t Index, const TInternalSearchRec& Rec) const;
  static bool AttributesPass(uint32_t ExternalAttr, uint32_t SearchAttributes);

  // Extraction internals (ZipCaskExtract.cpp)
  void ProcessSelectedItems(TZCProcessOperation Operation);
  void ExtractItem(int32_t Index, const std::string& RelativePath, const std::string& DestinationRoot);
  void ExtractItemData(int32_t Index, TStream& Output);
  // Steps 3 and 4 of ExtractItem, for an output that stands at OutputPath already: false
  // leaves it as it is. Age and ReadOnly are asked only where a rule needs them.
  bool MayReplace(const std::string& OutputName, std::string& OutputPath, int32_t DateTime,
                  const std::function<bool()>& ReadOnly, const std::function<int32_t()>& Age);
  bool ConfirmProcessFile(const std::string& Name, TZCProcessOperation Operation);
  bool ConfirmOverwrite(const std::string& SourceName, std::string& DestPath);
  TZCAction ReportItemFailure(const std::string& Name, TZCProcessOperation Operation, const class EZCException& E);
  // The Confirm that OnConfirmProcessFile sees: false for a run's first item, then what
  // the handler left for the item before.
  bool ProcessConfirm = false;

  // Opening internals (ZipCask.cpp): the directory read from Stream, opened in Mode.
  void OpenOn(std::unique_ptr<TStream> Stream, uint16_t Mode);

  // Decoding internals (ZipCaskDecode.cpp); the operation of the running run, for the reports.
  bool DecodeItem(TStream& Archive, TStream& Output, const TDirItem& Item);
  bool DecodeStandard(TZCDecodeState& State);
  bool DecodeChunk(TZCDecodeState& State, int64_t Count);
  bool CheckPassword(TZCDecodeState& State);
  void RequestPassword(const std::string& ItemName);  // OnPassword, else the masked dialog
  TZCProcessOperation CurrentOperation = poExtract;

  int32_t UpdateLevel = 0;
  bool IsOpen_ = false;
  bool CompressionEnabled_ = false;
  uint16_t OpenMode_ = 0;
  uint16_t CompressionMethod_ = 0;
  TZCCompressionLevel CompressionLevel_ = clFastest;
  uint8_t CompressionMode_ = 1;
  bool InMemory_ = false;
  std::unique_ptr<TZCOptions> Options_;
  std::unique_ptr<TZCSpanningOptions> SpanningOptions_;
  std::unique_ptr<TStringList> FileMasks_, ExclusionMasks_, NoCompressionMasks_;
  std::unique_ptr<TStream> ArchiveStream_;
  std::unique_ptr<TZCDirManager> DirManager_;
};

class TZipCask : public TZCBaseArchiver {
public:
  explicit TZipCask(TComponent* AOwner);
  std::string ClassName() const override { return "TZipCask"; }
  void UpdateCompressionMethod() override;
};
