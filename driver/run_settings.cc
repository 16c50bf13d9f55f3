/*
 * Keeps the process's single settings object behind two accessors.
 */
#include "driver/run_settings.h"

namespace {
RunSettings settings;
}

const RunSettings& run_settings() { return settings; }
RunSettings& run_settings_for_option_pass() { return settings; }
