/*
 * Runs a modal message panel on dialog template 100: a panel picture, a title, a message and two
 * image buttons, each of which ends the dialog with its own id. On WM_INITDIALOG, SetUp loads the
 * panel, sizes and centres the window to it, makes the buttons, places buttons and then texts, and
 * adds a shadow window. The buttons are painted through NM_CUSTOMDRAW, the statics draw
 * transparently over the panel, and background erasing is skipped so that only WM_PAINT draws the
 * panel. SetTexts and the placement helpers act on the dialog's window, so they work only while it
 * exists.
 */
#include "lite_installer/ui/message_dialog.h"

#include "lite_installer/ui/image_button.h"
#include "lite_installer/ui/ui_metrics.h"
#include "lite_installer/ui_language.h"

namespace lite {

namespace {

constexpr int kPanelImageId = 104;
constexpr int kFirstButtonStripId = 105;
constexpr int kSecondButtonStripId = 106;
constexpr int kButtonFocusInset = 2;

constexpr wchar_t kFontFace[] = L"Arial";
constexpr int kButtonFontSize = 14;
constexpr int kTitleFontSize = 16;
constexpr int kMessageFontSize = 13;

}  // namespace

// The fonts are made once per object and last as long as it does, so they stay valid across
// repeated runs of the dialog.
MessageDialog::MessageDialog(uint16_t language_id)
    : language_id_(language_id),
      button_font_(CreateFont(kFontFace, kButtonFontSize, false)),
      title_font_(CreateFont(kFontFace, kTitleFontSize, false)),
      message_font_(CreateFont(kFontFace, kMessageFontSize, false)) {}

// The shadow goes first: it is owned by the dialog's window and painted
// from the panel.
MessageDialog::~MessageDialog() {
  shadow_ = ShadowWindow();
  first_button_.reset();
  second_button_.reset();
}

bool MessageDialog::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      *result = 0;
      return true;
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased, so nothing is painted under the panel before
      // WM_PAINT.
      OnEraseBackground();
      *result = 1;
      return true;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      // Other notifications go to default handling.
      if (header->code != NM_CUSTOMDRAW) return false;
      *result = OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lparam));
      return true;
    }
    case WM_INITDIALOG:
      OnInitialised();
      // No control gets the focus when a dialog opens.
      *result = FALSE;
      return true;
    case WM_COMMAND:
      // The buttons notify (BS_NOTIFY): a button that takes or loses the
      // focus sends its id too, and only a click answers the dialog.
      if (HIWORD(wparam) != BN_CLICKED) return false;
      if (LOWORD(wparam) == kDialogFirstButtonId) {
        OnFirstButton();
      } else if (LOWORD(wparam) == kDialogSecondButtonId) {
        OnSecondButton();
      } else {
        // A click from any other control is left to default handling.
        return false;
      }
      *result = 0;
      return true;
    case WM_CTLCOLORSTATIC:
      *result = reinterpret_cast<LRESULT>(OnStaticColours(
          reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
      return true;
  }
  return false;
}

int MessageDialog::TemplateId() const { return 100; }

// The button's id becomes the value returned by the modal dialog call.
void MessageDialog::OnFirstButton() {
  ::EndDialog(hwnd(), kDialogFirstButtonId);
}

void MessageDialog::OnSecondButton() {
  ::EndDialog(hwnd(), kDialogSecondButtonId);
}

void MessageDialog::OnInitialised() { SetUp(); }

void MessageDialog::OnEraseBackground() {}

HBRUSH MessageDialog::OnStaticColours(HDC dc, HWND control) {
  // The title and message get their font, the text colour and a transparent background; any other
  // static gets only the null brush.
  const int id = ::GetDlgCtrlID(control);
  if (id == kDialogTitleId) {
    ::SelectObject(dc, title_font_.Get());
  } else if (id == kDialogMessageId) {
    ::SelectObject(dc, message_font_.Get());
  }
  if (id == kDialogTitleId || id == kDialogMessageId) {
    ::SetTextColor(dc, kDialogTextColour);
    ::SetBkMode(dc, TRANSPARENT);
  }
  // With the null brush the control fills no background, so the panel shows through.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void MessageDialog::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(hwnd(), &paint);
  // EndPaint runs even when BeginPaint gave no DC.
  if (dc) PaintPanel(dc);
  ::EndPaint(hwnd(), &paint);
}

LRESULT MessageDialog::OnCustomDraw(NMCUSTOMDRAW* draw) {
  ImageButton* button = nullptr;
  if (draw->hdr.idFrom == kDialogFirstButtonId) button = first_button_.get();
  if (draw->hdr.idFrom == kDialogSecondButtonId) button = second_button_.get();
  // Before CreateButtons, or for any other control, 0 (CDRF_DODEFAULT) lets Windows draw it.
  if (!button) return 0;
  button->Paint(*draw, kButtonFocusInset);
  // The image button has drawn everything, so the default drawing is skipped.
  return CDRF_SKIPDEFAULT;
}

// The order matters: placement reads the client size, so sizing comes first; PlaceButtons needs
// the buttons' frame sizes; the texts are placed against the first button's height; the shadow is
// made last, once the size is final.
void MessageDialog::SetUp() {
  LoadContent();
  SizeAndCentre();
  CreateButtons();
  PlaceButtons();
  PlaceTexts();
  CreateShadow();
}

void MessageDialog::LoadContent() { panel_.LoadResource(kPanelImageId, 0); }

