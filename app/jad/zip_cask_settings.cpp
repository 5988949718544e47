#include "app/jad/zip_cask_settings.h"

#include "archive/ZipCask.h"

void ConfigureZipCask(TZipCask& Cask) {
  Cask.Name = "ZipCask1";
  Cask.ExtractCorruptedFiles = false;
  Cask.SetCompressionLevel(clFastest);
  Cask.SetCompressionMode(1);
  Cask.SetCurrentVersion("1.60 ");
  Cask.Options().StorePath = spNoPath;
  Cask.Options().CreateDirs = false;
  Cask.Options().FlushBuffers = true;
  Cask.SetInMemory(false);
}
