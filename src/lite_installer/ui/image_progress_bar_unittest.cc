/*
 * Checks ImageProgressBar on a real progress control inside a hidden popup. The tests cover which
 * pixel columns show fill and which show track for several ranges and positions, what screen
 * readers get as role and value, and that an empty range paints only the track. Painting is
 * captured by sending WM_PRINTCLIENT into a test canvas, so the window never has to be on screen.
 */
#include "lite_installer/ui/image_progress_bar.h"

#include <commctrl.h>
#include <oleacc.h>

#include "base/scoped_com.h"
#include "test/ui_paint/test_canvas.h"
#include "gtest/gtest.h"

namespace lite {
namespace {

// Each image's halves differ, so that the wrong half shows.
constexpr COLORREF kFillLeft = RGB(255, 0, 0);
constexpr COLORREF kFillRight = RGB(255, 0, 255);
constexpr COLORREF kTrackLeft = RGB(0, 0, 255);
constexpr COLORREF kTrackRight = RGB(0, 160, 0);

class ImageProgressBarTest : public ::testing::Test {
protected:
  // GDI+ comes first, then COM for the accessibility queries, and the progress class must be
  // registered before the 292x4 child bar is created.
  void SetUp() override {
    ASSERT_TRUE(gdiplus_.ok());
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    ASSERT_TRUE(::InitCommonControlsEx(&controls));
    parent_ = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 400, 100,
                                nullptr, nullptr, nullptr, nullptr);
    bar_ = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 10,
                             20, 292, 4, parent_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(bar_);
    base::ScopedBitmap fill =
        test::BlockBitmap({146, 146}, {kFillLeft, kFillRight}, 4);
    base::ScopedBitmap track =
        test::BlockBitmap({146, 146}, {kTrackLeft, kTrackRight}, 4);
    ASSERT_TRUE(fill_.FromBitmap(fill.Get()));
    ASSERT_TRUE(track_.FromBitmap(track.Get()));
  }
  void TearDown() override {
    // Destroying the parent also destroys the bar, because the bar is its child.
    if (parent_)
      ::DestroyWindow(parent_);
    ::CoUninitialize();
  }

  test::GdiplusSession gdiplus_;
  HWND parent_ = nullptr;
  HWND bar_ = nullptr;
  ScaledImage fill_;
  ScaledImage track_;
};

TEST_F(ImageProgressBarTest, FillUpToThePositionTrackAfterIt) {
  ImageProgressBar bar(bar_);
  bar.SetImages(fill_, track_, false, ScaledImage());
  // Each expected fill is 292*(position-low)/(high-low), truncated. 0..100 at 50 gives 146, 0..100
  // at 1 gives 2 (not 2.92), and 20..30 at 25 gives 292*5/10 = 146.
  const struct {
    int low, high, position;
    int fill; // pixels
  } kCases[] = {
      {0, 100, 50, 146}, {0, 100, 0, 0},    {0, 100, 100, 292},
      {0, 100, 1, 2},    {20, 30, 25, 146}, {0, 4, 3, 219},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.low << ".." << c.high << " at " << c.position);
    bar.SetRange(c.low, c.high);
    bar.SetPos(c.position);
    EXPECT_EQ(bar.GetPos(), c.position);
    test::TestCanvas canvas(292, 4, RGB(255, 255, 255));
    ::SendMessageW(bar_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()),
                   PRF_CLIENT);
    // Row 2 is sampled across the full width, and the expected colour depends both on the fill
    // boundary and on which half of the image lies under x.
    for (int x = 0; x < 292; ++x) {
      // Both images are drawn 1:1 from where they stand under the bar.
      const COLORREF expected = x < c.fill
                                    ? (x < 146 ? kFillLeft : kFillRight)
                                    : (x < 146 ? kTrackLeft : kTrackRight);
      if (canvas.At(x, 2) != expected) {
        ADD_FAILURE() << "pixel " << x << " is " << std::hex << canvas.At(x, 2)
                      << ", expected " << expected;
        // Stopping at the first wrong pixel keeps each bad case to a single message.
        break;
      }
    }
  }
}

TEST_F(ImageProgressBarTest, ScreenReadersHearThePercentage) {
  ImageProgressBar bar(bar_);
  bar.SetImages(fill_, track_, false, ScaledImage());
  bar.SetRange(0, 100);
  // The position is set before the accessible object is fetched, so the proxy already holds a
  // value when it is queried.
  bar.SetPos(50);
  IAccessible *raw = nullptr;
  ASSERT_EQ(::AccessibleObjectFromWindow(bar_, static_cast<DWORD>(OBJID_CLIENT),
                                         IID_IAccessible,
                                         reinterpret_cast<void **>(&raw)),
            S_OK);
  base::ScopedComPtr<IAccessible> accessible(raw);
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  ::VariantInit(&role);
  ASSERT_EQ(accessible.Get()->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, kRoleProgressBar);
  // With the range 0..100 the percentage equals the position, so 73 must read "73%".
  for (int position : {50, 73}) {
    bar.SetPos(position);
    BSTR value = nullptr;
    ASSERT_EQ(accessible.Get()->get_accValue(self, &value), S_OK);
    EXPECT_EQ(std::wstring(value), std::to_wstring(position) + L"%");
    ::SysFreeString(value);
  }
}

TEST_F(ImageProgressBarTest, EmptyRangeDrawsTheTrackOnly) {
  ImageProgressBar bar(bar_);
  bar.SetImages(fill_, track_, false, ScaledImage());
  // Equal low and high give a span of 0, so no fill is drawn; the opposite corners must show the
  // track's left and right colours.
  bar.SetRange(5, 5);
  test::TestCanvas canvas(292, 4, RGB(255, 255, 255));
  ::SendMessageW(bar_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()),
                 PRF_CLIENT);
  EXPECT_EQ(canvas.At(0, 0), kTrackLeft);
  EXPECT_EQ(canvas.At(291, 3), kTrackRight);
}

} // namespace
} // namespace lite
