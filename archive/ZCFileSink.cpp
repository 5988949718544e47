#include "archive/ZCFileSink.h"

#include "archive/ZCExtractPath.h"
#include "platform/FileServices.h"

bool TZCFileSink::MakeFolders(const std::string& Root, const std::string& Name) {
  return ZCMakeFoldersUnder(Root, Name);
}

bool TZCFileSink::Exists(const std::string& Path) const { return FileExists(Path); }

bool TZCFileSink::ReadOnly(const std::string& Path) const {
  const int32_t Attr = FileGetAttr(Path);
  return Attr == -1 || (Attr & faReadOnly);
}

int32_t TZCFileSink::Age(const std::string& Path) const { return FileAge(Path); }

TStream* TZCFileSink::Create(const TZCOutputPlace& Place, int32_t, uint64_t) {
  Output_.reset();
  try {
    if (Place.Path != Place.Root + Place.Name || ZCFoldersUnderAreReal(Place.Root, Place.Name)) {
      if (FileExists(Place.Path)) {
        FileSetAttr(Place.Path, 0);
        DeleteFile(Place.Path);
      }
      Output_ = TZCOutputFile::Create(Place.Path, Limit_);
    }
  } catch (...) {
    Output_.reset();
  }
  return Output_.get();
}

void TZCFileSink::Finish(const std::string& Path, const TZCOutputEnd& End) {
  if (!Output_) return;
  FileSetDate(Output_->Handle(), End.DateTime);
  if (End.Flush) FlushFileBuffers(Output_->Handle());
  Output_->Close();
  Output_.reset();
  if (End.SetAttributes) FileSetAttr(Path, End.Attributes);
}

void TZCFileSink::Remove(const std::string& Path) { DeleteFile(Path); }
