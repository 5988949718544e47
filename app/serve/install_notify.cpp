#include "app/serve/install_notify.h"

#include "app/jad/visible_text.h"

namespace {

// MIDP 2.0's install status codes.
const char* const kStatusTexts[] = {
    "Success",                                   // 900
    "Insufficient memory",                       // 901
    "User cancelled",                            // 902
    "Loss of service",                           // 903
    "JAR size mismatch",                         // 904
    "Attribute mismatch",                        // 905
    "Invalid descriptor",                        // 906
    "Invalid JAR",                               // 907
    "Incompatible configuration or profile",     // 908
    "Application authentication failure",        // 909
    "Application authorization failure",         // 910
    "Push registration failure",                 // 911
    "Deletion notification",                     // 912
};

}  // namespace

std::string InstallStatusText(const std::string& Body) {
  const size_t Start = Body.find_first_not_of(" \t\r\n");
  const std::string Line = Start == std::string::npos ? "" : Body.substr(Start, Body.find_first_of("\r\n", Start) - Start);
  if (Line.size() >= 3 && Line[0] == '9' && Line[1] >= '0' && Line[1] <= '1' && Line[2] >= '0' && Line[2] <= '9' &&
      (Line.size() == 3 || Line[3] == ' ' || Line[3] == '\t')) {
    const int Code = (Line[1] - '0') * 10 + (Line[2] - '0');
    if (Code <= 12) return Line.substr(0, 3) + " " + kStatusTexts[Code];
  }
  if (Line.empty()) return "(no status)";
  const std::string Shown = VisibleText(Line.substr(0, 80));
  return Line.size() > 80 ? Shown + "..." : Shown;
}

size_t TNotifyTable::Register(const std::string& Path, const TNotifiedApp& App) {
  std::lock_guard<std::mutex> Guard(Lock_);
  if (const auto It = Ids_.find(Path); It != Ids_.end()) {
    Apps_[It->second - 1] = App;  // a new version of the JAR at the same place
    return It->second;
  }
  if (Apps_.size() >= Capacity_) return 0;
  Apps_.push_back(App);
  Ids_.emplace(Path, Apps_.size());
  return Apps_.size();
}

bool TNotifyTable::Find(size_t Id, TNotifiedApp& App) const {
  std::lock_guard<std::mutex> Guard(Lock_);
  if (Id == 0 || Id > Apps_.size()) return false;
  App = Apps_[Id - 1];
  return true;
}
