// The web addresses the interface opens in the user's browser: the privacy
// policy, the licence agreement, the manual download page, the support page,
// and the folder the progress screen's slides are downloaded from. The hosts
// behind them are build configuration (lite_util/service_hosts.h).
#ifndef LITE_INSTALLER_UI_WEB_ADDRESSES_H_
#define LITE_INSTALLER_UI_WEB_ADDRESSES_H_

#include <string>
#include <string_view>

#include "lite_installer/brand/distrib_params.h"

namespace lite {

class BrandInfo;

// The browser site's download page for a user who could not install: the
// country site of `brand_id`, then the distribution parameters the site
// understands (in `params`' order, copied as they are), then
// "full=1&code=lite_install_failed".
std::string ManualDownloadAddress(std::string_view brand_id,
                                  const DistribParams::Map& params);
std::string ManualDownloadAddress(const BrandInfo& brand,
                                  const DistribParams& params);

// The installation help page on the main site's country site of `brand_id`.
std::string SupportPageAddress(std::string_view brand_id);

// The slide folder: `slide_url` when set, else the download host's folder
// for `language`. Ends with "/" unless the brand's own address does not.
std::string SlideBaseAddress(std::string_view slide_url,
                             std::string_view language);
std::string SlideBaseAddress(const BrandInfo& brand);

// The brand's privacy policy and licence agreement in its interface
// language.
std::string PrivacyPolicyAddress(const BrandInfo& brand);
std::string LicenseAddress(const BrandInfo& brand);
// `address` + "?lang=" + `language`.
std::string AddressWithLanguage(std::string_view address,
                                std::string_view language);

// Opens `address` in the user's browser ("open", SW_SHOW). Each byte of the
// address becomes one UTF-16 unit. A failure is not reported: there is
// nothing the user could do about it here.
void OpenWebAddress(std::string_view address);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_WEB_ADDRESSES_H_
