#include "lite_installer/ui/ui_environment.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "base/scoped_window.h"
#include "gtest/gtest.h"

namespace lite {
namespace {

// Whether COM is initialised on this thread, without changing that.
bool ComInitialized() {
  HRESULT result = ::CoInitialize(nullptr);
  if (SUCCEEDED(result)) ::CoUninitialize();
  return result == S_FALSE;
}

TEST(UserInterfaceEnvironmentTest, StartsAndEndsComGdiPlusAndControls) {
  ASSERT_FALSE(ComInitialized());
  {
    UserInterfaceEnvironment environment;
    EXPECT_TRUE(ComInitialized());
    EXPECT_TRUE(environment.gdiplus_started());
    base::ScopedWindow progress(
        ::CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_POPUP, 0, 0, 100, 10,
                          nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(progress.IsValid()) << "the progress bar class is there";
  }
  EXPECT_FALSE(ComInitialized()) << "COM ends with the environment";

  // Nested in a thread that has COM already: it ends only its own share.
  ASSERT_EQ(::CoInitialize(nullptr), S_OK);
  { UserInterfaceEnvironment environment; }
  EXPECT_TRUE(ComInitialized());
  ::CoUninitialize();
}

}  // namespace
}  // namespace lite
