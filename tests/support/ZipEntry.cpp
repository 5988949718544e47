// The per-entry settings of ZipBuilder; the bytes are made in ZipBuilder.cpp.
#include "support/ZipBuilder.h"

#include <stdexcept>

ZipBytes AsBytes(std::string_view Text) { return ZipBytes(Text.begin(), Text.end()); }

std::string AsString(const ZipBytes& Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

ZipEntry::ZipEntry(std::string_view Name, const ZipBytes& Data) : Name_(Name), Data_(Data) {
  DateTime(2021, 3, 14, 15, 9, 26);
}

ZipEntry& ZipEntry::Store() {
  Method_ = 0;
  Payload_.reset();
  return *this;
}

ZipEntry& ZipEntry::Deflate(int Level) {
  Method_ = 8;
  Level_ = Level;
  Payload_.reset();
  return *this;
}

ZipEntry& ZipEntry::Method(uint16_t Method, const ZipBytes& Payload) {
  Method_ = Method;
  Payload_ = Payload;
  return *this;
}

ZipEntry& ZipEntry::RawData(const ZipBytes& Payload) {
  Raw_ = Payload;
  return *this;
}

ZipEntry& ZipEntry::DataDescriptor(bool WithSignature) {
  Descriptor_ = true;
  DescriptorSignature_ = WithSignature;
  return *this;
}

ZipEntry& ZipEntry::Encrypt(const std::string& Password, uint32_t Key) {
  Password_ = Password;
  Seed_ = Key;
  return *this;
}

ZipEntry& ZipEntry::EncryptionHeader(const ZipBytes& Plain12) {
  if (Plain12.size() != 12) throw std::invalid_argument("an encryption header has 12 bytes");
  EncryptionHeader_ = Plain12;
  return *this;
}

ZipEntry& ZipEntry::Time(uint16_t DosTime, uint16_t DosDate) {
  Time_ = DosTime;
  Date_ = DosDate;
  return *this;
}

ZipEntry& ZipEntry::DateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  return Time(ZipBuilder::DosTime(Hour, Minute, Second), ZipBuilder::DosDate(Year, Month, Day));
}

ZipEntry& ZipEntry::Flags(uint16_t Bits) {
  ExtraFlags_ |= Bits;
  return *this;
}

ZipEntry& ZipEntry::VersionNeeded(uint16_t Version) {
  VersionNeeded_ = Version;
  return *this;
}

ZipEntry& ZipEntry::Attributes(uint32_t External) {
  External_ = External;
  return *this;
}

ZipEntry& ZipEntry::Directory() { return Attributes(0x10); }

ZipEntry& ZipEntry::Comment(std::string_view Bytes) {
  Comment_ = Bytes;
  return *this;
}

ZipEntry& ZipEntry::Extra(uint16_t Id, const ZipBytes& Data) {
  ZipBytes Block = ZipBuilder::ExtraBlock(Id, Data);
  CentralExtra(Block);
  return LocalExtra(Block);
}

ZipEntry& ZipEntry::CentralExtra(const ZipBytes& Raw) {
  CentralExtra_.insert(CentralExtra_.end(), Raw.begin(), Raw.end());
  return *this;
}

ZipEntry& ZipEntry::LocalExtra(const ZipBytes& Raw) {
  LocalExtra_.insert(LocalExtra_.end(), Raw.begin(), Raw.end());
  return *this;
}

ZipEntry& ZipEntry::Zip64(bool Uncompressed, bool Compressed, bool Offset, bool Disk) {
  Zip64Unc_ = Uncompressed;
  Zip64Comp_ = Compressed;
  Zip64Offset_ = Offset;
  Zip64Disk_ = Disk;
  return *this;
}

ZipEntry& ZipEntry::LocalName(std::string_view Bytes) {
  LocalName_ = Bytes;
  HasLocalName_ = true;
  return *this;
}

ZipEntry& ZipEntry::EditCentral(std::function<void(TCentralHeader&)> Edit) {
  CentralEdits_.push_back(std::move(Edit));
  return *this;
}

ZipEntry& ZipEntry::EditLocal(std::function<void(TLocalHeader&)> Edit) {
  LocalEdits_.push_back(std::move(Edit));
  return *this;
}

ZipEntry& ZipEntry::NoCentral() {
  NoCentral_ = true;
  return *this;
}

ZipEntry& ZipEntry::NoLocal() {
  NoLocal_ = true;
  return *this;
}

ZipEntry& ZipEntry::After(const ZipBytes& Bytes) {
  After_.insert(After_.end(), Bytes.begin(), Bytes.end());
  return *this;
}
