#include "archive/ZCCrypt.h"

#include <zlib.h>

uint32_t ZCCrcStep(uint32_t Register, uint8_t Byte) {
  // zlib's table is the standard one of the reflected polynomial 0xEDB88320.
  static const z_crc_t* const Table = get_crc_table();
  return (Register >> 8) ^ static_cast<uint32_t>(Table[(Register ^ Byte) & 0xFF]);
}

TZCCryptKeys::TZCCryptKeys(const std::string& Password) : Keys_{0x12345678u, 0x23456789u, 0x34567890u} {
  for (char C : Password) Update(static_cast<uint8_t>(C));
}

void TZCCryptKeys::Update(uint8_t Plain) {
  Keys_[0] = ZCCrcStep(Keys_[0], Plain);
  Keys_[1] = (Keys_[1] + (Keys_[0] & 0xFF)) * 134775813u + 1u;
  Keys_[2] = ZCCrcStep(Keys_[2], static_cast<uint8_t>(Keys_[1] >> 24));
}

uint8_t TZCCryptKeys::StreamByte() const {
  uint32_t T = (Keys_[2] | 2u) & 0xFFFFu;  // only the low 16 bits reach bits 8 to 15
  return static_cast<uint8_t>((T * (T ^ 1u)) >> 8);
}

uint8_t TZCCryptKeys::DecryptByte(uint8_t Cipher) {
  uint8_t Plain = Cipher ^ StreamByte();
  Update(Plain);
  return Plain;
}

void TZCCryptKeys::Decrypt(uint8_t* Bytes, size_t Count) {
  for (size_t I = 0; I < Count; ++I) Bytes[I] = DecryptByte(Bytes[I]);
}
