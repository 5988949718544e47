#pragma once
// An X server of the test's own: Xvfb on a display it picks, no other client, ended with
// the object. Display() is empty when Xvfb is missing or gave no display within 20 s.
#include <sys/types.h>

#include <string>

class TXvfb {
public:
  TXvfb();
  ~TXvfb();
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  const std::string& Display() const { return Display_; }  // ":N"

private:
  pid_t Pid_ = -1;
  std::string Display_;
};

// An X display with no server: no socket and no lock file for its number.
std::string StaleXDisplay();

// An X display that takes connections and never answers, as a stopped server or a dead SSH
// forward does: a socket listening at the display's TCP port on 127.0.0.1, never read.
// Display() ("127.0.0.1:N") is empty when no port was free.
class TSilentXDisplay {
public:
  TSilentXDisplay();
  ~TSilentXDisplay();
  TSilentXDisplay(const TSilentXDisplay&) = delete;
  TSilentXDisplay& operator=(const TSilentXDisplay&) = delete;
  const std::string& Display() const { return Display_; }

private:
  int Socket_ = -1;
  std::string Display_;
};
