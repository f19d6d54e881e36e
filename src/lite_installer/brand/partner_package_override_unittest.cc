/*
 * Tests ExtractPartnerPackageOverridePackage against MSI fixtures taken from the binary resources,
 * a FakeLocator that plays a network share, and the helpers for the parent's mapped MSI files and
 * the embedded setup resource. Every extraction goes through Extract. When a file comes back,
 * Extract checks that the file is closed to writers and holds exactly the expected package, then
 * deletes it. Failure cases check the logged reason and that no "zb*.tmp" file is left over.
 */
#include "lite_installer/brand/partner_package_override.h"

#include <set>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/scoped_handle.h"
#include "base/string_util.h"
#include "gtest/gtest.h"
#include "lite_installer/bin_resources.h"
#include "lite_installer/brand/msi_local_copy.h"
#include "lite_installer/setup_resource.h"
#include "test/support/temp_directory_test.h"

namespace lite {
namespace {

// The GUID the fixtures were appended with (cmake/tests.cmake).
constexpr wchar_t kGuid[] = L"{0D7E4E3C-9A8B-4C5D-8E6F-102030405060}";
// The same GUID as a narrow string, for the expected log lines.
constexpr char kGuidText[] = "{0D7E4E3C-9A8B-4C5D-8E6F-102030405060}";
// Differs from kGuid only in its last digit.
constexpr wchar_t kOtherGuid[] = L"{0D7E4E3C-9A8B-4C5D-8E6F-102030405061}";
// The UNC root of the share that FakeLocator plays.
constexpr wchar_t kShare[] = L"\\\\partner-server\\share";

// Stands in for the share: every path but the local copy's is unreachable
// with `error`, and the connection answers `connection_result`.
class FakeLocator : public MsiLocator {
 public:
  // The first query for any path other than the local copy fails with `error` and records the
  // path. A later query for the same path, or any query for the local copy, goes to the real file
  // system.
  bool PathExists(const std::wstring& path) override {
    if (path == local_copy || reachable.count(path)) {
      return MsiLocator::PathExists(path);
    }
    reachable.insert(path);  // once connected, as after AddConnection
    ::SetLastError(error);
    return false;
  }
  std::wstring FindLocalCopy() override { return local_copy; }
  DWORD AddConnection(const std::wstring& directory) override {
    connected.push_back(directory);
    return connection_result;
  }

  DWORD error = ERROR_PATH_NOT_FOUND;
  std::wstring local_copy;
  // ERROR_NO_NETWORK, which is 1222 in the expected log line.
  DWORD connection_result = ERROR_NO_NETWORK;
  std::set<std::wstring> reachable;
  std::vector<std::wstring> connected;
};

class PartnerPackageOverrideTest : public TempDirectoryTest {
 protected:
  void SetUp() override {
    TempDirectoryTest::SetUp();
    // The expected package bytes, against which every extracted file is compared.
    package_ = BinResources().Load("PARTNER_PACKAGE");
    ASSERT_FALSE(package_.empty());
    msi_ = directory_ + L"partner.msi";
    ASSERT_TRUE(
        base::WriteBytesToFile(msi_, BinResources().Load("PARTNER_MSI")));
    mismatched_ = directory_ + L"mismatched.msi";
    ASSERT_TRUE(base::WriteBytesToFile(mismatched_,
                                       BinResources().Load("MISMATCHED_MSI")));
  }

  // The "zb*.tmp" files of the temporary directory.
  static std::vector<std::wstring> TempPackages() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = base::GetTempDirectory() + L"zb*.tmp";
    base::ScopedFindHandle find(::FindFirstFileW(pattern.c_str(), &found));
    // Names are collected while FindNextFileW succeeds; an invalid find handle gives an empty
    // list.
    for (bool more = find.IsValid(); more;
         more = ::FindNextFileW(find.Get(), &found)) {
      names.push_back(found.cFileName);
    }
    return names;
  }

  // The override of `msi` and `guid`; `path` empty when none was found.
  std::wstring Extract(const std::wstring& msi, const std::wstring& guid,
                       MsiLocator* locator = nullptr) {
    std::wstring path;
    base::ScopedFile file = ExtractPartnerPackageOverridePackage(
        msi, guid, PartnerPackagePublicKey(), &path, locator);
    // A file and a path come together or not at all.
    EXPECT_EQ(file.IsValid(), !path.empty());
    if (file.IsValid()) {
      // Others may read the package but never change it while it is open.
      base::ScopedFile writer(::CreateFileW(
          path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
          nullptr, OPEN_EXISTING, 0, nullptr));
      EXPECT_FALSE(writer.IsValid());
      std::string bytes;
      EXPECT_TRUE(base::ReadFileToString(path, &bytes));
      EXPECT_EQ(bytes, package_);
      // The handle is closed first, since DeleteFileW fails on a file this handle still holds.
      file.Reset();
      ::DeleteFileW(path.c_str());
    }
    // The path is returned even after the file is deleted, only to tell found from not found.
    return path;
  }

