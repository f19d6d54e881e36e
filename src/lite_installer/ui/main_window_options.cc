/*
 * Turns the distribution parameters and the brand's setting into MainWindowOptions, then folds
 * three of those results into the layout variant that selects MainWindowLayout's rectangles.
 */
#include "lite_installer/ui/main_window_options.h"

#include <string>

#include "lite_installer/brand/brand_info.h"
#include "lite_installer/brand/distrib_params.h"
#include "lite_installer/elevation.h"

namespace lite {

int MainWindowOptions::LayoutVariant() const {
  int variant = 0;
  if (!default_given) variant |= 1;
  if (!statistics_given) variant |= 2;
  // The assistant box needs both no parameter and a brand that prompts, so a brand that does not
  // prompt never gets bit 2.
  if (!vessa_given && vessa_prompt) variant |= 4;
  return variant;
}

MainWindowOptions ReadMainWindowOptions(const DistribParams& params,
                                        const BrandInfo* brand) {
  MainWindowOptions options;
  options.default_given = params.GetBool("def", &options.default_value);
  options.statistics_given = params.GetBool("stat", &options.statistics_value);
  std::string promo;
  // "statpromo" is read only when "stat" is absent, and its mere presence counts as given: "no"
  // gives given with the value false.
  if (!options.statistics_given && params.Get("statpromo", &promo)) {
    options.statistics_given = true;
    options.statistics_value = promo == "true";
  }
  options.vessa_given = params.GetBool("vessashortcut", &options.vessa_value);
  // A null brand means no prompt.
  options.vessa_prompt = brand && brand->vessa_taskbar_shortcut_prompt() == 1;
  options.disable_vessa_logic = params.GetValue("disal") == "1";
  options.cancel_button = params.GetValue("cancel") == "1";
  options.auto_start = AutoStartRequested(&params);
  return options;
}

}  // namespace lite
