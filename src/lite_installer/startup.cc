/*
 * Runs the installer process from start to exit code. It first prepares the secure environment,
 * the crash reporter and the file log. It then answers the interface-check and elevation switches
 * without installing, and takes a per-session single-instance mutex. Next it reads distribution
 * parameters and brand info, passes them to the crash reporter, and stops on old Windows (full
 * installer mode only), on an unsupported processor and, for interactive runs, on too little disk
 * space. Finally it hands an InstallerInputs bundle to a windowless Installer or to the modal
 * MainWindow and returns their result code.
 */
#include "lite_installer/startup.h"

#include <windows.h>

#include <memory>

#include "base/file_util.h"
#include "base/scoped_handle.h"
#include "lite_installer/brand/brand_info.h"
#include "lite_installer/brand/distrib_params.h"
#include "lite_installer/elevated_copy.h"
#include "lite_installer/exit_codes.h"
#include "lite_installer/install_details.h"
#include "lite_installer/installer.h"
#include "lite_installer/installer_command_line.h"
#include "lite_installer/installer_switches.h"
#include "lite_installer/secure_environment.h"
#include "lite_installer/shared_sections.h"
#include "lite_installer/ui/main_window.h"
#include "lite_installer/ui/message_dialogs.h"
#include "lite_installer/ui/picture_preloader.h"
#include "lite_installer/ui/ui_environment.h"
#include "lite_installer/ui_language.h"
#include "lite_util/crash_reporter/crash_reporter.h"
#include "lite_util/logging/file_logger.h"
#include "lite_util/logging/log_message.h"
#include "lite_util/system_checks.h"
#include "zarvex/util/application_association_registration_internal.h"

// The start-up sequence is the body of wWinMain and logs under its name.
#undef LITE_LOG_FUNCTION
#define LITE_LOG_FUNCTION "wWinMain"

namespace lite {

namespace {

constexpr wchar_t kSingleInstanceMutexName[] =
    L"Local\\ZarvexBrowserLiteInstallerMutex-E523E369-4A72-4B13-AD57-"
    L"5B956174172A";
constexpr uint32_t kMaxLogSize = 1048576;
// Only the interactive path acts on the result of the disk-space check; a silent install goes
// ahead whatever it says.
constexpr uint64_t kRequiredDiskSpace = 629145600;  // 600 MiB

// The single-instance lock: acquired without waiting, released (only if
// acquired) and closed when the sequence ends.
class SingleInstanceLock {
 public:
  SingleInstanceLock()
      : mutex_(::CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName)) {
    // The zero timeout makes the wait return at once with WAIT_TIMEOUT when another process owns
    // the mutex; only WAIT_OBJECT_0 counts as acquired, and a failed CreateMutexW also leaves
    // acquired_ false.
    acquired_ = mutex_.IsValid() &&
                ::WaitForSingleObject(mutex_.Get(), 0) == WAIT_OBJECT_0;
  }
  ~SingleInstanceLock() {
    // Releases only when owned; ScopedHandle closes the handle either way.
    if (acquired_) ::ReleaseMutex(mutex_.Get());
  }
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  bool acquired() const { return acquired_; }

 private:
  base::ScopedHandle mutex_;
  bool acquired_ = false;
};

// Runs the installer with no window and returns its result code. Statistics are sent when either
// the switch or the brand turns them on, while making the browser default depends on the switch
// alone.
int InstallSilently(const BrandInfo& brand_info,
                    const DistribParams& distrib_params,
                    const InstallerInputs& inputs) {
  LOG(INFO) << "Installing in silent mode.";
  const InstallerCommandLine& command_line = inputs.command_line;
  auto installer = std::make_unique<Installer>(nullptr, &brand_info,
                                               &distrib_params, true, inputs);
  installer->SetMakeDefaultBrowser(
      command_line.HasSwitch(switches::kMakeBrowserDefaultAfterImport));
  installer->SetSendStatistics(
      command_line.HasSwitch(switches::kSendStatistics) ||
      brand_info.SendStatisticsEnabled());
  installer->InstallSilently();
  return installer->result_code();
}

// Any end of the modal window other than kEndInstalled is reported as kExitUserCancelled;
// otherwise the code comes from the installer the window owns.
int InstallInteractively(const BrandInfo& brand_info,
                         const DistribParams& distrib_params,
                         const InstallerInputs& inputs,
                         PicturePreloader* pictures) {
  auto window = std::make_unique<MainWindow>(brand_info, distrib_params, inputs,
                                             true, pictures);
  if (window->DoModal() != MainWindow::kEndInstalled) {
    LOG(INFO) << "User cancelled installation.";
    return kExitUserCancelled;
  }
  return window->installer()->result_code();
}

}  // namespace

