#include "archive/ZCDirRead.h"

#include <algorithm>
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

std::string ZCItemText(const std::string& Raw) {
  return OemToAnsi(Raw.substr(0, Raw.find('\0')));
}

std::string ZCItemName(const std::string& Raw) {
  std::string Name = ZCItemText(Raw);
  std::replace(Name.begin(), Name.end(), '\\', '/');
  return Name;
}

std::string ZCReadBytes(TStream& Stream, int64_t Count) {
  if (Count <= 0) return {};
  std::string Bytes(static_cast<size_t>(Count), '\0');
  Stream.ReadBuffer(Bytes.data(), Count);
  return Bytes;
}

void ZCSeekTo(TStream& Stream, int64_t Position) {
  if (Position < 0 || Stream.Seek(Position, TSeekOrigin::soBeginning) != Position) throw EReadError();
}
