#include "lite_installer/ui/link_text_layout.h"

#include "gtest/gtest.h"

namespace lite {
namespace {

// Ten pixels a character keeps the expected widths readable.
int TenPerCharacter(const std::wstring& text) {
  return static_cast<int>(text.size()) * 10;
}

TEST(LinkTextLayoutTest, Segments) {
  const struct {
    const wchar_t* text;
    std::vector<LinkTextSegment> segments;
  } kCases[] = {
      {L"By using it you accept the ((licence agreement)).",
       {{L"By "},
        {L"using "},
        {L"it "},
        {L"you "},
        {L"accept "},
        {L"the "},
        {L"licence agreement", true},
        {L"."}}},
      // A link never closed takes the rest of the text, spaces and all.
      {L"Read ((the terms (or not", {{L"Read "}, {L"the terms (or not", true}}},
      {L"a((b))c  d", {{L"a"}, {L"b", true}, {L"c  "}, {L"d"}}},
      {L"One \nTwo\n\nThree", {{L"One \n"}, {L"Two\n"}, {L"\n"}, {L"Three"}}},
      {L"  lead", {{L"  "}, {L"lead"}}},
      {L"((", {}},
      {L"(())x", {{L"x"}}},
      {L"closing)) only", {{L"closing)) "}, {L"only"}}},
      {L"", {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SplitLinkText(c.text), c.segments) << c.text;
  }
}

TEST(LinkTextLayoutTest, Lines) {
  const struct {
    const wchar_t* text;
    int width;
    std::vector<LinkTextItem> items;
  } kCases[] = {
      // Everything on one line: words merge into one plain run.
      {L"By using ((terms)).",
       1000,
       {{L"By using ", false, 0, 0, 90},
        {L"terms", true, 0, 90, 50},
        {L".", false, 0, 140, 10}}},
      // The line is full after the link: the full stop stays with it.
      {L"By using ((terms)).",
       140,
       {{L"By using ", false, 0, 0, 90},
        {L"terms", true, 0, 90, 50},
        {L".", false, 0, 140, 10}}},
      // Narrow: each word where it fits, the link on a line of its own, the
      // full stop after it.
      {L"By using ((terms)).",
       60,
       {{L"By ", false, 0, 0, 30},
        {L"using ", false, 1, 0, 60},
        {L"terms", true, 2, 0, 50},
        {L".", false, 2, 50, 10}}},
      // A word wider than the block: alone on its line; as the first segment
      // it stays on line 0.
      {L"Extraordinary go",
       50,
       {{L"Extraordinary ", false, 0, 0, 140}, {L"go", false, 1, 0, 20}}},
      {L"go Extraordinary go",
       50,
       {{L"go ", false, 0, 0, 30},
        {L"Extraordinary ", false, 1, 0, 140},
        {L"go", false, 2, 0, 20}}},
      // A line feed ends the line whatever room is left.
      {L"One\nTwo ((x))",
       1000,
       {{L"One\n", false, 0, 0, 40},
        {L"Two ", false, 1, 0, 40},
        {L"x", true, 1, 40, 10}}},
      // Punctuation after a link starts a run that later words join.
      {L"((a)), b", 1000, {{L"a", true, 0, 0, 10}, {L", b", false, 0, 10, 30}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(
        BreakLinkTextLines(SplitLinkText(c.text), c.width, &TenPerCharacter),
        c.items)
        << c.text << " at " << c.width;
  }
}

TEST(LinkTextLayoutTest, Alignment) {
  const std::vector<LinkTextItem> items = BreakLinkTextLines(
      SplitLinkText(L"By using ((terms))."), 60, &TenPerCharacter);
  const struct {
    int line;
    bool centred;
    int offset;
  } kCases[] = {
      {0, false, 0}, {1, false, 0}, {0, true, 15},
      {1, true, 0},  {2, true, 0},  {3, true, 30},  // a line with nothing on it
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(LinkTextLineOffset(items, c.line, 60, c.centred), c.offset)
        << c.line << (c.centred ? " centred" : "");
  }
  // Wider than the block: centring moves the line left of the block's edge
  // by the same amount it sticks out on the right.
  const std::vector<LinkTextItem> wide = BreakLinkTextLines(
      SplitLinkText(L"Extraordinary"), 100, &TenPerCharacter);
  EXPECT_EQ(LinkTextLineOffset(wide, 0, 100, true), -15);
}

}  // namespace
}  // namespace lite
