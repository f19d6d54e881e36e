/*
 * Checks how distribution parameters become MainWindowOptions and their layout variant, and which
 * headline and box positions MainWindowLayout gives each of the eight variants. The first test
 * reads the options with no brand and then sets vessa_prompt from the case, so the prompt bit is
 * tested without a BrandInfo. The second test compares top edges against a table, expects the
 * all-zero rectangle for boxes a variant lacks, and checks variant 3's shared row.
 */
#include "lite_installer/ui/main_window_layout.h"

#include <gtest/gtest.h>

#include "lite_installer/ui/main_window_options.h"
#include "test/support/test_distrib_params.h"

namespace lite {
namespace {

// All four edges must be zero, matching the layout's kEmpty; a zero-width rectangle at some other
// position does not count as empty.
bool Empty(const RECT& rect) {
  return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

TEST(MainWindowOptionsTest, ParametersDecideBoxesChoicesAndVariant) {
  // One parameter set, with the brand's prompt and every option value it should produce.
  struct Case {
    const char* name;
    DistribParams::Map params;
    bool brand_prompts;
    int variant;
    bool default_given, default_value;
    bool statistics_given, statistics_value;
    bool auto_start, cancel_button;
  } cases[] = {
      {"nothing given", {}, false, 3, false, false, false, false, false, false},
      {"brand prompt, nothing given",
       {},
       true,
       7,
       false,
       false,
       false,
       false,
       false,
       false},
      {"all given, no prompt",
       {{"def", "1"}, {"stat", "2"}, {"vessashortcut", "1"}},
       true,
       0,
       true,
       true,
       true,
       false,
       false,
       false},
      // A flag counts only as "1" or "2".
      {"flags with other values",
       {{"def", "0"}, {"stat", "yes"}, {"vessashortcut", ""}},
       true,
       7,
       false,
       false,
       false,
       false,
       false,
       false},
      {"statpromo any value",
       {{"statpromo", "no"}},
       false,
       1,
       false,
       false,
       true,
       false,
       false,
       false},
      {"statpromo true",
       {{"statpromo", "true"}},
       false,
       1,
       false,
       false,
       true,
       true,
       false,
       false},
      {"stat wins over statpromo",
       {{"stat", "2"}, {"statpromo", "true"}},
       false,
       1,
       false,
       false,
       true,
       false,
       false,
       false},
      {"auto-start",
       {{"first", "1"}, {"def", "2"}, {"statpromo", "x"}},
       false,
       0,
       true,
       false,
       true,
       false,
       true,
       false},
      {"first without stat",
       {{"first", "1"}, {"def", "1"}},
       false,
       2,
       true,
       true,
       false,
       false,
       false,
       false},
      {"cancel button",
       {{"cancel", "1"}},
       false,
       3,
       false,
       false,
       false,
       false,
       false,
       true},
      {"cancel other value",
       {{"cancel", "true"}},
       false,
       3,
       false,
       false,
       false,
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestParams params(c.params);
    // A null brand leaves vessa_prompt false, so the case's value is set afterwards; LayoutVariant
    // reads it only when called.
    MainWindowOptions options = ReadMainWindowOptions(params, nullptr);
    options.vessa_prompt = c.brand_prompts;
    // For "nothing given", def and stat are both absent, so bits 0 and 1 give variant 3; the brand
    // prompt adds bit 2, giving 7. "flags with other values" also gives 7, because "0", "yes" and
    // "" do not count as given.
    EXPECT_EQ(c.variant, options.LayoutVariant());
    EXPECT_EQ(c.default_given, options.default_given);
    EXPECT_EQ(c.default_value, options.default_value);
    // "statpromo" with any value counts as given, but only "true" turns statistics on; when "stat"
    // is present ("2" here), "statpromo" is not read at all.
    EXPECT_EQ(c.statistics_given, options.statistics_given);
    EXPECT_EQ(c.statistics_value, options.statistics_value);
    // "first" needs the statistics choice too: the auto-start case supplies it through
    // "statpromo", while "first without stat" leaves auto_start false with variant 2.
    EXPECT_EQ(c.auto_start, options.auto_start);
    // Only the exact value "1" keeps the cancel button; "true" does not.
    EXPECT_EQ(c.cancel_button, options.cancel_button);
  }
}

TEST(MainWindowLayoutTest, BoxesAndHeadlinePerVariant) {
  // Top edges of headline and boxes; -1: the variant offers no such box.
  struct Row {
    // A top edge of -1 marks a box the variant does not offer.
    int variant, headline, statistics, default_browser, vessa;
  } rows[] = {
      {0, 182, -1, -1, -1},   {1, 182, -1, 305, -1},   {2, 182, 305, -1, -1},
      {3, 182, 305, 305, -1}, {4, 182, -1, -1, 315},   {5, 182, -1, 294, 324},
      {6, 182, 309, -1, 279}, {7, 152, 310, 250, 280},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.variant);
    MainWindowLayout layout(row.variant);
    EXPECT_EQ(row.headline, layout.Headline().top);
    const struct {
      RECT rect;
      int top;
    } boxes[] = {{layout.StatisticsBox(), row.statistics},
                 {layout.DefaultBrowserBox(), row.default_browser},
                 {layout.VessaBox(), row.vessa}};
    for (const auto& box : boxes) {
      if (box.top < 0) {
        EXPECT_TRUE(Empty(box.rect));
      } else {
        EXPECT_EQ(box.top, box.rect.top);
        // Every offered box starts at or right of the 60-unit margin; variant 3's default box at
        // 314 passes as well.
        EXPECT_GE(box.rect.left, 60);
      }
    }
  }
  // Side by side in variant 3: statistics at the left, default at the right.
  MainWindowLayout three(3);
  EXPECT_EQ(308, three.StatisticsBox().right);
  EXPECT_EQ(314, three.DefaultBrowserBox().left);
}

}  // namespace
}  // namespace lite