  bool Logged(const std::string& prefix) { return logger_->Has(prefix); }

  std::string package_;
  std::wstring msi_;
  std::wstring mismatched_;
};

TEST_F(PartnerPackageOverrideTest, FoundAndWrittenToALockedTemporaryFile) {
  const std::wstring path = Extract(msi_, kGuid);
  ASSERT_FALSE(path.empty());
  // rfind at position 0 returning 0 means the path starts with the temporary directory and "zb".
  EXPECT_EQ(path.rfind(base::GetTempDirectory() + L"zb", 0), 0u);
  EXPECT_EQ(path.substr(path.size() - 4), L".tmp");
  // A GUID differing in case is the same GUID.
  std::wstring lower = kGuid;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  EXPECT_FALSE(Extract(msi_, lower).empty());
}

TEST_F(PartnerPackageOverrideTest, NoOverride) {
  const std::string guid = kGuidText;
  const std::wstring missing = directory_ + L"missing.msi";
  const struct {
    const char* name;
    std::wstring msi;
    std::wstring guid;
    // Logged matches this as a prefix of a recorded line.
    std::string line;  // a line that tells why, at its beginning
  } kCases[] = {
      {"no msi-database", L"", kGuid,
       "msi-database not specified: assuming no override for brand package."},
      {"missing file", missing, kGuid,
       "MSI file " + base::WideToUTF8(missing) +
           "does not exist: assuming no override for brand package. - 2, "},
      {"no partner-package-guid", msi_, L"",
       "partner-package-guid not specified: assuming no override for brand "
       "package."},
      {"not a GUID", msi_, L"partner",
       "Failed to decode guid string: assuming no override for brand "
       "package."},
      {"another GUID", msi_, kOtherGuid,
       "Tail GUID from msi does not match specified guid marker: "
       "guid_marker={0D7E4E3C-9A8B-4C5D-8E6F-102030405061} tailing_guid=" +
           guid},
      {"signed other bytes", mismatched_, kGuid, "Zip verification failed: "},
      {"no appendix", directory_ + L"plain.msi", kGuid,
       "Tail GUID from msi does not match specified guid marker: "},
  };
  // 4096 bytes of 'm' with no appendix, so the bytes read as its tail marker cannot match.
  ASSERT_TRUE(base::WriteBytesToFile(directory_ + L"plain.msi",
                                     std::string(4096, 'm')));
  // After every case the temporary directory must list the same packages as before.
  const std::vector<std::wstring> before = TempPackages();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh logger for each case, so Logged sees only that case's lines.
    logger_ = RecordingLogger::Install();
    EXPECT_TRUE(Extract(c.msi, c.guid).empty());
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(TempPackages(), before);
  }
}

