#include "platform/FileServices.h"

#include <algorithm>
#include <ctime>

namespace {

bool IsLeap(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

// localtime_r's twin: Windows has localtime_s, with its arguments the other way round.
bool LocalTime(time_t T, struct tm& Tm) {
#ifdef _WIN32
  return ::localtime_s(&Tm, &T) == 0;
#else
  return ::localtime_r(&T, &Tm) != nullptr;
#endif
}

}  // namespace

int64_t DosDateTimeToUnix(int32_t DosDateTime) {
  uint32_t V = static_cast<uint32_t>(DosDateTime);
  unsigned Date = V >> 16, Time = V & 0xFFFF;
  int Day = Date & 0x1F, Month = (Date >> 5) & 0x0F, Year = static_cast<int>(Date >> 9) + 1980;
  int Sec = static_cast<int>(Time & 0x1F) * 2, Min = (Time >> 5) & 0x3F, Hour = Time >> 11;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12 || Day < 1) return -1;
  int MonthDays = kDays[Month - 1] + (Month == 2 && IsLeap(Year) ? 1 : 0);
  if (Day > MonthDays || Hour > 23 || Min > 59 || Sec > 59) return -1;
  struct tm Tm {};
  Tm.tm_year = Year - 1900;
  Tm.tm_mon = Month - 1;
  Tm.tm_mday = Day;
  Tm.tm_hour = Hour;
  Tm.tm_min = Min;
  Tm.tm_sec = Sec;
  Tm.tm_isdst = -1;
  time_t T = ::mktime(&Tm);
  return static_cast<int64_t>(T);
}

int32_t UnixToDosDateTime(int64_t UnixTime) {
  struct tm Tm {};
  if (!LocalTime(static_cast<time_t>(UnixTime), Tm)) return -1;
  int Year = Tm.tm_year + 1900;
  if (Year < 1980) return static_cast<int32_t>((1u << 5 | 1u) << 16);  // 1980-01-01 00:00:00
  if (Year > 2107) {
    // The last moment MS-DOS can say: 2107-12-31 23:59:58.
    uint32_t D = (127u << 9) | (12u << 5) | 31u, Tv = (23u << 11) | (59u << 5) | 29u;
    return static_cast<int32_t>(D << 16 | Tv);
  }
  int Sec = std::min(Tm.tm_sec, 59);  // a leap second counts as :59
  uint32_t D = (static_cast<uint32_t>(Year - 1980) << 9) | (static_cast<uint32_t>(Tm.tm_mon + 1) << 5) |
               static_cast<uint32_t>(Tm.tm_mday);
  uint32_t Tv = (static_cast<uint32_t>(Tm.tm_hour) << 11) | (static_cast<uint32_t>(Tm.tm_min) << 5) |
                static_cast<uint32_t>(Sec / 2);
  return static_cast<int32_t>(D << 16 | Tv);
}
