// Lays out the archive: prefix, entries (local header, name, extra, data, descriptor),
// central directory, Zip64 end record and locator, end record, comment, trailer.
#include "support/ZipBuilder.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

#include "support/ZipCrypto.h"

namespace {

constexpr uint32_t SAT32 = 0xFFFFFFFF;
constexpr uint16_t SAT16 = 0xFFFF;
constexpr uint32_t DESCRIPTOR_SIGNATURE = 0x08074B50;

void Append(ZipBytes& Out, const ZipBytes& Bytes) { Out.insert(Out.end(), Bytes.begin(), Bytes.end()); }
void Append(ZipBytes& Out, std::string_view Bytes) { Out.insert(Out.end(), Bytes.begin(), Bytes.end()); }

template <class TRecord>
void AppendRecord(ZipBytes& Out, const TRecord& Record) {
  size_t At = Out.size();
  Out.resize(At + TRecord::Size);
  Record.Write(Out.data() + At);
}

void AppendU32(ZipBytes& Out, uint32_t V) {
  size_t At = Out.size();
  Out.resize(At + 4);
  PutU32(Out.data() + At, V);
}

void AppendU64(ZipBytes& Out, uint64_t V) {
  size_t At = Out.size();
  Out.resize(At + 8);
  PutU64(Out.data() + At, V);
}

uint32_t Low32(uint64_t V) { return static_cast<uint32_t>(V); }

// The random part of an encryption header; any bytes do, they only need to repeat.
ZipBytes SeededBytes(uint32_t Key, size_t Count) {
  ZipBytes Out(Count);
  for (uint8_t& B : Out) {
    Key = Key * 1103515245u + 12345u;
    B = static_cast<uint8_t>(Key >> 16);
  }
  return Out;
}

}  // namespace

ZipEntry& ZipBuilder::Add(std::string_view Name, std::string_view Data) { return Add(Name, AsBytes(Data)); }

ZipEntry& ZipBuilder::Add(std::string_view Name, const ZipBytes& Data) {
  Entries_.push_back(ZipEntry(Name, Data));
  return Entries_.back();
}

ZipEntry& ZipBuilder::Entry(size_t Index) { return Entries_.at(Index); }

ZipBuilder& ZipBuilder::Prefix(std::string_view Bytes, bool Absolute) {
  Prefix_ = AsBytes(Bytes);
  AbsoluteOffsets_ = Absolute;
  return *this;
}

ZipBuilder& ZipBuilder::Comment(std::string_view Bytes) {
  Comment_ = AsBytes(Bytes);
  return *this;
}

ZipBuilder& ZipBuilder::BeforeCentral(const ZipBytes& Bytes) {
  Append(BeforeCentral_, Bytes);
  return *this;
}

ZipBuilder& ZipBuilder::Trailer(const ZipBytes& Bytes) {
  Append(Trailer_, Bytes);
  return *this;
}

ZipBuilder& ZipBuilder::Zip64Records(bool SaturateEnd) {
  Zip64Records_ = true;
  SaturateEnd_ = SaturateEnd;
  return *this;
}

ZipBuilder& ZipBuilder::EditEnd(std::function<void(TEndRecord&)> Edit) {
  EndEdits_.push_back(std::move(Edit));
  return *this;
}

ZipBuilder& ZipBuilder::EditZip64End(std::function<void(TZip64EndRecord&)> Edit) {
  Zip64EndEdits_.push_back(std::move(Edit));
  return *this;
}

ZipBuilder& ZipBuilder::EditZip64Locator(std::function<void(TZip64Locator&)> Edit) {
  LocatorEdits_.push_back(std::move(Edit));
  return *this;
}

ZipBuilder& ZipBuilder::NoEndRecord() {
  NoEnd_ = true;
  return *this;
}

uint64_t ZipBuilder::Relative(size_t Pos) const { return AbsoluteOffsets_ ? Pos : Pos - Prefix_.size(); }

