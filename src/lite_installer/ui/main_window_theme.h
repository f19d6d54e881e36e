// The main window's look: which pictures, texts, colours and fonts it uses
// for its brand's interface language, and the progress screen's canvas.
// Russian (language id 1049) has pictures of its own.
#ifndef LITE_INSTALLER_UI_MAIN_WINDOW_THEME_H_
#define LITE_INSTALLER_UI_MAIN_WINDOW_THEME_H_

#include <windows.h>

#include <cstdint>

#include "base/scoped_gdi.h"
#include "lite_installer/ui/scaled_image.h"

namespace lite {

class MainWindowLayout;

// A picture in two resolutions; id_2x 0 when there is one only.
struct ImageIds {
  int id;
  int id_2x;
};

class MainWindowTheme {
 public:
  static constexpr uint16_t kRussian = 1049;

  // `layout` must outlive the theme.
  MainWindowTheme(uint16_t language_id, const MainWindowLayout& layout);
  virtual ~MainWindowTheme() = default;
  MainWindowTheme(const MainWindowTheme&) = delete;
  MainWindowTheme& operator=(const MainWindowTheme&) = delete;

  virtual int CheckBoxStrip() const { return 1002; }
  virtual int WelcomeBackground() const { return 1006; }
  virtual int InstallButtonStrip() const { return 1007; }
  virtual int ProgressFill() const { return 1008; }
  virtual int ProgressTrack() const { return 1009; }
  virtual ImageIds LightLogo() const;
  virtual ImageIds DarkLogo() const;
  virtual uint32_t HeadlineString() const { return 404; }
  virtual int BuiltInSlide() const;
  virtual uint32_t DefaultBrowserLabel() const { return 411; }
  virtual UINT HeadlineAlignment() const { return DT_CENTER; }
  virtual BYTE OptionTextOpacity() const { return 184; }
  virtual BYTE ProgressLinkOpacity() const { return 255; }
  virtual COLORREF LightTextColour() const { return 0xFFFFFF; }
  virtual COLORREF PercentColour() const { return 0x000000; }
  virtual COLORREF ProgressLicenceTextColour() const { return 0x000000; }
  virtual COLORREF ProgressLicenceLinkColour() const { return 0x000000; }
  HBRUSH BackgroundBrush() const { return white_.Get(); }
  base::ScopedFont HeadlineFont() const;
  base::ScopedFont ButtonFont() const;
  base::ScopedFont TextFont() const;
  base::ScopedFont LinkFont() const;
  base::ScopedFont SmallTextFont() const;
  base::ScopedFont SmallLinkFont() const;

  // The progress screen's picture: the window's area filled white, the
  // built-in slide at its display size in the bottom-left corner. Empty
  // when it cannot be drawn.
  ScaledImage BuildProgressCanvas() const;

  uint16_t language_id() const { return language_id_; }

 private:
  bool russian() const { return language_id_ == kRussian; }

  uint16_t language_id_;
  const MainWindowLayout& layout_;
  base::ScopedBrush white_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_MAIN_WINDOW_THEME_H_
