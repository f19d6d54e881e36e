/*
 * Finds a partner package appended to an MSI file, checks its signature and hands it over in a new
 * temporary file. ExtractPartnerPackageOverridePackage first resolves the MSI path through an
 * MsiLocator: the path itself, the parent's local copy, or the path after an interactive
 * connection to its share. It then decodes the GUID marker, opens the file and lets
 * ReadMsiAppendix read the appendix through ReadFileAt. A failing step logs its own line, or one
 * from LogAppendixFailure, and yields an empty ScopedFile. Only a package that SignatureVerifier
 * accepts reaches WritePackageToTempFile.
 */
#include "lite_installer/brand/partner_package_override.h"

#include <objbase.h>
#include <winnetwk.h>

#include <cstring>

#include "base/file_util.h"
#include "base/guid.h"
#include "lite_installer/brand/msi_appendix.h"
#include "lite_installer/brand/msi_local_copy.h"
#include "lite_installer/installer_switches.h"
#include "lite_installer/partner_package_key_data.h"
#include "lite_installer/setup_exit_codes.h"
#include "lite_util/logging/log_message.h"
#include "lite_util/signature_verifier.h"

namespace lite {

namespace {

// Formats marker bytes for log lines by copying them into a GUID. The static_assert keeps the copy
// exactly as long as both objects.
std::string GuidText(const GuidBytes& bytes) {
  GUID guid;
  static_assert(sizeof(guid) == sizeof(bytes));
  std::memcpy(&guid, bytes.data(), sizeof(guid));
  return base::GuidToString(guid);
}

bool ConnectInteractiveToFileIfLogonFailure(const std::wstring& msi_path,
                                            MsiLocator& locator) {
  // The connection goes to the directory part of the path, everything before the last backslash or
  // slash. For "\\\\server\\share\\a.msi" that is "\\\\server\\share"; a path with no separator
  // connects to an empty name.
  const size_t separator = msi_path.find_last_of(L"\\/");
  const std::wstring directory = separator == std::wstring::npos
                                     ? std::wstring()
                                     : msi_path.substr(0, separator);
  // The result is logged either way, and only NO_ERROR counts as connected.
  const DWORD result = locator.AddConnection(directory);
  if (result != NO_ERROR) {
    LOG(ERROR) << "Failed WNetAddConnection2 with error="
               << static_cast<unsigned long>(result) << " during connection to "
               << directory;
    return false;
  }
  LOG(INFO) << "Successfully connected to " << directory;
  return true;
}

// The MSI file to read: `msi_path` itself, or the parent's local copy when
// the path cannot be reached; empty when neither way leads to it.
std::wstring ValidateMSIDatabasePath(const std::wstring& msi_path,
                                     MsiLocator& locator) {
  if (msi_path.empty()) {
    LOG(INFO) << switches::kMsiDatabase
              << " not specified: assuming no override for brand package.";
    return std::wstring();
  }
  // GetLastError is read right after PathExists, whose contract leaves the reason for a missing
  // path in the last error.
  if (locator.PathExists(msi_path)) return msi_path;
  const DWORD error = ::GetLastError();
  // Only path-not-found and logon failure lead on to the local copy and the connection; any other
  // error, such as file-not-found, ends the search with no override.
  if (error != ERROR_PATH_NOT_FOUND && error != ERROR_LOGON_FAILURE) {
    LOG_WITH_ERROR(ERROR, error)
        << "MSI file " << msi_path
        << "does not exist: assuming no override for brand package.";
    return std::wstring();
  }
  std::wstring local_copy = locator.FindLocalCopy();
  // The local copy is used only if it exists as well. Otherwise a connection is tried, and once it
  // succeeds the original path is returned without checking it again.
  if (!local_copy.empty() && locator.PathExists(local_copy)) return local_copy;
  if (!ConnectInteractiveToFileIfLogonFailure(msi_path, locator)) {
    return std::wstring();
  }
  return msi_path;
}

bool GetPartnerPackageOverrideGUIDMarker(const std::wstring& guid_text,
                                         GuidBytes* marker) {
  // An empty text means the switch was absent, which is not an error.
  if (guid_text.empty()) {
    LOG(INFO) << switches::kPartnerPackageGuid
              << " not specified: assuming no override for brand package.";
    return false;
  }
  GUID guid;
  // The string is expected in the braced "{...}" form; a lowercase GUID decodes to the same
  // marker.
  if (FAILED(::CLSIDFromString(guid_text.c_str(), &guid))) {
    LOG(INFO) << "Failed to decode guid string: assuming no override for "
                 "brand package.";
    return false;
  }
  static_assert(sizeof(guid) == sizeof(*marker));
  // The marker keeps the GUID's in-memory byte layout, which is the form the appendix is compared
  // in.
  std::memcpy(marker->data(), &guid, sizeof(guid));
  return true;
}

// The reading steps log under the name of the function they belong to.
#undef LITE_LOG_FUNCTION
// The reading steps below log under the extracting function's name rather than their own.
#define LITE_LOG_FUNCTION "ExtractPartnerPackageOverridePackage"

// The log line of each reading step that can fail.
void LogAppendixFailure(const MsiAppendix& appendix, const GuidBytes& marker) {
  // Only the error code picks the line. Both mismatches log at ERROR, with the expected and the
  // found GUID; every other step logs at INFO, and kNone logs nothing.
  switch (appendix.error) {
    case MsiAppendixError::kNone:
      break;
    case MsiAppendixError::kTailMarkerPosition:
      LOG(INFO) << "Failed to move file pointer for guid reading.";
      break;
    case MsiAppendixError::kTailMarkerRead:
      LOG(INFO) << "Failed to read tailing guid marker";
      break;
    case MsiAppendixError::kTailMismatch:
      LOG(ERROR) << "Tail GUID from msi does not match specified guid marker: "
                 << "guid_marker=" << GuidText(marker)
                 << " tailing_guid=" << GuidText(appendix.found_marker);
      break;
    case MsiAppendixError::kTargetPositionPosition:
      LOG(INFO) << "Failed to move file pointer for target position reading.";
      break;
    case MsiAppendixError::kTargetPositionRead:
      LOG(INFO) << "Failed to read target position";
      break;
    case MsiAppendixError::kStartMarkerPosition:
      LOG(INFO) << "Failed to move file pointer to target pos for package "
                   "reading.";
      break;
    case MsiAppendixError::kStartMarkerRead:
      LOG(INFO) << "Failed to read starting guid marker";
      break;
    case MsiAppendixError::kStartMismatch:
      LOG(ERROR) << "Appendix start GUID from msi does not match specified "
                    "guid marker: "
                 << "guid_marker=" << GuidText(marker)
                 << " starting_guid=" << GuidText(appendix.found_marker);
      break;
    case MsiAppendixError::kPackageSize:
      LOG(INFO) << "Failed to read zip size";
      break;
    case MsiAppendixError::kPackageData:
      LOG(INFO) << "Failed to read zip data";
      break;
    case MsiAppendixError::kSignatureSize:
      LOG(INFO) << "Failed to read signature size";
      break;
    case MsiAppendixError::kSignatureData:
      LOG(INFO) << "Failed to read signature data";
      break;
  }
}

// Reads exactly `size` bytes at `offset`.
bool ReadFileAt(HANDLE file, uint64_t offset, void* buffer, size_t size) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  // An offset beyond INT64_MAX or a size beyond MAXDWORD fails before any read, because neither
  // fits the Windows types. A short read, for example one running past the end of the file, fails
  // too.
  if (offset > static_cast<uint64_t>(INT64_MAX) || size > MAXDWORD ||
      !::SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) {
    return false;
  }
  DWORD read = 0;
  return ::ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr) &&
         read == size;
}

