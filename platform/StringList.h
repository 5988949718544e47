#pragma once
#include <string>
#include <vector>
#include "platform/Component.h"

class TStringList : public TPersistent {
public:
  std::string ClassName() const override { return "TStringList"; }
  void Assign(const TPersistent& Source) override;
  int Add(const std::string& S);
  void Clear();
  void Delete(int Index);
  int Count() const { return static_cast<int>(Strings.size()); }
  const std::string& operator[](int Index) const;  // raises EStringListError-like Exception out of range
  // Lines joined with CR LF after each.
  std::string Text() const;
  std::vector<std::string> Strings;
};
