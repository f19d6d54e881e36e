// The UI test driver: does what a user and a screen reader do to the windows
// of another process, one command at a time.
//
//   ui_driver.exe                  reads JSON commands, one a line, from
//                                  stdin and answers each with one JSON
//                                  line on stdout; ends at "quit" or EOF
//   ui_driver.exe --message-box CAPTION TEXT TYPE
//                                  shows MessageBoxW(no owner, TEXT,
//                                  CAPTION, TYPE) and exits with
//                                  0x4D420000 | the answer, a code that
//                                  needs all 32 bits
//
// Every command is an object with "cmd"; every answer has "ok" and, when it
// failed, "error". Windows are named by their handle as a number. Every wait
// is bounded by the command's "timeout_ms" (default 10 s, at most 120 s).
//
//   start {command_line, env?}      -> pid; "env" (an object of names and
//                                      values) is added to the driver's own
//                                      environment for this program
//   attach {pid}                    -> pid
//   wait_window {pid, class?, title?, exclude?, timeout_ms?}
//                                   -> hwnd of the first visible top-level
//                                      window of the process that matches
//                                      and is not one of "exclude" (handles
//                                      already seen)
//   windows {pid}                   -> every top-level window of the process
//   children {hwnd}                 -> the direct children: id, class, text,
//                                      style, visible, enabled, rect (screen),
//                                      pos (in the parent's client area)
//   window {hwnd}                   -> the same facts of one window, with its
//                                      client size
//   accessible {hwnd}               -> role, name, value, description, state
//                                      of the window's client object
//                                      (OBJID_CLIENT) and of its children
//   click {hwnd, mouse?}            -> BM_CLICK, or real mouse input at the
//                                      window's centre with "mouse": true
//   move_mouse {x, y}               -> real mouse movement to a screen point
//   key {key, hwnd?}                -> real key input ("esc", "tab", "enter",
//                                      "space", "shift+tab", "alt+f4"); with
//                                      hwnd the window is brought to the
//                                      front first
//   type {text, hwnd?}              -> real Unicode key input of the text
//   capture {hwnd, path, print?}    -> width, height; the window's pixels from
//                                      the screen (or PrintWindow with
//                                      "print": true) written as a PNG and
//                                      kept for "pixel"
//   pixel {x, y}                    -> r, g, b of the last capture
//   wait_exit {pid, timeout_ms?}    -> exit_code (unsigned 32-bit)
//   foreground {}                   -> hwnd of the foreground window
//   screen {}                       -> bits_per_pixel, width, height
//   quit {}
#include <objbase.h>
#include <oleacc.h>
#include <windows.h>

#include <jansson.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "base/scoped_gdi.h"
#include "base/scoped_handle.h"
#include "png_writer.h"

namespace {

constexpr DWORD kDefaultTimeoutMs = 10000;
constexpr DWORD kMaxTimeoutMs = 120000;
constexpr DWORD kPollMs = 50;

// Holds one reference to a COM object.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { Reset(); }
  void Reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }
  T** Receive() {
    Reset();
    return &object_;
  }
  T* operator->() const { return object_; }
  T* Get() const { return object_; }

 private:
  T* object_ = nullptr;
};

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

std::wstring Wide(const char* text) {
  if (!text || !*text) return {};
  int size = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(size, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
  out.resize(size - 1);
  return out;
}

std::string Bstr(BSTR text) {
  return text ? Utf8(std::wstring(text, ::SysStringLen(text))) : std::string();
}

json_t* Rect(const RECT& rect) {
  return json_pack("[iiii]", static_cast<int>(rect.left),
                   static_cast<int>(rect.top), static_cast<int>(rect.right),
                   static_cast<int>(rect.bottom));
}

json_int_t HandleNumber(HWND window) {
  return static_cast<json_int_t>(reinterpret_cast<uintptr_t>(window));
}

HWND WindowArgument(json_t* command) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(
      json_integer_value(json_object_get(command, "hwnd"))));
}

