/*
 * Tests the install statistics senders and the installer event builders. The InstallStatSender
 * tests check the URL layout, the values chosen by install type, installer type and path number,
 * and parameters saved in the installer registry and picked up again by a later sender. A
 * recording reporter receives events from two threads at once to show that each URL keeps its own
 * path and fields. Because the tests share registry values, the fixture clears them before and
 * after each test.
 */
#include "lite_util/install_stat_sender.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "base/string_util.h"
#include "base/worker_thread.h"
#include "gtest/gtest.h"
#include "lite_installer/installer_events.h"
#include "lite_util/installer_registry.h"
#include "lite_util/statistics_reporter.h"
#include "lite_util/url_escape.h"
#include "lite_util/user_id.h"

namespace lite {
namespace {

// Every expected URL starts with this prefix.
constexpr char kPrefix[] =
    "https://localhost:18446/installstats/send/dtype=stred/pid=457";

// Used as BuildStatVars' escaping function, so that its separator replacement is checked on its
// own.
std::wstring Identity(const std::wstring& text) { return text; }

class InstallStatSenderTest : public testing::Test {
 protected:
  void SetUp() override {
    // These are the registry values the tests write. Clearing them keeps a value written by one
    // test from changing another test's URL.
    for (const wchar_t* name :
         {L"zpv", L"pv", L"install_stat", L"InstallerSuccessLaunchCmdLine"}) {
      RemoveInstallerValue(name);
    }
  }
  // The same cleanup after the test, so registry values do not outlive the suite.
  void TearDown() override { SetUp(); }
};

TEST_F(InstallStatSenderTest, UrlLayoutAndStandingParameters) {
  StoreInstallerValue(L"pv", L"1.2.3.4");
  InstallStatSender sender(0, 0, L"", {}, 0);
  sender.SetParam("brand_id", L"zarvex");
  std::string url = sender.GetQueryUrl(
      {{"action", L"download"}, {"brand_id", L"evil"}, {"odd", L"a-b,c=d"}});
  std::string uid = GetUserId();
  // The sender applies the same '-' to '_' replacement to the user id it puts in ui.
  for (char& c : uid) {
    if (c == '-') c = '_';
  }
  EXPECT_EQ(url, std::string(kPrefix) +
                     "/cid=72992/path=extended_stat/vars="
                     "-action=download,-brand_id=zarvex,-installer_type=lite,"
                     "-launched=false,-lite_ver=0.0.0.0,-odd=a_b_c_d,"
                     "-old_style=0,-old_ver=1.2.3.4,-ui=" +
                     uid + "/*");
}

// Trace of the table: path numbers 0 to 3 choose the cid and path. Install type 1 adds
// target=mini. Installer type 3 is "service", and the unknown 42 falls back to "lite". Install
// type 4 gives icu_dat with old_style=1. Installer type 2 adds ver, which sorts last and so has no
// trailing comma. brand_id defaults to "unknown".
TEST_F(InstallStatSenderTest, TypesTargetsAndPaths) {
  const struct {
    int install_type;
    int installer_type;
    int path_number;
    const char* expected_part;  // a piece the URL must contain
  } kCases[] = {
      {0, 0, 0, "/cid=72992/path=extended_stat/"},
      {0, 0, 1, "/cid=72696/path=zvbrowser_reinstall_dialog/"},
      {0, 0, 2, "/cid=72696/path=zvbrowser_pf_migration/"},
      {0, 0, 3, "/cid=72924/path=zombo_window/"},
      {1, 0, 0, "-target=mini,"},
      {0, 3, 0, "-installer_type=service,"},
      {0, 42, 0, "-installer_type=lite,"},
      {4, -1, 0, "-installer_type=icu_dat,"},
      {4, -1, 0, "-old_style=1,"},
      {0, 2, 0, ",-ver=0.0.0.0"},
      {0, 0, 0, "-brand_id=unknown,"},
  };
  for (const auto& c : kCases) {
    InstallStatSender sender(c.install_type, c.installer_type, L"", {},
                             c.path_number);
    // An empty event leaves only the standing parameters in the URL.
    std::string url = sender.GetQueryUrl({});
    EXPECT_NE(url.find(c.expected_part), std::string::npos)
        << c.expected_part << " in " << url;
  }
}

TEST_F(InstallStatSenderTest, PersistedParametersAndLaunchedEvent) {
  StatEvent params = {{"brand_id", L"b"}, {"old_ver", L"9.9"}};
  std::wstring persisted = FormatStatParams(params);
  // Names are written in sorted order, each name and each value followed by a newline.
  EXPECT_EQ(persisted, L"brand_id\nb\nold_ver\n9.9\n");
  StatEvent parsed;
  // "b" keeps its empty value; the trailing "odd" has no value line and is dropped.
  ParseStatParams(L"a\n1\nb\n\nodd", &parsed);
  EXPECT_EQ(parsed, (StatEvent{{"a", L"1"}, {"b", L""}}));

  // A later installer continues with the saved parameters; old_ver from the
  // saved set wins over the registry.
  StoreInstallerValue(L"zpv", L"1.0");
  // The name matches the command line stored below, lower-cased, without quotes and with '\' as
  // '!'. While this event exists, the sender reports launched=true.
  base::ScopedHandle event(::CreateEventW(
      nullptr, TRUE, FALSE, L"Global\\c:!program files!setup.exe"));
  StoreInstallerValue(L"InstallerSuccessLaunchCmdLine",
                      L"\"C:\\Program Files\\Setup.exe\"");
  {
    // The saved set supplies brand_id and old_ver, so old_ver is 9.9 rather than zpv's 1.0.
    InstallStatSender sender(0, 0, persisted, {}, 0);
    EXPECT_EQ(sender.GetParam("brand_id"), L"b");
    EXPECT_EQ(sender.GetParam("old_ver"), L"9.9");
    EXPECT_EQ(sender.GetParam("launched"), L"true");
    // Stored inside the scope so that the sender's destructor runs afterwards and its removal can
    // be checked.
    StoreInstallerValue(L"install_stat", persisted);
  }
  // Its destruction removes the saved set.
  EXPECT_EQ(ReadInstallerValue(L"install_stat"), L"");
  // Closing the only handle destroys the named event, so the next sender sees no launch.
  event.Reset();
  InstallStatSender later(0, 0, L"", {}, 0);
  EXPECT_EQ(later.GetParam("launched"), L"false");
  // With no saved set and pv cleared by SetUp, old_ver comes from the zpv value stored above.
  EXPECT_EQ(later.GetParam("old_ver"), L"1.0");
}

// A reporter that keeps the URLs it would send.
class RecordingReporter : public StatisticsReporter {
 public:
  RecordingReporter() : StatisticsReporter(0, L"") {}
  std::vector<std::string> urls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return urls_;
  }

