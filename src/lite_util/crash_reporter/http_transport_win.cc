/*
 * Sends one HTTP request through WinHTTP and reports whether it succeeded. SendHttpRequest opens a
 * session under the user agent that TransportUserAgent builds from system DLL versions, cracks the
 * URL, connects, opens the request and adds the headers, then sends it and streams the body
 * through WriteBody and WriteAll. A Content-Length header is taken out of the header list and
 * passed to WinHttpSendRequest as the total length; without one the body is framed as chunked.
 * Only status 200 counts, and the response body is read to its end and dropped. Handles close in
 * reverse order of creation on every return.
 */
#include "lite_util/crash_reporter/http_transport_win.h"

#include <windows.h>

#include <winhttp.h>

#include <optional>

#include "base/scoped_generic.h"
#include "base/scoped_handle.h"
#include "base/string_util.h"
#include "lite_util/crash_reporter/http_chunk.h"
#include "lite_util/crash_reporter/module_version.h"
#include "lite_util/crash_reporter/user_agent.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace {

// Lets ScopedGeneric close a WinHTTP handle with WinHttpCloseHandle when it leaves scope; a null
// handle counts as none and is not closed.
struct WinHttpHandleTraits {
  static HINTERNET InvalidValue() { return nullptr; }
  static bool IsValid(HINTERNET handle) { return handle != nullptr; }
  void Free(HINTERNET handle) const { ::WinHttpCloseHandle(handle); }
};
using ScopedWinHttpHandle = base::ScopedGeneric<HINTERNET, WinHttpHandleTraits>;

// Size of the stack buffer into which the response body is read and dropped.
constexpr size_t kResponsePiece = 4096;

// Hex text of a Windows error code, for the log lines below.
std::string Hex(uint32_t value) {
  std::string text;
  base::AppendHex(&text, value, 0, false);
  return text;
}

// "<call>: <message> (0x<code>)" for the calling thread's last error.
void LogWinHttpError(const char* call) {
  // Taken first, since the later calls in this function can overwrite the thread's last error.
  const DWORD error = ::GetLastError();
  base::ScopedLocalMemory<wchar_t> message;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS;
  // WinHTTP error codes have their texts in winhttp.dll, so when it is loaded its message table is
  // searched as well as the system's.
  HMODULE winhttp = ::GetModuleHandleW(L"winhttp.dll");
  if (winhttp) flags |= FORMAT_MESSAGE_FROM_HMODULE;
  const DWORD length = ::FormatMessageW(
      flags, winhttp, error, 0, reinterpret_cast<wchar_t*>(message.Receive()),
      0, nullptr);
  // FormatMessageW returns 0 when it finds no text; its own error is then logged beside the
  // original code.
  if (length == 0) {
    LOG(ERROR) << call << ": error 0x" << Hex(::GetLastError())
               << " while retrieving error 0x" << Hex(error);
    return;
  }
  std::wstring text(message.Get(), length);
  // System messages end with a line break, which would otherwise split the log line.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' ||
                           text.back() == L' ')) {
    text.pop_back();
  }
  LOG(ERROR) << call << ": " << text << " (0x" << Hex(error) << ")";
}

bool IsWow64() {
  BOOL wow64 = FALSE;
  using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, BOOL*);
  // Looked up at run time, so a kernel32 without IsWow64Process makes this report false instead of
  // failing to load.
  auto is_wow64_process = reinterpret_cast<IsWow64ProcessFunction>(
      reinterpret_cast<void*>(::GetProcAddress(
          ::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
  // True only for a 32-bit process on 64-bit Windows, and only when the call itself succeeds.
  return is_wow64_process && is_wow64_process(::GetCurrentProcess(), &wow64) &&
         wow64;
}

// The file version of a system DLL as its two 32-bit halves, or nullopt when it cannot be read;
// with needs_windows_nt, a file not marked for 32-bit Windows NT also gives nullopt.
std::optional<FileVersionNumbers> VersionOf(const wchar_t* file_name,
                                            bool needs_windows_nt) {
  VS_FIXEDFILEINFO info;
  if (!GetSystemModuleVersion(file_name, &info)) return std::nullopt;
  if (needs_windows_nt && info.dwFileOS != VOS_NT_WINDOWS32) {
    return std::nullopt;
  }
  return FileVersionNumbers{info.dwFileVersionMS, info.dwFileVersionLS};
}

// WinHttpWriteData may take fewer bytes than offered, so the rest is written in further calls
// until every byte has gone out.
bool WriteAll(HINTERNET request, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!::WinHttpWriteData(request, bytes.data() + done,
                            static_cast<DWORD>(bytes.size() - done),
                            &written)) {
      LogWinHttpError("WinHttpWriteData");
      return false;
    }
    // A call that succeeds but takes nothing would make the loop spin forever, so it ends the
    // write as a failure.
    if (written == 0) return false;
    done += written;
  }
  return true;
}