void MessageDialog::SizeAndCentre() {
  // DialogWindowSize turns the panel picture's size and the scale factor into a window size;
  // SWP_NOMOVE keeps the position until CenterWindow moves it.
  const SIZE size =
      DialogWindowSize(ScaleFactor(), {panel_.Width(), panel_.Height()});
  ::SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
}

void MessageDialog::PlaceButtons() { PlaceButtonsWith(ButtonStep::kBoth); }

void MessageDialog::SetButtonAlignment(ButtonAlignment alignment) {
  // Only stored; it takes effect at the next PlaceButtonsWith.
  alignment_ = alignment;
}

void MessageDialog::PlaceTexts() { PlaceTextsWith(kDialogMarginsA, 20, 30); }

void MessageDialog::PaintPanel(HDC dc) {
  RECT client = {};
  ::GetClientRect(hwnd(), &client);
  // The source starts past the scaled top and left shadow margins, so those parts of the panel
  // picture are not drawn in the client area; CreateShadow passes the same margins to PanelShadow.
  panel_.Draw(dc, 0, 0, client.right, client.bottom,
              Scale(kPanelShadowMargins.left), Scale(kPanelShadowMargins.top),
              client.right, client.bottom);
}

void MessageDialog::CreateButtons() {
  // The buttons get the panel and the same offsets the panel is drawn with.
  const int offset_x = Scale(kPanelShadowMargins.left);
  const int offset_y = Scale(kPanelShadowMargins.top);
  first_button_ = std::make_unique<ImageButton>(
      kFirstButtonStripId, 0, kDialogTextColour, button_font_.Get(),
      ::GetDlgItem(hwnd(), kDialogFirstButtonId), panel_, offset_x, offset_y);
  second_button_ = std::make_unique<ImageButton>(
      kSecondButtonStripId, 0, kDialogTextColour, button_font_.Get(),
      ::GetDlgItem(hwnd(), kDialogSecondButtonId), panel_, offset_x, offset_y);
}

void MessageDialog::CreateShadow() {
  // A dialog run again has a new window; the old one took its shadow along.
  if (shadow_.hwnd() && ::IsWindow(shadow_.hwnd())) return;
  const RECT margins = {
      Scale(kPanelShadowMargins.left), Scale(kPanelShadowMargins.top),
      Scale(kPanelShadowMargins.right), Scale(kPanelShadowMargins.bottom)};
  shadow_ = PanelShadow(hwnd(), panel_, margins);
}

void MessageDialog::SetTexts(uint32_t title_id, uint32_t message_id,
                             uint32_t first_id, uint32_t second_id) {
  const struct {
    int control_id;
    uint32_t string_id;
  } kTexts[] = {{kDialogTitleId, title_id},
                {kDialogMessageId, message_id},
                {kDialogFirstButtonId, first_id},
                {kDialogSecondButtonId, second_id}};
  for (const auto& text : kTexts) {
    // A string id of 0 clears the control's text; for example, passing 0 as second_id leaves the
    // second button blank.
    if (text.string_id) {
      SetItemText(text.control_id, text.string_id, language_id_);
    } else {
      SetItemText(text.control_id, L"");
    }
  }
  // A static selects the font it was given (the template's) after asking
  // its parent for colours, so the fonts chosen there would not last.
  ::SendDlgItemMessageW(hwnd(), kDialogTitleId, WM_SETFONT,
                        reinterpret_cast<WPARAM>(title_font_.Get()), FALSE);
  ::SendDlgItemMessageW(hwnd(), kDialogMessageId, WM_SETFONT,
                        reinterpret_cast<WPARAM>(message_font_.Get()), FALSE);
}

SIZE MessageDialog::ClientSize() const {
  RECT client = {};
  ::GetClientRect(hwnd(), &client);
  return {client.right, client.bottom};
}

SIZE MessageDialog::FirstButtonSize() const {
  // Zero until CreateButtons has run.
  return first_button_ ? first_button_->FrameSize() : SIZE{0, 0};
}

void MessageDialog::MoveItem(int control_id, const RECT& rect) {
  ::SetWindowPos(::GetDlgItem(hwnd(), control_id), nullptr, rect.left, rect.top,
                 rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void MessageDialog::PlaceButtonsWith(ButtonStep step) {
  // PlaceDialogButtons also decides which buttons show; SW_SHOWNA shows a button without
  // activating it.
  const SIZE second = second_button_ ? second_button_->FrameSize() : SIZE{0, 0};
  const ButtonPlacement placement = PlaceDialogButtons(
      ScaleFactor(), ClientSize(), FirstButtonSize(), second, alignment_, step);
  MoveItem(kDialogFirstButtonId, placement.first);
  MoveItem(kDialogSecondButtonId, placement.second);
  ::ShowWindow(::GetDlgItem(hwnd(), kDialogFirstButtonId),
               placement.first_visible ? SW_SHOWNA : SW_HIDE);
  ::ShowWindow(::GetDlgItem(hwnd(), kDialogSecondButtonId),
               placement.second_visible ? SW_SHOWNA : SW_HIDE);
}

void MessageDialog::PlaceTextsWith(const DialogMargins& margins,
                                   int title_height, int message_height) {
  const TextPlacement placement =
      PlaceDialogTexts(ScaleFactor(), ClientSize(), FirstButtonSize().cy,
                       margins, title_height, message_height);
  MoveItem(kDialogTitleId, placement.title);
  MoveItem(kDialogMessageId, placement.message);
}

}  // namespace lite
