/*
 * Shows the start-up notices and activates another process's window. The processor notice is a
 * system message box whose text ProcessorNoticeText builds from two strings. The disk-space and
 * old-Windows notices are modal NoticeDialog and LearnMoreDialog instances run on the calling
 * thread, and their results are ignored. BringProcessWindowToTop finds the window with EnumWindows
 * and then tries two ways of activating it.
 */
#include "lite_installer/ui/message_dialogs.h"

#include <windows.h>

#include "lite_installer/ui/message_dialog_variants.h"
#include "lite_installer/ui_language.h"
#include "lite_util/logging/log_message.h"
#include "lite_util/system_checks.h"

namespace lite {

namespace {

constexpr uint32_t kOkButton = 427;
constexpr uint32_t kDiskSpaceTitle = 436;
constexpr uint32_t kDiskSpaceMessage = 437;
constexpr uint32_t kOldWindowsTitle = 438;
// Not in the string table: the notice has no message.
constexpr uint32_t kOldWindowsMessage = 439;
constexpr uint32_t kLearnMoreButton = 440;
constexpr uint32_t kProcessorNoticeCaption = 442;
constexpr uint32_t kProcessorNoticeText = 443;

// Passed to FindProcessWindow through the LPARAM of EnumWindows, and it carries the found window
// back.
struct WindowSearch {
  DWORD process_id;
  HWND window;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<WindowSearch*>(lparam);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  // Returning TRUE continues the enumeration; FALSE stops at the first match, so the enumeration
  // order decides which window is chosen.
  if (owner != search->process_id) return TRUE;
  search->window = window;
  return FALSE;
}

}  // namespace

void BringProcessWindowToTop(uint32_t process_id) {
  if (process_id == 0) {
    PLOG(ERROR) << "Failed to bring process window to top: wrong process id";
    return;
  }
  WindowSearch search = {process_id, nullptr};
  ::EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&search));
  HWND window = search.window;
  // No window of that process: the function returns without a log line.
  if (!window) return;

  DWORD window_thread = ::GetWindowThreadProcessId(window, nullptr);
  DWORD foreground_thread =
      ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
  // Attaching input to the foreground thread lets SetForegroundWindow succeed from this thread;
  // input is detached again right after.
  if (::AttachThreadInput(window_thread, foreground_thread, TRUE)) {
    ::BringWindowToTop(window);
    ::SetForegroundWindow(window);
    ::AttachThreadInput(window_thread, foreground_thread, FALSE);
    if (::GetForegroundWindow() == window) return;
  }
  // Fallback: the foreground lock timeout is saved, set to 0, and restored after the activation
  // attempt.
  DWORD timeout = 0;
  ::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr,
                          SPIF_SENDCHANGE);
  ::BringWindowToTop(window);
  ::SetForegroundWindow(window);
  ::SystemParametersInfoW(
      SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
      reinterpret_cast<void*>(static_cast<uintptr_t>(timeout)),
      SPIF_SENDCHANGE);
}

std::wstring ProcessorNoticeText(int message_id, uint16_t language_id) {
  std::wstring text = LoadUiString(kProcessorNoticeText, language_id);
  // The line feed puts the reason on its own line below the fixed lead text.
  text += L'\n';
  text += LoadUiString(static_cast<uint32_t>(message_id), language_id);
  return text;
}

void ShowProcessorNotice(int message_id, const std::string& language) {
  const uint16_t language_id = InterfaceLanguageId(language);
  ::MessageBoxW(nullptr, ProcessorNoticeText(message_id, language_id).c_str(),
                LoadUiString(kProcessorNoticeCaption, language_id).c_str(),
                MB_OK);
}

void ShowDiskSpaceNotice(const std::string& language) {
  NoticeDialog dialog(InterfaceLanguageId(language), kDiskSpaceTitle,
                      kDiskSpaceMessage, kOkButton);
  dialog.DoModal();
}

void ShowOldWindowsNotice(const std::string& language,
                          const std::string& brand_id) {
  LearnMoreDialog dialog(InterfaceLanguageId(language), brand_id,
                         kOldWindowsTitle, kOldWindowsMessage,
                         kLearnMoreButton);
  dialog.DoModal();
}

}  // namespace lite
