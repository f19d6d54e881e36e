// Start-up notices and bringing another installer's window to the front.
//
// The notices speak the interface language of the brand (a language code):
// the processor notice is a system message box, the others are the
// installer's own dialogs.
#ifndef LITE_INSTALLER_UI_MESSAGE_DIALOGS_H_
#define LITE_INSTALLER_UI_MESSAGE_DIALOGS_H_

#include <cstdint>
#include <string>

namespace lite {

// Activates the first top-level window of process `process_id`; with 0 it
// only logs the failure.
void BringProcessWindowToTop(uint32_t process_id);

// The processor notice's text: string 443, a line feed, then the reason
// `message_id` (444 no SSE2, 445 no SSE3), in `language_id`.
std::wstring ProcessorNoticeText(int message_id, uint16_t language_id);
// The processor notice: a message box with that text and caption 442.
void ShowProcessorNotice(int message_id, const std::string& language);
// "Not enough disk space" with its OK button.
void ShowDiskSpaceNotice(const std::string& language);
// Windows XP and Vista are not supported (full installer builds only); its
// "Learn more" opens the brand's support page.
void ShowOldWindowsNotice(const std::string& language,
                          const std::string& brand_id);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_MESSAGE_DIALOGS_H_
