/*
 * Runs the installer's main dialog: first a welcome screen of image buttons, option boxes and
 * licence and privacy links drawn over a background picture, then a progress screen with a bar, a
 * percent text, an optional cancel button and a slide show. The installer controller may work on
 * another thread; it reports through SetProgress, OnSetupLaunched, OnFinished and EndWindow, which
 * post private messages so that the work runs on the window's thread. Messages registered by name
 * come from other setup processes, get through the message filter, and are sorted out in
 * HandleMessage. OnInitDialog has to record the thread and window handle before any of these posts
 * can reach the window. Owner-draw and custom-draw notifications are passed to the image controls,
 * so the system's own look is never painted.
 */
#include "lite_installer/ui/main_window.h"

#include <commctrl.h>

#include <string>

#include "base/string_util.h"
#include "lite_installer/brand/brand_info.h"
#include "lite_installer/brand/distrib_params.h"
#include "lite_installer/elevation.h"
#include "lite_installer/installer_events.h"
#include "lite_installer/ui/accessible_proxy.h"
#include "lite_installer/ui/drawing.h"
#include "lite_installer/ui/focus_key_hook.h"
#include "lite_installer/ui/image_button.h"
#include "lite_installer/ui/image_check_box.h"
#include "lite_installer/ui/image_progress_bar.h"
#include "lite_installer/ui/link_label.h"
#include "lite_installer/ui/link_text_block.h"
#include "lite_installer/ui/main_window_layout.h"
#include "lite_installer/ui/main_window_theme.h"
#include "lite_installer/ui/message_dialog_variants.h"
#include "lite_installer/ui/picture_preloader.h"
#include "lite_installer/ui/slide_loader.h"
#include "lite_installer/ui/slide_show.h"
#include "lite_installer/ui/ui_metrics.h"
#include "lite_installer/ui/web_addresses.h"
#include "lite_installer/ui_language.h"
#include "lite_util/logging/log_message.h"
#include "lite_util/windows_version.h"

namespace lite {

namespace {

// Controls of template 1001 and of the licence lines.
constexpr int kInstallId = 1;
// Esc, or the dialog's cancel command; OnEscape only counts a statistic and leaves the window
// open.
constexpr int kEscapeId = IDCANCEL;
constexpr int kDefaultBoxId = 109;
constexpr int kStatisticsBoxId = 110;
constexpr int kVessaBoxId = 111;
constexpr int kCancelId = 112;
constexpr int kCloseId = 113;
constexpr int kHeadlineId = 107;
constexpr int kBarId = 115;
constexpr int kPrivacyLinkId = 118;
// Child ids handed to LinkTextBlock for its plain and link pieces; the 1013/1014 pair serves the
// small licence shown on the progress screen in auto-start.
constexpr int kLicencePlainId = 122;
constexpr int kLicenceLinkId = 123;
constexpr int kPercentId = 124;
constexpr int kProgressLicencePlainId = 1013;
constexpr int kProgressLicenceLinkId = 1014;

// Strings.
constexpr uint32_t kTitleString = 400;
constexpr uint32_t kInstallString = 405;
constexpr uint32_t kCloseString = 406;
constexpr uint32_t kStatisticsString = 412;
constexpr uint32_t kVessaString = 413;
constexpr uint32_t kVessaDisabledString = 414;
constexpr uint32_t kPrivacyString = 415;
constexpr uint32_t kLicenceString = 428;

// Pictures.
constexpr int kIconGroup = 1000;
constexpr int kCancelStrip = 101;
constexpr int kCloseStrip = 103;

// Outcome classes the window tells apart.
constexpr int kOutcomeSuccess = 0;
// Any outcome not listed here falls through to the manual download dialog in ShowOutcomeDialog.
constexpr int kOutcomeCryptoPro = 3;
constexpr int kOutcomeMachineType = 4;
constexpr int kOutcomeInProgramFiles = 5;

constexpr uint32_t kErrorTitle = 416;
constexpr uint32_t kMachineTypeMessage = 419;
constexpr uint32_t kProgramFilesMessage = 420;
constexpr uint32_t kNewerVersionTitle = 422;
constexpr uint32_t kNewerVersionMessage = 423;
constexpr uint32_t kNewerVersionButton = 427;

// ChangeWindowMessageFilterEx's action (Windows 7 and later).
constexpr DWORD kMessageFilterAllow = 1;

// Focus-rectangle insets passed to ImageButton::Paint: the install and cancel buttons use 2, the
// close button 0.
constexpr int kButtonFocusInset = 2;
constexpr int kCloseFocusInset = 0;

// The text of a link for screen readers: the mark-up's brackets go.
std::wstring WithoutBrackets(const std::wstring& text) {
  // Drops every '(' and ')' character wherever it appears, so the accessible name is the text with
  // no mark-up.
  std::wstring name;
  for (wchar_t c : text) {
    if (c != L'(' && c != L')') name += c;
  }
  return name;
}

// Gives {0, 0} when no device context can be had; the font is selected only for the measurement.
// Used to size the privacy link to its text.
SIZE TextExtent(HWND window, const std::wstring& text, HFONT font) {
  SIZE size = {0, 0};
  base::ScopedGetDc dc(window);
  if (!dc.IsValid()) return size;
  base::ScopedSelectObject selected(dc.Get(), font);
  ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()),
                          &size);
  return size;
}