std::string StringArgument(json_t* command, const char* name) {
  const char* value = json_string_value(json_object_get(command, name));
  return value ? value : "";
}

DWORD TimeoutArgument(json_t* command) {
  json_t* value = json_object_get(command, "timeout_ms");
  if (!json_is_integer(value)) return kDefaultTimeoutMs;
  return static_cast<DWORD>(
      std::clamp<json_int_t>(json_integer_value(value), 0, kMaxTimeoutMs));
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

std::wstring WindowText(HWND window) {
  // Bounded: a hung target answers nothing within 2 s.
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                             2000, &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, length + 1,
                        reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
  text.resize(std::min<size_t>(copied, length));
  return text;
}

json_t* DescribeWindow(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  RECT pos = rect;
  HWND parent = ::GetAncestor(window, GA_PARENT);
  if (parent && parent != ::GetDesktopWindow()) {
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&pos), 2);
  }
  RECT client = {};
  ::GetClientRect(window, &client);
  json_t* item = json_object();
  json_object_set_new(item, "hwnd", json_integer(HandleNumber(window)));
  json_object_set_new(item, "id", json_integer(::GetDlgCtrlID(window)));
  json_object_set_new(item, "class",
                      json_string(Utf8(ClassName(window)).c_str()));
  json_object_set_new(item, "text",
                      json_string(Utf8(WindowText(window)).c_str()));
  json_object_set_new(
      item, "style",
      json_integer(static_cast<uint32_t>(::GetWindowLongW(window, GWL_STYLE))));
  json_object_set_new(item, "exstyle",
                      json_integer(static_cast<uint32_t>(
                          ::GetWindowLongW(window, GWL_EXSTYLE))));
  json_object_set_new(item, "visible", json_boolean(::IsWindowVisible(window)));
  json_object_set_new(item, "enabled", json_boolean(::IsWindowEnabled(window)));
  json_object_set_new(item, "rect", Rect(rect));
  json_object_set_new(item, "pos", Rect(pos));
  json_object_set_new(item, "client",
                      json_pack("[ii]", client.right, client.bottom));
  return item;
}

class Driver {
 public:
  // Answers one command; never waits longer than the command's bound.
  json_t* Run(json_t* command, bool* quit);

 private:
  json_t* Start(json_t* command);
  json_t* Attach(json_t* command);
  json_t* WaitWindow(json_t* command);
  json_t* Windows(json_t* command);
  json_t* Children(json_t* command);
  json_t* Accessible(json_t* command);
  json_t* Click(json_t* command);
  json_t* Key(json_t* command);
  json_t* Type(json_t* command);
  json_t* Capture(json_t* command);
  json_t* Pixel(json_t* command);
  json_t* WaitExit(json_t* command);

  HANDLE Process(json_t* command);
  static json_t* Fail(const std::string& error);

  std::map<DWORD, base::ScopedHandle> processes_;
  int capture_width_ = 0;
  int capture_height_ = 0;
  std::vector<uint8_t> capture_;  // RGB, top row first
};

json_t* Driver::Fail(const std::string& error) {
  return json_pack("{sbss}", "ok", 0, "error", error.c_str());
}

HANDLE Driver::Process(json_t* command) {
  DWORD pid =
      static_cast<DWORD>(json_integer_value(json_object_get(command, "pid")));
  auto found = processes_.find(pid);
  return found == processes_.end() ? nullptr : found->second.Get();
}

