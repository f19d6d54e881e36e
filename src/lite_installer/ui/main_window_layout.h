// Where the main window puts its controls, in 96-dpi units of its client
// area (left, top, right, bottom), for one layout variant (see
// MainWindowOptions::LayoutVariant). Empty rectangles are boxes the variant
// does not offer. Pure arithmetic; the window scales the numbers.
#ifndef LITE_INSTALLER_UI_MAIN_WINDOW_LAYOUT_H_
#define LITE_INSTALLER_UI_MAIN_WINDOW_LAYOUT_H_

#include <windows.h>

namespace lite {

class MainWindowLayout {
 public:
  explicit MainWindowLayout(int variant) : variant_(variant) {}
  virtual ~MainWindowLayout() = default;

  virtual int Width() const;
  virtual int Height() const;
  virtual RECT WindowRect() const;
  virtual RECT Headline() const;
  virtual RECT StatisticsBox() const;
  virtual RECT DefaultBrowserBox() const;
  // Only the left edge is used.
  virtual RECT PrivacyLinkBase() const;
  virtual RECT VessaBox() const;
  // Only the top-left corners of the buttons are used.
  virtual RECT InstallButton() const;
  virtual RECT CloseButton() const;
  virtual RECT Logo() const;
  virtual RECT WelcomeLicence() const;
  virtual RECT ProgressBar() const;
  virtual RECT PercentText() const;
  virtual RECT ProgressLicence() const;

  int variant() const { return variant_; }

 private:
  int variant_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_MAIN_WINDOW_LAYOUT_H_