// Turns a RECT into the position and size that MoveWindow takes; every caller passes false and
// repaints later as a whole.
void MoveChild(HWND child, const RECT& rect, bool repaint) {
  ::MoveWindow(child, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, repaint);
}

// Sets WS_VISIBLE straight in the style bits, so none of the show messages or the repaint that
// ShowWindow would cause are produced.
void ShowChild(HWND child) {
  ::SetWindowLongW(child, GWL_STYLE,
                   ::GetWindowLongW(child, GWL_STYLE) | WS_VISIBLE);
}

}  // namespace

// Makes the resume dialog, layout and theme before the window exists; the controller starts work
// at once, and until OnInitDialog sets window_handle_ its progress and end reports are dropped.
MainWindow::MainWindow(const BrandInfo& brand, const DistribParams& params,
                       const InstallerInputs& inputs, bool with_controller,
                       PicturePreloader* pictures)
    : pictures_(pictures),
      brand_(brand),
      params_(params),
      options_(ReadMainWindowOptions(params, &brand)),
      language_id_(brand.language_id()) {
  // RegisterWindowMessageW gives the same id for the same name in every process, so other setup
  // processes can post these to the window.
  import_progress_message_ =
      ::RegisterWindowMessageW(L"zarvex.lite.set_import_progress");
  close_window_message_ = ::RegisterWindowMessageW(L"zarvex.lite.close_window");
  install_progress_message_ =
      ::RegisterWindowMessageW(L"zarvex.lite.set_install_progress");
  higher_version_message_ =
      ::RegisterWindowMessageW(L"zarvex.higher_version_exist");
  move_window_message_ = ::RegisterWindowMessageW(kMoveWindowMessage);
  resume_dialog_ = std::make_unique<ResumeDialog>(language_id_);
  layout_ = std::make_unique<MainWindowLayout>(options_.LayoutVariant());
  theme_ = std::make_unique<MainWindowTheme>(language_id_, *layout_);
  // Without a controller every controller_ use below is skipped, and the window only shows its
  // screens.
  if (with_controller) {
    controller_ =
        std::make_unique<Installer>(this, &brand, &params, true, inputs);
    controller_->StartInstallAsync();
  }
}

// The controller goes first: its thread calls this window until it ends.
// Then the rest, the controls before the windows they paint over.
MainWindow::~MainWindow() {
  FocusKeyHook::Remove();
  // Cleared before the controller goes, so posts from its thread during shutdown are dropped by
  // SetProgress, OnSetupLaunched and EndWindow.
  window_handle_ = nullptr;
  controller_.reset();
  // With the handle gone, a late HideWindows no longer touches the shadow.
  shadow_handle_ = nullptr;
  slides_.reset();
  bar_.reset();
  progress_licence_link_.reset();
  progress_licence_.reset();
  privacy_link_.reset();
  licence_link_.reset();
  licence_.reset();
  default_box_.reset();
  statistics_box_.reset();
  vessa_box_.reset();
  install_button_.reset();
  close_button_.reset();
  cancel_button_.reset();
  shadow_ = ShadowWindow();
  resume_dialog_.reset();
}

// The control ids at the top of this file belong to this template.
int MainWindow::TemplateId() const { return 1001; }

// Returns true with *result set when a message is handled. Registered messages are tested with ifs
// because their values are known only at run time and cannot be case labels.
bool MainWindow::HandleMessage(HWND window, UINT message, WPARAM wparam,
                               LPARAM lparam, LRESULT* result) {
  *result = 0;
  if (message == import_progress_message_) {
    OnImportProgress(wparam);
    return true;
  }
  if (message == close_window_message_) {
    OnCloseWindow();
    return true;
  }
  if (message == install_progress_message_) {
    OnInstallProgress(wparam);
    return true;
  }
  if (message == higher_version_message_) {
    OnHigherVersion();
    return true;
  }
  if (message == move_window_message_) {
    OnMove();
    return true;
  }
  switch (message) {
    case WM_INITDIALOG:
      // FALSE tells the dialog manager not to set the default focus itself.
      OnInitDialog();
      *result = FALSE;
      return true;
    case WM_PAINT:
      OnPaint();
      return true;
    // No erase: OnPaint covers the whole client area with a picture, so erasing first would only
    // flicker.
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    // A null brush keeps the dialog from filling its own background under the pictures.
    case WM_CTLCOLORDLG:
      *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
      return true;
    // OnDrawItem's return decides whether the message counts as handled; ids it does not know go
    // to the default processing.
    case WM_DRAWITEM:
      *result = TRUE;
      return OnDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      // Only custom draw is routed; other notifications keep the default handling.
      if (header->code != NM_CUSTOMDRAW) return false;
      *result = OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lparam));
      return true;
    }
    case WM_NCACTIVATE:
      // On activation the install button drops its keyboard cues; returning false lets the default
      // activation handling run as well.
      if (wparam && install_button_) install_button_->SetKeyboardCues(false);
      return false;
    case WM_SYSCOMMAND:
      // Only closing does something; minimising, moving and sizing through
      // the system menu or the taskbar are swallowed.
      if ((wparam & 0xFFF0) == SC_CLOSE) EndWindow(kEndSystemClose);
      return true;
    case WM_CLOSE:
      // A request to close from outside (another program, the system) ends
      // the window as the system's close command does; the dialog's default
      // would turn it into Esc, which only counts a statistic.
      EndWindow(kEndSystemClose);
      return true;
    case WM_COMMAND:
      return OnCommand(wparam);
    case WM_TIMER:
      // The shadow timer is kShadowTimerId; any other timer id drives the slide show.
      if (wparam == kShadowTimerId) {
        OnFirstPainted();
      } else {
        OnTimer();
      }
      return true;
    // Private messages posted by SetProgress, EndWindow and OnSetupLaunched, so the work they
    // carry runs on the window's thread.
    case kProgressMessage:
      OnProgress(static_cast<int>(wparam));
      return true;
    case kEndMessage:
      EndWindow(static_cast<int>(wparam));
      return true;
    case kSetupLaunchedMessage:
      // Once setup is launched cancelling is no longer offered; the wrapper goes before the
      // control it was built on.
      cancel_button_.reset();
      DestroyChildren(kCancelId);
      return true;
  }
  return false;
}

