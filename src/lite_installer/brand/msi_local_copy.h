// Finds the local copy of an MSI file that the installer's parent process
// (msiexec running the MSI) has mapped into its memory: the way to the MSI
// when the path it was given lies on a share the installer cannot reach.
#ifndef LITE_INSTALLER_BRAND_MSI_LOCAL_COPY_H_
#define LITE_INSTALLER_BRAND_MSI_LOCAL_COPY_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lite {

// The id of the process that started this one; 0 when it cannot be found.
uint32_t ParentProcessId();

// The names (device path form, "\Device\HarddiskVolume1\...") of the files
// ending in ".msi" mapped into `process`, one per mapped region: a file
// mapped in two regions is named twice. `process` needs query-information
// and read-memory rights.
std::vector<std::wstring> MappedMsiFileNames(HANDLE process);

// "\Device\HarddiskVolume1\dir\a.msi" as "C:\dir\a.msi", through the drive
// letters' device names (QueryDosDeviceW); "\??\C:\dir\a.msi" as
// "C:\dir\a.msi". False when no drive matches.
bool DevicePathToDriveLetterPath(const std::wstring& device_path,
                                 std::wstring* drive_letter_path);

// The parent process's one mapped ".msi" file, as a drive letter path; empty
// (each reason logged) when the parent cannot be opened, it maps no such
// file or more than one, or the name has no drive letter.
std::wstring FindMsiDatabaseLocalCopy();

}  // namespace lite

#endif  // LITE_INSTALLER_BRAND_MSI_LOCAL_COPY_H_
