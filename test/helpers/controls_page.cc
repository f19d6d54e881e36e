#include "test/helpers/controls_page.h"

#include <commctrl.h>

#include <string>

#include "lite_installer/ui/accessible_proxy.h"
#include "lite_installer/ui/drawing.h"
#include "lite_installer/ui/ui_metrics.h"
#include "lite_installer/ui_language.h"

namespace lite::test {
namespace {

constexpr int kWidth = 728;
constexpr int kHeight = 400;
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr BYTE kTextOpacity = 184;

BOOL CALLBACK HideChild(HWND child, LPARAM) {
  ::ShowWindow(child, SW_HIDE);
  return TRUE;
}

}  // namespace

ControlsPage::ControlsPage(uint16_t language_id)
    : language_id_(language_id), font_(CreateFont(L"Arial", 11, false)) {}

// The controls go before the windows they subclass.
ControlsPage::~ControlsPage() {
  progress_.reset();
  link_.reset();
  close_.reset();
}

int ControlsPage::TemplateId() const { return 100; }

bool ControlsPage::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      *result = FALSE;
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_PAINT:
      OnPaint();
      *result = 0;
      return true;
    case WM_NOTIFY: {
      auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lparam);
      if (draw->hdr.code != NM_CUSTOMDRAW || !close_ ||
          draw->hdr.hwndFrom != close_->window()) {
        return false;
      }
      *result = close_->Paint(*draw, 0);
      return true;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (link_ && item.hwndItem == licence_->FirstLink()) {
        link_->Paint(item);
      } else {
        DrawOverBackground(item.hDC, item.rcItem, item.hwndItem, font_.Get(),
                           kTextColour, kTextOpacity, background_,
                           DT_LEFT | DT_TOP);
      }
      *result = TRUE;
      return true;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) != kCloseId || HIWORD(wparam) != BN_CLICKED) {
        return false;
      }
      ::EndDialog(window, kCloseId);
      *result = 0;
      return true;
  }
  return false;
}

void ControlsPage::OnInitDialog() {
  HWND window = hwnd();
  ::EnumChildWindows(window, &HideChild, 0);
  ::SetWindowPos(window, nullptr, 0, 0, Scale(kWidth), Scale(kHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  background_.LoadResource(1006, 0);

  HWND close = ::GetDlgItem(window, kCloseId);
  ::SetWindowPos(close, nullptr, Scale(kWidth - 28), Scale(16), Scale(12),
                 Scale(12), SWP_NOZORDER | SWP_SHOWWINDOW);
  close_ = std::make_unique<ImageButton>(103, 0, RGB(255, 255, 255),
                                         font_.Get(), close, background_, 0, 0);
  close_->accessible().Set(kRolePushButton, LoadUiString(406, language_id_),
                           L"");

  const std::wstring licence = LoadUiString(428, language_id_);
  licence_ = std::make_unique<LinkTextBlock>(
      window, licence, Scale(RECT{40, 340, 688, 380}), font_.Get(), true,
      kPlainId, kLicenceId);
  if (HWND link = licence_->FirstLink()) {
    link_ = std::make_unique<LinkLabel>(link, kTextColour, kTextOpacity,
                                        font_.Get(), background_);
    std::wstring name;
    for (wchar_t c : licence) {
      if (c != L'(' && c != L')') name += c;
    }
    link_->accessible().Set(kRoleLink, name, L"");
  }

  progress_window_.Reset(CreateChild(window, Scale(RECT{218, 300, 510, 304}),
                                     L"", WS_CHILD | WS_VISIBLE, 0,
                                     PROGRESS_CLASSW, nullptr, kProgressId));
  progress_ = std::make_unique<ImageProgressBar>(progress_window_.Get());
  progress_->SetImages(1008, 0, 1009, 0, true, background_);
  progress_->SetRange(0, 100);
  progress_->SetPos(50);
}

void ControlsPage::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(hwnd(), &paint);
  RECT client;
  ::GetClientRect(hwnd(), &client);
  background_.Draw(dc, 0, 0, client.right, client.bottom, 0, 0, client.right,
                   client.bottom);
  ::EndPaint(hwnd(), &paint);
}

}  // namespace lite::test