// Order matters: the thread id and handle come first so that posts and EndWindow work, and the
// window takes the background picture's size. licence_ must exist before CreateWelcomeControls
// reads its link, and the boxes must exist before LayoutProgressDialog reads them in auto-start.
void MainWindow::OnInitDialog() {
  HWND window = hwnd();
  thread_id_ = ::GetCurrentThreadId();
  window_handle_ = window;
  // Lets the registered messages through the system's message filter, so a process at a lower
  // integrity level can post them to this window.
  AllowSetupMessages();
  // Elevates only when the controller's uac_mode asks for this moment.
  ElevateAt(kUacAtWindowCreated, "OnInitDialog");

  background_ = TakePicture(pictures_, {theme_->WelcomeBackground(), 0});
  const ImageIds light = theme_->LightLogo();
  light_logo_.LoadResource(light.id, light.id_2x);
  LoadTexts();
  SetIcons();
  CreateFonts();

  ::SetWindowPos(window, nullptr, 0, 0, background_.Width(),
                 background_.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();

  licence_ = std::make_unique<LinkTextBlock>(
      window, LoadUiString(kLicenceString, language_id_),
      Scale(layout_->WelcomeLicence()), text_font_.Get(), false,
      kLicencePlainId, kLicenceLinkId);
  CreateWelcomeControls();
  if (options_.auto_start) {
    LayoutProgressDialog();
  } else {
    LayoutWelcome();
  }
  SetTabOrder();
  FocusKeyHook::Install(window);
}

// Windows 7 and later get the per-window filter with the allow action, Vista the process-wide one,
// and older systems nothing. Both are looked up at run time, and a missing export means no filter
// is changed.
void MainWindow::AllowSetupMessages() {
  using FilterEx = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using Filter = BOOL(WINAPI*)(UINT, DWORD);
  const UINT messages[] = {import_progress_message_, close_window_message_,
                           install_progress_message_, higher_version_message_,
                           move_window_message_};
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  const int version = WindowsVersion();
  if (version >= kWindows7) {
    auto filter = reinterpret_cast<FilterEx>(reinterpret_cast<void*>(
        ::GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
    if (!filter) return;
    for (UINT message : messages)
      filter(hwnd(), message, kMessageFilterAllow, nullptr);
  } else if (version == kWindowsVista) {
    auto filter = reinterpret_cast<Filter>(reinterpret_cast<void*>(
        ::GetProcAddress(user32, "ChangeWindowMessageFilter")));
    if (!filter) return;
    for (UINT message : messages) filter(message, MSGFLT_ADD);
  }
}

void MainWindow::ElevateAt(int moment, const char* function) {
  // Does nothing without a controller or when its uac_mode names a different moment.
  if (!controller_ || controller_->uac_mode() != moment) return;
  // A false return is logged as the user declining; `function` names the caller in the log line.
  if (!controller_->StartElevatedCopyIfNeeded()) {
    LogMessage(LOG_INFO, function, __LINE__)
        << "Declined running the installer as admin";
  }
}

void MainWindow::LoadTexts() {
  HWND window = hwnd();
  ::SetWindowTextW(window, LoadUiString(kTitleString, language_id_).c_str());
  SetItemText(kInstallId, kInstallString, language_id_);
  SetItemText(kDefaultBoxId, theme_->DefaultBrowserLabel(), language_id_);
  SetItemText(kStatisticsBoxId, kStatisticsString, language_id_);
  SetItemText(kPrivacyLinkId, kPrivacyString, language_id_);
  SetItemText(kHeadlineId, theme_->HeadlineString(), language_id_);
  // With disable_vessa_logic the box carries the other label.
  SetItemText(
      kVessaBoxId,
      options_.disable_vessa_logic ? kVessaDisabledString : kVessaString,
      language_id_);
}

// Loads the icon group at the system's big and small icon sizes; the members hold the icons while
// the window shows them.
void MainWindow::SetIcons() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  big_icon_.Reset(static_cast<HICON>(::LoadImageW(
      instance, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON,
      ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0)));
  small_icon_.Reset(static_cast<HICON>(::LoadImageW(
      instance, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON,
      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0)));
  ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(big_icon_.Get()));
  ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(small_icon_.Get()));
}

