/*
 * Builds the statistics events the installer sends, each a StatEvent of named wide-string fields.
 * Installation events start from an "action" key and an optional "stage" key, and the public
 * builders add their own fields to that. Dialog events carry only the dialog's name and what was
 * clicked or chosen. RedirectHost reduces a download's redirect target to its host name for the
 * attempt event, and SetupExitedError decides which setup exit codes count as no error.
 */
#include "lite_installer/installer_events.h"

#include <windows.h>

#include <wininet.h>

#include <vector>

#include "base/string_util.h"
#include "lite_util/url_escape.h"

namespace lite {
namespace {

// Size of both the canonical URL buffer and the host buffer; a result that does not fit makes the
// Windows call fail and RedirectHost return empty.
constexpr DWORD kUrlBufferSize = 2084;

std::wstring Number(int64_t value) {
  return base::UTF8ToWide(base::NumberToString(value));
}

StatEvent Action(const wchar_t* action, const wchar_t* stage = nullptr) {
  StatEvent event;
  event["action"] = action;
  if (stage) event["stage"] = stage;
  return event;
}

// Integer division truncates, so 2,500,000 µs is reported as "2" and anything under a second as
// "0".
std::wstring Seconds(int64_t microseconds) {
  return Number(microseconds / 1000000);
}

}  // namespace

StatEvent InstallerStartedEvent(int dpi, int screen_width, int screen_height) {
  StatEvent event = Action(L"installer_started");
  event["dpi"] = Number(dpi);
  event["resolution"] = Number(screen_width) + L"x" + Number(screen_height);
  return event;
}

StatEvent DownloadStartedEvent() { return Action(L"download", L"started"); }

StatEvent DownloadErrorEvent(int attempt_number, const std::string& error) {
  StatEvent event = Action(L"download", L"error");
  // For example, attempt 2 with error "timeout" gives "attempt-2-timeout".
  event["error"] =
      L"attempt-" + Number(attempt_number) + L"-" + base::UTF8ToWide(error);
  return event;
}

StatEvent DownloadAttemptEvent(const DownloadAttempt& attempt) {
  StatEvent event = Action(L"download_attempt");
  event["status"] = attempt.succeeded ? L"success" : L"failed";
  if (!attempt.succeeded) event["error"] = base::UTF8ToWide(attempt.error);
  event["attempt_number"] = Number(attempt.attempt_number);
  event["downloaded_size"] = Number(attempt.downloaded_size);
  event["total_size"] = Number(attempt.total_size);
  if (!attempt.url.empty()) {
    event["url"] =
        base::UTF8ToWide(EscapeUrlComponent(EscapeUrlComponent(attempt.url)));
  }
  // An empty target or one that fails to parse yields an empty host, and then the event has no
  // "redirect" field.
  std::wstring host = RedirectHost(attempt.redirect_target);
  if (!host.empty()) event["redirect"] = host;
  if (attempt.flavour == BuildFlavour::kX64) event["x64"] = L"1";
  return event;
}

StatEvent DownloadFinishedEvent(int64_t download_time_us) {
  StatEvent event = Action(L"download", L"finished");
  event["download_time"] = Seconds(download_time_us);
  return event;
}

StatEvent SetupArcLockErrorEvent() {
  return Action(L"setup_arc_lock", L"error");
}

StatEvent VerificationErrorEvent() { return Action(L"verification", L"error"); }

StatEvent SetupLaunchedEvent(bool update, const std::wstring& uac) {
  StatEvent event =
      Action(update ? L"update" : L"setup", L"setup_exe_launched");
  event["uac"] = uac;
  return event;
}

StatEvent SetupExitedEvent(bool update, const std::wstring& error,
                           int64_t setup_time_us) {
  StatEvent event = Action(update ? L"update" : L"setup", L"setup_exe_exited");
  if (!error.empty()) event["error"] = error;
  event["setup_time"] = Seconds(setup_time_us);
  return event;
}

// A setup that never started reports "FailedToStart" whatever its code. The elevated copy's run
// counts as clean only with kElevatedRunResult, and a direct run only with 1, 3 or 5. Any other
// code is written as a signed 32-bit decimal, so -1 gives "-1".
std::wstring SetupExitedError(bool started, int result_code,
                              bool through_elevated_copy) {
  if (!started) return L"FailedToStart";
  if (through_elevated_copy
          ? result_code == kElevatedRunResult
          : result_code == 1 || result_code == 3 || result_code == 5) {
    return std::wstring();
  }
  return base::UTF8ToWide(
      base::NumberToString(static_cast<int32_t>(result_code)));
}

StatEvent InstallButtonClickedEvent() {
  return Action(L"install_browser_button_clicked");
}

StatEvent DialogButtonEvent(const std::wstring& button) {
  // Dialog events are built directly and have no "action" key.
  return {{"clicked_button", button}, {"dialog_window", L"liteinstall"}};
}

StatEvent DialogLinkEvent(const std::wstring& url) {
  return {{"clicked_link", url}, {"dialog_window", L"liteinstall"}};
}

StatEvent DialogCheckboxEvent(const std::wstring& checkbox) {
  return {{"choosen_checkbox", checkbox}, {"dialog_window", L"liteinstall"}};
}

std::wstring RedirectHost(const std::wstring& target) {
  if (target.empty()) return std::wstring();
  std::vector<wchar_t> canonical(kUrlBufferSize);
  DWORD size = kUrlBufferSize;
  // `size` goes in as the buffer length and comes back as the written length, which is why it must
  // be reset from kUrlBufferSize before the call.
  if (!::InternetCanonicalizeUrlW(target.c_str(), canonical.data(), &size,
                                  ICU_BROWSER_MODE)) {
    return std::wstring();
  }
  std::vector<wchar_t> host(kUrlBufferSize);
  URL_COMPONENTSW parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = kUrlBufferSize;
  // A URL length of 0 tells the call the canonical string is null-terminated. On success
  // dwHostNameLength holds the host's length without the terminator, which bounds the returned
  // string.
  if (!::InternetCrackUrlW(canonical.data(), 0, ICU_DECODE, &parts)) {
    return std::wstring();
  }
  return std::wstring(parts.lpszHostName, parts.dwHostNameLength);
}

}  // namespace lite