TEST_F(PartnerPackageOverrideTest, AnMsiThatCannotBeOpened) {
  // Held without sharing: an attempt to open it fails.
  base::ScopedFile held(::CreateFileW(msi_.c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.IsValid());
  // An invalid GUID stops before the file is opened, so no read error is logged.
  EXPECT_TRUE(Extract(msi_, L"partner").empty());
  EXPECT_FALSE(Logged("KNOWN_ERROR_msi_read_error"));  // never opened

  EXPECT_TRUE(Extract(msi_, kGuid).empty());
  const std::vector<std::string> texts = logger_->Texts();
  ASSERT_GE(texts.size(), 2u);
  // The PLOG line carrying error 32 comes second to last, and the INFO line last.
  EXPECT_EQ(
      texts[texts.size() - 2].rfind("KNOWN_ERROR_msi_read_error - 32, ", 0),
      0u);
  EXPECT_EQ(texts.back(), "Failed to open msi file for reading");
}

// The MSI on a share the installer cannot reach: the parent's local copy,
// else a connection to the share.
TEST_F(PartnerPackageOverrideTest, UnreachableShare) {
  // A path on the share, which FakeLocator reports as unreachable on its first query.
  const std::wstring on_share = std::wstring(kShare) + L"\\partner.msi";
  const struct {
    const char* name;
    DWORD error;
    bool local_copy;
    DWORD connection_result;
    bool found;
    std::string line;
    bool connects;
  } kCases[] = {
      {"local copy", ERROR_PATH_NOT_FOUND, true, NO_ERROR, true, "", false},
      {"logon failure, connected", ERROR_LOGON_FAILURE, false, NO_ERROR, true,
       "Successfully connected to ", true},
      {"no connection", ERROR_PATH_NOT_FOUND, false, ERROR_NO_NETWORK, false,
       "Failed WNetAddConnection2 with error=1222 during connection to "
       "\\\\partner-server\\share",
       true},
      {"another error", ERROR_BAD_NETPATH, true, NO_ERROR, false,
       "MSI file \\\\partner-server\\share\\partner.msidoes not exist", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    logger_ = RecordingLogger::Install();
    FakeLocator locator;
    locator.error = c.error;
    if (c.local_copy) locator.local_copy = msi_;
    locator.connection_result = c.connection_result;
    // After connecting, the share's path leads to the local file.
    const std::wstring msi =
        c.connection_result == NO_ERROR && !c.local_copy ? msi_ : on_share;
    EXPECT_EQ(!Extract(msi, kGuid, &locator).empty(), c.found);
    if (!c.line.empty()) {
      EXPECT_TRUE(Logged(c.line));
    }
    // A connection is tried only without a usable local copy, and only for path-not-found or logon
    // failure.
    EXPECT_EQ(locator.connected.size(), c.connects ? 1u : 0u);
  }
}

// The parent-process search, on this process's own mappings.
TEST_F(PartnerPackageOverrideTest, MappedMsiFilesAndTheirDriveLetterPaths) {
  const std::wstring path = directory_ + L"Mapped.MSI";
  // The upper-case extension must still be found as an MSI.
  ASSERT_TRUE(base::WriteBytesToFile(path, std::string(8192, 'm')));
  base::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      0, nullptr));
  base::ScopedHandle mapping(
      ::CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  ASSERT_TRUE(mapping.IsValid());
  base::ScopedMappedView first(
      ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  ASSERT_TRUE(first.IsValid());
  // One mapped view gives exactly one name.
  std::vector<std::wstring> names = MappedMsiFileNames(::GetCurrentProcess());
  ASSERT_EQ(names.size(), 1u);
  std::wstring local;
  ASSERT_TRUE(DevicePathToDriveLetterPath(names[0], &local))
      << base::WideToUTF8(names[0]);
  // TRUE makes the ordinal comparison ignore case.
  EXPECT_EQ(::CompareStringOrdinal(local.c_str(), -1, path.c_str(), -1, TRUE),
            CSTR_EQUAL)
      << base::WideToUTF8(local);

  // A second view of the same mapping is listed again, so names count views, not files.
  base::ScopedMappedView second(
      ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  EXPECT_EQ(MappedMsiFileNames(::GetCurrentProcess()).size(), 2u);
}

TEST(DevicePathTest, DriveLetterPaths) {
  wchar_t device[MAX_PATH] = {};
  ASSERT_NE(::QueryDosDeviceW(L"C:", device, MAX_PATH), 0u);
  const std::wstring volume = device;  // "\Device\HarddiskVolume1"
  const struct {
    std::wstring device_path;
    const wchar_t* expected;  // nullptr: no drive letter path
  } kCases[] = {
      {volume + L"\\dir\\a.msi", L"C:\\dir\\a.msi"},
      {L"\\??\\C:\\dir\\a.msi", L"C:\\dir\\a.msi"},
      {volume + L"0\\a.msi", nullptr},  // another volume: ...Volume10
      {L"\\Device\\NoSuchVolume\\a.msi", nullptr},
      {L"\\??\\UNC\\server\\share\\a.msi", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(base::WideToUTF8(c.device_path));
    // The "untouched" value shows that a failed conversion leaves the output alone.
    std::wstring path = L"untouched";
    EXPECT_EQ(DevicePathToDriveLetterPath(c.device_path, &path),
              c.expected != nullptr);
    EXPECT_EQ(path, c.expected ? c.expected : L"untouched");
  }
}

TEST_F(PartnerPackageOverrideTest, EmbeddedSetupPackage) {
  const std::wstring target = directory_ + L"setup.arc";
  {
    base::ScopedFile file(::CreateFileW(target.c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(
        ExtractBrowserSetupResource(::GetModuleHandleW(nullptr), file.Get()));
    // A module without the resource writes nothing.
    EXPECT_FALSE(ExtractBrowserSetupResource(
        ::GetModuleHandleW(L"kernel32.dll"), file.Get()));
  }
  std::string bytes;
  ASSERT_TRUE(base::ReadFileToString(target, &bytes));
  EXPECT_EQ(bytes, BinResources().Load("BROWSER_SETUP_RESOURCE"));

  // A failed write: rolled back, and the file stays empty.
  base::ScopedFile read_only(::CreateFileW(target.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ, nullptr,
                                           CREATE_ALWAYS, 0, nullptr));
  EXPECT_FALSE(ExtractBrowserSetupResource(::GetModuleHandleW(nullptr),
                                           read_only.Get()));
  EXPECT_TRUE(Logged("Write failed. Roll back write operation."));
  // After the rollback the file pointer is back at 0.
  EXPECT_EQ(::SetFilePointer(read_only.Get(), 0, nullptr, FILE_CURRENT), 0u);
}

}  // namespace
}  // namespace lite
