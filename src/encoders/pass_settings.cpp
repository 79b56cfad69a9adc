/*
 * Builds a pass's settings from the form: its encoding, the dpi's preview scales and the graphic's
 * size.
 */
#include "encoders/pass_settings.h"

#include "form/form.h"
#include "form/slot_limits.h"

namespace karvel {

PassSettings pass_settings(const Form& form) {
  PreviewScale scale = preview_scale(form.setting(Setting::dpi));
  return {form.setting(Setting::encoding), scale.scale, scale.size_factor, form.gwidth, form.gheight};
}

}  // namespace karvel
