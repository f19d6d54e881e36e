/*
 * Locates the MSI file that the parent process has mapped into memory and turns its device path
 * into a drive letter path. FindMsiDatabaseLocalCopy finds the parent through a process snapshot,
 * opens it and walks its address space for mapped files ending in ".msi". It then converts the
 * single name found. Any failure along the way gives an empty path and a log line.
 */
#include "lite_installer/brand/msi_local_copy.h"

#include <psapi.h>
#include <tlhelp32.h>

#include "base/scoped_handle.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace {

constexpr size_t kNameCapacity = MAX_PATH;

// Compares the last four characters with ".msi", folding only A to Z to lower case.
bool EndsWithMsi(const std::wstring& name) {
  constexpr std::wstring_view kExtension = L".msi";
  if (name.size() < kExtension.size()) return false;
  for (size_t i = 0; i < kExtension.size(); ++i) {
    wchar_t c = name[name.size() - kExtension.size() + i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(const std::wstring& text,
                            const std::wstring& prefix) {
  return text.size() >= prefix.size() &&
         ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()),
                                prefix.data(), static_cast<int>(prefix.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

uint32_t ParentProcessId() {
  base::ScopedHandle snapshot(
      ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return 0;
  const DWORD self = ::GetCurrentProcessId();
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

std::vector<std::wstring> MappedMsiFileNames(HANDLE process) {
  std::vector<std::wstring> names;
  uintptr_t address = 0;
  MEMORY_BASIC_INFORMATION region = {};
  // Walks region by region from address 0 until VirtualQueryEx fails past the last region. Each
  // region's base plus its size gives the next address to query.
  while (::VirtualQueryEx(process, reinterpret_cast<void*>(address), &region,
                          sizeof(region)) == sizeof(region)) {
    if (region.Type == MEM_MAPPED) {
      wchar_t name[kNameCapacity];
      DWORD length = ::GetMappedFileNameW(process, region.BaseAddress, name,
                                          kNameCapacity);
      // A truncated name may lack its terminating null, so wcsnlen keeps the copy within `length`
      // characters.
      if (length > 0 && length <= kNameCapacity) {
        std::wstring text(name, wcsnlen(name, length));
        if (EndsWithMsi(text)) names.push_back(std::move(text));
      }
    }
    const uintptr_t next =
        reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;  // the end of the address space
    address = next;
  }
  return names;
}

bool DevicePathToDriveLetterPath(const std::wstring& device_path,
                                 std::wstring* drive_letter_path) {
  // The DOS devices' own form, "\??\C:\...", names the drive already (Wine
  // reports mapped files so).
  constexpr std::wstring_view kDosDevices = L"\\??\\";
  if (device_path.size() > kDosDevices.size() + 2 &&
      device_path.compare(0, kDosDevices.size(), kDosDevices) == 0 &&
      iswalpha(device_path[kDosDevices.size()]) &&
      device_path[kDosDevices.size() + 1] == L':' &&
      device_path[kDosDevices.size() + 2] == L'\\') {
    *drive_letter_path = device_path.substr(kDosDevices.size());
    return true;
  }
  // Room for 26 entries of the form "C:\" plus a null, and the list's final null.
  wchar_t drives[4 * 26 + 1] = {};
  const DWORD length = ::GetLogicalDriveStringsW(ARRAYSIZE(drives), drives);
  // A result as large as the buffer or larger is the size GetLogicalDriveStringsW needs, meaning
  // the list did not fit.
  if (length == 0 || length >= ARRAYSIZE(drives)) return false;
  // The list holds null-terminated entries and ends with an empty one.
  for (const wchar_t* drive = drives; *drive; drive += wcslen(drive) + 1) {
    const wchar_t name[3] = {drive[0], L':', 0};
    wchar_t target[kNameCapacity] = {};
    if (!::QueryDosDeviceW(name, target, kNameCapacity)) continue;
    const std::wstring device(target);  // the first of the list
    if (device.empty() || !StartsWithIgnoringCase(device_path, device)) {
      continue;
    }
    if (device_path.size() > device.size() &&
        device_path[device.size()] != L'\\') {
      continue;  // "\Device\HarddiskVolume1" is no prefix of "...Volume10"
    }
    *drive_letter_path = name + device_path.substr(device.size());
    return true;
  }
  return false;
}

std::wstring FindMsiDatabaseLocalCopy() {
  const uint32_t parent_id = ParentProcessId();
  base::ScopedHandle parent(::OpenProcess(
      PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, parent_id));
  if (!parent.IsValid()) {
    LOG(ERROR) << "Failed to open parent process id=" << parent_id;
    return std::wstring();
  }
  const std::vector<std::wstring> names = MappedMsiFileNames(parent.Get());
  // The count is of regions, not distinct files, so one file mapped in two regions also ends here;
  // every name found is logged.
  if (names.size() != 1) {
    LOG(ERROR) << "Unexpected count of local mapped msi = "
               << static_cast<unsigned>(names.size());
    for (const std::wstring& name : names) LOG(INFO) << name;
    return std::wstring();
  }
  std::wstring path;
  if (!DevicePathToDriveLetterPath(names[0], &path)) {
    LOG(ERROR) << "DevicePathToDriveLetterPath failed for path=" << names[0];
    return std::wstring();
  }
  return path;
}

}  // namespace lite
