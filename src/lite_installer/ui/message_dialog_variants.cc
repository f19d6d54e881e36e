/*
 * Gives each dialog variant its texts, its button placement and what its first button does, by
 * replacing steps of the base's set-up. Each LoadContent runs the base's LoadContent first and
 * then SetTexts with the variant's string ids, where 0 leaves that text empty. LearnMoreDialog and
 * DownloadDialog open an address through the shell before the base ends the dialog with 1.
 */
#include "lite_installer/ui/message_dialog_variants.h"

#include <shellapi.h>

#include <utility>

#include "lite_installer/ui/web_addresses.h"

namespace lite {

namespace {

constexpr uint32_t kResumeTitle = 408;
constexpr uint32_t kResumeButton = 409;
constexpr uint32_t kResumeCancelButton = 410;
constexpr uint32_t kCancelButton = 407;
constexpr uint32_t kCryptoProTitle = 417;
constexpr uint32_t kCryptoProMessage = 418;
constexpr uint32_t kCloseButton = 441;
constexpr uint32_t kDownloadTitle = 416;
constexpr uint32_t kDownloadMessage = 421;
constexpr uint32_t kDownloadButton = 425;
constexpr uint32_t kDownloadCancelButton = 426;

// Opens `address` with the user's program for it. A failure is not
// reported: the dialog ends as if it had worked.
void OpenAddress(const std::string& address) {
  ::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace

ResumeDialog::ResumeDialog(uint16_t language_id) : MessageDialog(language_id) {
  // The alignment is stored here, before DoModal, so the base's PlaceButtons puts both buttons at
  // the right when set-up runs on WM_INITDIALOG.
  SetButtonAlignment(ButtonAlignment::kRight);
}

void ResumeDialog::LoadContent() {
  MessageDialog::LoadContent();
  // Message id 0 leaves the message empty, so only the title and the two buttons carry text.
  SetTexts(kResumeTitle, 0, kResumeButton, kResumeCancelButton);
}

ErrorDialog::ErrorDialog(uint16_t language_id, uint32_t title_id,
                         uint32_t message_id)
    : MessageDialog(language_id),
      title_id_(title_id),
      message_id_(message_id) {}

void ErrorDialog::LoadContent() {
  MessageDialog::LoadContent();
  // The first button gets no text (0), and only the second button, Cancel, is labelled.
  SetTexts(title_id_, message_id_, 0, kCancelButton);
}

void ErrorDialog::PlaceButtons() {
  // Both buttons are placed as the base does; then the centring step is applied to the second
  // button.
  PlaceButtonsWith(ButtonStep::kCentreSecond);
}

void ErrorDialog::PlaceTexts() { PlaceTextsWith(kDialogMarginsB, 30, 40); }

// Only the string ids differ; ErrorDialog does the loading and placement.
CryptoProDialog::CryptoProDialog(uint16_t language_id)
    : ErrorDialog(language_id, kCryptoProTitle, kCryptoProMessage) {}

NoticeDialog::NoticeDialog(uint16_t language_id, uint32_t title_id,
                           uint32_t message_id, uint32_t button_id)
    : MessageDialog(language_id),
      title_id_(title_id),
      message_id_(message_id),
      button_id_(button_id) {}

void NoticeDialog::LoadContent() {
  MessageDialog::LoadContent();
  SetTexts(title_id_, message_id_, button_id_, 0);
}

// The kFirstOnly step follows the normal placement of both buttons.
void NoticeDialog::PlaceButtons() { PlaceButtonsWith(ButtonStep::kFirstOnly); }

LearnMoreDialog::LearnMoreDialog(uint16_t language_id, std::string brand_id,
                                 uint32_t title_id, uint32_t message_id,
                                 uint32_t button_id)
    : MessageDialog(language_id),
      brand_id_(std::move(brand_id)),
      title_id_(title_id),
      message_id_(message_id),
      button_id_(button_id) {}

void LearnMoreDialog::OnFirstButton() {
  // The address is opened first; whether or not that works, the base then ends the dialog with 1.
  OpenAddress(SupportPageAddress(brand_id_));
  MessageDialog::OnFirstButton();
}

void LearnMoreDialog::LoadContent() {
  MessageDialog::LoadContent();
  SetTexts(title_id_, message_id_, button_id_, kCloseButton);
}

void LearnMoreDialog::SizeAndCentre() {
  // The size comes from the panel's display size through LearnMoreWindowSize, in place of the
  // base's sizing.
  const SIZE size = LearnMoreWindowSize({panel().Width(), panel().Height()});
  ::SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window is resized before it is centred, so CenterWindow works with the final size.
  CenterWindow();
}

void LearnMoreDialog::PlaceTexts() {
  // The rectangles are in pixels, derived from the client size and the first button's height.
  const TextPlacement placement =
      PlaceLearnMoreTexts(ClientSize(), FirstButtonSize().cy);
  MoveItem(kDialogTitleId, placement.title);
  MoveItem(kDialogMessageId, placement.message);
}

DownloadDialog::DownloadDialog(uint16_t language_id, std::string address)
    : MessageDialog(language_id), address_(std::move(address)) {}

void DownloadDialog::OnFirstButton() {
  // As with LearnMoreDialog, a failed open still ends the dialog with 1.
  OpenAddress(address_);
  MessageDialog::OnFirstButton();
}

void DownloadDialog::LoadContent() {
  MessageDialog::LoadContent();
  SetTexts(kDownloadTitle, kDownloadMessage, kDownloadButton,
           kDownloadCancelButton);
}

}  // namespace lite
