/*
 * Checks the report-information writer and the null guards. Fields that a query leaves absent are
 * left out. Fields set to an empty string are written. Null arguments produce no output, and the
 * report writer returns false.
 */
#include <gtest/gtest.h>

#include "model/rod_release.h"
#include "writer/run_settings.h"
#include "writer/xrd_pieces.h"
#include "writer/xrd_report.h"

namespace {

TEST(ReportInfoTest, AbsentFieldsAreLeftOutAndEmptyOnesWritten) {
  RodTree tree(rod_new_report());
  // The node from rod_new_report is a RodReport, so its fields can be set directly.
  auto& root = *static_cast<RodReport*>(tree.get());
  ReportStream none;
  xrd_write_report_info(none, tree.get());
  EXPECT_EQ(none.contents(), "\t<REPORT_INFO>\n\t</REPORT_INFO>\n");

  root.name = "";
  root.run_date = "today";
  root.postpro_date = "later";  // no record fills it, but it is written when set
  // tg_text is not one of the queried attributes, so it never shows up in REPORT_INFO.
  root.tg_text = "not an attribute";
  ReportStream some;
  xrd_write_report_info(some, tree.get());
  EXPECT_EQ(some.contents(),
            "\t<REPORT_INFO REPORT_NAME=\"\" RUN_DATE=\"today\" POSTPRO_DATE=\"later\">\n"
            "\t</REPORT_INFO>\n");
}

TEST(ReportInfoTest, NothingForAbsentArguments) {
  // No node, no name: nothing is written and nothing fails.
  const RunSettings settings;
  // xrd_report_write returns false before making any file when the name or the tree is null.
  EXPECT_FALSE(xrd_report_write(nullptr, nullptr, settings));
  ReportStream out;
  xrd_write_service(out, nullptr, settings);
  xrd_write_test(out, nullptr, settings);
  EXPECT_EQ(out.contents(), "");
}

}  // namespace