// The driver's environment with `changes` (an object of names and string
// values) added, as a block for CreateProcessW: sorted by name, ignoring
// case, each "name=value" ended by a null, the block by another.
std::wstring EnvironmentWith(json_t* changes) {
  struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
      return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) ==
             CSTR_LESS_THAN;
    }
  };
  std::map<std::wstring, std::wstring, NoCase> variables;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry;
         entry += std::wcslen(entry) + 1) {
      // Names of the drive's current directories start with "=".
      const wchar_t* equals = std::wcschr(entry + 1, L'=');
      if (!equals) continue;
      variables[std::wstring(entry, equals)] = equals + 1;
    }
    ::FreeEnvironmentStringsW(block);
  }
  const char* name = nullptr;
  json_t* value = nullptr;
  json_object_foreach(changes, name, value) {
    variables[Wide(name)] = Wide(json_string_value(value));
  }
  std::wstring out;
  for (const auto& [key, text] : variables) {
    out += key + L"=" + text;
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  return out;
}

json_t* Driver::Start(json_t* command) {
  std::wstring line = Wide(StringArgument(command, "command_line").c_str());
  json_t* changes = json_object_get(command, "env");
  std::wstring environment;
  if (json_is_object(changes)) environment = EnvironmentWith(changes);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (line.empty() ||
      !::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                        environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                        environment.empty() ? nullptr : environment.data(),
                        nullptr, &startup, &info)) {
    return Fail("CreateProcessW failed: " + std::to_string(::GetLastError()));
  }
  base::ScopedHandle thread(info.hThread);
  processes_[info.dwProcessId].Reset(info.hProcess);
  // Bounded: a program that never becomes idle is still driven afterwards.
  ::WaitForInputIdle(info.hProcess, 5000);
  return json_pack("{sbsi}", "ok", 1, "pid",
                   static_cast<int>(info.dwProcessId));
}

json_t* Driver::Attach(json_t* command) {
  DWORD pid =
      static_cast<DWORD>(json_integer_value(json_object_get(command, "pid")));
  base::ScopedHandle process(
      ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
  if (!process.IsValid()) {
    return Fail("OpenProcess failed: " + std::to_string(::GetLastError()));
  }
  processes_[pid] = std::move(process);
  return json_pack("{sbsi}", "ok", 1, "pid", static_cast<int>(pid));
}

struct TopLevelSearch {
  DWORD pid;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<TopLevelSearch*>(lparam);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid) search->windows.push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
  TopLevelSearch search = {pid, {}};
  ::EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

json_t* Driver::WaitWindow(json_t* command) {
  DWORD pid =
      static_cast<DWORD>(json_integer_value(json_object_get(command, "pid")));
  std::wstring class_name = Wide(StringArgument(command, "class").c_str());
  std::wstring title = Wide(StringArgument(command, "title").c_str());
  std::vector<HWND> excluded;
  json_t* exclude = json_object_get(command, "exclude");
  for (size_t i = 0; i < json_array_size(exclude); ++i) {
    excluded.push_back(reinterpret_cast<HWND>(static_cast<uintptr_t>(
        json_integer_value(json_array_get(exclude, i)))));
  }
  const DWORD timeout = TimeoutArgument(command);
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    for (HWND window : TopLevelWindows(pid)) {
      if (!::IsWindowVisible(window)) continue;
      if (std::find(excluded.begin(), excluded.end(), window) !=
          excluded.end()) {
        continue;
      }
      if (!class_name.empty() && ClassName(window) != class_name) continue;
      if (!title.empty() && WindowText(window) != title) continue;
      json_t* answer = DescribeWindow(window);
      json_object_set_new(answer, "ok", json_true());
      return answer;
    }
    if (::GetTickCount64() - start >= timeout) break;
    ::Sleep(kPollMs);
  }
  return Fail("no such window within " + std::to_string(timeout) + " ms");
}

json_t* Driver::Windows(json_t* command) {
  DWORD pid =
      static_cast<DWORD>(json_integer_value(json_object_get(command, "pid")));
  json_t* list = json_array();
  for (HWND window : TopLevelWindows(pid)) {
    json_array_append_new(list, DescribeWindow(window));
  }
  return json_pack("{sbso}", "ok", 1, "windows", list);
}

