// Opens the installer's message dialogs or start-up notices, one after
// another, for the black-box tests that drive them
// (test/blackbox/dialogs_test.py).
//
//   dialog_gallery.exe --dialog=NAME[,NAME...] [--lang=CODE]
//                      [--results=FILE] [--address=URL] [--brand=ID]
//                      [--force-device-scale-factor=S]
//
// NAME: resume, crypto_pro, error_32bit, error_program_files, download,
// newer_version (the dialogs the main window shows), disk_space,
// old_windows, no_sse2, no_sse3 (the start-up notices), controls (the main
// window's painted controls: test/helpers/controls_page.h). CODE is an
// interface language code ("en" by default). Each dialog opens when the one
// before it was answered (one process for many dialogs: a process start
// costs seconds under an emulated Wine). With FILE, a line "NAME RESULT" is
// appended for each answered dialog. Exits with the last dialog's result (0
// for the notices that give none; -1 for an unknown name).
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "lite_installer/installer_command_line.h"
#include "lite_installer/ui/message_dialog_variants.h"
#include "lite_installer/ui/message_dialogs.h"
#include "lite_installer/ui/ui_environment.h"
#include "lite_installer/ui_language.h"
#include "lite_util/system_checks.h"
#include "test/helpers/controls_page.h"

namespace {

int Run(const std::string& name, const std::string& language,
        const std::string& address, const std::string& brand) {
  const uint16_t id = lite::InterfaceLanguageId(language);
  if (name == "resume")
    return static_cast<int>(lite::ResumeDialog(id).DoModal());
  if (name == "crypto_pro") {
    return static_cast<int>(lite::CryptoProDialog(id).DoModal());
  }
  if (name == "error_32bit") {
    return static_cast<int>(lite::ErrorDialog(id, 416, 419).DoModal());
  }
  if (name == "error_program_files") {
    return static_cast<int>(lite::ErrorDialog(id, 416, 420).DoModal());
  }
  if (name == "download") {
    return static_cast<int>(lite::DownloadDialog(id, address).DoModal());
  }
  if (name == "newer_version") {
    return static_cast<int>(lite::NoticeDialog(id, 422, 423, 427).DoModal());
  }
  if (name == "controls") {
    return static_cast<int>(lite::test::ControlsPage(id).DoModal());
  }
  if (name == "disk_space") {
    lite::ShowDiskSpaceNotice(language);
    return 0;
  }
  if (name == "old_windows") {
    lite::ShowOldWindowsNotice(language, brand);
    return 0;
  }
  if (name == "no_sse2" || name == "no_sse3") {
    lite::ShowProcessorNotice(
        name == "no_sse2" ? lite::kMessageNoSse2 : lite::kMessageNoSse3,
        language);
    return 0;
  }
  std::fprintf(stderr, "unknown dialog: %s\n", name.c_str());
  return -1;
}

}  // namespace

int wmain() {
  const auto& command_line = lite::InstallerCommandLine::ForCurrentProcess();
  std::string language = command_line.GetSwitchValueASCII("lang");
  if (language.empty()) language = "en";
  const std::wstring results = command_line.GetSwitchValue("results");
  lite::UserInterfaceEnvironment environment;
  std::istringstream names(command_line.GetSwitchValueASCII("dialog"));
  std::string name;
  int result = -1;
  while (std::getline(names, name, ',')) {
    result = Run(name, language, command_line.GetSwitchValueASCII("address"),
                 command_line.GetSwitchValueASCII("brand"));
    if (results.empty()) continue;
    FILE* file = _wfopen(results.c_str(), L"ab");
    if (!file) return -2;
    std::fprintf(file, "%s %d\n", name.c_str(), result);
    std::fclose(file);
  }
  return result;
}
