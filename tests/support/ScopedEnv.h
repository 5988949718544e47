#pragma once
// Environment variables set for one scope and put back after it, for tests whose code
// reads the environment (locale, time zone, folders).
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TScopedEnv {
public:
  // Each name gets its value (nullptr unsets it). After, when given, runs once the
  // variables are set and again once they are put back, for what caches them (the
  // case tables, tzset).
  TScopedEnv(std::initializer_list<std::pair<const char*, const char*>> Vars, void (*After)() = nullptr)
      : After_(After) {
    for (const auto& [Name, Value] : Vars) {
      const char* Old = std::getenv(Name);
      Saved_.push_back({Name, Old ? std::optional<std::string>(Old) : std::nullopt});
      Put(Name, Value);
    }
    if (After_) After_();
  }
  TScopedEnv(const char* Name, const char* Value, void (*After)() = nullptr) : TScopedEnv({{Name, Value}}, After) {}
  ~TScopedEnv() {
    for (auto It = Saved_.rbegin(); It != Saved_.rend(); ++It)
      Put(It->first.c_str(), It->second ? It->second->c_str() : nullptr);
    if (After_) After_();
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
  static void Put(const char* Name, const char* Value) {
#ifdef _WIN32
    ::_putenv_s(Name, Value ? Value : "");  // the C runtime's copy and the process's both; "" unsets
#else
    if (Value)
      ::setenv(Name, Value, 1);
    else
      ::unsetenv(Name);
#endif
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved_;
  void (*After_)();
};
