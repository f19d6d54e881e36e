// A text with links ("((" ... "))" mark-up) shown as a row of child
// windows of its parent, wrapped to a rectangle: owner-drawn statics for the
// plain words, owner-drawn buttons for the links (see link_text_layout.h for
// how the text is cut and broken into lines).
//
// The owner attaches a LinkLabel to the first link window and paints the
// plain ones; several windows may share an id.
#ifndef LITE_INSTALLER_UI_LINK_TEXT_BLOCK_H_
#define LITE_INSTALLER_UI_LINK_TEXT_BLOCK_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/scoped_window.h"
#include "lite_installer/ui/link_text_layout.h"

namespace lite {

class LinkTextBlock {
 public:
  // Lays the text out over `rect`'s width in `font` (measured on the
  // parent's device context) and creates the windows at once.
  LinkTextBlock(HWND parent, const std::wstring& text, const RECT& rect,
                HFONT font, bool centred, int plain_id, int link_id);
  LinkTextBlock(const LinkTextBlock&) = delete;
  LinkTextBlock& operator=(const LinkTextBlock&) = delete;

  // The windows in text order; the items they show.
  std::vector<HWND> Windows() const;
  const std::vector<LinkTextItem>& items() const { return items_; }
  // The first link window, or none.
  HWND FirstLink() const;
  int line_height() const { return line_height_; }

 private:
  std::vector<LinkTextItem> items_;
  std::vector<base::ScopedWindow> windows_;
  int line_height_ = 0;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_LINK_TEXT_BLOCK_H_
