/*
 * Builds the addresses the interface opens from brand data. A brand id is looked up in a small
 * table to choose a country domain, with "ru" for all others. The download address keeps only the
 * listed distribution parameters, in map order, before a fixed tail. The legal pages get a
 * language query, and OpenWebAddress hands any result to the shell.
 */
#include "lite_installer/ui/web_addresses.h"

#include <windows.h>

#include <shellapi.h>

#include "base/string_util.h"
#include "lite_installer/brand/brand_info.h"
#include "lite_util/service_hosts.h"

namespace lite {

namespace {

// Pairs a brand id with the domain suffix appended to a site prefix.
struct CountryDomain {
  const char* brand_id;
  const char* domain;
};

// Brands with a country site of their own; every other brand goes to "ru".
constexpr CountryDomain kDownloadDomains[] = {
    {"by", "by"},    {"int", "com"},  {"tr", "com.tr"}, {"ua", "ua"},
    {"ua-uk", "ua"}, {"ua-ru", "ua"}, {"zarvex", "ru"},
};
constexpr CountryDomain kSupportDomains[] = {
    {"ua-uk", "ua"},
    {"ua-ru", "ua"},
    {"tr", "com.tr"},
    {"int", "com"},
};
constexpr char kDefaultDomain[] = "ru";

// Distribution parameters the download page takes over.
constexpr std::string_view kDownloadPageKeys[] = {
    "banerid", "beta",       "betacusto",  "bgid",
    "calypso", "custo",      "expcalypso", "football",
    "lang",    "partner_id", "morvel",     "zvpartner_id",
};

// A linear scan with exact, case-sensitive comparison, where the first match wins; ids such as
// "UA" or "tr-tr" match no entry and get kDefaultDomain.
template <size_t N>
const char* DomainFor(const CountryDomain (&table)[N],
                      std::string_view brand_id) {
  for (const CountryDomain& entry : table) {
    if (brand_id == entry.brand_id) return entry.domain;
  }
  return kDefaultDomain;
}

bool IsDownloadPageKey(std::string_view key) {
  for (std::string_view known : kDownloadPageKeys) {
    if (key == known) return true;
  }
  return false;
}

}  // namespace

std::string ManualDownloadAddress(std::string_view brand_id,
                                  const DistribParams::Map& params) {
  std::string address = std::string(kBrowserSitePrefix) +
                        DomainFor(kDownloadDomains, brand_id) + "/download?";
  // Each kept parameter is appended as key=value& with no escaping, so a value holding "&" or
  // spaces passes through unchanged; the trailing "&" joins onto the fixed tail.
  for (const auto& [key, value] : params) {
    if (IsDownloadPageKey(key)) address += key + "=" + value + "&";
  }
  // The tail is always appended, so with no kept parameters the query is exactly
  // "full=1&code=lite_install_failed".
  address += "full=1&code=lite_install_failed";
  return address;
}

std::string ManualDownloadAddress(const BrandInfo& brand,
                                  const DistribParams& params) {
  return ManualDownloadAddress(brand.brand_id(), params.params());
}

std::string SupportPageAddress(std::string_view brand_id) {
  return std::string(kMainSitePrefix) + DomainFor(kSupportDomains, brand_id) +
         "/support/browser/about/install.xml";
}

std::string SlideBaseAddress(std::string_view slide_url,
                             std::string_view language) {
  // An empty brand address means none was set; the default folder always ends with "/", so "en"
  // gives the download host followed by /browser/installer/en/.
  if (!slide_url.empty()) return std::string(slide_url);
  return std::string(kDownloadHost) + "/browser/installer/" +
         std::string(language) + "/";
}

std::string SlideBaseAddress(const BrandInfo& brand) {
  return SlideBaseAddress(brand.slide_url(), brand.language());
}

std::string AddressWithLanguage(std::string_view address,
                                std::string_view language) {
  return std::string(address) + "?lang=" + std::string(language);
}

std::string PrivacyPolicyAddress(const BrandInfo& brand) {
  return AddressWithLanguage(brand.privacy_policy_url(), brand.language());
}

std::string LicenseAddress(const BrandInfo& brand) {
  return AddressWithLanguage(brand.license_url(), brand.language());
}

void OpenWebAddress(std::string_view address) {
  std::wstring wide = base::WidenBytes(address);
  ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace lite