// Writes the verified package to a new temporary file, locked while it is
// written; no file remains when that fails.
base::ScopedFile WritePackageToTempFile(const std::string& package,
                                        std::wstring* path) {
  // OPEN_EXISTING below needs the file to exist under temp_path, so an empty or failed path fails
  // at the open.
  const std::wstring temp_path =
      base::CreateTempFileIn(base::GetTempDirectory(), L"zb");
  // With only FILE_SHARE_READ, no one else can open the package for writing while the returned
  // handle stays open.
  base::ScopedFile file(::CreateFileW(
      temp_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) {
    LOG(INFO) << "Failed to open target file for reading " << temp_path;
    if (!temp_path.empty()) ::DeleteFileW(temp_path.c_str());
    return base::ScopedFile();
  }
  // The lock starts at the current end (0 for a new empty file) and covers package.size() bytes. A
  // failed lock does not stop the write; a successful one is released right after it.
  LARGE_INTEGER end = {};
  ::GetFileSizeEx(file.Get(), &end);
  const DWORD size = static_cast<DWORD>(package.size());
  const BOOL locked = ::LockFile(file.Get(), end.LowPart,
                                 static_cast<DWORD>(end.HighPart), size, 0);
  DWORD written = 0;
  const bool complete =
      ::WriteFile(file.Get(), package.data(), size, &written, nullptr) &&
      written == size;
  if (locked) {
    ::UnlockFile(file.Get(), end.LowPart, static_cast<DWORD>(end.HighPart),
                 size, 0);
  }
  // A failed or short write closes the handle before DeleteFileW, since the file cannot be deleted
  // while this handle holds it.
  if (!complete) {
    LOG(INFO) << "Failed to write file data to output file " << temp_path;
    file.Reset();
    if (!::DeleteFileW(temp_path.c_str())) {
      PLOG(ERROR) << "Unable to delete file: " << temp_path;
    }
    return base::ScopedFile();
  }
  *path = temp_path;
  // `path` is set only here, on success. The handle stays open, so the file stays closed to
  // writers.
  return file;
}

}  // namespace

