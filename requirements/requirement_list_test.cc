/*
 * Tests read_requirement_list against hand-made CSV and ReqIF fixtures, against archives and
 * hostile files built during the test, and tests normalize_requirement_name against a table of
 * names. Each result is turned into plain Listed rows, so a whole list compares with one EXPECT_EQ
 * and prints readably when it differs. Scratch gives a test a temporary folder for the files and
 * zip archives it builds through libzip, and removes it when the test ends. Errors are checked as
 * the file's path followed by a fixed tail, so the tests also pin the wording of messages and
 * warnings.
 */
#include "requirements/requirement_list.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace html {
namespace {

namespace fs = std::filesystem;

// The fixtures are the project's own, made by hand (see testdata/README).
const std::string testdata = REQUIREMENT_LIST_TESTDATA;

// A copy of ListedRequirement with a defaulted ==, so two vectors of rows compare field by field
// in one expectation.
struct Listed {
  std::string id, key, title, where;
  bool operator==(const Listed&) const = default;
};

// Googletest finds this through the argument's namespace, so a failed comparison shows each row as
// {id | key | title | where} rather than raw bytes.
void PrintTo(const Listed& listed, std::ostream* out) {
  *out << "{" << listed.id << " | " << listed.key << " | " << listed.title << " | " << listed.where << "}";
}

std::vector<Listed> listed_of(const RequirementList& list) {
  std::vector<Listed> listed;
  for (const ListedRequirement& r : list.requirements) listed.push_back({r.id, r.key, r.title, r.where});
  return listed;
}

// Binary mode keeps line ends as they are, so a fixture copied into an archive is byte for byte
// the file that is read directly.
std::string contents_of(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A folder of its own for the files a test makes, removed afterwards.
class Scratch {
 public:
  // The folder is named by the process id, so test binaries run at the same time write to
  // different folders.
  Scratch() : path_(fs::temp_directory_path() / ("requirement_list_test." + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  // Removes everything the test wrote into the folder, archives included, when the Scratch goes
  // out of scope.
  ~Scratch() { fs::remove_all(path_); }

  std::string write(const std::string& name, std::string_view bytes) const {
    std::string file = (path_ / name).string();
    // Writes the bytes exactly, with no newline conversion, and returns the full path to hand to
    // read_requirement_list.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  // A zip archive with the members given, in that order; a name ending in
  // '/' is a folder.
  std::string zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) const {
    std::string file = (path_ / name).string();
    int error = 0;
    // ZIP_TRUNCATE replaces any archive of that name already in the folder.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr) << "zip_open " << error;
    // Without an archive nothing can be added; the path is still returned, so the test goes on and
    // fails when it reads the file.
    if (archive == nullptr) return file;
    for (const auto& [member, bytes] : members) {
      // A folder entry has no bytes; the reader has to pass it over, as the cases with "images/"
      // and "reqif/" check.
      if (member.ends_with('/')) {
        EXPECT_GE(zip_dir_add(archive, member.c_str(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
        continue;
      }
      // The last argument 0 tells libzip not to free the buffer: the bytes stay owned by
      // `members`, which outlives the zip_close below.
      zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
      EXPECT_NE(source, nullptr) << zip_strerror(archive);
      // On failure libzip has not taken the source, so it is freed here.
      if (zip_file_add(archive, member.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        ADD_FAILURE() << zip_strerror(archive);
        zip_source_free(source);
      }
    }
    // The buffers are read when the archive is written, here.
    EXPECT_EQ(zip_close(archive), 0) << zip_strerror(archive);
    return file;
  }

 private:
  fs::path path_;
};

// Path of a fixture in the test data folder; at("") is the folder itself, which the fault table
// uses to get "Is a directory".
std::string at(const std::string& name) { return testdata + "/" + name; }

TEST(RequirementListTest, CsvTables) {
  struct Case {
    std::string file;
    std::string column;
    std::vector<Listed> requirements;
    std::vector<std::string> warnings;
  } cases[] = {
      {"plain.csv",
       "",
       {{"REQ_1", "REQ_1", "Start the engine", "line 2"},
        {"REQ-2", "REQ-2", "Stop the engine", "line 3"},
        {"req_3", "REQ_3", "Report the speed", "line 5"}},
       {}},
      {"quoted.csv",
       "",
       {{"REQ_1", "REQ_1", "Start, then run", "line 2"},
        {"REQ_2", "REQ_2", "Two\nlines", "line 3"},
        {"REQ_3", "REQ_3", "Say \"stop\" twice", "line 5"},
        {"REQ_4", "REQ_4", "", "line 6"}},
       {}},
      {"bom_semicolon.csv",
       "",
       {{"REQ_1", "REQ_1", "Eins, zwei", "line 2"},
        {"stra\xC3\x9F" "e_4", "STRASSE_4", "Vier;f\xC3\xBCnf", "line 3"}},
       {}},
      {"crlf.csv",
       "",
       {{"REQ_1", "REQ_1", "Start the engine", "line 2"},
        {"REQ_2", "REQ_2", "Two\nlines", "line 3"},
        {"REQ_3", "REQ_3", "Last", "line 5"}},
       {}},
      {"duplicates.csv",
       " KEY",
       {{"REQ_1", "REQ_1", "Start", "line 2"}, {"REQ_2", "REQ_2", "Run", "line 5"}},
       {at("duplicates.csv") + ":line 4: duplicate requirement req_1 (first at line 2), kept once",
        at("duplicates.csv") + ":line 6: duplicate requirement REQ_2 (first at line 5), kept once",
        at("duplicates.csv") + ":line 7: duplicate requirement Req_2 (first at line 5), kept once"}},
  };
  // duplicates.csv is read with the column given as " KEY", which is still found despite the blank
  // and the capitals; each warning keeps the later id as written and names the line of the kept
  // one.
  for (const Case& c : cases) {
    std::string error;
    std::optional<RequirementList> list = read_requirement_list(at(c.file), c.column, error);
    // ASSERT stops at the first table that cannot be read and prints the reader's error.
    ASSERT_TRUE(list) << c.file << ": " << error;
    EXPECT_EQ(listed_of(*list), c.requirements) << c.file;
    EXPECT_EQ(list->warnings, c.warnings) << c.file;
  }
}

// The expected text follows the file's path: ":N:" names a line, while faults of the whole file,
// such as one holding only a byte-order mark, carry no line.
TEST(RequirementListTest, CsvFaultsNameTheFileAndLine) {
  struct Case {
    std::string file;
    std::string column;
    std::string error;  // after the file's name
  } cases[] = {
      {"no_id_column.csv", "", ":1: no column named id (the columns are: name, Title, owner)"},
      {"plain.csv", "ref", ":1: no column named ref (the columns are: id, title)"},
      {"unterminated.csv", "", ":3: unterminated quoted field"},
      {"latin1.csv", "", ":3: not valid UTF-8"},
      {"empty.csv", "", ": empty file"},
      {"bom_only.csv", "", ": empty file"},
      {"absent.csv", "", ": cannot be read: No such file or directory"},
      {"", "", ": cannot be read: Is a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(read_requirement_list(at(c.file), c.column, error)) << c.file;
    // The message is checked after every failed read, so each failing path has to set `error`.
    EXPECT_EQ(error, at(c.file) + c.error);
  }
}

// The rows that requirements.reqif yields: `where` is the SPEC-OBJECT's IDENTIFIER, and the key is
// upper-cased while the id keeps its case.
const std::vector<Listed> fixture_requirements = {
    {"REQ_1", "REQ_1", "Start the engine within two seconds & report it", "so-start"},
    {"req-2", "REQ-2", "Stop the engine", "so-stop"},
    {"_f3a9-speed", "_F3A9-SPEED", "Report the speed", "_f3a9-speed"},
};

// The archive holds the same ReqIF under a deeper path with the extension in capitals, beside a
// text file and a folder that are not read; the rows must match, and the warning's place becomes
// ARCHIVE(MEMBER):IDENTIFIER.
TEST(RequirementListTest, ReqifAndItsArchiveGiveTheSameList) {
  std::string error;
  std::optional<RequirementList> plain = read_requirement_list(at("requirements.reqif"), "", error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(listed_of(*plain), fixture_requirements);
  EXPECT_EQ(plain->warnings, std::vector<std::string>{at("requirements.reqif") +
                                                      ":so-start-again: duplicate requirement req_1 (first at "
                                                      "so-start), kept once"});

  Scratch scratch;
  std::string archive = scratch.zip("engine.reqifz", {{"readme.txt", "not read"},
                                                      {"images/", ""},
                                                      {"doc/Engine.REQIF", contents_of(at("requirements.reqif"))}});
  std::optional<RequirementList> zipped = read_requirement_list(archive, "", error);
  ASSERT_TRUE(zipped) << error;
  EXPECT_EQ(listed_of(*zipped), fixture_requirements);
  EXPECT_EQ(zipped->warnings, std::vector<std::string>{archive +
                                                       "(doc/Engine.REQIF):so-start-again: duplicate requirement req_1 "
                                                       "(first at so-start), kept once"});
}

// b.reqif is added before a.reqif, so its objects come first although its name sorts later; its
// REQ_1 has no ForeignID, so it is known by its IDENTIFIER with an empty title, and that makes
// both of a.reqif's start objects duplicates of it.
TEST(RequirementListTest, ArchiveMembersJoinInArchiveOrder) {
  std::string second =
      "<REQ-IF><CORE-CONTENT><REQ-IF-CONTENT><SPEC-OBJECTS>"
      "<SPEC-OBJECT IDENTIFIER=\"REQ_1\"/><SPEC-OBJECT IDENTIFIER=\"brake\"/>"
      "</SPEC-OBJECTS></REQ-IF-CONTENT></CORE-CONTENT></REQ-IF>";
  Scratch scratch;
  std::string archive =
      scratch.zip("two.reqifz", {{"b.reqif", second}, {"a.reqif", contents_of(at("requirements.reqif"))}});
  std::string error;
  std::optional<RequirementList> list = read_requirement_list(archive, "", error);
  ASSERT_TRUE(list) << error;
  std::vector<Listed> expected = {{"REQ_1", "REQ_1", "", "REQ_1"}, {"brake", "BRAKE", "", "brake"}};
  expected.push_back(fixture_requirements[1]);
  expected.push_back(fixture_requirements[2]);
  EXPECT_EQ(listed_of(*list), expected);
  EXPECT_EQ(list->warnings,
            (std::vector<std::string>{
                archive + "(a.reqif):so-start: duplicate requirement REQ_1 (first at REQ_1), kept once",
                archive + "(a.reqif):so-start-again: duplicate requirement req_1 (first at REQ_1), kept once"}));
}

TEST(RequirementListTest, ReqifFaults) {
  Scratch scratch;
  const std::string hostile =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE REQ-IF [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
      "<REQ-IF>&secret;</REQ-IF>\n";
  const std::string no_objects = "<REQ-IF>\n<CORE-CONTENT/>\n</REQ-IF>\n";
  const std::string bad = "<REQ-IF>\n<SPEC-OBJECTS>\n</REQ-IF>\n";
  struct Case {
    std::string file;
    std::string column;
    std::string error;
  } cases[] = {
      {scratch.write("hostile.reqif", hostile), "", "%:2: DTD and entity declarations are not accepted"},
      {scratch.write("none.reqif", no_objects), "", "%: no SPEC-OBJECT"},
      {scratch.write("bad.reqif", bad), "", "%:3: not well-formed: "},
      {at("requirements.reqif"), "Reference",
       "%: no attribute definition with LONG-NAME Reference (the definitions are: ReqIF.ForeignID, ReqIF.Name)"},
      {scratch.write("empty.reqifz", ""), "", "%: empty file"},
      {scratch.write("text.reqifz", "id\nREQ_1\n"), "", "%: not a zip archive"},
      {scratch.zip("nothing.reqifz", {{"requirements.xml", "<REQ-IF/>"}, {"reqif/", ""}}), "",
       "%: no .reqif member in the archive"},
      {scratch.zip("inner.reqifz", {{"good.reqif", contents_of(at("requirements.reqif"))}, {"evil.reqif", hostile}}),
       "", "%(evil.reqif):2: DTD and entity declarations are not accepted"},
      {scratch.write("empty.reqif", ""), "", "%: empty file"},
  };
  for (const Case& c : cases) {
    // Every fault has to be reported within two seconds, so a hostile file cannot keep the reader
    // busy.
    auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(read_requirement_list(c.file, c.column, error)) << c.file;
    std::string expected = c.error;
    // Each expected error starts with '%', replaced here by the file's path; "%: no SPEC-OBJECT"
    // becomes the path of none.reqif followed by ": no SPEC-OBJECT".
    expected.replace(0, 1, c.file);
    // A prefix match, because the not-well-formed case ends with the XML parser's own text.
    EXPECT_TRUE(error.starts_with(expected)) << error << "\nexpected: " << expected;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0) << c.file;
  }
}

// A member that unpacks to more than any list needs is refused as soon as
// its size is known, before it is unpacked.
TEST(RequirementListTest, ArchiveBombIsRefused) {
  Scratch scratch;
  // (256 << 20) + 1 spaces is 268435457 bytes, one over 256 MiB; spaces compress so well that the
  // archive stays under 1 MiB, which the next line checks, so the test really reads a small file
  // that unpacks large.
  std::string archive = scratch.zip("bomb.reqifz", {{"big.reqif", std::string((std::size_t{256} << 20) + 1, ' ')}});
  ASSERT_LT(fs::file_size(archive), std::uintmax_t{1} << 20);
  std::string error;
  EXPECT_FALSE(read_requirement_list(archive, "", error));
  // The member is named in parentheses after the archive's path, as in the other member faults.
  EXPECT_EQ(error, archive + "(big.reqif): larger than 256 MiB once unpacked: refused");
}

TEST(RequirementListTest, NormalizedNames) {
  struct Case {
    std::string_view name;
    std::string_view key;
  } cases[] = {
      {"req_1", "REQ_1"},
      {" \t Req-2\t ", "REQ-2"},
      {"REQ_3", "REQ_3"},
      {"stra\xC3\x9F" "e", "STRASSE"},                 // ß has no one-letter capital
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},      // été
      {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92"},        // αβ
      {"in side", "IN SIDE"},                          // inner blanks stay
      {"\nline\n", "\nLINE\n"},                        // only blanks are trimmed
      {"", ""},
      {" \t ", ""},
  };
  // The key must match byte for byte, so upper-casing that changes the length, as in the ß case,
  // is covered, and an empty or all-blank name gives an empty key.
  for (const Case& c : cases) EXPECT_EQ(normalize_requirement_name(c.name), c.key) << c.name;
}

}  // namespace
}  // namespace html