void ZipBuilder::WriteLocal(const ZipEntry& E, ZipBytes& Out, ZipEntryOffsets& At, ZipBytes& CentralExtra) const {
  const uint32_t Crc = Crc32(E.Data_);
  const uint64_t Unc = E.Data_.size();
  ZipBytes Body = E.Payload_ ? *E.Payload_ : E.Method_ == 8 ? Deflated(E.Data_, E.Level_) : E.Data_;
  if (E.Password_) {
    ZipBytes Plain = E.EncryptionHeader_ ? *E.EncryptionHeader_ : SeededBytes(E.Seed_, 12);
    if (!E.EncryptionHeader_) Plain[11] = static_cast<uint8_t>(E.Descriptor_ ? E.Time_ >> 8 : Crc >> 24);
    Append(Plain, Body);
    ZipCryptoKeys(*E.Password_).Encrypt(Plain);
    Body.swap(Plain);
  }
  const uint64_t Comp = Body.size();
  const ZipBytes& Written = E.Raw_ ? *E.Raw_ : Body;
  const uint64_t LocalPos = Relative(Out.size());
  const bool Zip64 = E.Zip64Unc_ || E.Zip64Comp_ || E.Zip64Offset_ || E.Zip64Disk_;
  const bool Zip64Sizes = E.Zip64Unc_ || E.Zip64Comp_;

  TCentralHeader& C = At.CentralHeader;
  C.Signature = CENTRAL_HEADER_SIGNATURE;
  C.VersionMadeBy = 20;
  C.VersionNeeded = E.VersionNeeded_ ? *E.VersionNeeded_
                    : Zip64                                                   ? 45
                    : (E.Method_ == 8 || E.Password_ || E.External_ & 0x10) ? 20
                                                                              : 10;
  C.Flags = static_cast<uint16_t>((E.Password_ ? 1 : 0) | (E.Descriptor_ ? 8 : 0) | E.ExtraFlags_);
  C.Method = E.Method_;
  C.ModTime = E.Time_;
  C.ModDate = E.Date_;
  C.Crc32 = Crc;
  C.CompressedSize = E.Zip64Comp_ ? SAT32 : Low32(Comp);
  C.UncompressedSize = E.Zip64Unc_ ? SAT32 : Low32(Unc);
  C.DiskStart = E.Zip64Disk_ ? SAT16 : 0;
  C.ExternalAttr = E.External_;
  C.LocalHeaderOffset = E.Zip64Offset_ ? SAT32 : Low32(LocalPos);
  CentralExtra.clear();
  if (Zip64) {
    std::vector<uint64_t> Values;
    if (E.Zip64Unc_) Values.push_back(Unc);
    if (E.Zip64Comp_) Values.push_back(Comp);
    if (E.Zip64Offset_) Values.push_back(LocalPos);
    CentralExtra = Zip64Block(Values, E.Zip64Disk_ ? std::optional<uint32_t>(0) : std::nullopt);
  }
  Append(CentralExtra, E.CentralExtra_);
  C.NameLength = static_cast<uint16_t>(E.Name_.size());
  C.ExtraLength = static_cast<uint16_t>(CentralExtra.size());
  C.CommentLength = static_cast<uint16_t>(E.Comment_.size());

  TLocalHeader& L = At.LocalHeader;
  L.Signature = LOCAL_HEADER_SIGNATURE;
  L.VersionNeeded = C.VersionNeeded;
  L.Flags = C.Flags;
  L.Method = C.Method;
  L.ModTime = C.ModTime;
  L.ModDate = C.ModDate;
  L.Crc32 = E.Descriptor_ ? 0 : Crc;
  L.CompressedSize = Zip64Sizes ? SAT32 : E.Descriptor_ ? 0 : Low32(Comp);
  L.UncompressedSize = Zip64Sizes ? SAT32 : E.Descriptor_ ? 0 : Low32(Unc);
  ZipBytes LocalExtra;
  if (Zip64Sizes) LocalExtra = E.Descriptor_ ? Zip64Block({0, 0}) : Zip64Block({Unc, Comp});
  Append(LocalExtra, E.LocalExtra_);
  const std::string& LocalName = E.HasLocalName_ ? E.LocalName_ : E.Name_;
  L.NameLength = static_cast<uint16_t>(LocalName.size());
  L.ExtraLength = static_cast<uint16_t>(LocalExtra.size());
  for (const auto& Edit : E.LocalEdits_) Edit(L);

  if (!E.NoLocal_) {
    At.Local = Out.size();
    AppendRecord(Out, L);
    At.LocalName = Out.size();
    Append(Out, LocalName);
    At.LocalExtra = Out.size();
    Append(Out, LocalExtra);
    At.Data = Out.size();
    Append(Out, Written);
    At.DataEnd = Out.size();
    if (E.Descriptor_) {
      At.Descriptor = Out.size();
      if (E.DescriptorSignature_) AppendU32(Out, DESCRIPTOR_SIGNATURE);
      AppendU32(Out, Crc);
      if (Zip64Sizes) {
        AppendU64(Out, Comp);
        AppendU64(Out, Unc);
      } else {
        AppendU32(Out, Low32(Comp));
        AppendU32(Out, Low32(Unc));
      }
    }
  }
  Append(Out, E.After_);
}