// The fonts are members because controls and drawing use their handles for as long as the window
// lives.
void MainWindow::CreateFonts() {
  headline_font_ = theme_->HeadlineFont();
  button_font_ = theme_->ButtonFont();
  text_font_ = theme_->TextFont();
  link_font_ = theme_->LinkFont();
  small_text_font_ = theme_->SmallTextFont();
  small_link_font_ = theme_->SmallLinkFont();
}

void MainWindow::CreateWelcomeControls() {
  HWND window = hwnd();
  install_button_ = std::make_unique<ImageButton>(
      TakePicture(pictures_, {theme_->InstallButtonStrip(), 0}), 0x000000,
      button_font_.Get(), ::GetDlgItem(window, kInstallId), background_, 0, 0);
  close_button_ = std::make_unique<ImageButton>(
      TakePicture(pictures_, {kCloseStrip, 0}), 0x000000, button_font_.Get(),
      ::GetDlgItem(window, kCloseId), background_, 0, 0);
  close_button_->accessible().Set(
      kRolePushButton, LoadUiString(kCloseString, language_id_), L"");

  const COLORREF colour = theme_->LightTextColour();
  const BYTE opacity = theme_->OptionTextOpacity();
  // One decoded strip for the three boxes.
  const ScaledImage strip =
      TakePicture(pictures_, {theme_->CheckBoxStrip(), 0});
  // All three boxes share the strip, colour, opacity and background; only the id and initial state
  // differ.
  const auto make_box = [&](int id, bool checked) {
    return std::make_unique<ImageCheckBox>(
        strip, colour, text_font_.Get(), ::GetDlgItem(window, id), background_,
        0, 0, checked, opacity, true);
  };
  // A brand value of 0 or 1 checks the box and 2 or more leaves it clear; a controller that cannot
  // make the browser default clears it anyway.
  bool make_default = brand_.make_browser_default() < 2;
  if (controller_ && !controller_->CanMakeDefaultBrowser()) {
    make_default = false;
  }
  default_box_ = make_box(kDefaultBoxId, make_default);
  statistics_box_ = make_box(kStatisticsBoxId, brand_.send_statistics() < 2);
  // The Vessa box always starts checked.
  vessa_box_ = make_box(kVessaBoxId, true);

  // The licence link wrapper is made only when the text block actually produced a link window.
  if (HWND link = licence_ ? licence_->FirstLink() : nullptr) {
    licence_link_ = std::make_unique<LinkLabel>(link, colour, opacity,
                                                link_font_.Get(), background_);
    licence_link_->accessible().Set(
        kRoleLink, WithoutBrackets(LoadUiString(kLicenceString, language_id_)),
        L"");
  }
  privacy_link_ =
      std::make_unique<LinkLabel>(::GetDlgItem(window, kPrivacyLinkId), colour,
                                  opacity, link_font_.Get(), background_);
  privacy_link_->accessible().Set(
      kRoleLink, LoadUiString(kPrivacyString, language_id_), L"");
}

// Only options not already given in the distribution parameters get a visible box; the others are
// shrunk to an empty rectangle and stay hidden. The privacy link sits right under the statistics
// box and is exactly as big as its text.
void MainWindow::LayoutWelcome() {
  HWND window = hwnd();
  MoveChild(::GetDlgItem(window, kHeadlineId), Scale(layout_->Headline()),
            false);
  // A box goes to its place with the height its text needs, or stays
  // empty and hidden.
  const auto place_box = [](ImageCheckBox* box, const RECT& place) {
    RECT rect = place;
    rect.bottom = rect.top + box->MeasureHeight(place);
    MoveChild(box->window(), rect, false);
    ShowChild(box->window());
    return rect;
  };
  const RECT empty = {0, 0, 0, 0};
  // With elevation left to the browser's first start, the browser cannot
  // be made the default here: the box's initial state stands.
  const int uac = controller_ ? controller_->uac_mode() : kUacAtInstallButton;
  if (!options_.default_given && uac != kUacNever) {
    place_box(default_box_.get(), Scale(layout_->DefaultBrowserBox()));
  } else {
    MoveChild(default_box_->window(), empty, false);
  }
  if (!options_.vessa_given && options_.vessa_prompt) {
    place_box(vessa_box_.get(), Scale(layout_->VessaBox()));
  } else {
    MoveChild(vessa_box_->window(), empty, false);
  }
  HWND privacy = ::GetDlgItem(window, kPrivacyLinkId);
  if (options_.statistics_given) {
    MoveChild(statistics_box_->window(), empty, false);
    MoveChild(privacy, empty, false);
  } else {
    const RECT box =
        place_box(statistics_box_.get(), Scale(layout_->StatisticsBox()));
    const SIZE text = TextExtent(
        window, LoadUiString(kPrivacyString, language_id_), link_font_.Get());
    // Aligned with the box's text rather than its glyph: a base left of 40 and an inset of, say,
    // 20 puts the link at 60.
    const int left =
        Scale(layout_->PrivacyLinkBase()).left + ImageCheckBox::kGlyphInset;
    MoveChild(privacy, {left, box.bottom, left + text.cx, box.bottom + text.cy},
              false);
  }
  // Each button keeps the layout's top-left corner but takes the size of its picture frame.
  const RECT install = Scale(layout_->InstallButton());
  const SIZE install_size = install_button_->FrameSize();
  MoveChild(install_button_->window(),
            {install.left, install.top, install.left + install_size.cx,
             install.top + install_size.cy},
            false);
  const RECT close = Scale(layout_->CloseButton());
  const SIZE close_size = close_button_->FrameSize();
  MoveChild(close_button_->window(),
            {close.left, close.top, close.left + close_size.cx,
             close.top + close_size.cy},
            false);
}

