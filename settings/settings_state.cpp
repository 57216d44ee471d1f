#include "settings/settings_state.h"

namespace pelk {

SettingsState Settings;

}  // namespace pelk