ZipBytes ZipBuilder::Build() {
  ZipBytes Out = Prefix_;
  Offsets_ = ZipOffsets();
  Offsets_.Archive = Out.size();
  std::vector<ZipBytes> CentralExtras(Entries_.size());
  for (size_t I = 0; I < Entries_.size(); ++I) {
    Offsets_.Entries.emplace_back();
    WriteLocal(Entries_[I], Out, Offsets_.Entries.back(), CentralExtras[I]);
  }
  Append(Out, BeforeCentral_);

  Offsets_.CentralStart = Out.size();
  uint64_t Count = 0;
  for (size_t I = 0; I < Entries_.size(); ++I) {
    const ZipEntry& E = Entries_[I];
    ZipEntryOffsets& At = Offsets_.Entries[I];
    for (const auto& Edit : E.CentralEdits_) Edit(At.CentralHeader);
    if (E.NoCentral_) continue;
    ++Count;
    At.Central = Out.size();
    AppendRecord(Out, At.CentralHeader);
    At.CentralName = Out.size();
    Append(Out, E.Name_);
    At.CentralExtra = Out.size();
    Append(Out, CentralExtras[I]);
    At.CentralComment = Out.size();
    Append(Out, E.Comment_);
  }
  Offsets_.CentralSize = Out.size() - Offsets_.CentralStart;
  const uint64_t DirOffset = Relative(Offsets_.CentralStart);

  if (Zip64Records_) {
    TZip64EndRecord Z;
    Z.Signature = ZIP64_END_RECORD_SIGNATURE;
    Z.RecordSize = TZip64EndRecord::Size - 12;
    Z.VersionMadeBy = 45;
    Z.VersionNeeded = 45;
    Z.EntriesOnDisk = Count;
    Z.TotalEntries = Count;
    Z.DirectorySize = Offsets_.CentralSize;
    Z.DirectoryOffset = DirOffset;
    for (const auto& Edit : Zip64EndEdits_) Edit(Z);
    Offsets_.Zip64End = Out.size();
    AppendRecord(Out, Z);

    TZip64Locator Loc;
    Loc.Signature = ZIP64_LOCATOR_SIGNATURE;
    Loc.EndRecordOffset = Relative(Offsets_.Zip64End);
    Loc.TotalDisks = 1;
    for (const auto& Edit : LocatorEdits_) Edit(Loc);
    Offsets_.Zip64Locator = Out.size();
    AppendRecord(Out, Loc);
  }

  if (!NoEnd_) {
    const bool Sat = Zip64Records_ && SaturateEnd_;
    TEndRecord End;
    End.Signature = END_RECORD_SIGNATURE;
    End.EntriesOnDisk = Sat ? SAT16 : static_cast<uint16_t>(Count);
    End.TotalEntries = End.EntriesOnDisk;
    End.DirectorySize = Sat ? SAT32 : Low32(Offsets_.CentralSize);
    End.DirectoryOffset = Sat ? SAT32 : Low32(DirOffset);
    End.CommentLength = static_cast<uint16_t>(Comment_.size());
    for (const auto& Edit : EndEdits_) Edit(End);
    Offsets_.End = Out.size();
    AppendRecord(Out, End);
    Offsets_.Comment = Out.size();
    Append(Out, Comment_);
  }
  Append(Out, Trailer_);
  Offsets_.Size = Out.size();
  return Out;
}

