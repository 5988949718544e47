// Extraction of matching items: the run over the selected items, the output path and
// the overwrite rules of each item, and the events that steer both.
#include <limits>

#include "archive/ZCExcept.h"
#include "archive/ZCExtractPath.h"
#include "archive/ZCFileSink.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"
#include "platform/Prompts.h"

namespace {

int32_t ItemDateTime(const TDirItem& Item) {
  return static_cast<int32_t>(static_cast<uint32_t>(Item.ModDate) << 16 | Item.ModTime);
}

}  // namespace

void TZCBaseArchiver::ExtractByMask(const std::string& Mask, uint16_t SearchAttr, const std::string& ExclusionMask) {
  CheckOpen();
  CheckNotUpdating();
  MarkItemsByMask(Mask, SearchAttr, ExclusionMask);
  ProcessSelectedItems(poExtract);
}

void TZCBaseArchiver::ProcessSelectedItems(TZCProcessOperation Operation) {
  ItemsDone = 0;
  ItemsSelected = 0;
  CancelFlag = false;
  ProcessConfirm = false;
  CurrentOperation = Operation;
  for (int32_t I = 0; DirManager_ && I < DirManager_->Items.Count(); ++I)
    if (DirManager_->Items.ItemRef(I).Selected) ++ItemsSelected;

  bool Aborted = false;
  ReportOverallProgress(Operation, ppStart, 0.0);
  if (!CancelFlag) {
    for (int32_t I = 0; DirManager_ && I < DirManager_->Items.Count(); ++I) {
      if (!DirManager_->Items.ItemRef(I).Selected) continue;
      TZCAction Action;
      for (;;) {  // one attempt per pass; a retry starts the item again
        Action = fxaIgnore;
        std::string RelativePath;
        try {
          const std::string ItemName = DirManager_->Items.ItemRef(I).ItemName;
          RelativePath = ItemName;  // on Linux the relative path keeps its "/"
          if (!ConfirmProcessFile(RelativePath, Operation)) break;
          std::string Root = BaseDir.empty() ? GetCurrentDir() : BaseDir;
          if (Root.empty()) Root = ".";  // a current folder that has no name any more
          if (Root.back() != '/') Root += '/';
          ReportFileProgress(ItemName, Operation, ppStart, 0.0);
          if (CancelFlag) break;
          ExtractItem(I, RelativePath, Root);
          ReportFileProgress(ItemName, Operation, ppEnd, 100.0);
          if (CancelFlag) break;
          ++ItemsDone;
          break;
        } catch (const EZCException& E) {
          if (!OnProcessFileFailure) throw;
          Action = ReportItemFailure(RelativePath, Operation, E);
          if (Action != fxaRetry) break;
        }
      }
      if (Action == fxaAbort) {
        Aborted = true;
        break;
      }
    }
    ReportOverallProgress(Operation, ppEnd, 100.0);
  }
  if (CancelFlag || Aborted) UpdateLevel = 0;
}

