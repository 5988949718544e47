#include "app/folder_mode/progress_line.h"

#include "app/jad/visible_text.h"

#include <cstdio>

namespace {

// Columns of a text: UTF-8 characters (continuation bytes take none).
size_t Columns(const std::string& Text) {
  size_t N = 0;
  for (unsigned char C : Text) N += (C & 0xC0) != 0x80;
  return N;
}

// Head, then as much of the folder's end as fits, "…" where it was cut.
std::string Fit(const std::string& Head, const std::string& Folder, int Width) {
  const std::string Shown = VisibleText(Folder);
  const size_t HeadCols = Columns(Head);
  if (Width <= 0 || HeadCols >= static_cast<size_t>(Width)) {
    // Even the head does not fit: cut it, whole characters only.
    std::string Out;
    size_t Cols = 0;
    for (unsigned char C : Head) {
      if ((C & 0xC0) != 0x80 && ++Cols > static_cast<size_t>(Width > 0 ? Width : 0)) break;
      Out += static_cast<char>(C);
    }
    return Out;
  }
  const size_t Room = static_cast<size_t>(Width) - HeadCols;
  if (Columns(Shown) <= Room) return Head + Shown;
  if (Room < 2) return Head;
  // Keep the last Room - 1 characters.
  size_t Keep = Room - 1, At = Shown.size();
  while (At > 0 && Keep > 0) {
    --At;
    if ((static_cast<unsigned char>(Shown[At]) & 0xC0) != 0x80) --Keep;
  }
  while (At < Shown.size() && (static_cast<unsigned char>(Shown[At]) & 0xC0) == 0x80) ++At;
  return Head + "\u2026" + Shown.substr(At);
}

std::string Clock(double Seconds) {
  if (Seconds < 0 || Seconds > 359999) return "--:--";
  const long S = static_cast<long>(Seconds + 0.5);
  char Buf[32];
  if (S >= 3600)
    std::snprintf(Buf, sizeof Buf, "%ld:%02ld:%02ld", S / 3600, S / 60 % 60, S % 60);
  else
    std::snprintf(Buf, sizeof Buf, "%ld:%02ld", S / 60, S % 60);
  return Buf;
}

}  // namespace


std::string ProgressLine(size_t Done, size_t Total, double Seconds, const std::string& Folder, int Width) {
  const int BarWidth = Width >= 70 ? 20 : 10;
  const size_t Filled = Total ? Done * static_cast<size_t>(BarWidth) / Total : 0;
  std::string Head = "[" + std::string(Filled, '#') + std::string(static_cast<size_t>(BarWidth) - Filled, '.') + "] ";
  Head += std::to_string(Done) + "/" + std::to_string(Total);
  const double Rate = Seconds > 0 ? Done / Seconds : 0;
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "  %.0f JARs/s", Rate);
  Head += Buf;
  Head += "  " + (Rate > 0 ? Clock((Total - Done) / Rate) : std::string("--:--")) + " left  ";
  return Fit(Head, Folder, Width);
}

std::string ListingLine(size_t Found, const std::string& Folder, int Width) {
  return Fit("Listing: " + std::to_string(Found) + " JARs found  ", Folder, Width);
}
