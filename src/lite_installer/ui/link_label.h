// A link: an owner-drawn button that shows the hand cursor and paints its
// text semi-transparent over the picture behind it. A click reaches the
// parent as WM_COMMAND with the link's id; the parent forwards WM_DRAWITEM
// to Paint.
#ifndef LITE_INSTALLER_UI_LINK_LABEL_H_
#define LITE_INSTALLER_UI_LINK_LABEL_H_

#include <windows.h>

#include "lite_installer/ui/accessible_proxy.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/window_base.h"

namespace lite {

class LinkLabel : public WindowBase {
 public:
  // Screen readers hear a link named by the window text until the owner
  // sets something else through accessible().
  LinkLabel(HWND window, COLORREF colour, BYTE opacity, HFONT font,
            const ScaledImage& background);
  ~LinkLabel() override;

  void Paint(const DRAWITEMSTRUCT& item);

  AccessibleProxy& accessible() { return accessible_; }

 protected:
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) override;

 private:
  COLORREF colour_;
  BYTE opacity_;
  HFONT font_;
  ScaledImage background_;
  HCURSOR hand_;
  AccessibleProxy accessible_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_LINK_LABEL_H_
