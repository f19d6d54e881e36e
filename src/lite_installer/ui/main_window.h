// The installer's main window: the welcome screen, then the progress
// screen, on dialog template 1001, run modally on the main thread.
//
// The window owns the installation controller, which it starts at once so
// that the setup package downloads while the welcome screen shows; Install
// lets it proceed. The controller reports back on its own thread through
// InstallerDelegate, and the setup program through five registered window
// messages. An installation that fails ends in one of the message dialogs.
#ifndef LITE_INSTALLER_UI_MAIN_WINDOW_H_
#define LITE_INSTALLER_UI_MAIN_WINDOW_H_

#include <windows.h>

#include <shobjidl.h>

#include <atomic>
#include <memory>

#include "base/scoped_com.h"
#include "base/scoped_gdi.h"
#include "lite_installer/installer.h"
#include "lite_installer/ui/main_window_options.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/shadow_window.h"
#include "lite_installer/ui/window_base.h"

namespace lite {

class BrandInfo;
class DistribParams;
class ImageButton;
class ImageCheckBox;
class ImageProgressBar;
class LinkLabel;
class LinkTextBlock;
class MainWindowLayout;
class MainWindowTheme;
class PicturePreloader;
class ResumeDialog;
class SlideShow;

class MainWindow : public WindowBase, public InstallerDelegate {
 public:
  // Results of DoModal.
  static constexpr int kEndInstalled = 1;
  static constexpr int kEndSystemClose = 2;
  static constexpr int kEndCancelled = 112;
  static constexpr int kEndClosed = 113;

  // The progress screen's percentage, posted to the window.
  static constexpr UINT kProgressMessage = WM_APP + 100;
  // Posted by the elevated copy with a time estimate; not handled.
  static constexpr UINT kTimeLeftMessage = WM_APP + 101;

  // `inputs` go to the controller, which is made and started at once when
  // `with_controller`. `pictures` (may be null) has the welcome screen's
  // pictures decoding already; it must outlive the window's opening.
  MainWindow(const BrandInfo& brand, const DistribParams& params,
             const InstallerInputs& inputs, bool with_controller,
             PicturePreloader* pictures = nullptr);
  ~MainWindow() override;

  Installer* installer() const { return controller_.get(); }

  // WindowBase.
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) override;
  int TemplateId() const override;

  // InstallerDelegate, called on the controller's thread.
  void OnDownloadProgress(float fraction) override;
  void OnLongDownload() override {}
  void OnTimeLeft(int seconds, int phase) override {}
  void RequestClose(int value) override;
  void OnFinished(int outcome) override;
  HWND GetWindowHandle() override { return window_handle_; }
  void SetProgress(int percent) override;
  void OnSetupLaunched() override;

 private:
  // Private messages that carry the controller's requests to the window's
  // thread.
  static constexpr UINT kEndMessage = WM_APP + 102;
  static constexpr UINT kSetupLaunchedMessage = WM_APP + 103;
  static constexpr UINT kTimerId = 100;
  static constexpr UINT kTimerPeriodMs = 20;
  static constexpr UINT kShadowTimerId = 101;
  static constexpr UINT kShadowDelayMs = 100;

  void OnInitDialog();
  void AllowSetupMessages();
  // Starts the elevated copy when the elevation mode says so at `moment`;
  // a refusal is logged under `function`.
  void ElevateAt(int moment, const char* function);
  void LoadTexts();
  void SetIcons();
  void CreateFonts();
  void CreateWelcomeControls();
  void LayoutWelcome();
  void SetTabOrder();

  void OnInstall();
  void LayoutProgressDialog();
  void BuildProgressScreen();
  void SwitchControls();

  void OnProgress(int percent);
  void OnInstallProgress(WPARAM stage);
  void OnImportProgress(WPARAM progress);
  void OnCloseWindow();
  void OnHigherVersion();
  void OnMove();

  void OnClose();
  void OnEscape();
  void OnCancel();
  void OnLink(int id);
  void OnOptionBox(int id);
  bool OnCommand(WPARAM wparam);
  void OnTimer();
  void OnFirstPainted();
  void OnPaint();
  bool OnDrawItem(const DRAWITEMSTRUCT& item);
  LRESULT OnCustomDraw(NMCUSTOMDRAW* draw);

  // Ends the modal loop with `result`, from any thread.
  void EndWindow(int result);
  // Hides the window and its shadow, from any thread.
  void HideWindows();
  // The outcome's dialog, modal on the calling thread.
  void ShowOutcomeDialog(int outcome);
  void SendDialogStatistic(const StatEvent& event);
  ImageCheckBox* Box(int id) const;
  void DestroyChildren(int id);

  PicturePreloader* pictures_;
  const BrandInfo& brand_;
  const DistribParams& params_;
  const MainWindowOptions options_;
  const uint16_t language_id_;
  // The window, for the controller's thread (null until it exists).
  std::atomic<HWND> window_handle_{nullptr};
  // The shadow's window, for hiding it from the controller's thread.
  std::atomic<HWND> shadow_handle_{nullptr};
  DWORD thread_id_ = 0;

  // The five messages of the setup program.
  UINT import_progress_message_ = 0;
  UINT close_window_message_ = 0;
  UINT install_progress_message_ = 0;
  UINT higher_version_message_ = 0;
  UINT move_window_message_ = 0;

  std::unique_ptr<ResumeDialog> resume_dialog_;
  std::unique_ptr<MainWindowLayout> layout_;
  std::unique_ptr<MainWindowTheme> theme_;
  base::ScopedFont headline_font_;
  base::ScopedFont button_font_;
  base::ScopedFont text_font_;
  base::ScopedFont link_font_;
  base::ScopedFont small_text_font_;
  base::ScopedFont small_link_font_;
  base::ScopedIcon big_icon_;
  base::ScopedIcon small_icon_;
  ShadowWindow shadow_;
  ScaledImage background_;
  ScaledImage light_logo_;
  ScaledImage dark_logo_;
  ScaledImage canvas_;

  std::unique_ptr<ImageButton> install_button_;
  std::unique_ptr<ImageButton> close_button_;
  std::unique_ptr<ImageButton> cancel_button_;
  std::unique_ptr<ImageCheckBox> default_box_;
  std::unique_ptr<ImageCheckBox> statistics_box_;
  std::unique_ptr<ImageCheckBox> vessa_box_;
  std::unique_ptr<LinkTextBlock> licence_;
  std::unique_ptr<LinkLabel> licence_link_;
  std::unique_ptr<LinkLabel> privacy_link_;
  std::unique_ptr<LinkTextBlock> progress_licence_;
  std::unique_ptr<LinkLabel> progress_licence_link_;
  std::unique_ptr<ImageProgressBar> bar_;
  base::ScopedComPtr<ITaskbarList3> taskbar_;
  std::unique_ptr<SlideShow> slides_;

  std::atomic<int> pending_outcome_{0};
  std::atomic<bool> install_started_{false};
  bool progress_shown_ = false;
  bool first_painted_ = false;
  bool auto_licence_shown_ = false;

  // Last, so that it goes first: its thread calls the members above.
  std::unique_ptr<Installer> controller_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_MAIN_WINDOW_H_