int RunInstallerProcess() {
  // Filled by SetUpSecureEnvironment and returned as the process exit code for the kInsecure and
  // kCopyFinished outcomes.
  int32_t secure_exit_code = 0;
  SecureEnvironmentResult secure_result =
      SetUpSecureEnvironment(&secure_exit_code);

  // The crash reporter and the logger are set up before any check, so every return below is logged
  // and reported.
  auto crash_reporter =
      std::make_unique<CrashReporter>(InstallDetails::Get().product_version());
  crash_reporter->SetParameter("ptype", "installer");

  SetLogger(std::make_unique<FileLogger>(
      LogFilePath(base::GetTempDirectory(),
                  InstallDetails::Get().install_suffix()),
      kMaxLogSize));
  LOG(INFO) << "-------------------------------------- Start install.";

  const InstallerCommandLine& command_line =
      InstallerCommandLine::ForCurrentProcess();
  // This runs before the secure-environment result is looked at, so the query is answered even in
  // an environment that would otherwise end the run.
  if (command_line.HasSwitch(switches::kCheckTheInterface)) {
    int code = zarvex::IsInternalInterfaceAvailable()
                   ? kExitInterfaceAvailable
                   : kExitInterfaceNotAvailable;
    LOG(INFO) << "Handled non install cmd line option by win10 default "
                 "browser helper, ret code: "
              << code;
    return code;
  }

  // kNotSecured and kSecured go on to install; the other three outcomes end the process here, two
  // of them with the code the secure setup chose.
  switch (secure_result) {
    case SecureEnvironmentResult::kInsecure:
      LOG(INFO) << "Exiting, because of insecure environment.";
      return secure_exit_code;
    case SecureEnvironmentResult::kNotSecured:
      LOG(INFO) << "Can't find secure environment.";
      break;
    case SecureEnvironmentResult::kSecured:
      LOG(INFO) << "Runned in secure environment.";
      break;
    case SecureEnvironmentResult::kDllFound:
      LOG(INFO) << "Exiting, DLL files found in working directory";
      return kExitInsecureEnvironment;
    case SecureEnvironmentResult::kCopyFinished:
      return secure_exit_code;
  }

  // Returns before the single-instance mutex is taken or any UI is built, so this process never
  // holds the lock.
  if (command_line.HasSwitch(switches::kRunAsAdmin)) {
    return ExecuteAsAdmin(command_line);
  }

  UserInterfaceEnvironment ui_environment;
  LOG(INFO) << (IsFullInstallerMode() ? "Full installer mode."
                                      : "Lite installer mode.");

  // Lives until the function returns, so the mutex is held for the whole install and released on
  // every return path below.
  SingleInstanceLock lock;
  if (!lock.acquired()) {
    LOG(INFO) << "Another installer instance is already running.";
    // The id the owning instance published; its window is brought to the top so the user sees the
    // installer that is already running.
    uint32_t master = ReadMasterProcessId();
    LOG(INFO) << "Master installer process id: " << master;
    BringProcessWindowToTop(master);
    return kExitAnotherInstance;
  }

  uint32_t process_id = ::GetCurrentProcessId();
  // Published only after the mutex is owned, so a later instance reads the id of the process that
  // holds it.
  WriteMasterProcessId(process_id);
  LOG(INFO) << "Installer process id: " << process_id;
  const bool silent = command_line.HasSwitch(switches::kSilent);
  // The welcome screen's pictures decode while the configuration is read.
  std::unique_ptr<PicturePreloader> pictures;
  // A silent run shows no pictures, so nothing is preloaded and pictures stays null.
  if (!silent) {
    pictures =
        std::make_unique<PicturePreloader>(PicturePreloader::WelcomePictures());
  }
  const bool system_level = command_line.HasSwitch(switches::kSystemLevel);
  const std::string brand_name =
      command_line.GetSwitchValueASCII(switches::kBrandName);

  std::wstring temp_path = base::GetTempDirectory();
  LOG(INFO) << "Temporary path is: " << temp_path;
  auto distrib_params = std::make_unique<DistribParams>();
  distrib_params->LoadDistribParams();
  auto brand_info = std::make_unique<BrandInfo>(temp_path);
  brand_info->GetInfo(brand_name);
  // A non-empty lang distribution parameter overrides the brand's language, and it is applied
  // before FillDefaults runs.
  std::string language = distrib_params->GetValue("lang");
  if (!language.empty()) brand_info->set_language(language);
  brand_info->FillDefaults();

  const int windows_version = WindowsVersion();
  // Every distribution parameter goes to the crash reporter first, and the three brand fields
  // follow under their own keys.
  for (const auto& [key, value] : distrib_params->params()) {
    crash_reporter->SetParameter(key, value);
  }
  crash_reporter->SetParameter("brand_id", brand_info->brand_id());
  crash_reporter->SetParameter("brand_name", brand_info->brand_name());
  crash_reporter->SetParameter("default_language", brand_info->language());

  // The Windows version cut-off applies only in full installer mode; in lite mode an old system
  // goes on to the processor check.
  if (IsFullInstallerMode() && windows_version <= kWindowsVista) {
    if (!silent) {
      ShowOldWindowsNotice(brand_info->language(), brand_info->brand_id());
    }
    return kExitWindowsTooOld;
  }

  int processor_message = 0;
  // The check fills processor_message, which is passed on to pick the notice shown to an
  // interactive user.
  if (!IsProcessorSupported(&processor_message)) {
    PLOG(ERROR) << "CPU is not supported";
    if (!silent) ShowProcessorNotice(processor_message, brand_info->language());
    return kExitProcessorNotSupported;
  }

  const bool enough_disk_space =
      HasEnoughDiskSpace(system_level, kRequiredDiskSpace);

  // The controller takes what it needs of this process from here.
  InstallerInputs inputs;
  inputs.command_line = command_line;
  inputs.windows_version = windows_version;
  inputs.scale_factor = ScaleFactor();
  inputs.executable_path = base::GetExecutablePath();
  int exit_code;
  if (silent) {
    exit_code = InstallSilently(*brand_info, *distrib_params, inputs);
  } else if (enough_disk_space) {
    // pictures is non-null here, because it was created for every non-silent run.
    exit_code = InstallInteractively(*brand_info, *distrib_params, inputs,
                                     pictures.get());
  } else {
    ShowDiskSpaceNotice(brand_info->language());
    exit_code = kExitNotEnoughDiskSpace;
  }
  LOG(INFO) << "Installer exit with code: " << exit_code;
  return exit_code;
}

}  // namespace lite
