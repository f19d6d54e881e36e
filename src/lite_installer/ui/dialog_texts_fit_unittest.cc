// Every message dialog's title and message fit the rectangles the layout
// gives them, in every language of the string table, at display scales 1
// and 1.5: measured as the statics draw them (DrawTextW with word breaks)
// in the dialogs' fonts.
#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "lite_installer/ui/dialog_layout.h"
#include "lite_installer/ui/ui_metrics.h"
#include "lite_installer/ui_language.h"

namespace lite {
namespace {

constexpr uint16_t kLanguageIds[] = {1033, 1049, 1058, 1055, 1031, 3082,
                                     1036, 1040, 1041, 2070, 1046, 2052,
                                     1028, 1087, 1091, 1029};

// The dialogs as they are shown: title, message (0: none), the margins and
// the two heights their texts are placed with; the unsupported-Windows
// notice has a layout of its own.
struct Dialog {
  const char* name;
  uint32_t title;
  uint32_t message;
  const DialogMargins* margins;  // null: the unsupported-Windows notice
  int heights[2];
};
const Dialog kDialogs[] = {
    {"resume", 408, 0, &kDialogMarginsA, {20, 30}},
    {"crypto_pro", 417, 418, &kDialogMarginsB, {30, 40}},
    {"error_32bit", 416, 419, &kDialogMarginsB, {30, 40}},
    {"error_program_files", 416, 420, &kDialogMarginsB, {30, 40}},
    {"download", 416, 421, &kDialogMarginsA, {20, 30}},
    {"newer_version", 422, 423, &kDialogMarginsA, {20, 30}},
    {"disk_space", 436, 437, &kDialogMarginsA, {20, 30}},
    {"old_windows", 438, 0, nullptr, {0, 0}},
};

// The height DrawTextW needs for `text` at `width` in `font`.
int TextHeight(HDC dc, HFONT font, const std::wstring& text, int width) {
  HGDIOBJ previous = ::SelectObject(dc, font);
  RECT rect = {0, 0, width, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
  ::SelectObject(dc, previous);
  return rect.bottom - rect.top;
}

TEST(DialogTextsFitTest, EveryLanguageAtScalesOneAndOneAndAHalf) {
  HDC dc = ::GetDC(nullptr);
  ASSERT_TRUE(dc);
  for (double scale : {1.0, 1.5}) {
    const base::ScopedFont title_font =
        CreateFontAt(L"Arial", 16, false, scale);
    const base::ScopedFont message_font =
        CreateFontAt(L"Arial", 13, false, scale);
    const SIZE panel = {ScaleBy(410, scale), ScaleBy(186, scale)};
    const int button_height = ScaleBy(28, scale);
    for (const Dialog& dialog : kDialogs) {
      SIZE client;
      TextPlacement placement;
      if (dialog.margins) {
        client = DialogWindowSize(scale, panel);
        placement =
            PlaceDialogTexts(scale, client, button_height, *dialog.margins,
                             dialog.heights[0], dialog.heights[1]);
      } else {
        client = LearnMoreWindowSize(panel);
        placement = PlaceLearnMoreTexts(client, button_height);
      }
      for (uint16_t language : kLanguageIds) {
        SCOPED_TRACE(testing::Message()
                     << dialog.name << " in " << language << " at " << scale);
        const struct {
          uint32_t id;
          HFONT font;
          const RECT& rect;
        } kTexts[] = {{dialog.title, title_font.Get(), placement.title},
                      {dialog.message, message_font.Get(), placement.message}};
        for (const auto& text : kTexts) {
          if (!text.id) continue;
          const std::wstring string = LoadUiString(text.id, language);
          ASSERT_FALSE(string.empty()) << text.id;
          const int width = text.rect.right - text.rect.left;
          EXPECT_LE(TextHeight(dc, text.font, string, width),
                    text.rect.bottom - text.rect.top)
              << "string " << text.id << " does not fit " << width
              << " pixels across";
        }
      }
    }
  }
  ::ReleaseDC(nullptr, dc);
}

}  // namespace
}  // namespace lite
