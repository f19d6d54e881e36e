"""Full installers under Wine against the local services: the embedded setup
package written and run without a download, the download after an embedded
write that failed half-way, and the partner package appended to an MSI,
found through the MSI's path (msiexec running a real MSI) and through the
parent process's mapped copy (msi_parent.exe playing msiexec)."""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_test  # noqa: E402
import wine_harness as h  # noqa: E402

FULL = os.environ.get("LITE_FULL_INSTALLER_EXE", "")
FULL_BIG = os.environ.get("LITE_FULL_INSTALLER_BIG_EXE", "")
MSI_PARENT = os.environ.get("LITE_MSI_PARENT_EXE", "")
PARTNER_KEY = os.environ.get("LITE_PARTNER_KEY", "")
PARTNER_PACKAGE = os.environ.get("LITE_PARTNER_PACKAGE", "")
APPEND_TOOL = os.path.join(h.REPO, "tools", "msi", "append_partner_package.py")
GUID = "{4C1E0F7A-2B3D-4E5F-8A9B-0C1D2E3F4A5B}"
PACKAGE_PATH = "/browser/zarvex/browser-setup.arc"
REGISTRY_VALUES = install_test.REGISTRY_VALUES + ("install_stat",)
# A file size limit above the log's (1 MiB) and the downloaded package's,
# below the padded package of full_installer_big.exe (4 MiB).
FILE_SIZE_LIMIT = 2 << 20

WXS = """<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Zarvex Partner Test" Language="1033" Version="1.0.0"
           Manufacturer="Zarvex Development"
           UpgradeCode="6A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9">
    <Package InstallerVersion="200" Compressed="yes"
             InstallScope="perMachine"/>
    <Media Id="1" Cabinet="files.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFilesFolder">
        <Directory Id="INSTALLDIR" Name="ZarvexPartnerTest">
          <Component Id="Installer" Guid="5B1C2D3E-4F50-4162-8374-95A6B7C8D9EA">
            <File Id="InstallerFile" Name="full_installer.exe"
                  Source="full_installer.exe" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1"><ComponentRef Id="Installer"/></Feature>
    <CustomAction Id="RunInstaller" FileKey="InstallerFile" Return="check"
        ExeCommand="--silent --msi-database=&quot;[OriginalDatabase]&quot; --partner-package-guid=%s"/>
    <InstallExecuteSequence>
      <Custom Action="RunInstaller" After="InstallFinalize">NOT Installed</Custom>
    </InstallExecuteSequence>
  </Product>
</Wix>
""" % GUID