json_t* Driver::Children(json_t* command) {
  HWND parent = WindowArgument(command);
  if (!::IsWindow(parent)) return Fail("not a window");
  json_t* list = json_array();
  for (HWND child = ::GetWindow(parent, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    json_array_append_new(list, DescribeWindow(child));
  }
  return json_pack("{sbso}", "ok", 1, "children", list);
}

// Role, name, value, description and state of `child` of `object`.
json_t* DescribeAccessible(IAccessible* object, VARIANT child) {
  json_t* item = json_object();
  VARIANT role;
  ::VariantInit(&role);
  if (SUCCEEDED(object->get_accRole(child, &role)) && role.vt == VT_I4) {
    json_object_set_new(item, "role", json_integer(role.lVal));
  } else {
    json_object_set_new(item, "role", json_null());
  }
  ::VariantClear(&role);
  VARIANT state;
  ::VariantInit(&state);
  if (SUCCEEDED(object->get_accState(child, &state)) && state.vt == VT_I4) {
    json_object_set_new(item, "state", json_integer(state.lVal));
  }
  ::VariantClear(&state);
  struct Text {
    const char* key;
    HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*);
  };
  for (const Text& text :
       {Text{"name", &IAccessible::get_accName},
        Text{"value", &IAccessible::get_accValue},
        Text{"description", &IAccessible::get_accDescription}}) {
    BSTR value = nullptr;
    if ((object->*text.get)(child, &value) == S_OK && value) {
      json_object_set_new(item, text.key, json_string(Bstr(value).c_str()));
    } else {
      json_object_set_new(item, text.key, json_null());
    }
    ::SysFreeString(value);
  }
  return item;
}

json_t* Driver::Accessible(json_t* command) {
  HWND window = WindowArgument(command);
  ComRef<IAccessible> object;
  HRESULT result = ::AccessibleObjectFromWindow(
      window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
      reinterpret_cast<void**>(object.Receive()));
  if (FAILED(result) || !object.Get()) {
    char text[64];
    std::snprintf(text, sizeof(text), "AccessibleObjectFromWindow: 0x%08lx",
                  static_cast<unsigned long>(result));
    return Fail(text);
  }
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  json_t* answer = DescribeAccessible(object.Get(), self);
  json_t* children = json_array();
  long count = 0;
  if (SUCCEEDED(object->get_accChildCount(&count)) && count > 0) {
    std::vector<VARIANT> items(std::min<long>(count, 256));
    long got = 0;
    if (SUCCEEDED(::AccessibleChildren(object.Get(), 0,
                                       static_cast<LONG>(items.size()),
                                       items.data(), &got))) {
      for (long i = 0; i < got; ++i) {
        if (items[i].vt == VT_DISPATCH && items[i].pdispVal) {
          ComRef<IAccessible> child;
          if (SUCCEEDED(items[i].pdispVal->QueryInterface(
                  IID_IAccessible,
                  reinterpret_cast<void**>(child.Receive())))) {
            json_array_append_new(children,
                                  DescribeAccessible(child.Get(), self));
          }
        } else if (items[i].vt == VT_I4) {
          json_array_append_new(children,
                                DescribeAccessible(object.Get(), items[i]));
        }
        ::VariantClear(&items[i]);
      }
    }
  }
  json_object_set_new(answer, "children", children);
  json_object_set_new(answer, "ok", json_true());
  return answer;
}

void Bring(HWND window) {
  HWND top = ::GetAncestor(window, GA_ROOT);
  ::SetForegroundWindow(top ? top : window);
}

void SendKey(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &input, sizeof(input));
}

