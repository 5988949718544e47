#pragma once
// The traditional PKWARE stream cipher of the ZIP format (decryption side).
#include <cstddef>
#include <cstdint>
#include <string>

class TZCCryptKeys {
public:
  // The three keys, initialised and fed the password's bytes (no terminator).
  explicit TZCCryptKeys(const std::string& Password);
  uint8_t DecryptByte(uint8_t Cipher);
  void Decrypt(uint8_t* Bytes, size_t Count);

private:
  void Update(uint8_t Plain);
  uint8_t StreamByte() const;
  uint32_t Keys_[3];
};

// One step of the ZIP CRC-32 register through the 256-entry table.
uint32_t ZCCrcStep(uint32_t Register, uint8_t Byte);
