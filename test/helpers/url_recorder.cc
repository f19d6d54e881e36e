// The test prefix's program for web addresses: what the shell runs for
// "open" of an http or https address, so that a test can read which
// addresses a program under test opened instead of a browser starting.
//
//   url_recorder.exe ADDRESS     appends ADDRESS and a line feed (UTF-8) to
//                                the file named by LITE_OPENED_URLS_FILE, or
//                                to C:\lite_opened_urls.txt when it is not
//                                set; exits with 0 (1 when it cannot write)
//   url_recorder.exe --register  makes this program the prefix's handler of
//                                http and https (the machine's classes:
//                                Wine's shell does not read the user's),
//                                then checks it: opens an address with
//                                ShellExecuteW and waits (at most 60 s) until
//                                this program has recorded it. Prints what
//                                failed and exits with 1 when it did not
//                                work, else 0.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "base/scoped_handle.h"

namespace {

constexpr wchar_t kFileVariable[] = L"LITE_OPENED_URLS_FILE";
constexpr wchar_t kDefaultFile[] = L"C:\\lite_opened_urls.txt";
constexpr wchar_t kCheckAddress[] =
    L"https://localhost/url-recorder-check?a=1&b=2";
constexpr DWORD kCheckTimeoutMs = 60000;

std::wstring RecordFile() {
  wchar_t buffer[MAX_PATH * 2];
  DWORD length = ::GetEnvironmentVariableW(kFileVariable, buffer, MAX_PATH * 2);
  if (length == 0 || length >= MAX_PATH * 2) return kDefaultFile;
  return std::wstring(buffer, length);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                   static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
  std::string out(size, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                        out.data(), size, nullptr, nullptr);
  return out;
}

int Record(const std::wstring& address) {
  std::string line = Utf8(address) + "\n";
  base::ScopedFile file(
      ::CreateFileW(RecordFile().c_str(), FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file.IsValid() ||
      !::WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()),
                   &written, nullptr) ||
      written != line.size()) {
    return 1;
  }
  return 0;
}

bool SetCommand(const wchar_t* protocol, const std::wstring& command) {
  std::wstring path =
      std::wstring(L"Software\\Classes\\") + protocol + L"\\shell\\open";
  // A DDE command would be tried before the command line.
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, (path + L"\\ddeexec").c_str());
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (path + L"\\command").c_str(), 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG result = ::RegSetValueExW(
      key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

std::string ReadFileText(const std::wstring& path) {
  base::ScopedFile file(
      ::CreateFileW(path.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string text;
  if (!file.IsValid()) return text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) &&
         read > 0) {
    text.append(buffer, read);
  }
  return text;
}

int Register() {
  wchar_t self[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    std::printf("GetModuleFileNameW failed: %lu\n", ::GetLastError());
    return 1;
  }
  std::wstring command = L"\"" + std::wstring(self) + L"\" \"%1\"";
  for (const wchar_t* protocol : {L"http", L"https"}) {
    if (!SetCommand(protocol, command)) {
      std::printf("writing the %ls command failed\n", protocol);
      return 1;
    }
  }

  // The check records into a file of its own.
  wchar_t temp[MAX_PATH];
  wchar_t check_file[MAX_PATH];
  if (!::GetTempPathW(MAX_PATH, temp) ||
      !::GetTempFileNameW(temp, L"url", 0, check_file)) {
    std::printf("no temporary file: %lu\n", ::GetLastError());
    return 1;
  }
  ::SetEnvironmentVariableW(kFileVariable, check_file);
  auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
      nullptr, L"open", kCheckAddress, nullptr, nullptr, SW_SHOW));
  int exit_code = 1;
  if (result <= 32) {
    std::printf("ShellExecuteW failed: %d\n", static_cast<int>(result));
  } else {
    const std::string expected = Utf8(kCheckAddress) + "\n";
    const ULONGLONG start = ::GetTickCount64();
    std::string text;
    while ((text = ReadFileText(check_file)) != expected &&
           ::GetTickCount64() - start < kCheckTimeoutMs) {
      ::Sleep(100);
    }
    if (text == expected) {
      exit_code = 0;
    } else {
      std::printf("the shell's program recorded \"%s\", not \"%s\"\n",
                  text.c_str(), expected.c_str());
    }
  }
  ::DeleteFileW(check_file);
  return exit_code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"--register") == 0) {
    return Register();
  }
  if (argc != 2) return 2;
  return Record(argv[1]);
}
