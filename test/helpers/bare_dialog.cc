// The window benchmark's reference (tools/bench/window_benchmark.py): a
// plain modal dialog with nothing in it, of the main window's size (728 x
// 400 pixels, no frame), centred on the screen, whose client area is painted
// in one solid colour, kColour, on WM_PAINT. It loads no picture, font or
// DLL of its own; Escape ends it with exit code 0.
#include <windows.h>

namespace {

constexpr int kWidth = 728;
constexpr int kHeight = 400;
// The benchmark looks for this colour; keep the two in step.
constexpr COLORREF kColour = RGB(0x2E, 0x8B, 0x57);

INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wparam,
                                 LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      RECT work = {0, 0, 0, 0};
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      ::SetWindowPos(window, nullptr,
                     work.left + (work.right - work.left - kWidth) / 2,
                     work.top + (work.bottom - work.top - kHeight) / 2, kWidth,
                     kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_ERASEBKGND:
      // WM_PAINT covers every pixel.
      ::SetWindowLongPtrW(window, DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      if (dc) {
        HBRUSH brush = ::CreateSolidBrush(kColour);
        ::FillRect(dc, &paint.rcPaint, brush);
        ::DeleteObject(brush);
      }
      ::EndPaint(window, &paint);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL) ::EndDialog(window, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  return static_cast<int>(::DialogBoxParamW(instance, MAKEINTRESOURCEW(1),
                                            nullptr, &DialogProcedure, 0));
}
