// The six message dialogs: which texts they show, where their buttons go
// and what their first button does.
//
// Each is constructed with its texts, run once with DoModal (ResumeDialog
// may run again) and answers 1 for the first button, 113 for the second,
// or what another party ended it with.
#ifndef LITE_INSTALLER_UI_MESSAGE_DIALOG_VARIANTS_H_
#define LITE_INSTALLER_UI_MESSAGE_DIALOG_VARIANTS_H_

#include <cstdint>
#include <string>

#include "lite_installer/ui/message_dialog.h"

namespace lite {

// "Installation not complete. Resume?": Resume (1) and Cancel (113), both
// at the right.
class ResumeDialog : public MessageDialog {
 public:
  explicit ResumeDialog(uint16_t language_id);

 protected:
  void LoadContent() override;
};

// A failure the user can only acknowledge: title, message and a centred
// Cancel button (113).
class ErrorDialog : public MessageDialog {
 public:
  ErrorDialog(uint16_t language_id, uint32_t title_id, uint32_t message_id);

 protected:
  void LoadContent() override;
  void PlaceButtons() override;
  // Margin set B, a message 30 + 40 units high.
  void PlaceTexts() override;

 private:
  uint32_t title_id_;
  uint32_t message_id_;
};

// An old CryptoPro revocation provider stops the installation.
class CryptoProDialog : public ErrorDialog {
 public:
  explicit CryptoProDialog(uint16_t language_id);
};

// A notice with one button (1) at the left.
class NoticeDialog : public MessageDialog {
 public:
  NoticeDialog(uint16_t language_id, uint32_t title_id, uint32_t message_id,
               uint32_t button_id);

 protected:
  void LoadContent() override;
  void PlaceButtons() override;

 private:
  uint32_t title_id_;
  uint32_t message_id_;
  uint32_t button_id_;
};

// This Windows is too old: "Learn more" (1) opens the support page of the
// brand, Close (113) does nothing else. The title alone fills the panel,
// placed in pixels.
class LearnMoreDialog : public MessageDialog {
 public:
  LearnMoreDialog(uint16_t language_id, std::string brand_id, uint32_t title_id,
                  uint32_t message_id, uint32_t button_id);

 protected:
  void OnFirstButton() override;
  void LoadContent() override;
  void SizeAndCentre() override;
  void PlaceTexts() override;

 private:
  std::string brand_id_;
  uint32_t title_id_;
  uint32_t message_id_;
  uint32_t button_id_;
};

// The installation failed: "Download" (1) opens `address` (the manual
// download page) in the browser, Cancel (113) does nothing else.
class DownloadDialog : public MessageDialog {
 public:
  DownloadDialog(uint16_t language_id, std::string address);

 protected:
  void OnFirstButton() override;
  void LoadContent() override;

 private:
  std::string address_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_MESSAGE_DIALOG_VARIANTS_H_
