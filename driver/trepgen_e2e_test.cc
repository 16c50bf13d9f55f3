// The real binary: start-up, banner, usage, catalogues and encodings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/tool_run.h"

namespace {

namespace fs = std::filesystem;

// The banner opens standard error on runs that name no file, before the usage line. Helpers below
// cut it off by its length so they compare only what follows.
const std::string kBanner =
    "\nZorvex Test Suite C and Ada Test Requirement Report 8.3.0.1.342.020\n"
    "Copyright (C) Zorvex Software. All rights reserved. \n";

// Builds the usage line with the name the tool was started under, so each test can compare against
// whatever program name it ran with.
std::string usage(const std::string& program) {
  return "Usage: (" + program +
         ") [-o<outfile>] [-h<headerfile>] [-l<logfile>] filename.rod\n";
}

// With no argument at all, banner and usage go to standard error, nothing goes to standard output,
// and the exit status is 255.
TEST(StartUpTest, NoArgumentPrintsBannerAndUsage) {
  ToolResult r = run_tool({.program_name = "trepgen"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + usage("trepgen"));
}

// Options alone name no ROD file, so the run ends quietly with status 0 and prints neither banner
// nor usage.
TEST(StartUpTest, OptionsAloneDoNothing) {
  ToolResult r = run_tool({.args = {"-v"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
}

TEST(StartUpTest, InstallationDirectoryIsRequired) {
  // An unset variable and an empty one are refused alike with status 7, with or without a file
  // argument, and nothing reaches standard output.
  for (auto value : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"a.rod"}}) {
      ToolResult r = run_tool({.args = args, .env = {{"ZORVEXDIR", value}}});
      EXPECT_EQ(r.status, 7);
      EXPECT_EQ(r.err, "Fatal Error: please setup ZORVEXDIR environment variable.\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST(StartUpTest, MissingCatalogueDirectoryIsOnlyAWarning) {
  TempDir dir;
  // The catalogue directory is the base followed by "/lib/locale". The slash is added even when
  // the base already ends in one or names a plain file. In each case the absence is only a
  // warning, and the run goes on to banner and usage.
  for (const std::string& base : {dir.path().string(), dir.path().string() + "/",
                                  (dir / "file").string()}) {
    // The third base is a plain file, so no locale directory can exist beneath it either.
    write_file(dir / "file", "");
    ToolResult r = run_tool({.program_name = "t",
                             .env = {{"ZORVEXDIR", base}, {"LANG", "fr_FR.UTF-8"}}});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Warning: directory doesn't exist '" + base + "/lib/locale'\n" + kBanner +
                         usage("t"));
  }
}

TEST(StartUpTest, UnusableHeaderOrLogFile) {
  TempDir dir;
  write_file(dir / "a.rod", "XANTO ProvKit ROD: 1.1.0\n");
  // Each unusable header or log file stops the run with 255 before any report exists. The quoted
  // name is the option text after its two-character prefix.
  for (std::string option : {"-hmissing.txt", "-lno/such/dir/log"}) {
    ToolResult r = run_tool({.args = {"a.rod", option}, .cwd = dir.path()});
    EXPECT_EQ(r.status, 255) << option;
    EXPECT_EQ(r.err, "xntxrd: Unable to open file \"" + option.substr(2) + "\".\n");
    EXPECT_FALSE(fs::exists(dir / "a.req.xml"));
  }
  // A log file that can be created is made, and left empty, even though the ROD file is missing.
  // That missing file then gives status 1 under its own message tag.
  ToolResult r = run_tool({.args = {"-lnew.log", "missing.rod"}, .cwd = dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(fs::exists(dir / "new.log"));
  EXPECT_EQ(read_file(dir / "new.log"), "");
  EXPECT_EQ(r.err, "Zorvex-E-IMPOUVFIC: xntrod: Unable to open file \"missing.rod\".\n");
}

TEST(StartUpTest, PercentSignsReachTheStreamUnchanged) {
  TempDir dir;
  // Both names are bad, yet only the header is reported, so option files are opened before any ROD
  // file. Names full of placeholder signs must come back verbatim rather than being expanded as
  // formats.
  ToolResult r = run_tool({.args = {"100%s%d%1.rod", "-h%s%2"}, .cwd = dir.path()});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "xntxrd: Unable to open file \"%s%2\".\n");
  r = run_tool({.args = {"100%s%d%1.rod"}, .cwd = dir.path()});
  EXPECT_EQ(r.err, "Zorvex-E-IMPOUVFIC: xntrod: Unable to open file \"100%s%d%1.rod\".\n");
}

TEST(CatalogueTest, FrenchComesFromTheBuiltCatalogue) {
  // French texts come from the catalogue built with the tool and are chosen through LANG or
  // LC_ALL. French messages put a space before the colon, while the message tag stays as it is.
  ToolResult r = run_tool({.program_name = "trepgen", .env = {{"LANG", "fr_FR.UTF-8"}}});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("Tous droits r\xC3\xA9serv\xC3\xA9s."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Utilisation : (trepgen) [-o<fichier_sortie>]"), std::string::npos);
  TempDir dir;
  r = run_tool({.args = {"nothing.rod", "-lno/log"}, .cwd = dir.path(),
                .env = {{"LC_ALL", "fr_FR.UTF-8"}}});
  EXPECT_EQ(r.err, "xntxrd : Impossible d'ouvrir le fichier \"no/log\".\n");
  r = run_tool({.args = {"nothing.rod"}, .cwd = dir.path(), .env = {{"LANG", "fr_FR.UTF-8"}}});
  EXPECT_EQ(r.err, "Zorvex-E-IMPOUVFIC: xntrod : Impossible d'ouvrir le fichier \"nothing.rod\".\n");
}

// Writes a catalogue translating the usage line to `text` under the name.
void write_catalogue(const fs::path& directory, const std::string& name, const std::string& text) {
  // Writes a one-message translation source, compiles it into name.qm with the tool named by
  // TREPGEN_LRELEASE, then removes the source so only the compiled catalogue remains.
  fs::create_directories(directory);
  const fs::path ts = directory / (name + ".ts");
  // The source text must equal the tool's usage line exactly, with angle brackets escaped for XML,
  // or the translation never applies. The %1 placeholder receives the program name.
  write_file(ts,
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\">\n"
             "<context><name>Command line message for the trepcmd tool</name><message>"
             "<source>Usage: (%1) [-o&lt;outfile&gt;] [-h&lt;headerfile&gt;] [-l&lt;logfile&gt;] "
             "filename.rod\n</source><comment>%1 is the tool name</comment>"
             "<translation>" + text + " %1\n</translation></message></context></TS>\n");
  const std::string command = std::string(TREPGEN_LRELEASE) + " -silent " + ts.string() +
                              " -qm " + (directory / (name + ".qm")).string();
  // Being inside a helper, a failed ASSERT returns only from write_catalogue, not from the calling
  // test.
  ASSERT_EQ(std::system(command.c_str()), 0);
  fs::remove(ts);
}

// The usage line printed with the catalogues of `installation` under `lang`.
std::string usage_line(const TempDir& installation, const std::string& lang) {
  // These catalogues translate only the usage line, so the banner keeps its English length and can
  // be cut off by size.
  ToolResult r = run_tool({.program_name = "p",
                           .env = {{"ZORVEXDIR", installation.path().string()}, {"LANG", lang}}});
  return r.err.substr(kBanner.size());
}

// A common catalogue wins over a quorel one, which wins over a trepgen one. Removing each in turn
// exposes the next, an encoding suffix in LANG does not hinder the match, and a locale with no
// catalogue gets the English usage.
TEST(CatalogueTest, CommonWinsOverQuorelOverTrepgen) {
  TempDir dir;
  const fs::path locale = dir / "lib" / "locale";
  write_catalogue(locale, "trepgen_de_DE", "T");
  write_catalogue(locale, "quorel_de_DE", "Q");
  write_catalogue(locale, "common_de_DE", "C");
  EXPECT_EQ(usage_line(dir, "de_DE"), "C p\n");
  fs::remove(locale / "common_de_DE.qm");
  EXPECT_EQ(usage_line(dir, "de_DE.UTF-8"), "Q p\n");
  fs::remove(locale / "quorel_de_DE.qm");
  EXPECT_EQ(usage_line(dir, "de_DE"), "T p\n");
  EXPECT_EQ(usage_line(dir, "it_IT"), usage("p"));
}

// A catalogue named by language alone serves every country of that language. One named by prefix
// alone serves a locale that nothing else matches.
TEST(CatalogueTest, LanguageOnlyAndBarePrefixCataloguesServe) {
  TempDir dir;
  const fs::path locale = dir / "lib" / "locale";
  write_catalogue(locale, "trepgen_de", "D");
  write_catalogue(locale, "common", "B");
  EXPECT_EQ(usage_line(dir, "it_IT"), "B p\n");
  fs::remove(locale / "common.qm");
  EXPECT_EQ(usage_line(dir, "de_DE.UTF-8"), "D p\n");
  EXPECT_EQ(usage_line(dir, "de_AT"), "D p\n");
  // A file that is no catalogue is dropped without a word.
  write_file(locale / "common_de_DE.qm", "not a catalogue");
  EXPECT_EQ(usage_line(dir, "de_DE"), "D p\n");
}

// The module name is read in the locale's encoding, whether a single Latin-1 byte or two UTF-8
// bytes, and always reaches the report as UTF-8.
TEST(EncodingTest, LocalEightBitFollowsTheLocale) {
  TempDir dir;
  struct Case {
    const char* lang;
    std::string module;
  } cases[] = {{"fr_FR.ISO-8859-1", "caf\xE9"}, {"C.UTF-8", "caf\xC3\xA9"}};
  for (const Case& c : cases) {
    write_file(dir / "a.rod", "XANTO ProvKit ROD: 1.1.0\nMO " + c.module + "\n");
    ToolResult r = run_tool({.args = {"a.rod"}, .cwd = dir.path(), .env = {{"LANG", c.lang}}});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(read_file(dir / "a.req.xml").find("REPORT_NAME=\"caf\xC3\xA9\""), std::string::npos)
        << c.lang;
    // A file name goes back out in the same encoding it came in.
    const std::string missing = "x" + c.module + ".rod";
    // A missing file named in that encoding must be echoed byte for byte in the error, not
    // re-encoded.
    r = run_tool({.args = {missing}, .cwd = dir.path(), .env = {{"LANG", c.lang}}});
    EXPECT_NE(r.err.find("\"" + missing + "\""), std::string::npos) << r.err;
  }
  // French texts come out in Latin-1 under a Latin-1 locale.
  ToolResult r = run_tool({.env = {{"LANG", "fr_FR.ISO-8859-1"}}});
  EXPECT_NE(r.err.find("Tous droits r\xE9serv\xE9s."), std::string::npos) << r.err;
}

}  // namespace

TEST(HelpTest, HelpAndVersionEndTheRunBeforeAnyFile) {
  // The help lists every option in English by default and goes to standard output.
  const std::string english_help =
      "Usage: (trepgen) [-o<outfile>] [-h<headerfile>] [-l<logfile>] filename.rod\n"
      "  -o<outfile>     write every report under this name\n"
      "  -h<headerfile>  add the key=value lines of this file as environment information\n"
      "  -l<logfile>     append a line \"REQ <report>\" to this file for every report in place\n"
      "  -v              echo the requirements on the standard output\n"
      "  -e              write the elements of each test as entries of their own\n"
      "  --              end of the options: every later argument is a ROD file\n"
      "  --help          print this help and exit\n"
      "  --version       print the name and version and exit\n";
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::optional<std::string>> env;
    std::string out;
  } cases[] = {
      {{"--help"}, {}, english_help},
      {{"a.rod", "-lrun.log", "--help"}, {}, english_help},
      {{"--version", "a.rod"}, {}, "trepgen 8.3.0.1.342.020\n"},
  };
  // Each case gets a fresh directory holding a valid ROD file. Finding neither a report nor a log
  // there shows that help and version stopped the run before any file was touched, wherever they
  // stood among the arguments.
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "a.rod", "XANTO ProvKit ROD: 1.1.0\nNS s\nNT t\n");
    ToolResult r =
        run_tool({.program_name = "trepgen", .args = c.args, .cwd = dir.path(), .env = c.env});
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    EXPECT_FALSE(fs::exists(dir / "a.req.xml"));
    EXPECT_FALSE(fs::exists(dir / "run.log"));
  }
  // The installation is checked first, as for every run.
  TempDir dir;
  // Without the installation variable even --version fails with 7 and prints nothing to standard
  // output.
  ToolResult unset = run_tool({.args = {"--version"}, .env = {{"ZORVEXDIR", std::nullopt}}});
  EXPECT_EQ(unset.status, 7);
  EXPECT_EQ(unset.out, "");
  // After "--" it is a file name like any other.
  ToolResult r = run_tool({.args = {"--", "--help"}, .cwd = dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Zorvex-E-IMPOUVFIC: xntrod: Unable to open file \"--help\".\n");
}

TEST(HelpTest, FrenchHelpAndRefusal) {
  TempDir dir;
  write_file(dir / "a.rod", "XANTO ProvKit ROD: 1.1.0\nNS s\nNT t\n");
  // Help under a French locale is translated, with the option column padded wider to fit the
  // longer placeholder names.
  ToolResult r = run_tool({.args = {"--help"}, .env = {{"LANG", "fr_FR.UTF-8"}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n  -l<fichier_journal>  ajoute \xC3\xA0 ce fichier une ligne \"REQ "
                       "<rapport>\" pour chaque rapport en place\n  -v                   "),
            std::string::npos)
      << r.out;
  // An -o name that equals an input ROD file is refused with status 1, and the message names that
  // file.
  r = run_tool({.args = {"-oa.rod", "a.rod"}, .cwd = dir.path(), .env = {{"LANG", "fr_FR.UTF-8"}}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "xntxrd : Le rapport \"a.rod\" est un fichier d'entr\xC3\xA9" "e, il n'est pas "
            "\xC3\xA9" "crit.\n");
}
