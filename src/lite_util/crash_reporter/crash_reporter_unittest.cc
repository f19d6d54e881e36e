/*
 * Tests crash capture end to end and in its parts. A child copy of this test program installs a
 * reporter over a filter that crashes, then crashes itself, so the parent can check that the
 * process ends, the previous filter ran once, and one readable dump was left. The construction
 * test checks the annotations, the client id, the dump path and that the previous filter is put
 * back. WriteMinidump is checked by reading its dump back with the test reader. The sender's
 * prepared request is drained and compared byte for byte. Every upload goes to a port where
 * nothing listens, so it fails at once.
 */
#include "lite_util/crash_reporter/crash_reporter.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <zlib.h>

#include <algorithm>

#include <cstring>
#include <fstream>
#include <sstream>

#include "base/file_util.h"
#include "base/process.h"
#include "base/string_util.h"
#include "lite_util/crash_reporter/crash_report_sender.h"
#include "lite_util/crash_reporter/file_io_win.h"
#include "lite_util/crash_reporter/minidump_writer.h"
#include "lite_util/crash_reporter/module_version.h"
#include "test/support/minidump_test_reader.h"

namespace lite {
namespace {

constexpr char kUserId[] = "{6DBDB0DE-A639-4049-8B45-8CD44E833429}";
constexpr char kZeroId[] = "00000000-0000-0000-0000-000000000000";
// Nothing listens there: an upload fails at once.
constexpr char kNoHost[] = "https://localhost:1";

// Binary mode, so the dump's bytes come back unchanged; a file that cannot be opened gives an
// empty string.
std::string ReadWholeFile(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A fresh stream per line is closed at the end of the statement, so each record reaches the file
// before the child crashes.
void AppendLine(const std::wstring& path, const std::string& line) {
  std::ofstream(path.c_str(), std::ios::app) << line << "\n";
}

// --- A crash inside the filter, in a child process of this program ----------

constexpr wchar_t kChildSwitch[] = L"--crash-inside-filter-record=";
// Set only in the child, from its command line; the crashing previous filter writes to it too.
std::wstring g_child_record;

// The filter that was there before the reporter's: it notes the call, then
// crashes itself.
LONG WINAPI CrashingPreviousFilter(EXCEPTION_POINTERS*) {
  // A second run of this filter would add a second line, which the parent's find/rfind check
  // catches.
  AppendLine(g_child_record, "previous filter");
  *static_cast<volatile int*>(nullptr) = 1;
  return EXCEPTION_CONTINUE_SEARCH;
}

// Started with kChildSwitch: installs a reporter over a filter that crashes,
// crashes, and never comes back.
const bool g_ran_as_child = [] {
  // Runs during static initialization, so in the child the crash happens before any test can run;
  // in the parent the switch is absent and nothing happens.
  const std::wstring command_line = ::GetCommandLineW();
  const size_t at = command_line.find(kChildSwitch);
  if (at == std::wstring::npos) return false;
  // The record path runs to the end of the command line, so spaces in the temporary directory
  // survive; the parent passes it last, unquoted.
  g_child_record = command_line.substr(at + std::wcslen(kChildSwitch));
  ::SetUnhandledExceptionFilter(&CrashingPreviousFilter);
  // Static, so the reporter outlives this lambda and is still installed when the exception is
  // raised; it is created after CrashingPreviousFilter is set, so that filter becomes its previous
  // one.
  static CrashReporter reporter("1.2.3.4", kUserId, kNoHost);
  // The parent finds the dump's path by looking for this "dump " line.
  AppendLine(g_child_record, "dump " + base::WideToUTF8(reporter.dump_path()));
  ::RaiseException(0xE0000001, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  ::ExitProcess(99);
}();

TEST(CrashReporterTest, ACrashInsideTheFilterEndsTheProcessWithoutLooping) {
  const std::wstring record =
      base::GetTempDirectory() + L"crash_inside_filter.txt";
  ::DeleteFileW(record.c_str());
  // Under Wine the debugger would otherwise be started for the crash.
  ::SetEnvironmentVariableW(L"WINEDLLOVERRIDES",
                            L"mscoree,mshtml=;winedbg.exe=d");
  // The child is this same executable, started with the switch and the record path.
  base::Process child = base::Process::Launch(
      L"\"" + base::GetExecutablePath() + L"\" " + kChildSwitch + record);
  ASSERT_TRUE(child.IsValid());
  DWORD exit_code = 0;
  // The dump and a refused upload take seconds; a loop would not end.
  const auto waited = child.WaitForExit(120000, &exit_code);
  // A child that loops is killed, so it does not outlive the test; the assertion then fails.
  if (waited != base::Process::WaitResult::kExited) child.Terminate(1);
  ASSERT_EQ(waited, base::Process::WaitResult::kExited);

  // The system ends the process for the crash (the first or the nested
  // one), after the previous filter ran once.
  EXPECT_TRUE(exit_code == 0xE0000001 ||
              exit_code == EXCEPTION_ACCESS_VIOLATION)
      << std::hex << exit_code;
  RecordProperty("exit_code", static_cast<int>(exit_code));
  // find and rfind agree only when the text is there at most once; the next check requires it at
  // least once, so together they demand exactly one run of the previous filter.
  const std::string lines = ReadWholeFile(record);
  EXPECT_EQ(lines.find("previous filter"), lines.rfind("previous filter"))
      << lines;
  EXPECT_NE(lines.find("previous filter"), std::string::npos) << lines;
  // One dump, left behind because the upload failed.
  const size_t at = lines.find("dump ");
  ASSERT_NE(at, std::string::npos);
  // Five skips the "dump " prefix; the path ends at the first line break.
  const std::wstring dump = base::UTF8ToWide(
      lines.substr(at + 5, lines.find_first_of("\r\n", at) - at - 5));
  EXPECT_TRUE(test::ReadDumpInfo(ReadWholeFile(dump)));
  ::DeleteFileW(dump.c_str());
  ::DeleteFileW(record.c_str());
}

// --- Construction
// -------------------------------------------------------------

LONG WINAPI SomeFilter(EXCEPTION_POINTERS*) {
  return EXCEPTION_CONTINUE_SEARCH;
}

// Each case pairs a user id with the uid annotation it should give: braces are dropped and the hex
// is upper-cased, while text that is not a GUID, an empty id or an unclosed brace gives kZeroId.
TEST(CrashReporterTest, ClientIdAndAnnotationsFromConstruction) {
  const struct {
    const char* user_id;
    const char* uid;
  } cases[] = {
      {kUserId, "6DBDB0DE-A639-4049-8B45-8CD44E833429"},
      {"6dbdb0de-a639-4049-8b45-8cd44e833429",
       "6DBDB0DE-A639-4049-8B45-8CD44E833429"},
      {"not-a-guid", kZeroId},
      {"", kZeroId},
      {"{6DBDB0DE-A639-4049-8B45-8CD44E833429", kZeroId},
  };
  // SomeFilter is installed anew before each case, so every reporter has a known previous filter
  // to put back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user_id);
    ::SetUnhandledExceptionFilter(&SomeFilter);
    {
      CrashReporter reporter("26.12.0.17", c.user_id, kNoHost);
      EXPECT_TRUE(reporter.filter_installed());
      auto annotations = reporter.annotations();
      // The report id is new for each reporter, so it is checked only by form: 36 characters and
      // not kZeroId.
      const std::string report_id = annotations["report_id"];
      EXPECT_EQ(report_id.size(), 36u);
      EXPECT_NE(report_id, kZeroId);
      EXPECT_EQ(annotations,
                (std::map<std::string, std::string>{{"uid", c.uid},
                                                    {"report_id", report_id},
                                                    {"ver", "26.12.0.17"},
                                                    {"plat", "Win32"},
                                                    {"prod", "Zarvex"},
                                                    {"gzip_enabled", "true"}}));
      EXPECT_EQ(reporter.dump_path(), base::GetTempDirectory() + L"\\" +
                                          base::UTF8ToWide(report_id) +
                                          L".dmp");
      // A new name is added and an existing one replaced, while an empty value or an empty name is
      // dropped.
      reporter.SetParameter("brand_id", "zarvex");
      reporter.SetParameter("empty", "");
      reporter.SetParameter("", "no name");
      reporter.SetParameter("ver", "2");
      EXPECT_EQ(reporter.annotations().at("brand_id"), "zarvex");
      EXPECT_EQ(reporter.annotations().at("ver"), "2");
      EXPECT_EQ(reporter.annotations().count("empty"), 0u);
      EXPECT_EQ(reporter.annotations().count(""), 0u);
    }
    // Destruction put the previous filter back.
    EXPECT_EQ(::SetUnhandledExceptionFilter(nullptr), &SomeFilter);
  }
}

// --- The dump
// -----------------------------------------------------------------

MiniDumpWriteDumpFunction SystemMiniDumpWriteDump() {
  // Kept for the test program's life.
  static const base::ScopedModule dbghelp(
      ::LoadLibraryExW(SystemFilePath(L"dbghelp.dll").c_str(), nullptr, 0));
  // GetProcAddress's result goes through void* into the function type; it is nullptr when the
  // export is missing, which the first dump test asserts against.
  return reinterpret_cast<MiniDumpWriteDumpFunction>(reinterpret_cast<void*>(
      ::GetProcAddress(dbghelp.Get(), "MiniDumpWriteDump")));
}

class MinidumpWriterTest : public ::testing::Test {
 protected:
  // Each test gets a request for a dump of this process, taken with a context captured on this
  // very thread.
  void SetUp() override {
    path_ = base::GetTempDirectory() + L"minidump_writer_test.dmp";
    ::DeleteFileW(path_.c_str());
    ::RtlCaptureContext(&context_);
    record_.ExceptionCode = 0xE0000042;
    // CONTEXT has Eip only on 32-bit x86, so this fixture builds only there, matching the "Win32"
    // platform annotation.
    record_.ExceptionAddress = reinterpret_cast<void*>(context_.Eip);
    pointers_ = {&record_, &context_};
    request_.write_dump = SystemMiniDumpWriteDump();
    request_.path = path_;
    request_.exception = &pointers_;
    ::CLSIDFromString(L"{01020304-0506-0708-090A-0B0C0D0E0F10}",
                      &request_.report_id);
    ::CLSIDFromString(L"{A0A1A2A3-A4A5-A6A7-A8A9-AAABACADAEAF}",
                      &request_.client_id);
    request_.annotations = &annotations_;
  }
  void TearDown() override { ::DeleteFileW(path_.c_str()); }

  std::wstring path_;
  CONTEXT context_ = {};
  EXCEPTION_RECORD record_ = {};
  EXCEPTION_POINTERS pointers_ = {};
  std::map<std::string, std::string> annotations_ = {
      {"uid", "A0A1A2A3-A4A5-A6A7-A8A9-AAABACADAEAF"},
      {"ptype", "installer"},
      {"name with \xC3\xA9", "value\nwith a line"}};
  DumpRequest request_;
};

TEST_F(MinidumpWriterTest, DumpOfThisProcessCarriesTheFixedUpStream) {
  ASSERT_TRUE(request_.write_dump);
  ASSERT_TRUE(WriteMinidump(request_));
  const std::string dump = ReadWholeFile(path_);
  auto info = test::ReadDumpInfo(dump);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->annotations, annotations_);
  // The GUID's in-memory layout: Data1 to Data3 little-endian.
  const test::DumpInfo::Guid report = {4, 3,  2,  1,  6,  5,  8,  7,
                                       9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(info->report_id, report);
  EXPECT_EQ(info->client_id[0], 0xA3);  // Data1 little-endian
  // The exception stream (6) is there with the exception's code.
  const auto& types = info->stream_types;
  // Only the stream's presence is checked, by type number, among the directory's stream types.
  EXPECT_NE(std::find(types.begin(), types.end(), 6u), types.end());
  RecordProperty("dump_size", static_cast<int>(dump.size()));
}

bool RunsUnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"),
                          "wine_get_version") != nullptr;
}

// The memory list (stream 5) of a dump: how many ranges it holds.
std::optional<uint32_t> MemoryRanges(const std::string& dump) {
  auto info = test::ReadDumpInfo(dump);
  if (!info) return std::nullopt;
  // In the minidump header, offset 12 holds the stream directory's location. Each directory entry
  // is 12 bytes, with the stream's location at +8, and a memory list begins with its range count.
  const uint32_t directory = *test::DumpUint32(dump, 12);
  for (size_t i = 0; i < info->stream_types.size(); ++i) {
    if (info->stream_types[i] != 5) continue;
    auto rva = test::DumpUint32(dump, directory + 12 * i + 8);
    return rva ? test::DumpUint32(dump, *rva) : std::nullopt;
  }
  return std::nullopt;
}

// The memory that the thread's stack and registers point at goes into the
// dump too: more memory ranges than a plain dump of the same moment has.
TEST_F(MinidumpWriterTest, IndirectlyReferencedMemoryIsInTheDump) {
  ASSERT_TRUE(WriteMinidump(request_));
  const auto with_memory = MemoryRanges(ReadWholeFile(path_));
  ::DeleteFileW(path_.c_str());
  {
    // The plain dump comes from the system call itself, with MiniDumpNormal and the same exception
    // pointers, so it differs from WriteMinidump's dump only in the dump options and the
    // information stream.
    base::ScopedFile file = CreateNewFileForReadWrite(path_);
    MINIDUMP_EXCEPTION_INFORMATION exception = {::GetCurrentThreadId(),
                                                &pointers_, FALSE};
    ASSERT_TRUE(request_.write_dump(
        ::GetCurrentProcess(), ::GetCurrentProcessId(), file.Get(),
        MiniDumpNormal, &exception, nullptr, nullptr));
  }
  const std::string plain_dump = ReadWholeFile(path_);
  std::optional<uint32_t> plain;
  // A dump without the information stream: count its ranges directly.
  const uint32_t count = *test::DumpUint32(plain_dump, 8);
  const uint32_t directory = *test::DumpUint32(plain_dump, 12);
  for (uint32_t i = 0; i < count; ++i) {
    if (test::DumpUint32(plain_dump, directory + 12 * i) == 5u) {
      plain = test::DumpUint32(
          plain_dump, *test::DumpUint32(plain_dump, directory + 12 * i + 8));
    }
  }
  ASSERT_TRUE(with_memory);
  ASSERT_TRUE(plain);
  RecordProperty("memory_ranges", static_cast<int>(*with_memory));
  RecordProperty("memory_ranges_plain", static_cast<int>(*plain));
  // The test is skipped only when the counts are equal on Wine; on Windows equal counts fail.
  if (*with_memory == *plain && RunsUnderWine()) {
    GTEST_SKIP() << "Wine's MiniDumpWriteDump ignores "
                    "MiniDumpWithIndirectlyReferencedMemory: "
                 << *plain << " memory ranges either way (docs/wine.md)";
  }
  EXPECT_GT(*with_memory, *plain);
}

// CREATE_NEW refuses a file that is already there, so the write fails and the file keeps its
// contents; a path in a missing folder fails too.
TEST_F(MinidumpWriterTest, AnExistingFileIsNeitherReplacedNorCounted) {
  { std::ofstream(path_.c_str(), std::ios::binary) << "someone's file"; }
  EXPECT_FALSE(WriteMinidump(request_));
  EXPECT_EQ(ReadWholeFile(path_), "someone's file");
  request_.path = base::GetTempDirectory() + L"no such folder\\x.dmp";
  EXPECT_FALSE(WriteMinidump(request_));
}

// --- The upload's request
// -------------------------------------------------------

std::string Gunzip(const std::string& compressed) {
  z_stream zlib = {};
  // 15 + 16 window bits make inflate expect the gzip wrapper.
  inflateInit2(&zlib, 15 + 16);
  zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zlib.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  int result = Z_OK;
  while (result == Z_OK) {
    char buffer[4096];
    zlib.next_out = reinterpret_cast<Bytef*>(buffer);
    zlib.avail_out = sizeof(buffer);
    result = inflate(&zlib, Z_NO_FLUSH);
    out.append(buffer, sizeof(buffer) - zlib.avail_out);
  }
  inflateEnd(&zlib);
  // Anything short of a complete stream gives a marker text, so the body comparison fails visibly.
  return result == Z_STREAM_END ? out : "(inflate failed)";
}

TEST(CrashReportSenderTest, TheRequestCarriesTheFormWithTheDumpGzipped) {
  const std::wstring path = base::GetTempDirectory() + L"sender_test.dmp";
  // 70000 bytes is more than the 32768-byte read buffer, so the body is read over several GetBytes
  // calls.
  std::string dump(70000, '\0');
  for (size_t i = 0; i < dump.size(); ++i) dump[i] = static_cast<char>(i * 7);
  { std::ofstream(path.c_str(), std::ios::binary) << dump; }
  // The map iterates prod, uid, ver, and the body's fields follow that order. The
  // "upload_file_minidump" entry does not appear as a field: that name belongs only to the file
  // part.
  const std::map<std::string, std::string> annotations = {
      {"uid", kZeroId},
      {"prod", "Zarvex"},
      {"ver", "26.12.0.17"},
      {"upload_file_minidump", "taken"}};
  CrashReport report;
  report.dump_path = path;
  report.annotations = &annotations;
  report.host = "https://crash.example";
  // Random bytes that are all zero make the multipart boundary fixed, so the expected headers and
  // body can be written out.
  auto zeros = [](uint8_t* buffer, size_t size) {
    std::memset(buffer, 0, size);
    return true;
  };
  const std::string boundary =
      "---MultipartBoundary-" + std::string(32, '0') + "---";
  for (bool gzip : {true, false}) {
    SCOPED_TRACE(gzip);
    report.gzip = gzip;
    base::ScopedFile file = OpenFileForRead(path);
    PreparedReport prepared;
    ASSERT_TRUE(PrepareCrashReport(report, file.Get(), zeros, &prepared));
    // Product and version in the query come from the "prod" and "ver" annotations.
    EXPECT_EQ(prepared.url,
              "https://crash.example/submit?product=Zarvex&version=26.12.0.17");
    std::vector<std::pair<std::string, std::string>> headers = {
        {"Content-Type", "multipart/form-data; boundary=" + boundary}};
    if (gzip) headers.emplace_back("Content-Encoding", "gzip");
    EXPECT_EQ(prepared.headers, headers);

    std::string body;
    uint8_t buffer[32768];
    int64_t got;
    // The body is read until GetBytes returns 0; the check after the loop tells the end apart from
    // an error (-1).
    while ((got = prepared.body->GetBytes(buffer, sizeof(buffer))) > 0) {
      body.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
    }
    ASSERT_EQ(got, 0);
    if (gzip) body = Gunzip(body);
    const std::string separator = "--" + boundary + "\r\n";
    EXPECT_EQ(body, separator +
                        "Content-Disposition: form-data; name=\"prod\"\r\n\r\n"
                        "Zarvex\r\n" +
                        separator +
                        "Content-Disposition: form-data; name=\"uid\"\r\n\r\n" +
                        kZeroId + "\r\n" + separator +
                        "Content-Disposition: form-data; name=\"ver\"\r\n\r\n"
                        "26.12.0.17\r\n" +
                        separator +
                        "Content-Disposition: form-data; "
                        "name=\"upload_file_minidump\"; filename=\"" +
                        kZeroId +
                        ".dmp\"\r\n"
                        "Content-Type: application/octet-stream\r\n\r\n" +
                        dump + "\r\n--" + boundary + "--\r\n");
  }
  // A host that cannot be reached: the upload fails and the dump stays.
  report.host = kNoHost;
  // An unreachable host makes the send fail, and the dump file stays in place, unchanged.
  EXPECT_FALSE(SendCrashReport(report));
  EXPECT_EQ(ReadWholeFile(path), dump);
  ::DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace lite
