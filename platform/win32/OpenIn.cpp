#include "platform/win32/OpenIn.h"

#include <winternl.h>

#include <algorithm>

#include "platform/win32/WideText.h"

HANDLE OpenIn(int Folder, const std::string& Name, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags,
              DWORD& Error) {
  Error = ERROR_SUCCESS;
  if (Folder < 0) {
    const HANDLE H = ::CreateFileW(WidePath(Name).c_str(), Access, Share, nullptr, Disposition, Flags, nullptr);
    if (H == INVALID_HANDLE_VALUE) Error = ::GetLastError();
    return H;
  }
  // CreateFileW knows no folder to start from; NtCreateFile does (RootDirectory).
  std::wstring Relative = Utf8ToWide(Name);
  std::replace(Relative.begin(), Relative.end(), L'/', L'\\');
  UNICODE_STRING Unicode;
  Unicode.Buffer = Relative.data();
  Unicode.Length = static_cast<USHORT>(Relative.size() * sizeof(wchar_t));
  Unicode.MaximumLength = Unicode.Length;
  OBJECT_ATTRIBUTES Attributes;
  InitializeObjectAttributes(&Attributes, &Unicode, OBJ_CASE_INSENSITIVE, LongToHandle(Folder), nullptr);
  ULONG CreateDisposition = FILE_OPEN;
  if (Disposition == CREATE_ALWAYS) CreateDisposition = FILE_OVERWRITE_IF;
  if (Disposition == CREATE_NEW) CreateDisposition = FILE_CREATE;
  ULONG Options = FILE_SYNCHRONOUS_IO_NONALERT;
  if (!(Flags & FILE_FLAG_BACKUP_SEMANTICS)) Options |= FILE_NON_DIRECTORY_FILE;
  if (Flags & FILE_FLAG_OPEN_REPARSE_POINT) Options |= 0x00200000;  // FILE_OPEN_REPARSE_POINT
  // The generic rights CreateFileW would ask for, with the right to wait on the handle.
  ACCESS_MASK Desired = SYNCHRONIZE | FILE_READ_ATTRIBUTES;
  if (Access & GENERIC_READ) Desired |= FILE_GENERIC_READ;
  if (Access & GENERIC_WRITE) Desired |= FILE_GENERIC_WRITE;
  Desired |= Access & ~(GENERIC_READ | GENERIC_WRITE);
  IO_STATUS_BLOCK Status;
  HANDLE H = INVALID_HANDLE_VALUE;
  const NTSTATUS Result = ::NtCreateFile(&H, Desired, &Attributes, &Status, nullptr, FILE_ATTRIBUTE_NORMAL, Share,
                                         CreateDisposition, Options, nullptr, 0);
  if (Result < 0) {
    Error = ::RtlNtStatusToDosError(Result);
    return INVALID_HANDLE_VALUE;
  }
  return H;
}
