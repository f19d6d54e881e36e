/*
 * Checks the address builders against their tables: which brand ids reach which country domains,
 * which distribution parameters reach the download page and in what order, and how a brand's
 * configured or default slide, licence and privacy addresses are formed. The expected strings are
 * built from the same host prefixes the code uses, so only the paths and queries are fixed here.
 */
#include "lite_installer/ui/web_addresses.h"

#include <string>

#include "gtest/gtest.h"
#include "lite_installer/brand/brand_info.h"
#include "lite_util/service_hosts.h"

namespace lite {
namespace {

constexpr char kQueryEnd[] = "full=1&code=lite_install_failed";

TEST(WebAddressesTest, CountrySitesOfBrands) {
  const struct {
    const char* brand_id;
    const char* download_domain;
    const char* support_domain;
  } kCases[] = {
      {"ua-ru", "ua", "ua"},  {"ua-uk", "ua", "ua"}, {"ua", "ua", "ru"},
      {"by", "by", "ru"},     {"int", "com", "com"}, {"tr", "com.tr", "com.tr"},
      {"zarvex", "ru", "ru"}, {"", "ru", "ru"},      {"UA", "ru", "ru"},
      {"tr-tr", "ru", "ru"},
  };
  // The two tables differ: "ua" and "by" have their own download sites but get "ru" for support,
  // while empty, upper-case or suffixed ids match no entry in either table.
  for (const auto& c : kCases) {
    EXPECT_EQ(ManualDownloadAddress(c.brand_id, {}),
              std::string(kBrowserSitePrefix) + c.download_domain +
                  "/download?" + kQueryEnd)
        << c.brand_id;
    EXPECT_EQ(SupportPageAddress(c.brand_id),
              std::string(kMainSitePrefix) + c.support_domain +
                  "/support/browser/about/install.xml")
        << c.brand_id;
  }
}

TEST(WebAddressesTest, DownloadPageTakesOverKnownParameters) {
  const struct {
    DistribParams::Map params;
    std::string query;
  } kCases[] = {
      {{}, ""},
      {{{"lang", "uk"}, {"partner_id", "42"}, {"clid", "7"}},
       "lang=uk&partner_id=42&"},
      // Every key the page knows, in the parameters' (ascending) order.
      {{{"zvpartner_id", "12"},
        {"partner_id", "11"},
        {"morvel", "10"},
        {"lang", "ru"},
        {"football", "9"},
        {"expcalypso", "8"},
        {"custo", "7"},
        {"calypso", "6"},
        {"bgid", "5"},
        {"betacusto", "4"},
        {"beta", "3"},
        {"banerid", "2"}},
       "banerid=2&beta=3&betacusto=4&bgid=5&calypso=6&custo=7&expcalypso=8&"
       "football=9&lang=ru&morvel=10&partner_id=11&zvpartner_id=12&"},
      // Copied as they are, also when empty or not fit for a URL; keys
      // match exactly.
      {{{"custo", "a b&c=d"}, {"beta", ""}, {"Lang", "ru"}, {"lang ", "x"}},
       "beta=&custo=a b&c=d&"},
  };
  // Every case uses "ua-ru", so the prefix is the ua download site; "clid" in the second case is
  // dropped because it is not a listed key.
  for (const auto& c : kCases) {
    EXPECT_EQ(
        ManualDownloadAddress("ua-ru", c.params),
        std::string(kBrowserSitePrefix) + "ua/download?" + c.query + kQueryEnd)
        << c.query;
  }
}

TEST(WebAddressesTest, SlideFolderAndLegalPagesOfTheBrand) {
  EXPECT_EQ(SlideBaseAddress("", "en"),
            std::string(kDownloadHost) + "/browser/installer/en/");
  EXPECT_EQ(SlideBaseAddress("https://slides.example/tr/", "ru"),
            "https://slides.example/tr/");

  // A brand with only the language set: FillDefaults supplies the legal pages on the legal
  // documents host, and the empty slide address selects the default folder for pt-BR.
  BrandInfo defaults(L"");
  defaults.set_language("pt-BR");
  defaults.FillDefaults();
  EXPECT_EQ(SlideBaseAddress(defaults),
            std::string(kDownloadHost) + "/browser/installer/pt-BR/");
  EXPECT_EQ(PrivacyPolicyAddress(defaults),
            std::string(kLegalDocumentsHost) + "/confidential/?lang=pt-BR");
  EXPECT_EQ(LicenseAddress(defaults), std::string(kLegalDocumentsHost) +
                                          "/browser_agreement/?lang=pt-BR");

  BrandInfo brand(L"");
  // The config's conf_policy_url becomes the privacy policy address and slide_url is used
  // verbatim; brand_id "tr" picks com.tr for the download page.
  brand.ReadConfig(R"({"brand_id": "tr", "license_url": "https://l.example/a",
      "languages": {"interface": "tr"},
      "install": {"conf_policy_url": "https://p.example/b",
                  "slide_url": "https://s.example/c/"}})");
  brand.FillDefaults();
  EXPECT_EQ(LicenseAddress(brand), "https://l.example/a?lang=tr");
  EXPECT_EQ(PrivacyPolicyAddress(brand), "https://p.example/b?lang=tr");
  EXPECT_EQ(SlideBaseAddress(brand), "https://s.example/c/");
  DistribParams no_params;
  EXPECT_EQ(ManualDownloadAddress(brand, no_params),
            std::string(kBrowserSitePrefix) + "com.tr/download?" + kQueryEnd);
}

}  // namespace
}  // namespace lite