std::string ZipBuilder::BuildTo(const std::string& Path) {
  WriteFile(Path, Build());
  return Path;
}

ZipBytes ZipBuilder::ExtraBlock(uint16_t Id, const ZipBytes& Data) {
  ZipBytes Out(4);
  PutU16(Out.data(), Id);
  PutU16(Out.data() + 2, static_cast<uint16_t>(Data.size()));
  Append(Out, Data);
  return Out;
}

ZipBytes ZipBuilder::Zip64Block(const std::vector<uint64_t>& Values, std::optional<uint32_t> Disk) {
  ZipBytes Data;
  for (uint64_t V : Values) AppendU64(Data, V);
  if (Disk) AppendU32(Data, *Disk);
  return ExtraBlock(ZIP64_EXTRA_ID, Data);
}

ZipBytes ZipBuilder::Deflated(const ZipBytes& Data, int Level) {
  z_stream S{};
  if (deflateInit2(&S, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  ZipBytes Out(deflateBound(&S, Data.size()) + 16);
  S.next_in = const_cast<Bytef*>(Data.data());
  S.avail_in = static_cast<uInt>(Data.size());
  S.next_out = Out.data();
  S.avail_out = static_cast<uInt>(Out.size());
  int Rc = deflate(&S, Z_FINISH);
  Out.resize(S.total_out);
  deflateEnd(&S);
  if (Rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return Out;
}

uint32_t ZipBuilder::Crc32(const ZipBytes& Data) {
  return static_cast<uint32_t>(crc32(0, Data.data(), static_cast<uInt>(Data.size())));
}

uint16_t ZipBuilder::DosTime(int Hour, int Minute, int Second) {
  return static_cast<uint16_t>((Hour << 11) | (Minute << 5) | (Second / 2));
}

uint16_t ZipBuilder::DosDate(int Year, int Month, int Day) {
  return static_cast<uint16_t>(((Year - 1980) << 9) | (Month << 5) | Day);
}

void ZipBuilder::Patch(ZipBytes& Bytes, size_t Pos, uint8_t Value) { Bytes.at(Pos) = Value; }

void ZipBuilder::PatchU16(ZipBytes& Bytes, size_t Pos, uint16_t Value) {
  if (Pos + 2 > Bytes.size()) throw std::out_of_range("patch past the end");
  PutU16(Bytes.data() + Pos, Value);
}

void ZipBuilder::PatchU32(ZipBytes& Bytes, size_t Pos, uint32_t Value) {
  if (Pos + 4 > Bytes.size()) throw std::out_of_range("patch past the end");
  PutU32(Bytes.data() + Pos, Value);
}

void ZipBuilder::PatchU64(ZipBytes& Bytes, size_t Pos, uint64_t Value) {
  if (Pos + 8 > Bytes.size()) throw std::out_of_range("patch past the end");
  PutU64(Bytes.data() + Pos, Value);
}

ZipBytes ZipBuilder::Truncate(const ZipBytes& Bytes, size_t Length) {
  if (Length > Bytes.size()) throw std::out_of_range("truncation past the end");
  return ZipBytes(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Length));
}

void ZipBuilder::WriteFile(const std::string& Path, const ZipBytes& Bytes) {
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  F.close();
  if (!F) throw std::runtime_error("cannot write " + Path);
}

std::string EncryptedManifestJar(const std::string& Path, const std::string& Manifest, const std::string& Password) {
  ZipBuilder B;
  B.Add("META-INF/MANIFEST.MF", Manifest).Deflate().Encrypt(Password);
  return B.BuildTo(Path);
}