 protected:
  // Records the URL instead of sending it. The lock is needed because the dialog thread and the
  // install thread both call this.
  bool QueueUrl(const std::string& url) override {
    std::lock_guard<std::mutex> lock(mutex_);
    urls_.push_back(url);
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> urls_;
};

// Enough events per thread that the two threads very likely overlap.
constexpr int kEventsPerThread = 400;

struct SenderThread {
  RecordingReporter* reporter;
  HANDLE start;
  bool dialog;  // the window's dialog events, else the install thread's
};

// Both threads wait on one manual-reset event, so they start together; the 10-second cap keeps a
// lost signal from hanging the test.
void SendEvents(const SenderThread* thread) {
  ::WaitForSingleObject(thread->start, 10000);
  for (int i = 0; i < kEventsPerThread; ++i) {
    if (thread->dialog) {
      thread->reporter->SendDialogEvent(DialogButtonEvent(L"cancel"));
    } else {
      // Changing new_ver on each pass while the other thread sends dialog events exposes any
      // mixing: a dialog URL carrying new_ver or action would fail the check below.
      thread->reporter->SetParam(kStatNewVersion, L"1.0." + std::to_wstring(i));
      thread->reporter->Send({{"action", L"download"}});
    }
  }
}

// The window sends dialog events on its thread while the install thread
// sends its own and sets parameters: every URL goes to its own path and
// carries its own fields.
TEST_F(InstallStatSenderTest, ReporterTakesEventsFromTwoThreadsAtOnce) {
  RecordingReporter reporter;
  // Manual reset (TRUE), so one SetEvent releases both waiting threads.
  base::ScopedHandle start(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(start.IsValid());
  SenderThread contexts[] = {{&reporter, start.Get(), true},
                             {&reporter, start.Get(), false}};
  base::WorkerThread threads[2];
  for (int i = 0; i < 2; ++i) {
    // contexts is captured by reference; it outlives the threads because the test waits for both
    // to finish before returning.
    ASSERT_TRUE(threads[i].Start([&contexts, i] { SendEvents(&contexts[i]); }));
  }
  ::SetEvent(start.Get());
  const HANDLE handles[] = {threads[0].thread_handle(),
                            threads[1].thread_handle()};
  // Waits for both threads together, for at most a minute.
  EXPECT_EQ(::WaitForMultipleObjects(2, handles, TRUE, 60000),
            static_cast<DWORD>(WAIT_OBJECT_0));

  int dialog = 0, ordinary = 0;
  std::vector<std::string> wrong;
  for (const std::string& url : reporter.urls()) {
    const bool is_dialog =
        url.find("-clicked_button=cancel") != std::string::npos;
    (is_dialog ? dialog : ordinary)++;
    // A dialog URL must be on the reinstall-dialog path and carry no action. Any other URL must be
    // on extended_stat with the download action and a new_ver.
    const bool right =
        is_dialog
            ? url.find("/cid=72696/path=zvbrowser_reinstall_dialog/") !=
                      std::string::npos &&
                  url.find("-action=") == std::string::npos
            : url.find("/cid=72992/path=extended_stat/") != std::string::npos &&
                  url.find("-action=download,") != std::string::npos &&
                  url.find("-new_ver=1.0.") != std::string::npos;
    if (!right) wrong.push_back(url);
  }
  EXPECT_EQ(wrong.size(), 0u)
      << "the first: " << (wrong.empty() ? "" : wrong[0]);
  // Exactly 400 of each kind shows that no event was lost, duplicated or counted as the other
  // kind.
  EXPECT_EQ(dialog, kEventsPerThread);
  EXPECT_EQ(ordinary, kEventsPerThread);
}

TEST(StatVarsTest, ReplacesSeparatorsThenEscapes) {
  StatEvent params = {{"a-b", L"x=1,y"}, {"c", L""}};
  // Both the name "a-b" and the value have their separators replaced; an empty value still gives
  // "-c=", and an empty set gives an empty string.
  EXPECT_EQ(BuildStatVars(params, Identity), L"-a_b=x_1_y,-c=");
  EXPECT_EQ(BuildStatVars({}, Identity), L"");
}

TEST(InstallerEventsTest, DownloadAttemptFields) {
  DownloadAttempt attempt;
  attempt.error = "internet_read-12002";
  attempt.attempt_number = 2;
  attempt.downloaded_size = 10;
  attempt.url = "https://h/a b?x=1";
  attempt.redirect_target = L"https://mirror.example:8443/path?q";
  attempt.flavour = BuildFlavour::kX64;
  // The URL is escaped twice (':' becomes "%3A", then "%253A"); the redirect is cut to its host
  // without port or path. status is "failed" when succeeded is false, and total_size defaults to
  // 0.
  EXPECT_EQ(
      DownloadAttemptEvent(attempt),
      (StatEvent{{"action", L"download_attempt"},
                 {"status", L"failed"},
                 {"error", L"internet_read-12002"},
                 {"attempt_number", L"2"},
                 {"downloaded_size", L"10"},
                 {"total_size", L"0"},
                 {"url", L"https%253A%252F%252Fh%252Fa%2520b%253Fx%253D1"},
                 {"redirect", L"mirror.example"},
                 {"x64", L"1"}}));
  // The error gets an "attempt-N-" prefix with the attempt number.
  EXPECT_EQ(DownloadErrorEvent(2, "internet_read-12002").at("error"),
            L"attempt-2-internet_read-12002");

  DownloadAttempt success;
  success.succeeded = true;
  StatEvent event = DownloadAttemptEvent(success);
  // A successful attempt with default fields has none of these four fields.
  EXPECT_EQ(event.count("error") + event.count("url") +
                event.count("redirect") + event.count("x64"),
            0u);
  // Text that does not parse as a URL gives an empty host.
  EXPECT_EQ(RedirectHost(L"not a url"), L"");
}

TEST(InstallerEventsTest, SetupAndDialogEvents) {
  EXPECT_EQ(SetupLaunchedEvent(false, L"100"),
            (StatEvent{{"action", L"setup"},
                       {"stage", L"setup_exe_launched"},
                       {"uac", L"100"}}));
  // An empty uac value leaves out the uac field, and the first argument switches action from
  // "setup" to "update". The time 2999999 is truncated to "2".
  EXPECT_EQ(SetupExitedEvent(true, L"", 2999999),
            (StatEvent{{"action", L"update"},
                       {"stage", L"setup_exe_exited"},
                       {"setup_time", L"2"}}));
  // The error field of a setup run in this process: "FailedToStart" only
  // when there was no process; a started setup whose exit code could not be
  // read still reports the result code (400). A run through the elevated
  // copy leaves 400 here when it went well, and says nothing then.
  const struct {
    bool started;
    int result_code;
    bool through_copy;
    const wchar_t* error;
  } kExited[] = {
      {false, 400, false, L"FailedToStart"},
      {true, 400, false, L"400"},
      {true, 0, false, L"0"},
      {true, 7, false, L"7"},
      {true, 1, false, L""},
      {true, 3, false, L""},
      {true, 5, false, L""},
      {true, -1, false, L"-1"},
      {true, 400, true, L""},
      {false, 400, true, L"FailedToStart"},
      {true, 402, true, L"402"},
      {true, 1, true, L"1"},
  };
  // A direct run reports nothing for result codes 1, 3 and 5, while the same code 1 through the
  // elevated copy is reported.
  for (const auto& c : kExited) {
    EXPECT_EQ(SetupExitedError(c.started, c.result_code, c.through_copy),
              c.error)
        << c.started << " " << c.result_code << " " << c.through_copy;
  }
  // The last two arguments become "widthxheight".
  EXPECT_EQ(InstallerStartedEvent(125, 1280, 1024).at("resolution"),
            L"1280x1024");
  // The checkbox event is tagged with the liteinstall dialog window.
  EXPECT_EQ(DialogCheckboxEvent(L"sendstat"),
            (StatEvent{{"choosen_checkbox", L"sendstat"},
                       {"dialog_window", L"liteinstall"}}));
}

}  // namespace
}  // namespace lite