json_t* Driver::Click(json_t* command) {
  HWND window = WindowArgument(command);
  if (!::IsWindow(window)) return Fail("not a window");
  if (!json_is_true(json_object_get(command, "mouse"))) {
    // Bounded: a button whose handler runs a nested loop does not keep the
    // driver waiting longer than 5 s.
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutW(window, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000,
                               &ignored) &&
        ::GetLastError() != ERROR_TIMEOUT) {
      // The dialog may end and its window go while the click runs.
      if (::IsWindow(window)) return Fail("BM_CLICK failed");
    }
    return json_pack("{sb}", "ok", 1);
  }
  Bring(window);
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ::Sleep(100);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &inputs[0], sizeof(INPUT));
  ::Sleep(50);
  ::SendInput(1, &inputs[1], sizeof(INPUT));
  return json_pack("{sb}", "ok", 1);
}

json_t* Driver::Key(json_t* command) {
  static const struct {
    const char* name;
    WORD key;
    WORD modifier;  // 0 for none
  } kKeys[] = {{"esc", VK_ESCAPE, 0},           {"tab", VK_TAB, 0},
               {"shift+tab", VK_TAB, VK_SHIFT}, {"enter", VK_RETURN, 0},
               {"space", VK_SPACE, 0},          {"alt+f4", VK_F4, VK_MENU}};
  std::string name = StringArgument(command, "key");
  for (const auto& key : kKeys) {
    if (name != key.name) continue;
    HWND window = WindowArgument(command);
    if (window) Bring(window);
    if (key.modifier) SendKey(key.modifier, false);
    SendKey(key.key, false);
    SendKey(key.key, true);
    if (key.modifier) SendKey(key.modifier, true);
    return json_pack("{sb}", "ok", 1);
  }
  return Fail("unknown key: " + name);
}

json_t* Driver::Type(json_t* command) {
  HWND window = WindowArgument(command);
  if (window) Bring(window);
  for (wchar_t c : Wide(StringArgument(command, "text").c_str())) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wScan = input[1].ki.wScan = c;
    input[0].ki.dwFlags = KEYEVENTF_UNICODE;
    input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
  }
  return json_pack("{sb}", "ok", 1);
}

