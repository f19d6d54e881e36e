#include "lite_installer/ui/link_label.h"

#include "lite_installer/ui/control_geometry.h"
#include "lite_installer/ui/drawing.h"

namespace lite {

LinkLabel::LinkLabel(HWND window, COLORREF colour, BYTE opacity, HFONT font,
                     const ScaledImage& background)
    : colour_(colour),
      opacity_(opacity),
      font_(font),
      background_(background),
      hand_(::LoadCursorW(nullptr, IDC_HAND)),
      accessible_(window) {
  // The proxy subclassed the window first; ours goes on top of it and comes
  // off first (the destructor), so each puts back what it replaced.
  Attach(window);
  accessible_.Set(kRoleLink, WindowText(window), L"");
}

LinkLabel::~LinkLabel() { Detach(); }

bool LinkLabel::HandleMessage(HWND window, UINT message, WPARAM wparam,
                              LPARAM lparam, LRESULT* result) {
  if (message != WM_SETCURSOR) return false;
  ::SetCursor(hand_);
  *result = TRUE;
  return true;
}

void LinkLabel::Paint(const DRAWITEMSTRUCT& item) {
  const RECT& rect = item.rcItem;
  const POINT origin = PositionInParent(item.hwndItem);
  background_.Draw(item.hDC, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, origin.x, origin.y,
                   rect.right - rect.left, rect.bottom - rect.top);
  AlphaText(item.hDC, rect, WindowText(item.hwndItem).c_str(), font_, colour_,
            opacity_, DT_LEFT | DT_TOP);
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &rect);
}

}  // namespace lite
