#include "support/ZipCrypto.h"

namespace {

// One step of the CRC-32 register, without the complements of the finished checksum:
// the cipher's key schedule uses the bare step.
uint32_t CrcStep(uint32_t Crc, uint8_t Byte) {
  Crc ^= Byte;
  for (int I = 0; I < 8; ++I) Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
  return Crc;
}

}  // namespace

ZipCryptoKeys::ZipCryptoKeys(const std::string& Password) : Keys_{0x12345678, 0x23456789, 0x34567890} {
  for (unsigned char C : Password) Update(C);
}

void ZipCryptoKeys::Update(uint8_t Plain) {
  Keys_[0] = CrcStep(Keys_[0], Plain);
  Keys_[1] = (Keys_[1] + (Keys_[0] & 0xFF)) * 134775813u + 1;
  Keys_[2] = CrcStep(Keys_[2], static_cast<uint8_t>(Keys_[1] >> 24));
}

uint8_t ZipCryptoKeys::StreamByte() const {
  uint32_t T = (Keys_[2] | 2) & 0xFFFF;
  return static_cast<uint8_t>((T * (T ^ 1)) >> 8);
}

void ZipCryptoKeys::Encrypt(std::vector<uint8_t>& Bytes) {
  for (uint8_t& B : Bytes) {
    uint8_t Plain = B;
    B = Plain ^ StreamByte();
    Update(Plain);
  }
}

void ZipCryptoKeys::Decrypt(std::vector<uint8_t>& Bytes) {
  for (uint8_t& B : Bytes) {
    B ^= StreamByte();
    Update(B);
  }
}
