/*
 * Splits marked-up text into plain and link segments, then packs them into items line by line
 * using a width function supplied by the caller; LinkTextLineOffset aligns each line afterwards.
 * For example, "Read the ((licence agreement)) now." splits into "Read ", "the ", "licence
 * agreement" (a link), " " and "now.". The breaker then joins neighbours of the same kind into
 * "Read the ", the link, and " now.". Items carry x only within their own line.
 */
#include "lite_installer/ui/link_text_layout.h"

#include <utility>

namespace lite {

namespace {

constexpr std::wstring_view kLinkStart = L"((";
constexpr std::wstring_view kLinkEnd = L"))";

// Segments made only of these stay with the text before them.
bool IsGlue(const LinkTextSegment& segment) {
  if (segment.is_link) return false;
  for (wchar_t c : segment.text) {
    if (std::wstring_view(L" \n,.:;?!").find(c) == std::wstring_view::npos)
      return false;
  }
  return true;
}

}  // namespace

std::vector<LinkTextSegment> SplitLinkText(std::wstring_view text) {
  std::vector<LinkTextSegment> segments;
  size_t start = 0;
  auto add = [&](size_t end, bool is_link) {
    if (end > start) {
      segments.push_back(
          {std::wstring(text.substr(start, end - start)), is_link});
    }
  };
  bool in_link = false;
  size_t i = 0;
  while (i < text.size()) {
    if (in_link) {
      if (text.substr(i, kLinkEnd.size()) == kLinkEnd) {
        add(i, true);
        in_link = false;
        i += kLinkEnd.size();
        start = i;
      } else {
        ++i;
      }
      continue;
    }
    if (text.substr(i, kLinkStart.size()) == kLinkStart) {
      add(i, false);
      in_link = true;
      i += kLinkStart.size();
      start = i;
      continue;
    }
    if (text[i] == L'\n') {
      add(i + 1, false);
      start = ++i;
      continue;
    }
    // A word ends where a non-space follows a space, so trailing spaces stay with the word before
    // them, while a leading space becomes its own segment, such as " " before "now.".
    if (text[i] != L' ' && i > start && text[i - 1] == L' ') {
      add(i, false);
      start = i;
    }
    ++i;
  }
  // A text that ends inside "((" makes everything left over a single link.
  add(text.size(), in_link);
  return segments;
}

std::vector<LinkTextItem> BreakLinkTextLines(
    const std::vector<LinkTextSegment>& segments, int width,
    const TextMeasure& measure) {
  std::vector<LinkTextItem> items;
  LinkTextItem run;
  auto emit = [&] {
    if (!run.text.empty()) items.push_back(run);
  };
  auto start_next = [&](const LinkTextSegment& segment, int segment_width) {
    emit();
    run.x += run.width;
    run.text = segment.text;
    run.is_link = segment.is_link;
    run.width = segment_width;
  };
  for (const LinkTextSegment& segment : segments) {
    const int segment_width = measure(segment.text);
    // Glue goes on the current line whatever its width, as a new item after the run, and skips the
    // line-break check.
    if (IsGlue(segment)) {
      start_next(segment, segment_width);
      continue;
    }
    // An empty run has nothing to break away from: a segment wider than the
    // whole line starts on the current line rather than below an empty one.
    if (!run.text.empty() && (run.text.find(L'\n') != std::wstring::npos ||
                              run.x + run.width + segment_width > width)) {
      // A run that holds a line feed, or a segment that would pass the right edge, closes the
      // line, and the next item starts at x 0 on the following line.
      emit();
      ++run.line;
      run.x = 0;
      run.width = 0;
      run.text.clear();
    }
    if (run.text.empty()) {
      run.text = segment.text;
      run.is_link = segment.is_link;
      run.width = segment_width;
    } else if (run.is_link == segment.is_link) {
      run.text += segment.text;
      run.width += segment_width;
    } else {
      start_next(segment, segment_width);
    }
  }
  emit();
  return items;
}

int LinkTextLineOffset(const std::vector<LinkTextItem>& items, int line,
                       int width, bool centred) {
  if (!centred) return 0;
  int used = 0;
  for (const LinkTextItem& item : items) {
    if (item.line == line) used += item.width;
  }
  // Halves the leftover room: width 200 with 150 used gives 25, and a line wider than the block
  // gives a negative offset.
  return (width - used) / 2;
}

}  // namespace lite