// Sends the body in pieces of at most kMaxChunkSize bytes, framed when
// chunked.
bool WriteBody(HINTERNET request, HttpBodyStream* body, bool chunked) {
  // One buffer reused for every read; each read fills at most kMaxChunkSize bytes of it.
  std::string piece(kMaxChunkSize, '\0');
  while (true) {
    int64_t got = 0;
    // A null body reads as empty, so the loop ends on its first pass.
    if (body) {
      got = body->GetBytes(reinterpret_cast<uint8_t*>(piece.data()),
                           piece.size());
      if (got < 0) {
        LOG(ERROR) << "Failed to read the request body";
        return false;
      }
    }
    const std::string_view data(piece.data(), static_cast<size_t>(got));
    // In chunked mode an empty read still goes out, framed as "0" CR LF CR LF, which ends the
    // body; without chunking nothing is written for it.
    if (chunked) {
      if (!WriteAll(request, FrameChunk(data))) return false;
    } else if (got > 0 && !WriteAll(request, std::string(data))) {
      return false;
    }
    // A read of zero bytes marks the end of the body, after the terminator has been sent when
    // chunked.
    if (got == 0) return true;
  }
}

}  // namespace

// Versions of winhttp.dll and of kernel32.dll (the latter only when built for Windows NT), plus
// whether the process runs under WOW64.
std::string TransportUserAgent() {
  return BuildUserAgent(VersionOf(L"winhttp.dll", false),
                        VersionOf(L"kernel32.dll", true), IsWow64());
}

bool SendHttpRequest(const HttpRequest& request) {
  const std::wstring agent = base::UTF8ToWide(TransportUserAgent());
  ScopedWinHttpHandle session(
      ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.IsValid()) {
    LogWinHttpError("WinHttpOpen");
    return false;
  }
  const int timeout = static_cast<int>(request.timeout_ms);
  if (!::WinHttpSetTimeouts(session.Get(), timeout, timeout, timeout,
                            timeout)) {
    LogWinHttpError("WinHttpSetTimeouts");
    return false;
  }

  std::wstring url = base::UTF8ToWide(request.url);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  // Lengths of -1 ask WinHttpCrackUrl for pointers into url rather than copies, so the parts are
  // copied out below while url is still alive.
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    LogWinHttpError("WinHttpCrackUrl");
    return false;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) {
    target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  }
  // A fragment is not part of the request target: "/upload?x=1#top" becomes "/upload?x=1", and
  // when find returns npos substr keeps the whole target.
  target = target.substr(0, target.find(L'#'));

  ScopedWinHttpHandle connection(
      ::WinHttpConnect(session.Get(), host.c_str(), parts.nPort, 0));
  if (!connection.IsValid()) {
    LogWinHttpError("WinHttpConnect");
    return false;
  }
  const std::wstring method = base::UTF8ToWide(request.method);
  // The port came from the cracked URL; the secure flag is set only for an https scheme.
  ScopedWinHttpHandle http_request(::WinHttpOpenRequest(
      connection.Get(), method.c_str(), target.c_str(), nullptr,
      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
  if (!http_request.IsValid()) {
    LogWinHttpError("WinHttpOpenRequest");
    return false;
  }

  std::optional<uint32_t> content_length;
  // Content-Length is matched in any letter case and kept out of the added headers; when it
  // appears twice, the later value wins.
  for (const auto& [name, value] : request.headers) {
    if (base::ToLowerASCII(name) == "content-length") {
      uint32_t length = 0;
      // A value that is not a 32-bit unsigned number fails the request before anything is sent.
      if (!base::StringToUint32(value, &length)) {
        LOG(ERROR) << "Invalid Content-Length: " << value;
        return false;
      }
      content_length = length;
      continue;
    }
    const std::wstring line = base::UTF8ToWide(name + ": " + value + "\r\n");
    if (!::WinHttpAddRequestHeaders(http_request.Get(), line.c_str(),
                                    static_cast<DWORD>(-1),
                                    WINHTTP_ADDREQ_FLAG_ADD)) {
      LogWinHttpError("WinHttpAddRequestHeaders");
      return false;
    }
  }
  const bool chunked = !content_length;
  if (chunked && !::WinHttpAddRequestHeaders(
                     http_request.Get(), L"Transfer-Encoding: chunked\r\n",
                     static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD)) {
    LogWinHttpError("WinHttpAddRequestHeaders");
    return false;
  }

  // The total length tells WinHTTP how many body bytes follow; in chunked mode the length is left
  // open and the framing marks the end.
  if (!::WinHttpSendRequest(
          http_request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
          WINHTTP_NO_REQUEST_DATA, 0,
          chunked ? WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH : *content_length, 0)) {
    LogWinHttpError("WinHttpSendRequest");
    return false;
  }
  // The body is written after the request headers are sent and before the response is awaited.
  if (!WriteBody(http_request.Get(), request.body, chunked)) return false;

  if (!::WinHttpReceiveResponse(http_request.Get(), nullptr)) {
    LogWinHttpError("WinHttpReceiveResponse");
    return false;
  }
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!::WinHttpQueryHeaders(
          http_request.Get(),
          WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
          WINHTTP_NO_HEADER_INDEX)) {
    LogWinHttpError("WinHttpQueryHeaders");
    return false;
  }
  // Any other status, other 2xx codes included, counts as a failure.
  if (status != 200) {
    LOG(ERROR) << "HTTP status " << static_cast<uint32_t>(status);
    return false;
  }
  // The response is read to its end in 4096-byte pieces; only reaching that end, a read of 0
  // bytes, makes the request a success.
  char buffer[kResponsePiece];
  while (true) {
    DWORD read = 0;
    if (!::WinHttpReadData(http_request.Get(), buffer, sizeof(buffer), &read)) {
      LogWinHttpError("WinHttpReadData");
      return false;
    }
    if (read == 0) return true;
  }
}

}  // namespace lite
