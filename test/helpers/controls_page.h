// A page of the main window's painted controls over the welcome background,
// for the black-box checks of what a screen reader and the screen get from
// them: the close button (113), the licence line with its link (string 428)
// and the progress bar (115) at 50 %.
#ifndef TEST_HELPERS_CONTROLS_PAGE_H_
#define TEST_HELPERS_CONTROLS_PAGE_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/scoped_gdi.h"
#include "base/scoped_window.h"
#include "lite_installer/ui/image_button.h"
#include "lite_installer/ui/image_progress_bar.h"
#include "lite_installer/ui/link_label.h"
#include "lite_installer/ui/link_text_block.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/window_base.h"

namespace lite::test {

class ControlsPage : public WindowBase {
 public:
  static constexpr int kCloseId = 113;
  static constexpr int kProgressId = 115;
  static constexpr int kLicenceId = 123;
  static constexpr int kPlainId = 122;

  explicit ControlsPage(uint16_t language_id);
  ~ControlsPage() override;

  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) override;
  int TemplateId() const override;

 private:
  void OnInitDialog();
  void OnPaint();

  uint16_t language_id_;
  base::ScopedFont font_;
  ScaledImage background_;
  std::unique_ptr<ImageButton> close_;
  std::unique_ptr<LinkTextBlock> licence_;
  std::unique_ptr<LinkLabel> link_;
  base::ScopedWindow progress_window_;
  std::unique_ptr<ImageProgressBar> progress_;
};

}  // namespace lite::test

#endif  // TEST_HELPERS_CONTROLS_PAGE_H_
