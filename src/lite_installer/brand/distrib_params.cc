/*
 * Finds the distribution parameter text, parses it into a key-value map and writes the
 * distribution info file from that map. LoadDistribParams tries four sources in order: the
 * registry value (full installer mode only), the command-line switch, the tag in the dummy
 * certificate of the executable's signature, then the tag block. It keeps the first non-empty
 * text. The mode check, the registry store and the executable path go through virtual methods, so
 * a subclass can replace each one. The getters read params_, which stays empty until
 * LoadDistribParams fills it.
 */
#include "lite_installer/brand/distrib_params.h"

#include <windows.h>

#include <vector>

#include "base/file_util.h"
#include "base/scoped_handle.h"
#include "base/string_util.h"
#include "lite_installer/brand/distrib_info_file.h"
#include "lite_installer/brand/distrib_params_parser.h"
#include "lite_installer/brand/installer_tag.h"
#include "lite_installer/install_details.h"
#include "lite_installer/installer_command_line.h"
#include "lite_installer/installer_switches.h"
#include "lite_util/installer_registry.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace {

// Both readers refuse a file of this size or larger, so its length always fits in size_t.
constexpr LONGLONG kMaxTaggedFileSize = 0x7FFFFFFF;

bool ReadAllBytesFromFile(const std::wstring& path,
                          std::vector<uint8_t>* bytes) {
  base::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) {
    PLOG(ERROR) << "Can't open file " << path;
    return false;
  }
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
      size.QuadPart >= kMaxTaggedFileSize) {
    PLOG(ERROR) << "Failed to get length of " << path;
    return false;
  }
  bytes->resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  // Reads in chunks of at most 16 MiB (1 << 24). A read that returns 0 bytes before the vector is
  // full counts as a failure, so a file that shrank after GetFileSizeEx cannot loop forever.
  while (done < bytes->size()) {
    DWORD read = 0;
    DWORD chunk =
        static_cast<DWORD>(std::min<size_t>(bytes->size() - done, 1 << 24));
    if (!::ReadFile(file.Get(), bytes->data() + done, chunk, &read, nullptr) ||
        read == 0) {
      PLOG(ERROR) << "Failed to read all bytes of " << path;
      return false;
    }
    done += read;
  }
  return true;
}

}  // namespace

std::string ExtractTagFromFakeCertificate(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  if (!ReadAllBytesFromFile(path, &bytes)) {
    PLOG(ERROR) << "Failed to read file " << path;
    return std::string();
  }
  CertificateTag tag = ExtractTagFromCertificateTable(bytes);
  // Each error logs its reason and falls through to the empty result; an error value not listed
  // here returns empty without a log line.
  switch (tag.error) {
    case TagReadError::kNone:
      return tag.tag;
    case TagReadError::kNoCertificateTable:
      PLOG(ERROR) << "Failed to find certificate table in " << path;
      break;
    case TagReadError::kInvalidAsn1:
      PLOG(ERROR) << "Invalid ASN1 format of certificate table in " << path;
      break;
  }
  return std::string();
}

std::string ReadTagBlock(const std::wstring& path) {
  base::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        0, nullptr));
  if (!file.IsValid()) return std::string();
  base::ScopedHandle mapping(
      ::CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.IsValid()) return std::string();
  base::ScopedMappedView view(
      ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view.IsValid()) return std::string();
  // The view covers the whole file, but it is handed on cut to the size from GetFileSizeEx. A size
  // outside [0, kMaxTaggedFileSize) leaves the tag empty, with no log line, unlike
  // ExtractTagFromFakeCertificate.
  LARGE_INTEGER size;
  std::string tag;
  if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart >= 0 &&
      size.QuadPart < kMaxTaggedFileSize) {
    tag = ReadTagBlockFromBytes(
        std::span<const uint8_t>(static_cast<const uint8_t*>(view.Get()),
                                 static_cast<size_t>(size.QuadPart)));
  }
  return tag;
}

bool DistribParams::IsFullInstallerMode() const {
  return lite::IsFullInstallerMode();
}

bool DistribParams::Get(const std::string& key, std::string* value) const {
  auto it = params_.find(key);
  if (it == params_.end()) return false;
  *value = it->second;
  return true;
}

bool DistribParams::StoreParamsInRegistry(const std::string& text) {
  return StoreInstallerValue(L"DistribInfoParams",
                             base::WidenSignedBytes(text));
}

std::wstring DistribParams::OwnModulePath() const {
  return base::GetExecutablePathWithinMaxPath();
}

bool DistribParams::LoadDistribParams() {
  std::string text;
  // The registry is read only in full installer mode; a run outside that mode stores its text
  // there below.
  if (IsFullInstallerMode()) {
    base::NarrowWidenedBytes(ReadInstallerValue(L"DistribInfoParams"), &text);
  }
  const InstallerCommandLine& command_line =
      InstallerCommandLine::ForCurrentProcess();
  if (text.empty() && command_line.HasSwitch(switches::kDistrInfoParams)) {
    text = command_line.GetSwitchValueASCII(switches::kDistrInfoParams);
  }
  if (text.empty()) {
    std::wstring path = OwnModulePath();
    if (!path.empty()) {
      text = ExtractTagFromFakeCertificate(path);
      // The tag block is read only when the certificate tag gives nothing, including when that
      // reader failed and logged.
      if (text.empty()) text = ReadTagBlock(path);
    }
  }
  if (text.empty()) return false;
  // The text is stored before parsing, so even text that yields no parameters is kept, and a
  // failed store is ignored.
  if (!IsFullInstallerMode()) StoreParamsInRegistry(text);
  params_ = ParseParams(text);
  // When the text holds no parameters, params_ keeps the empty map and distrib_info_file_ stays
  // empty.
  if (params_.empty()) return false;
  distrib_info_file_ =
      CreateJsonFromDistribParams(params_, base::GetTempDirectory());
  return true;
}

std::string DistribParams::GetValue(const std::string& key) const {
  std::string value;
  // Get leaves `value` untouched when the key is absent, so the empty default comes back.
  Get(key, &value);
  return value;
}

bool DistribParams::GetBool(const std::string& key, bool* flag) const {
  *flag = false;
  std::string value = GetValue(key);
  if (value == "1") {
    *flag = true;
    return true;
  }
  return value == "2";
}

DistribParams::Map DistribParams::ParseParams(std::string_view text) {
  return ParseDistribParamsText(text);
}

}  // namespace lite