// The dialog's tab order follows the z-order, so each control is placed right after the one before
// it. Ids with no window are skipped and the chain goes on from the last placed control.
void MainWindow::SetTabOrder() {
  HWND window = hwnd();
  const int order[] = {kInstallId,    kCloseId,         kDefaultBoxId,
                       kVessaBoxId,   kStatisticsBoxId, kPrivacyLinkId,
                       kLicenceLinkId};
  HWND previous = HWND_TOP;
  for (int id : order) {
    HWND child = ::GetDlgItem(window, id);
    if (!child) continue;
    ::SetWindowPos(child, previous, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = child;
  }
}

void MainWindow::OnInstall() {
  // The exchange lets only the first press through, even if clicks arrive twice.
  if (install_started_.exchange(true)) return;
  // In auto-start the progress screen is already up.
  if (options_.auto_start) return;
  if (controller_) controller_->MarkInstallButtonPressed();
  SendDialogStatistic(DialogButtonEvent(L"install"));
  if (controller_) controller_->SendStatistic(InstallButtonClickedEvent());
  LayoutProgressDialog();
  // The controls too: the percent text was moved without a repaint and
  // would keep the welcome screen's pixels until its first percentage.
  ::RedrawWindow(hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The choices are read before SwitchControls destroys the boxes: a value given in the parameters
// wins, otherwise the box's state. Also reached from OnInitDialog in auto-start, after the boxes
// were made.
void MainWindow::LayoutProgressDialog() {
  const bool make_default = options_.default_given ? options_.default_value
                                                   : default_box_->IsChecked();
  const bool send_statistics = options_.statistics_given
                                   ? options_.statistics_value
                                   : statistics_box_->IsChecked();
  const bool vessa_shortcut =
      options_.vessa_given ? options_.vessa_value : vessa_box_->IsChecked();
  if (controller_) {
    controller_->SetMakeDefaultBrowser(make_default);
    controller_->SetSendStatistics(send_statistics);
    controller_->SetCreateVessaShortcut(vessa_shortcut);
    if (options_.disable_vessa_logic) {
      // Only with disable_vessa_logic, and then as the opposite of the shortcut choice.
      controller_->SetDisableVessaLogic(!vessa_shortcut);
    }
  }
  ::SetFocus(hwnd());
  BuildProgressScreen();
  // A nonzero outcome that OnFinished stored before install began is handled now, and nothing is
  // started.
  if (const int outcome = pending_outcome_) {
    OnFinished(outcome);
    return;
  }
  ElevateAt(kUacAtInstallButton, "LayoutProgressDialog");
  SwitchControls();
  ::SetFocus(::GetDlgItem(hwnd(), kBarId));
  if (controller_) controller_->ProceedWithInstallation();
  progress_shown_ = true;
}

// Taskbar progress is used only if the COM object can be made; otherwise taskbar_ stays invalid
// and OnProgress skips it. The canvas is the backdrop every progress-screen control paints over.
void MainWindow::BuildProgressScreen() {
  HWND window = hwnd();
  ITaskbarList3* taskbar = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_ALL,
                                   IID_ITaskbarList3,
                                   reinterpret_cast<void**>(&taskbar)))) {
    taskbar_.Reset(taskbar);
    taskbar_.Get()->SetProgressState(window, TBPF_NORMAL);
    taskbar_.Get()->SetProgressValue(window, 0, 100);
  }
  canvas_ = theme_->BuildProgressCanvas();

  if (options_.auto_start) {
    progress_licence_ = std::make_unique<LinkTextBlock>(
        window, LoadUiString(kLicenceString, language_id_),
        Scale(layout_->ProgressLicence()), small_text_font_.Get(), true,
        kProgressLicencePlainId, kProgressLicenceLinkId);
    auto_licence_shown_ = true;
  }

  HWND bar = ::GetDlgItem(window, kBarId);
  bar_ = std::make_unique<ImageProgressBar>(bar);
  bar_->SetImages(ScaledImage::OfResource(theme_->ProgressFill(), 0),
                  ScaledImage::OfResource(theme_->ProgressTrack(), 0), true,
                  canvas_);
  bar_->accessible().Set(kRoleProgressBar, L"", L"");
  MoveChild(bar, Scale(layout_->ProgressBar()), false);
  MoveChild(::GetDlgItem(window, kPercentId), Scale(layout_->PercentText()),
            false);

  HWND cancel = ::GetDlgItem(window, kCancelId);
  // The cancel control may already be gone if setup was launched first.
  if (cancel) {
    ShowChild(cancel);
    cancel_button_ = std::make_unique<ImageButton>(
        kCancelStrip, 0, 0x000000, button_font_.Get(), cancel, canvas_, 0, 0);
  }

  if (HWND link =
          progress_licence_ ? progress_licence_->FirstLink() : nullptr) {
    progress_licence_link_ = std::make_unique<LinkLabel>(
        link, theme_->ProgressLicenceLinkColour(),
        theme_->ProgressLinkOpacity(), small_link_font_.Get(), canvas_);
    progress_licence_link_->accessible().Set(
        kRoleLink, WithoutBrackets(LoadUiString(kLicenceString, language_id_)),
        L"");
  }

  const SIZE size = {Scale(layout_->Width()), Scale(layout_->Height())};
  slides_ = std::make_unique<SlideShow>(
      size,
      std::make_unique<SlideLoader>(canvas_,
                                    base::WidenBytes(SlideBaseAddress(brand_))),
      theme_->BackgroundBrush());
}

