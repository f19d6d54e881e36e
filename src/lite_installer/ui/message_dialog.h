// The base of the installer's small modal dialogs: a white rounded panel
// with a soft shadow, a title, an optional message and one or two image
// buttons, on dialog template 100.
//
// The virtual operations below are the steps a variant may replace, in
// this order: the window's messages, then the set-up that runs when the
// dialog opens (content, size, buttons, texts, shadow) and the painting.
#ifndef LITE_INSTALLER_UI_MESSAGE_DIALOG_H_
#define LITE_INSTALLER_UI_MESSAGE_DIALOG_H_

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <memory>

#include "base/scoped_gdi.h"
#include "lite_installer/ui/dialog_layout.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/shadow_window.h"
#include "lite_installer/ui/window_base.h"

namespace lite {

class ImageButton;

// Controls of template 100.
inline constexpr int kDialogTitleId = 107;
inline constexpr int kDialogMessageId = -1;
inline constexpr int kDialogFirstButtonId = 1;
inline constexpr int kDialogSecondButtonId = 113;
inline constexpr int kDialogReservedButtonId = 112;

// Every text of the dialogs.
inline constexpr COLORREF kDialogTextColour = 0x464646;

class MessageDialog : public WindowBase {
 public:
  explicit MessageDialog(uint16_t language_id);
  ~MessageDialog() override;

  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) override;
  int TemplateId() const override;

 protected:
  // The buttons were pressed: end the dialog with 1 or 113.
  virtual void OnFirstButton();
  virtual void OnSecondButton();
  // WM_INITDIALOG: runs SetUp.
  virtual void OnInitialised();
  // WM_ERASEBKGND: nothing is erased, the panel covers everything.
  virtual void OnEraseBackground();
  // WM_CTLCOLORSTATIC: the title's or the message's font, the text colour,
  // a transparent background and no brush.
  virtual HBRUSH OnStaticColours(HDC dc, HWND control);
  // WM_PAINT: paints the panel.
  virtual void OnPaint();
  // NM_CUSTOMDRAW: the image buttons paint themselves.
  virtual LRESULT OnCustomDraw(NMCUSTOMDRAW* draw);
  // LoadContent, SizeAndCentre, CreateButtons, PlaceButtons, PlaceTexts,
  // CreateShadow.
  virtual void SetUp();
  // The panel picture and the texts.
  virtual void LoadContent();
  // The window covers the panel without its shadow margins; then it is
  // centred.
  virtual void SizeAndCentre();
  // Both buttons side by side at the bottom, in the stored alignment.
  virtual void PlaceButtons();
  virtual void SetButtonAlignment(ButtonAlignment alignment);
  // Margin set A, a message 20 + 30 units high.
  virtual void PlaceTexts();
  // The panel picture without its shadow margins over the whole window.
  virtual void PaintPanel(HDC dc);
  // Buttons 1 and 113 become image buttons blending with the panel.
  virtual void CreateButtons();
  // The soft shadow around the panel, once per dialog window; it stays where
  // it was made.
  virtual void CreateShadow();

  // For the variants: the texts of title, message and both buttons (string
  // ids; 0 leaves a text empty).
  void SetTexts(uint32_t title_id, uint32_t message_id, uint32_t first_id,
                uint32_t second_id);
  // Places both buttons, then applies `step`.
  void PlaceButtonsWith(ButtonStep step);
  // Places title and message with `margins`, the message `title_height` +
  // `message_height` units high.
  void PlaceTextsWith(const DialogMargins& margins, int title_height,
                      int message_height);
  void MoveItem(int control_id, const RECT& rect);
  SIZE ClientSize() const;
  SIZE FirstButtonSize() const;

  uint16_t language_id() const { return language_id_; }
  const ScaledImage& panel() const { return panel_; }
  ButtonAlignment alignment() const { return alignment_; }

 private:
  uint16_t language_id_;
  ScaledImage panel_;
  ButtonAlignment alignment_ = ButtonAlignment::kLeft;
  std::unique_ptr<ImageButton> first_button_;
  std::unique_ptr<ImageButton> second_button_;
  base::ScopedFont button_font_;
  base::ScopedFont title_font_;
  base::ScopedFont message_font_;
  ShadowWindow shadow_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_MESSAGE_DIALOG_H_
