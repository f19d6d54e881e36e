// Laying out a text with links for LinkTextBlock, without any window: the
// text is cut into segments at its "((" ... "))" mark-up and between words,
// the segments are measured by the caller's function and gathered into runs
// on lines of a given width.
#ifndef LITE_INSTALLER_UI_LINK_TEXT_LAYOUT_H_
#define LITE_INSTALLER_UI_LINK_TEXT_LAYOUT_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lite {

struct LinkTextSegment {
  std::wstring text;
  bool is_link = false;

  bool operator==(const LinkTextSegment&) const = default;
};

// One window's worth of text: a run of segments of the same kind on a line.
struct LinkTextItem {
  std::wstring text;
  bool is_link = false;
  int line = 0;
  int x = 0;  // within the line, before alignment
  int width = 0;

  bool operator==(const LinkTextItem&) const = default;
};

// Plain text becomes one segment per word with its trailing spaces (a line
// feed ends a segment and stays in it); the text between "((" and "))" is one
// link segment, and so is everything after a "((" that is never closed.
// Empty segments are left out.
std::vector<LinkTextSegment> SplitLinkText(std::wstring_view text);

// The width of a text in pixels.
using TextMeasure = std::function<int(const std::wstring& text)>;

// Gathers `segments` into items on lines `width` pixels wide. Punctuation and
// spaces never move to a line of their own; a segment wider than the line
// gets a line to itself.
std::vector<LinkTextItem> BreakLinkTextLines(
    const std::vector<LinkTextSegment>& segments, int width,
    const TextMeasure& measure);

// Where line `line` starts within the block: 0 for left-aligned blocks, half
// the room left on the line for centred ones.
int LinkTextLineOffset(const std::vector<LinkTextItem>& items, int line,
                       int width, bool centred);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_LINK_TEXT_LAYOUT_H_