void TZCBaseArchiver::ExtractItem(int32_t Index, const std::string& RelativePath, const std::string& DestinationRoot) {
  if (!DirManager_ || Index < 0 || Index >= DirManager_->Items.Count()) throw EZCException(16, this);
  const TDirItem Item = DirManager_->Items.GetItem(Index);
  const TZCOptions& Opt = *Options_;
  TZCFileSink Files(MaxOutputBytes);
  TZCItemSink& Sink = ItemSink && ItemSink->Takes(Index) ? *ItemSink : Files;

  // 1. Output name and folders.
  std::string OutputName;
  if (Opt.CreateDirs) {
    OutputName = ZCSafeRelativePath(RelativePath);
    bool Made = false;
    try {
      Made = Sink.MakeFolders(DestinationRoot, OutputName);
    } catch (...) {
    }
    if (!Made) throw EZCException(20, this, {DestinationRoot + ZCFolderPart(OutputName)});
  } else {
    OutputName = ZCFileNamePart(RelativePath);
  }

  // 2. A directory item leaves at most its folder.
  if (Item.ExternalAttr & faDirectory) return;

  // 3, 4. The output path and the rules for an output already there.
  TZCOutputPlace Place{DestinationRoot, OutputName, DestinationRoot + OutputName};
  const int32_t DateTime = ItemDateTime(Item);
  if (Sink.Exists(Place.Path) &&
      !MayReplace(
          OutputName, Place.Path, DateTime, [&] { return Sink.ReadOnly(Place.Path); },
          [&] { return Sink.Age(Place.Path); }))
    return;

  // 5. A fresh output.
  TStream* Output = Sink.Create(Place, Index, Item.UnpackedSize());
  if (!Output) throw EZCException(19, this, {Place.Path});

  // 6. The content, then date, flush, close, attributes, whether decoding worked or not.
  const TZCOutputEnd End{DateTime, Opt.FlushBuffers, Opt.SetAttributes, static_cast<int32_t>(Item.ExternalAttr)};
  auto Finish = [&] {
    Sink.Finish(Place.Path, End);
    if (SkipFlag) Sink.Remove(Place.Path);
  };
  try {
    ExtractItemData(Index, *Output);
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

bool TZCBaseArchiver::MayReplace(const std::string& OutputName, std::string& OutputPath, int32_t DateTime,
                                 const std::function<bool()>& ReadOnly, const std::function<int32_t()>& Age) {
  if (!Options_->ReplaceReadOnly && ReadOnly()) return false;
  switch (Options_->OverwriteMode) {
    case omPrompt: return ConfirmOverwrite(OutputName, OutputPath);
    case omAlways: return true;
    case omNever: return false;
    case omIfNewer: return DateTime > Age();
    case omIfOlder: return DateTime < Age();
  }
  return true;
}

void TZCBaseArchiver::ExtractItemData(int32_t Index, TStream& Output) {
  if (!DirManager_ || Index < 0 || Index >= DirManager_->Items.Count()) throw EZCException(16, this);
  const TDirItem Item = DirManager_->Items.GetItem(Index);
  uint64_t Offset = Item.HeaderOffset();
  if (Offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw EReadError();
  ArchiveStream_->SetPosition(static_cast<int64_t>(Offset));
  bool Ok = DecodeItem(*ArchiveStream_, Output, Item);
  if (!Ok && !ExtractCorruptedFiles && !SkipFlag) throw EZCException(8, this);
}

bool TZCBaseArchiver::ConfirmProcessFile(const std::string& Name, TZCProcessOperation Operation) {
  if (!OnConfirmProcessFile) return true;
  OnConfirmProcessFile(this, Name, Operation, ProcessConfirm);
  return ProcessConfirm;
}

bool TZCBaseArchiver::ConfirmOverwrite(const std::string& SourceName, std::string& DestPath) {
  if (OnConfirmOverwrite) {
    bool Confirm = false;
    OnConfirmOverwrite(this, SourceName, DestPath, Confirm);
    return Confirm;
  }
  switch (Prompts().ConfirmOverwrite("Overwrite file \"" + DestPath + "\" with \"" + SourceName + "\"")) {
    case TOverwriteAnswer::Yes: return true;
    case TOverwriteAnswer::No: return false;
    case TOverwriteAnswer::YesToAll: Options_->OverwriteMode = omAlways; return true;
    case TOverwriteAnswer::NoToAll: Options_->OverwriteMode = omNever; return false;
  }
  return false;
}

TZCAction TZCBaseArchiver::ReportItemFailure(const std::string& Name, TZCProcessOperation Operation,
                                             const EZCException& E) {
  TZCAction Action = fxaIgnore;
  if (OnProcessFileFailure) OnProcessFileFailure(this, Name, Operation, E.NativeError, E.ErrorCode, E.Message, Action);
  return Action;
}