bool MsiLocator::PathExists(const std::wstring& path) {
  // INVALID_FILE_ATTRIBUTES leaves the reason in the last error, which ValidateMSIDatabasePath
  // reads.
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring MsiLocator::FindLocalCopy() { return FindMsiDatabaseLocalCopy(); }

DWORD MsiLocator::AddConnection(const std::wstring& directory) {
  // The directory is copied because lpRemoteName needs a writable buffer.
  std::wstring remote = directory;
  NETRESOURCEW resource = {};
  resource.dwType = RESOURCETYPE_ANY;
  resource.lpRemoteName = remote.data();
  return ::WNetAddConnection2W(&resource, L"", L"", CONNECT_INTERACTIVE);
}

std::span<const uint8_t> PartnerPackagePublicKey() {
  return kPartnerPackagePublicKey;
}

base::ScopedFile ExtractPartnerPackageOverridePackage(
    const std::wstring& msi_path, const std::wstring& guid_text,
    std::span<const uint8_t> public_key, std::wstring* package_path,
    MsiLocator* locator) {
  // A locator on the stack serves calls that pass none.
  MsiLocator system_locator;
  if (!locator) locator = &system_locator;
  const std::wstring path = ValidateMSIDatabasePath(msi_path, *locator);
  if (path.empty()) return base::ScopedFile();
  GuidBytes marker;
  if (!GetPartnerPackageOverrideGUIDMarker(guid_text, &marker)) {
    return base::ScopedFile();
  }

  // The file is opened only after both inputs are checked, so an empty or undecodable GUID never
  // opens it.
  base::ScopedFile msi(::CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!msi.IsValid()) {
    PLOG(ERROR) << kKnownErrorMsiReadError;
    LOG(INFO) << "Failed to open msi file for reading";
    return base::ScopedFile();
  }
  LARGE_INTEGER size = {};
  // A negative size is rejected before it is cast to uint64_t.
  if (!::GetFileSizeEx(msi.Get(), &size) || size.QuadPart < 0) {
    LOG(INFO) << "Failed to get source file size for extracted package "
                 "validation.";
    return base::ScopedFile();
  }
  const HANDLE file = msi.Get();
  // ReadMsiAppendix reads only through this callback, and each read seeks to an absolute offset
  // before reading.
  const MsiAppendix appendix =
      ReadMsiAppendix(static_cast<uint64_t>(size.QuadPart), marker,
                      [file](uint64_t offset, void* buffer, size_t count) {
                        return ReadFileAt(file, offset, buffer, count);
                      });
  // The MSI is closed before logging and verification; the appendix holds the package and the
  // signature as strings of its own.
  msi.Reset();
  if (appendix.error != MsiAppendixError::kNone) {
    LogAppendixFailure(appendix, marker);
    return base::ScopedFile();
  }

  SignatureVerifier verifier;
  // The signature is checked over the whole package with the given public_key.
  if (!verifier.Verify(
          {reinterpret_cast<const uint8_t*>(appendix.signature.data()),
           appendix.signature.size()},
          public_key,
          {reinterpret_cast<const uint8_t*>(appendix.package.data()),
           appendix.package.size()})) {
    // PLOG appends the last error to the line.
    PLOG(ERROR) << "Zip verification failed: ";
    return base::ScopedFile();
  }
  // `package_path` is filled only if the write succeeds.
  return WritePackageToTempFile(appendix.package, package_path);
}

}  // namespace lite