// Each wrapper is reset before its window is destroyed, then every welcome child is removed by id.
// The cancel button moves into the close button's place, or goes when it is not wanted. The timer
// started here drives the slides.
void MainWindow::SwitchControls() {
  HWND window = hwnd();
  install_button_.reset();
  close_button_.reset();
  default_box_.reset();
  statistics_box_.reset();
  vessa_box_.reset();
  privacy_link_.reset();
  licence_link_.reset();
  licence_.reset();
  for (int id :
       {kInstallId, kCloseId, kHeadlineId, kLicenceLinkId, kDefaultBoxId,
        kStatisticsBoxId, kVessaBoxId, kPrivacyLinkId, kLicencePlainId}) {
    DestroyChildren(id);
  }
  if (options_.cancel_button && cancel_button_) {
    const RECT place = Scale(layout_->CloseButton());
    const SIZE size = cancel_button_->FrameSize();
    MoveChild(
        cancel_button_->window(),
        {place.left, place.top, place.left + size.cx, place.top + size.cy},
        false);
  } else {
    cancel_button_.reset();
    DestroyChildren(kCancelId);
  }
  ::ShowWindow(::GetDlgItem(window, kBarId), SW_SHOW);
  bar_->SetRange(0, 100);
  bar_->SetPos(0);
  const ImageIds dark = theme_->DarkLogo();
  dark_logo_.LoadResource(dark.id, dark.id_2x);
  ::SetTimer(window, kTimerId, kTimerPeriodMs, nullptr);
}

// GetDlgItem finds one child at a time, so the loop removes every child sharing the id; a failed
// DestroyWindow stops it, since the same handle would come back forever.
void MainWindow::DestroyChildren(int id) {
  while (HWND child = ::GetDlgItem(hwnd(), id)) {
    if (!::DestroyWindow(child)) break;
  }
}

void MainWindow::OnProgress(int percent) {
  // Ignored before the progress screen shows, and when the percentage has not changed.
  if (!progress_shown_ || !bar_ || percent == bar_->GetPos()) return;
  bar_->SetPos(percent);
  const std::wstring text = std::to_wstring(percent) + L"%";
  ::SetDlgItemTextW(hwnd(), kPercentId, text.c_str());
  const RECT rect = Scale(layout_->PercentText());
  ::InvalidateRect(hwnd(), &rect, TRUE);
  if (taskbar_.IsValid()) {
    taskbar_.Get()->SetProgressValue(hwnd(), percent, 100);
  }
}

void MainWindow::OnInstallProgress(WPARAM stage) {
  // Stage 5 gives 75, stage 7 gives 79; any other stage gives 0 and is ignored.
  const int percent = stage == 5 ? 75 : stage == 7 ? 79 : 0;
  LOG(INFO) << "--> Installer > MainWindow::OnInstallProgress: " << percent;
  if (percent != 0) SetProgress(percent);
}

void MainWindow::OnImportProgress(WPARAM progress) {
  LOG(INFO) << "--> Installer > MainWindow::OnImportProgress: "
            << static_cast<uint32_t>(progress);
  const float p = static_cast<float>(progress) / 100.0f;
  // Maps 0..100 onto 80..100: at 50 the result is 0.5*100 + 0.5*80 = 90.
  SetProgress(static_cast<int>(p * 100.0f + (1.0f - p) * 80.0f));
}

// Hides first, then waits for the install thread, which may block. An open resume dialog is ended
// with 1 so its modal loop returns before the main window ends.
void MainWindow::OnCloseWindow() {
  HideWindows();
  LOG(INFO) << "--> Installer > MainWindow::OnCloseWindow";
  if (controller_ && !controller_->WaitForInstallAsync()) {
    PLOG(ERROR)
        << "--> Installer > MainWindow::OnCloseWindow: WaitForInstallAsync "
           "timeout";
  }
  if (HWND resume = resume_dialog_->hwnd()) ::EndDialog(resume, 1);
  EndWindow(kEndInstalled);
  ::KillTimer(hwnd(), kTimerId);
}

void MainWindow::OnHigherVersion() {
  HideWindows();
  // Modal: the window ends only after the notice is dismissed.
  NoticeDialog notice(language_id_, kNewerVersionTitle, kNewerVersionMessage,
                      kNewerVersionButton);
  notice.DoModal();
  EndWindow(kEndInstalled);
}

void MainWindow::OnMove() {
  if (shadow_.hwnd()) shadow_.Follow(hwnd());
}

