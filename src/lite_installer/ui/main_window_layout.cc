/*
 * Gives each of the main window's placement questions a fixed rectangle; only the three option
 * boxes and the headline depend on the layout variant. The variant is the bit set from
 * MainWindowOptions::LayoutVariant, so each box appears exactly in the variants that have its bit:
 * statistics in 2, 3, 6 and 7 (bit 1), default browser in 1, 3, 5 and 7 (bit 0), the assistant box
 * in 4 to 7 (bit 2). Every other variant gets kEmpty.
 */
#include "lite_installer/ui/main_window_layout.h"

namespace lite {

namespace {
constexpr RECT kEmpty = {0, 0, 0, 0};
// The option boxes reach to the window's bottom; the box itself measures
// its height.
constexpr int kBoxBottom = 400;
}  // namespace

int MainWindowLayout::Width() const { return 728; }

int MainWindowLayout::Height() const { return 400; }

RECT MainWindowLayout::WindowRect() const { return {0, 0, 728, 400}; }

RECT MainWindowLayout::Headline() const {
  // Variant 7 offers all three boxes, and the highest of them starts at 250, so the headline moves
  // up 30 units, from 182 to 152.
  return {0, variant_ == 7 ? 152 : 182, 728, 250};
}

RECT MainWindowLayout::StatisticsBox() const {
  switch (variant_) {
    // Variant 3 puts both boxes on one row: statistics spans 60 to 308, and the default box starts
    // at 314.
    case 2:
    case 3:
      return {60, 305, 308, kBoxBottom};
    case 6:
      return {60, 309, 525, kBoxBottom};
    case 7:
      return {60, 310, 525, kBoxBottom};
  }
  return kEmpty;
}

RECT MainWindowLayout::DefaultBrowserBox() const {
  switch (variant_) {
    case 1:
      return {60, 305, 525, kBoxBottom};
    case 3:
      return {314, 305, 537, kBoxBottom};
    case 5:
      return {60, 294, 525, kBoxBottom};
    case 7:
      return {60, 250, 525, kBoxBottom};
  }
  return kEmpty;
}

RECT MainWindowLayout::PrivacyLinkBase() const { return {84, 0, 310, 390}; }

RECT MainWindowLayout::VessaBox() const {
  switch (variant_) {
    case 4:
      return {60, 315, 525, kBoxBottom};
    case 5:
      return {60, 324, 525, kBoxBottom};
    case 6:
      return {60, 279, 525, kBoxBottom};
    case 7:
      return {60, 280, 525, kBoxBottom};
  }
  return kEmpty;
}

RECT MainWindowLayout::InstallButton() const { return {557, 305, 728, 400}; }

RECT MainWindowLayout::CloseButton() const { return {698, 18, 728, 400}; }

RECT MainWindowLayout::Logo() const { return {61, 41, 273, 79}; }

RECT MainWindowLayout::WelcomeLicence() const { return {400, 38, 667, 400}; }

RECT MainWindowLayout::ProgressBar() const { return {392, 56, 684, 60}; }

RECT MainWindowLayout::PercentText() const { return {352, 50, 376, 66}; }

RECT MainWindowLayout::ProgressLicence() const { return {424, 350, 666, 400}; }

}  // namespace lite
