#include "model/rod_release.h"

void rod_release(RodNode* node) {
  auto* report = rod_as<RodReport>(node);
  if (report == nullptr) return;
  // Every node and text below the root lives in its arena.
  report->kind = RodKind::None;
  delete report;
}
