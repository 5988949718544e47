#pragma once
// MIDlet-Install-Notify: the phone POSTs a status line ("900 Success", "904 JAR Size
// Mismatch") to the URL its JAD named. Each served JAD names a short URL of its own
// (MIDP caps the attribute at 256 characters, a JAR's path may be longer), and the
// server remembers which application it served under it.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The status line to print for a notification body: its code and the code's meaning
// ("904 JAR size mismatch"); for a code outside 900-912, the body's first line as it
// can be read (control bytes escaped, at most 80 bytes).
std::string InstallStatusText(const std::string& Body);

struct TNotifiedApp {
  std::string Name;     // MIDlet-Name, or the JAR's file name when there is none
  std::string Version;  // MIDlet-Version, may be empty
};

class TNotifyTable {
public:
  explicit TNotifyTable(size_t Capacity = 4096) : Capacity_(Capacity) {}
  // The number of the notify URL for the JAR at Path (the same for the same path); 0
  // when the table is full (the URL then names no application).
  size_t Register(const std::string& Path, const TNotifiedApp& App);
  // The application of number Id; false when there is none.
  bool Find(size_t Id, TNotifiedApp& App) const;

private:
  const size_t Capacity_;
  mutable std::mutex Lock_;
  std::unordered_map<std::string, size_t> Ids_;
  std::vector<TNotifiedApp> Apps_;  // Id - 1
};