bool MainWindow::OnCommand(WPARAM wparam) {
  // Only clicks count; the link labels and boxes report through BN_CLICKED too.
  if (HIWORD(wparam) != BN_CLICKED) return false;
  const int id = LOWORD(wparam);
  switch (id) {
    case kInstallId:
      OnInstall();
      return true;
    case kEscapeId:
      OnEscape();
      return true;
    case kCancelId:
      OnCancel();
      return true;
    case kCloseId:
      OnClose();
      return true;
    case kPrivacyLinkId:
    case kLicenceLinkId:
    case kProgressLicenceLinkId:
      OnLink(id);
      return true;
    case kDefaultBoxId:
    case kStatisticsBoxId:
    case kVessaBoxId:
      OnOptionBox(id);
      return true;
  }
  return false;
}

void MainWindow::OnClose() {
  // Counts a cancel, ends the window, then sends the statistic.
  if (controller_) controller_->IncrementCancelCount();
  EndWindow(kEndClosed);
  SendDialogStatistic(DialogButtonEvent(L"cancel"));
}

void MainWindow::OnEscape() {
  // Only counts a statistic; the window stays open.
  SendDialogStatistic(DialogButtonEvent(L"cancel"));
}

void MainWindow::OnCancel() {
  // Ends only when the resume dialog returns its second button.
  if (resume_dialog_->DoModal(hwnd()) != kDialogSecondButtonId) return;
  if (controller_) controller_->IncrementCancelCount();
  EndWindow(kEndCancelled);
}

void MainWindow::OnLink(int id) {
  // The privacy link opens the privacy policy; both licence links open the licence.
  const std::string address = id == kPrivacyLinkId
                                  ? PrivacyPolicyAddress(brand_)
                                  : LicenseAddress(brand_);
  OpenWebAddress(address);
  SendDialogStatistic(DialogLinkEvent(base::WidenBytes(address)));
}

void MainWindow::OnOptionBox(int id) {
  ImageCheckBox* box = Box(id);
  if (box) box->Toggle();
  // Any id other than the default or statistics box is reported as the Vessa shortcut box.
  const wchar_t* name = id == kDefaultBoxId      ? L"default"
                        : id == kStatisticsBoxId ? L"sendstat"
                                                 : L"vessashortcut";
  SendDialogStatistic(DialogCheckboxEvent(name));
}

ImageCheckBox* MainWindow::Box(int id) const {
  switch (id) {
    case kDefaultBoxId:
      return default_box_.get();
    case kStatisticsBoxId:
      return statistics_box_.get();
    case kVessaBoxId:
      return vessa_box_.get();
  }
  return nullptr;
}

void MainWindow::OnTimer() {
  if (!slides_) return;
  // The auto-start licence is removed once the slide show leaves its first period, and this
  // happens only once.
  if (auto_licence_shown_ && slides_->LeftFirstPeriod()) {
    progress_licence_link_.reset();
    progress_licence_.reset();
    DestroyChildren(kProgressLicenceLinkId);
    DestroyChildren(kProgressLicencePlainId);
    auto_licence_shown_ = false;
  }
  // Repaints only when Tick reports a change, and without erasing.
  if (slides_->Tick()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

// The shadow comes once the window shows its picture: made before, it would
// frame an empty window for a moment, and it would delay the first paint.
void MainWindow::OnFirstPainted() {
  ::KillTimer(hwnd(), kShadowTimerId);
  // Made only once, and only if the window is still visible when the timer fires.
  if (!shadow_.hwnd() && ::IsWindowVisible(hwnd())) {
    shadow_ = MainShadow(hwnd());
    shadow_handle_ = shadow_.hwnd();
  }
}

// The progress screen draws slides and the dark logo through a buffer; the welcome screen draws
// the background and the light logo straight. EndPaint runs even if BeginPaint gave no DC.
void MainWindow::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(hwnd(), &paint);
  if (dc) {
    RECT client = {};
    ::GetClientRect(hwnd(), &client);
    const RECT logo = Scale(layout_->Logo());
    if (progress_shown_ && slides_) {
      PaintBuffered(dc, client, [&](HDC buffer) {
        slides_->Draw(buffer, client);
        dark_logo_.Draw(buffer, logo.left, logo.top, dark_logo_.Width(),
                        dark_logo_.Height(), 0, 0, dark_logo_.Width(),
                        dark_logo_.Height());
      });
    } else {
      background_.Draw(dc, 0, 0, background_.Width(), background_.Height(), 0,
                       0, background_.Width(), background_.Height());
      light_logo_.Draw(dc, logo.left, logo.top, light_logo_.Width(),
                       light_logo_.Height(), 0, 0, light_logo_.Width(),
                       light_logo_.Height());
    }
  }
  ::EndPaint(hwnd(), &paint);
  if (!first_painted_) {
    first_painted_ = true;
    // A timer comes after the controls' own paints; the pause lets the
    // painted window reach the screen first (the system shows a window's
    // new pixels when its thread next waits).
    ::SetTimer(hwnd(), kShadowTimerId, kShadowDelayMs, nullptr);
  }
}

// Each owner-drawn item is drawn over the picture behind it: the welcome background for welcome
// controls, the canvas for progress ones. Unknown ids return false and get default drawing.
bool MainWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
  const COLORREF light = theme_->LightTextColour();
  switch (item.CtlID) {
    case kHeadlineId:
      DrawOverBackground(item.hDC, item.rcItem, item.hwndItem,
                         headline_font_.Get(), light, 255, background_,
                         theme_->HeadlineAlignment() | DT_WORDBREAK);
      return true;
    case kLicencePlainId:
      DrawOverBackground(item.hDC, item.rcItem, item.hwndItem, text_font_.Get(),
                         light, theme_->OptionTextOpacity(), background_,
                         DT_LEFT);
      return true;
    case kPercentId:
      DrawOverBackground(item.hDC, item.rcItem, item.hwndItem, text_font_.Get(),
                         theme_->PercentColour(), 255, canvas_, DT_LEFT);
      return true;
    case kProgressLicencePlainId:
      DrawOverBackground(
          item.hDC, item.rcItem, item.hwndItem, small_text_font_.Get(),
          theme_->ProgressLicenceTextColour(), 255, canvas_, DT_LEFT);
      return true;
    case kDefaultBoxId:
    case kStatisticsBoxId:
    case kVessaBoxId:
      if (ImageCheckBox* box = Box(item.CtlID)) box->PaintOwner(item);
      return true;
    case kPrivacyLinkId:
      if (privacy_link_) privacy_link_->Paint(item);
      return true;
    case kLicenceLinkId:
      if (licence_link_) licence_link_->Paint(item);
      return true;
    case kProgressLicenceLinkId:
      if (progress_licence_link_) progress_licence_link_->Paint(item);
      return true;
  }
  return false;
}

