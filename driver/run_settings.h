#pragma once
// Process-wide settings of one run: written only by the option pass, which
// ends before the first file is read, and only read afterwards. The texts
// point into the command-line arguments, which live as long as the process.

struct RunSettings {
  const char* head_file_name = nullptr;  // -h
  const char* log_file_name = nullptr;   // -l
  bool verbose_mode = false;             // -v
  bool element_mode = false;             // -e
};

const RunSettings& run_settings();
RunSettings& run_settings_for_option_pass();
