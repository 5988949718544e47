#pragma once
// Test-only: the traditional PKWARE stream cipher, to make encrypted fixtures.
#include <cstdint>
#include <string>
#include <vector>

class ZipCryptoKeys {
public:
  explicit ZipCryptoKeys(const std::string& Password);
  void Encrypt(std::vector<uint8_t>& Bytes);
  void Decrypt(std::vector<uint8_t>& Bytes);

private:
  void Update(uint8_t Plain);
  uint8_t StreamByte() const;
  uint32_t Keys_[3];
};