def ignore_file_size_signal_and_limit():
    """In the child before exec: writes beyond the limit fail (EFBIG)
    instead of ending the process."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE,
                       (FILE_SIZE_LIMIT, FILE_SIZE_LIMIT))


class FullInstallerTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="lite-full")
        root = os.path.join(cls.dir, "root")
        package = os.path.join(root, PACKAGE_PATH.lstrip("/"))
        os.makedirs(os.path.dirname(package))
        shutil.copy(os.path.join(os.path.dirname(h.INSTALLER),
                                 "browser-setup.arc"), package)
        cls.services = h.start_local_services(root, cls.dir)
        cls.record = os.path.join(cls.dir, "setup_command_line.txt")
        with open(PARTNER_PACKAGE, "rb") as f:
            cls.partner_package = f.read()
        # A stand-in MSI with the signed partner package appended.
        cls.msi = os.path.join(cls.dir, "partner.msi")
        data = os.path.join(cls.dir, "msi_data.bin")
        with open(data, "wb") as f:
            f.write(b"\xd0\xcf\x11\xe0" + b"m" * 4092)
        subprocess.run([sys.executable, APPEND_TOOL, "--guid", GUID, "--key",
                        PARTNER_KEY, data, PARTNER_PACKAGE, cls.msi],
                       check=True)

    @classmethod
    def tearDownClass(cls):
        cls.services.stop()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def prepare(self):
        h.wine(["taskkill", "/f", "/im", "full_installer.exe"])
        self.services.set_faults({})
        self.services.clear_requests()
        if os.path.exists(self.record):
            os.remove(self.record)
        h.reg_delete_values(REGISTRY_VALUES)
        temp = h.temp_directory()
        for name in os.listdir(temp):
            path = os.path.join(temp, name)
            if os.path.isfile(path) and not name.startswith("lite_installer"):
                os.remove(path)
        self.log_start = len(h.read_log())
        h.EXTRA_ENV.clear()
        h.EXTRA_ENV["LITE_SETUP_STUB_RECORD_FILE"] = h.windows_path(
            self.record)

    def run_full(self, *args, program=FULL):
        self.prepare()
        try:
            code, _ = h.run_installer(*args, program=program, timeout=300)
        finally:
            h.EXTRA_ENV.clear()
        self.services.requests()  # the last requests are recorded
        return code

    def log(self):
        return h.read_log()[self.log_start:]

    def switches(self):
        if not os.path.exists(self.record):
            return None
        with open(self.record, encoding="utf-8") as f:
            return install_test.parse_switches(f.read().strip())

    def assert_override_is_the_package(self, switches):
        path = switches.get("override-partner-package", "")
        self.assertRegex(path, r"\\zb\w+\.tmp$", switches)
        with open(os.path.join(h.temp_directory(), path.split("\\")[-1]),
                  "rb") as f:
            self.assertEqual(f.read(), self.partner_package)
        self.assertIn("Partner package override found: " + path, self.log())

    def test_silent_installation_from_the_resource(self):
        self.assertEqual(self.run_full("--silent"), 0, self.log()[-3000:])
        log = self.log()
        self.assertIn("Full installer mode.", log)
        self.assertIn("msi-database not specified: assuming no override for "
                      "brand package.", log)
        self.assertIn("Verification succeeded", log)
        self.assertNotIn("Try to download module", log)
        self.assertEqual(self.services.requests("download"), [])
        switches = self.switches()
        self.assertEqual(switches["source"], "full")
        self.assertNotIn("override-partner-package", switches)
        stats = [h.stat_fields(r["raw_path"])
                 for r in self.services.requests("stats")]
        self.assertTrue(stats)
        for fields in stats:
            self.assertEqual(fields["installer_type"], "full")
            self.assertNotIn("lite_ver", fields)
            self.assertNotIn("ver", fields)
        self.assertEqual([(f.get("action"), f.get("stage")) for f in stats], [
            ("installer_started", None), ("setup", "setup_exe_launched"),
            ("setup", "setup_exe_exited")])
        report = self.services.requests("report")
        self.assertEqual(len(report), 1)
        query = urllib.parse.parse_qs(report[0]["query"])
        self.assertEqual(query["result"], ["success"])
        self.assertNotIn("download_time", query)

    def test_brand_of_a_failed_lite_installation_is_restored(self):
        # A failed lite installation leaves its brand and language in the
        # registry; the full installer then taken takes them over, and
        # removes them when it ends.
        self.prepare()
        for name, value in (("brand", "partnerbrand"), ("lang", "uk")):
            h.wine(["reg", "add", h.INSTALLER_KEY, "/v", name, "/d", value,
                    "/f", "/reg:32"])
        try:
            code, _ = h.run_installer("--silent", program=FULL, timeout=300)
        finally:
            h.EXTRA_ENV.clear()
        self.assertEqual(code, 0, self.log()[-3000:])
        self.assertNotIn("Brand package path: ", self.log())
        self.assertEqual(self.switches()["brand-name"], "partnerbrand")
        self.assertIsNone(h.reg_query("brand"))
        self.assertEqual(h.reg_query("lang"), "uk")

    def test_embedded_write_failing_half_way_downloads(self):
        # Every file the installer writes is limited to 2 MiB: the padded
        # 4 MiB package stops half-way, the 260 KiB download fits.
        self.prepare()
        command = [h.WINE_RUN, "--prefix", h.PREFIX, h.LAUNCHER,
                   h.windows_path(FULL_BIG), "--silent"]
        try:
            result = subprocess.run(
                command, capture_output=True, text=True, errors="replace",
                env=dict(os.environ, **h.EXTRA_ENV), timeout=300 * h.TIME_SCALE,
                preexec_fn=ignore_file_size_signal_and_limit)
        finally:
            h.EXTRA_ENV.clear()
        self.assertIn("exit_code=0", result.stdout, self.log()[-3000:])
        log = self.log()
        self.assertIn("Write failed. Roll back write operation.", log)
        self.assertIn("Try to download module:", log)
        self.assertEqual(len(self.services.requests("download")), 1)
        # Left-over bytes of the embedded package after the downloaded one
        # would break the package's Authenticode digest.
        self.assertIn("Verification succeeded", log)
        self.assertEqual(self.switches()["source"], "full")

    def test_windows_vista_is_refused(self):
        # Silent: no notice, exit code 405 before anything is installed.
        with h.other_prefix(h.PREFIX + "-vista", trust_roots=False):
            h.wine(["reg", "add", "HKCU\\Software\\Wine", "/v", "Version",
                    "/d", "vista", "/f"])
            code, _ = h.run_installer("--silent", program=FULL)
            log = h.read_log()
        self.assertEqual(code, 405, log[-3000:])
        self.assertIn("Full installer mode.", log)
        self.assertNotIn("Install Browser.", log)
        self.assertNotIn("Installer exit with code", log)

    def test_partner_package_appended_to_a_real_msi(self):
        if not shutil.which("wixl"):
            self.skipTest("wixl (Debian's wixl, tools/install_deps.sh) is "
                          "not installed")
        work = tempfile.mkdtemp(prefix="msi", dir=self.dir)
        shutil.copy(FULL, os.path.join(work, "full_installer.exe"))
        with open(os.path.join(work, "partner.wxs"), "w") as f:
            f.write(WXS)
        subprocess.run(["wixl", "-o", "plain.msi", "partner.wxs"], cwd=work,
                       check=True, capture_output=True)
        msi = os.path.join(work, "partner.msi")
        subprocess.run([sys.executable, APPEND_TOOL, "--guid", GUID, "--key",
                        PARTNER_KEY, os.path.join(work, "plain.msi"),
                        PARTNER_PACKAGE, msi], check=True)
        self.prepare()
        msi_log = os.path.join(work, "msiexec.log")
        try:
            result = h.wine(["msiexec", "/i", h.windows_path(msi), "/qn",
                             "/l*v", h.windows_path(msi_log)], timeout=300)
        finally:
            h.EXTRA_ENV.clear()
        self.services.requests()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        switches = self.switches()
        self.assertIsNotNone(switches, self.log()[-3000:])
        self.assertEqual(switches["source"], "full")
        self.assert_override_is_the_package(switches)
        h.wine(["msiexec", "/x", h.windows_path(msi), "/qn"], timeout=300)

    def run_under_msi_parent(self, views, msi_database):
        return self.run_full(h.windows_path(self.msi), str(views),
                             h.windows_path(FULL), "--silent",
                             "--msi-database=" + msi_database,
                             "--partner-package-guid=" + GUID,
                             program=MSI_PARENT)

    def test_local_copy_mapped_by_the_parent_process(self):
        # A folder that does not exist answers ERROR_PATH_NOT_FOUND, as an
        # unreachable share does on Windows.
        unreachable = "C:\\no-such-folder\\partner.msi"
        self.assertEqual(self.run_under_msi_parent(1, unreachable), 0,
                         self.log()[-3000:])
        self.assertNotIn("Unexpected count", self.log())
        self.assert_override_is_the_package(self.switches())

        # Mapped twice: no local copy, then the connection, which Wine has
        # no network provider for (ERROR_NO_NETWORK).
        self.assertEqual(self.run_under_msi_parent(2, unreachable), 0,
                         self.log()[-3000:])
        records = [r for r in h.parse_lines(self.log())
                   if r.get("function") == "FindMsiDatabaseLocalCopy"]
        self.assertEqual([r["text"] for r in records][:1],
                         ["Unexpected count of local mapped msi = 2"])
        self.assertEqual(len(records), 3)
        for record in records[1:]:
            self.assertTrue(record["text"].lower().endswith("\\partner.msi"),
                            record)
        self.assertIn("Failed WNetAddConnection2 with error=1222 during "
                      "connection to C:\\no-such-folder", self.log())
        self.assertNotIn("override-partner-package", self.switches())

    def test_local_copy_of_an_msi_on_a_share(self):
        share = "\\\\partner-server\\share\\partner.msi"
        self.assertEqual(self.run_under_msi_parent(1, share), 0,
                         self.log()[-3000:])
        if ("MSI file %sdoes not exist" % share) in self.log() and \
                "- 66, " in self.log():
            self.skipTest("Wine answers a path on an unreachable share with "
                          "ERROR_BAD_DEV_TYPE (66), not ERROR_PATH_NOT_FOUND "
                          "or ERROR_LOGON_FAILURE, so the search for the "
                          "local copy is never reached (the local-copy row "
                          "with a missing folder and the unit tests' "
                          "stand-in for the share cover it)")
        self.assert_override_is_the_package(self.switches())


if __name__ == "__main__":
    h.exit_unless_wine_available()
    unittest.main()
