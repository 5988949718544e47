#pragma once
// Test-only: a small JSON reader for manifests that python3 writes (json.dump).
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TJson {
  enum TKind { Null, Bool, Number, String, Array, Object } Kind = Null;
  bool BoolValue = false;
  double NumberValue = 0;
  std::string StringValue;  // UTF-8
  std::vector<TJson> Items;
  std::map<std::string, TJson> Fields;

  // The field Key of an object; raises std::runtime_error when there is none.
  const TJson& operator[](const std::string& Key) const;
};

// Raises std::runtime_error with the offset of the first byte it cannot read.
TJson ParseJson(const std::string& Text);