// The three button ids always skip the default drawing, even when their wrapper is already gone,
// so the system's own look never appears.
LRESULT MainWindow::OnCustomDraw(NMCUSTOMDRAW* draw) {
  const int id = static_cast<int>(draw->hdr.idFrom);
  ImageButton* button = id == kInstallId  ? install_button_.get()
                        : id == kCloseId  ? close_button_.get()
                        : id == kCancelId ? cancel_button_.get()
                                          : nullptr;
  if (id == kInstallId || id == kCloseId || id == kCancelId) {
    if (!button) return CDRF_SKIPDEFAULT;
    // Keyboard cues turn on when the system asks for them on an unfocused install or close button;
    // the cancel button never gets them.
    if (id != kCancelId && (draw->uItemState & CDIS_SHOWKEYBOARDCUES) &&
        !(draw->uItemState & CDIS_FOCUS)) {
      button->SetKeyboardCues(true);
    }
    button->Paint(*draw, id == kCloseId ? kCloseFocusInset : kButtonFocusInset);
    return CDRF_SKIPDEFAULT;
  }
  if (ImageCheckBox* box = Box(id)) {
    return box->PaintCustom(*draw) ? CDRF_SKIPDEFAULT : 0;
  }
  return 0;
}

// Maps a fraction 0..1 onto 5..40: at 0.5 it is 20 + 2.5, truncated to 22.
void MainWindow::OnDownloadProgress(float fraction) {
  SetProgress(static_cast<int>(fraction * 40.0f + (1.0f - fraction) * 5.0f));
}

// The argument is ignored; the window ends only once install has started.
void MainWindow::RequestClose(int) {
  if (install_started_) EndWindow(kEndInstalled);
}

void MainWindow::OnFinished(int outcome) {
  // Stored first so that LayoutProgressDialog can take it up if install has not started yet.
  pending_outcome_ = outcome;
  if (!install_started_) return;
  HideWindows();
  ShowOutcomeDialog(outcome);
  EndWindow(kEndInstalled);
}

// Success shows nothing; the listed outcomes get their own dialogs, and any other code gets the
// manual download dialog.
void MainWindow::ShowOutcomeDialog(int outcome) {
  switch (outcome) {
    case kOutcomeSuccess:
      return;
    case kOutcomeCryptoPro:
      CryptoProDialog(language_id_).DoModal();
      return;
    case kOutcomeMachineType:
      ErrorDialog(language_id_, kErrorTitle, kMachineTypeMessage).DoModal();
      return;
    case kOutcomeInProgramFiles:
      ErrorDialog(language_id_, kErrorTitle, kProgramFilesMessage).DoModal();
      return;
  }
  DownloadDialog(language_id_, ManualDownloadAddress(brand_, params_))
      .DoModal();
}

// Posts instead of touching controls, so it can be called from any thread; dropped while
// window_handle_ is null.
void MainWindow::SetProgress(int percent) {
  if (HWND window = window_handle_) {
    ::PostMessageW(window, kProgressMessage, static_cast<WPARAM>(percent), 0);
  }
}

void MainWindow::OnSetupLaunched() {
  if (HWND window = window_handle_) {
    ::PostMessageW(window, kSetupLaunchedMessage, 0, 0);
  }
}

// On the window's thread the dialog ends at once; from another thread the result is posted as
// kEndMessage, which comes back here on the right thread.
void MainWindow::EndWindow(int result) {
  HWND window = window_handle_;
  if (!window) return;
  if (::GetCurrentThreadId() == thread_id_) {
    ::EndDialog(window, result);
  } else {
    ::PostMessageW(window, kEndMessage, static_cast<WPARAM>(result), 0);
  }
}

void MainWindow::HideWindows() {
  // Asynchronous: the window's thread may be waiting for the controller's.
  if (HWND window = window_handle_) ::ShowWindowAsync(window, SW_HIDE);
  if (HWND shadow = shadow_handle_) ::ShowWindowAsync(shadow, SW_HIDE);
}

// Statistics are sent only when there is a controller.
void MainWindow::SendDialogStatistic(const StatEvent& event) {
  if (controller_) controller_->SendDialogStatistic(event);
}

}  // namespace lite
