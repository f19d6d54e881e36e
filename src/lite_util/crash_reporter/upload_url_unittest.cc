/*
 * Checks which annotations reach the upload URL, in what order, how values are escaped, and where
 * an over-long piece is cut.
 */
#include "lite_util/crash_reporter/upload_url.h"

#include <gtest/gtest.h>

namespace lite {
namespace {

constexpr char kHost[] = "https://crash.example:18448";

TEST(UploadUrlTest, ParametersInTheirOrderEachOnlyWhenPresent) {
  const struct {
    std::map<std::string, std::string> annotations;
    const char* query;
  } cases[] = {
      {{{"prod", "Zarvex"}, {"ver", "26.12.0.17"}, {"uid", "X"}},
       "?product=Zarvex&version=26.12.0.17"},
      {{{"guid", "G-1"}, {"ver", "1"}}, "?version=1&guid=G-1"},
      {{{"guid", "G"}, {"prod", "P"}, {"ver", "V"}},
       "?product=P&version=V&guid=G"},
      {{{"uid", "X"}}, ""},
      {{{"prod", "a b/&=%\xC3\xA9-_.~"}},
       "?product=a%20b%2F%26%3D%25%C3%A9-_.~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(BuildUploadUrl(kHost, c.annotations),
              std::string(kHost) + "/submit" + c.query);
  }
}

// 8 + 119 letters is exactly 127 and is kept whole. With 116 letters, "%20" ends at 127 and fits.
TEST(UploadUrlTest, PiecesAreCutAt127WithoutSplittingAnEscape) {
  // "product=" is 8 characters; the value fills the rest.
  const struct {
    std::string value;
    std::string piece;
  } cases[] = {
      {std::string(119, 'a'), "product=" + std::string(119, 'a')},
      {std::string(200, 'a'), "product=" + std::string(119, 'a')},
      // 118 letters and an escape would end at 129: the escape goes.
      {std::string(118, 'a') + " ", "product=" + std::string(118, 'a')},
      {std::string(117, 'a') + " ", "product=" + std::string(117, 'a')},
      {std::string(116, 'a') + " ", "product=" + std::string(116, 'a') + "%20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.size());
    const std::string url = BuildUploadUrl(kHost, {{"prod", c.value}});
    EXPECT_EQ(url, std::string(kHost) + "/submit?" + c.piece);
    // Every expected piece respects the limit, so the table itself cannot expect an over-long
    // piece.
    EXPECT_LE(c.piece.size(), kMaxQueryPieceLength);
  }
}

}  // namespace
}  // namespace lite