json_t* Driver::Capture(json_t* command) {
  HWND window = WindowArgument(command);
  if (!::IsWindow(window)) return Fail("not a window");
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return Fail("empty window");
  base::ScopedGetDc screen(nullptr);
  base::ScopedMemoryDc memory(::CreateCompatibleDC(screen.Get()));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  base::ScopedBitmap bitmap(::CreateDIBSection(
      screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory.IsValid() || !bitmap.IsValid()) return Fail("no bitmap");
  {
    base::ScopedSelectObject selected(memory.Get(), bitmap.Get());
    BOOL copied = FALSE;
    if (json_is_true(json_object_get(command, "print"))) {
      copied = ::PrintWindow(window, memory.Get(), 0);
    } else {
      copied = ::BitBlt(memory.Get(), 0, 0, width, height, screen.Get(),
                        rect.left, rect.top, SRCCOPY);
    }
    if (!copied) return Fail("copying the pixels failed");
    ::GdiFlush();
  }
  capture_width_ = width;
  capture_height_ = height;
  capture_.resize(static_cast<size_t>(width) * height * 3);
  const auto* source = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    capture_[i * 3] = source[i * 4 + 2];
    capture_[i * 3 + 1] = source[i * 4 + 1];
    capture_[i * 3 + 2] = source[i * 4];
  }
  std::string path = StringArgument(command, "path");
  if (!path.empty()) {
    std::string png = ui_driver::EncodePng(width, height, capture_);
    base::ScopedFile file(::CreateFileW(Wide(path.c_str()).c_str(),
                                        GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (png.empty() || !file.IsValid() ||
        !::WriteFile(file.Get(), png.data(), static_cast<DWORD>(png.size()),
                     &written, nullptr) ||
        written != png.size()) {
      return Fail("writing " + path + " failed");
    }
  }
  return json_pack("{sbsisi}", "ok", 1, "width", width, "height", height);
}

json_t* Driver::Pixel(json_t* command) {
  int x = static_cast<int>(json_integer_value(json_object_get(command, "x")));
  int y = static_cast<int>(json_integer_value(json_object_get(command, "y")));
  if (x < 0 || y < 0 || x >= capture_width_ || y >= capture_height_) {
    return Fail("outside the last capture");
  }
  const uint8_t* p =
      &capture_[(static_cast<size_t>(y) * capture_width_ + x) * 3];
  return json_pack("{sbsisisi}", "ok", 1, "r", p[0], "g", p[1], "b", p[2]);
}

json_t* Driver::WaitExit(json_t* command) {
  HANDLE process = Process(command);
  if (!process) return Fail("unknown process (start or attach it first)");
  const DWORD timeout = TimeoutArgument(command);
  if (::WaitForSingleObject(process, timeout) != WAIT_OBJECT_0) {
    return Fail("still running after " + std::to_string(timeout) + " ms");
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  return json_pack("{sbsI}", "ok", 1, "exit_code",
                   static_cast<json_int_t>(code));
}

json_t* Driver::Run(json_t* command, bool* quit) {
  std::string name = StringArgument(command, "cmd");
  if (name == "start") return Start(command);
  if (name == "attach") return Attach(command);
  if (name == "wait_window") return WaitWindow(command);
  if (name == "windows") return Windows(command);
  if (name == "children") return Children(command);
  if (name == "window") {
    HWND window = WindowArgument(command);
    if (!::IsWindow(window)) return Fail("not a window");
    json_t* answer = DescribeWindow(window);
    json_object_set_new(answer, "ok", json_true());
    return answer;
  }
  if (name == "accessible") return Accessible(command);
  if (name == "click") return Click(command);
  if (name == "key") return Key(command);
  if (name == "move_mouse") {
    ::SetCursorPos(
        static_cast<int>(json_integer_value(json_object_get(command, "x"))),
        static_cast<int>(json_integer_value(json_object_get(command, "y"))));
    return json_pack("{sb}", "ok", 1);
  }
  if (name == "type") return Type(command);
  if (name == "capture") return Capture(command);
  if (name == "pixel") return Pixel(command);
  if (name == "wait_exit") return WaitExit(command);
  if (name == "foreground") {
    return json_pack("{sbsI}", "ok", 1, "hwnd",
                     HandleNumber(::GetForegroundWindow()));
  }
  if (name == "screen") {
    base::ScopedGetDc screen(nullptr);
    return json_pack("{sbsisisi}", "ok", 1, "bits_per_pixel",
                     ::GetDeviceCaps(screen.Get(), BITSPIXEL), "width",
                     ::GetSystemMetrics(SM_CXSCREEN), "height",
                     ::GetSystemMetrics(SM_CYSCREEN));
  }
  if (name == "quit") {
    *quit = true;
    return json_pack("{sb}", "ok", 1);
  }
  return Fail("unknown command: " + name);
}

int ShowMessageBox(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  int answer =
      ::MessageBoxW(nullptr, argv[3], argv[2],
                    static_cast<UINT>(std::wcstoul(argv[4], nullptr, 0)));
  ::ExitProcess(0x4D420000u | static_cast<UINT>(answer));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"--message-box") == 0) {
    return ShowMessageBox(argc, argv);
  }
  ::CoInitialize(nullptr);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Driver driver;
  bool quit = false;
  std::string line;
  char buffer[4096];
  while (!quit && std::fgets(buffer, sizeof(buffer), stdin)) {
    line += buffer;
    if (line.empty() || line.back() != '\n') continue;
    json_error_t error;
    json_t* command = json_loads(line.c_str(), 0, &error);
    line.clear();
    json_t* answer = command && json_is_object(command)
                         ? driver.Run(command, &quit)
                         : json_pack("{sbss}", "ok", 0, "error", error.text);
    json_decref(command);
    char* text = json_dumps(answer, JSON_COMPACT);
    std::printf("%s\n", text ? text : "{\"ok\":false}");
    std::free(text);
    json_decref(answer);
  }
  ::CoUninitialize();
  return 0;
}
