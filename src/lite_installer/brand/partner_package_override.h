// The partner package override of a full installer started from a partner's
// MSI: the partner's package, appended to the MSI file with its signature
// (msi_appendix.h), is checked against a built-in key and written to a
// temporary file whose path goes to the setup.
#ifndef LITE_INSTALLER_BRAND_PARTNER_PACKAGE_OVERRIDE_H_
#define LITE_INSTALLER_BRAND_PARTNER_PACKAGE_OVERRIDE_H_

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "base/scoped_handle.h"

namespace lite {

// What the override asks of the system on its way to the MSI file; tests
// stand in for the calls that need a network share.
class MsiLocator {
 public:
  virtual ~MsiLocator() = default;
  // Whether `path` exists; when it does not, the last error tells why.
  virtual bool PathExists(const std::wstring& path);
  // The local copy mapped by the parent process (msi_local_copy.h); empty
  // when there is none.
  virtual std::wstring FindLocalCopy();
  // WNetAddConnection2W to `directory` (any resource type, no user name or
  // password, interactive): its result code.
  virtual DWORD AddConnection(const std::wstring& directory);
};

// The built-in key that partner packages are signed with: a DER
// SubjectPublicKeyInfo of a 2048-bit RSA key.
std::span<const uint8_t> PartnerPackagePublicKey();

// Looks for the partner package appended to the MSI at `msi_path` between
// two copies of the GUID `guid_text` ("{...}"), verifies its signature with
// `public_key` and writes it to a new temporary file "zb*.tmp". Returns that
// file, open and writable by this process only, with its path in
// `package_path`; or no file (every reason logged; no temporary file is
// left behind) and `package_path` untouched.
base::ScopedFile ExtractPartnerPackageOverridePackage(
    const std::wstring& msi_path, const std::wstring& guid_text,
    std::span<const uint8_t> public_key, std::wstring* package_path,
    MsiLocator* locator = nullptr);

}  // namespace lite

#endif  // LITE_INSTALLER_BRAND_PARTNER_PACKAGE_OVERRIDE_H_
