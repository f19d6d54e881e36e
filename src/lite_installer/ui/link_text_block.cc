/*
 * Turns marked-up text into child windows of the parent. It measures the segments in the font on
 * the parent's device context, breaks them into items with the layout functions, and then creates
 * one static or button per item at its line and offset. windows_ holds the windows, and they are
 * destroyed along with the block.
 */
#include "lite_installer/ui/link_text_block.h"

#include "base/scoped_gdi.h"
#include "lite_util/logging/log_message.h"

namespace lite {

LinkTextBlock::LinkTextBlock(HWND parent, const std::wstring& text,
                             const RECT& rect, HFONT font, bool centred,
                             int plain_id, int link_id) {
  const int width = rect.right - rect.left;
  {
    base::ScopedGetDc dc(parent);
    base::ScopedSelectObject selected(dc.Get(), font);
    items_ = BreakLinkTextLines(
        SplitLinkText(text), width, [&dc](const std::wstring& segment) {
          SIZE size = {};
          ::GetTextExtentPoint32W(dc.Get(), segment.c_str(),
                                  static_cast<int>(segment.size()), &size);
          return static_cast<int>(size.cx);
        });
  }
  {
    base::ScopedGetDc screen(nullptr);
    base::ScopedSelectObject selected(screen.Get(), font);
    RECT measured = {};
    // With DT_CALCRECT, DrawTextW returns the height of a single line in the font, and that height
    // spaces the lines.
    line_height_ =
        ::DrawTextW(screen.Get(), L"anything", -1, &measured, DT_CALCRECT);
  }
  HINSTANCE instance =
      reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  for (const LinkTextItem& item : items_) {
    // The item's x within its line plus the line's offset. For example, a centred 200-wide
    // rectangle with 150 pixels used on that line starts the line at rect.left + 25.
    const int x = rect.left +
                  LinkTextLineOffset(items_, item.line, width, centred) +
                  item.x;
    const int y = rect.top + item.line * line_height_;
    const int id = item.is_link ? link_id : plain_id;
    HWND window = ::CreateWindowExW(
        0, item.is_link ? L"Button" : L"Static", item.text.c_str(),
        item.is_link ? WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW
                     : WS_CHILD | WS_VISIBLE | SS_OWNERDRAW,
        x, y, item.width, line_height_, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // A window that fails to be created is logged and skipped, so windows_ can hold fewer entries
    // than items_.
    if (!window) {
      PLOG(ERROR) << "Failed to create a text window";
      continue;
    }
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    windows_.emplace_back(window);
  }
}

std::vector<HWND> LinkTextBlock::Windows() const {
  std::vector<HWND> windows;
  for (const auto& window : windows_) windows.push_back(window.Get());
  return windows;
}

HWND LinkTextBlock::FirstLink() const {
  for (const auto& window : windows_) {
    wchar_t class_name[16] = {};
    ::GetClassNameW(window.Get(), class_name, 16);
    // Only links are created as buttons, so the first window of class "Button" is the first link;
    // the comparison ignores case.
    if (::lstrcmpiW(class_name, L"Button") == 0) return window.Get();
  }
  return nullptr;
}

}  // namespace lite
