// Opening and recognising a ROD file, the line loop, and the report-level
// records.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "model/c_number.h"
#include "model/rod_release.h"
#include "reader/rod_codes.h"
#include "reader/rod_diagnostics.h"
#include "reader/rod_parser.h"
#include "text/line_source.h"
#include "text/read_ahead_lines.h"

namespace {

// Deleter for the unique_ptr, so the file is closed on every return path of rod_read, including a
// std::bad_alloc thrown during reading.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Only the major number must match exactly. A different minor number gets a warning and the file
// is still read, and the third number is not checked.
constexpr int kSupportedMajor = 1;
constexpr int kSupportedMinor = 1;

// A directory opens as a stream on Linux but reads as nothing; it is no
// file to convert.
File open_rod_file(const char* file_name) {
  File file(std::fopen(file_name, "r"));
  struct stat info {};
  // If fstat fails, the stream is kept and reading goes ahead as usual.
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode))
    file.reset();
  return file;
}

// Reads "%d.%d.%d" and tells how many numbers were read.
int scan_version(std::string_view text, int version[3]) {
  // Example: "1.1.0" gives 3, "1.1" gives 2, and "1.x" gives 1. Entries that are not read keep
  // their earlier value, and anything after the third number is ignored.
  std::size_t at = 0;
  for (int read = 0; read < 3; ++read) {
    if (read > 0) {
      if (at >= text.size() || text[at] != '.') return read;
      ++at;
    }
    auto number = c_scan_int(text, at);
    if (!number) return read;
    version[read] = number->value;
    at = number->end;
  }
  return 3;
}

enum class Header { Refused, Versioned, Module };

Header check_header(const char* file_name, std::string_view first_line) {
  if (first_line.substr(0, kRodHeaderMagic.size()) == kRodHeaderMagic) {
    int version[3] = {};
    if (scan_version(first_line.substr(kRodHeaderMagic.size()), version) < 3) {
      rod_raise(kRodNotRecognised, file_name, 1);
      return Header::Refused;
    }
    if (version[0] != kSupportedMajor) {
      rod_raise(kRodInvalidVersion, file_name, 1);
      return Header::Refused;
    }
    if (version[1] != kSupportedMinor) rod_raise(kRodVersionWarning, file_name, 1);
    return Header::Versioned;
  }
  // A file without a header is still read if it starts with a module record. It only gets the
  // version warning, since its version cannot be checked.
  if (first_line.substr(0, 2) == "MO") {
    rod_raise(kRodVersionWarning, file_name, 1);
    return Header::Module;
  }
  rod_raise(kRodNotRecognised, file_name, 1);
  return Header::Refused;
}

}  // namespace


namespace {

// The records of an opened file, from its lines.
template <class Lines>
RodNode* read_lines(const char* file_name, Lines& lines) {
  std::optional<std::string_view> first = lines.next();
  if (!first) {
    rod_raise(kRodNotRecognised, file_name, 0);
    return nullptr;
  }
  // Only the C text of the first line counts, as for every other line.
  Header header = check_header(file_name, line_as_c_text(*first));
  if (header == Header::Refused) return nullptr;

  // A tree that cannot grow ends the reading with std::bad_alloc; the
  // holder frees what was built.
  RodTree tree(rod_new_report());
  // The parser points into the tree that the RodTree holder owns. The path is copied into the
  // tree's arena, so it outlives the caller's string.
  RodParser parser;
  parser.root = static_cast<RodReport*>(tree.get());
  parser.file_name = file_name;
  parser.root->rod_path = parser.root->arena.copy_text(file_name);

  // A file that starts with its module record has no header: its first line,
  // still in memory, is the first record.
  std::optional<std::string_view> line =
      header == Header::Module ? first : lines.next();
  for (; line; line = lines.next()) {
    ++parser.line_count;
    std::string_view text = line_as_c_text(*line, lines.nul_seen());
    if (!text.empty()) parser.dispatch(text);
  }
  parser.close_test(parser.line_count + 1);
  parser.switch_service(nullptr, parser.line_count + 1);
  // Ownership passes to the caller, who must free the returned tree.
  return tree.release();
}

}  // namespace

// Returns null, after raising the error, if the file cannot be opened or its header is refused.
// Read-ahead is used only when it pays off and has actually started. Otherwise the same open
// stream is read through LineSource.
RodNode* rod_read(const char* file_name) {
  File file = open_rod_file(file_name);
  if (!file) {
    rod_raise(kRodCannotOpen, file_name, 0);
    return nullptr;
  }
  if (ReadAheadLines::pays_off(file.get())) {
    ReadAheadLines lines(file.get());
    if (lines.started()) return read_lines(file_name, lines);
  }
  LineSource lines(file.get());
  return read_lines(file_name, lines);
}

// The caller never passes an empty line, so line[0] is always readable.
void RodParser::dispatch(std::string_view line) {
  const char second = line.size() > 1 ? line[1] : '\0';
  switch (rod_record_of(line[0], second)) {
    case RodRecord::MO: on_module(line); break;
    case RodRecord::BG: on_begin(); break;
    // Each single-value record overwrites the field it sets, so the last record of its kind in the
    // file wins.
    case RodRecord::VM: root->version = field_value(line, false); break;
    case RodRecord::VO: root->tool_version = field_value(line, false); break;
    case RodRecord::VS: root->source_version = field_value(line, false); break;
    case RodRecord::VP: root->ptu_version = field_value(line, false); break;
    case RodRecord::SO: root->source_file = field_value(line, false); break;
    case RodRecord::PT: root->ptu_file = field_value(line, false); break;
    case RodRecord::CI: root->target = field_value(line, false); break;
    case RodRecord::DP: root->prepro_date = field_value(line, false); break;
    case RodRecord::DE: root->run_date = field_value(line, false); break;
    case RodRecord::TG: root->tg_text = field_value(line, false); break;
    case RodRecord::CP: root->cp_text = field_value(line, false); break;
    case RodRecord::OP: root->op_text = field_value(line, false); break;
    case RodRecord::FO: root->fo_text = field_value(line, false); break;
    case RodRecord::FX: on_file_table(line); break;
    case RodRecord::FI: on_file_record(line); break;
    // NI and FA apply to the most recent FI entry. Before the first FI they are dropped.
    case RodRecord::NI:
      if (open_file_entry != nullptr) open_file_entry->path = field_value(line, false);
      break;
    case RodRecord::FA:
      if (open_file_entry != nullptr) open_file_entry->fa_text = field_value(line, false);
      break;
    case RodRecord::FP: on_position(line); break;
    // DB clears only the remembered service position. The nodes that follow then take no place
    // from that digit.
    case RodRecord::DB: positions[kPosService].line = 0; break;
    case RodRecord::DI: break;

    case RodRecord::NS: on_service(line); break;
    case RodRecord::TS:
      if (open_service != nullptr) open_service->type = field_value(line, false);
      break;
    // Outside any service, these records are set on the report instead.
    case RodRecord::TE:
      if (open_service != nullptr)
        open_service->te_text = field_value(line, false);
      else
        root->te_text = field_value(line, false);
      break;
    case RodRecord::TV:
      if (open_service != nullptr)
        open_service->tv_text = field_value(line, false);
      else
        root->tv_text = field_value(line, false);
      break;
    case RodRecord::TC:
      if (open_service != nullptr)
        open_service->tc_text = field_value(line, false);
      else
        root->tc_text = field_value(line, false);
      break;
    case RodRecord::TI:
      if (open_service != nullptr)
        open_service->ti_text = field_value(line, false);
      else
        root->ti_text = field_value(line, false);
      break;
    case RodRecord::LI: on_label(line); break;
    // Only the first status is kept for a service, and likewise for a test below. Later RS or RT
    // records are ignored.
    case RodRecord::RS:
      if (open_service != nullptr && open_service->status == nullptr)
        open_service->status = field_value(line, false);
      break;
    case RodRecord::TF: on_tf_line(line); break;
    case RodRecord::NT: on_test(line); break;
    case RodRecord::FT:
      if (open_test != nullptr) open_test->ft_text = field_value(line, false);
      break;
    case RodRecord::RT:
      if (open_test != nullptr && open_test->status == nullptr)
        open_test->status = field_value(line, false);
      break;
    case RodRecord::DT:
      if (open_test != nullptr) open_test->dt_text = field_value(line, false);
      break;
    case RodRecord::EI:
      if (open_test != nullptr) open_test->ei_text = field_value(line, false);
      break;
    case RodRecord::IC:
      if (open_test != nullptr) open_test->ic_text = field_value(line, false);
      break;
    case RodRecord::VI: on_end_of_test_body(line); break;

    case RodRecord::NB: on_element(line); break;
    case RodRecord::NV: on_variable(line); break;
    case RodRecord::IN:
      if (open_check != nullptr) open_check->init_text = field_value(line, false);
      break;
    case RodRecord::VA: on_check_or_stub_value(line, &RodCheck::va_text, &RodStub::va_text); break;
    case RodRecord::V1: on_check_or_stub_value(line, &RodCheck::v1_text, &RodStub::v1_text); break;
    case RodRecord::V2: on_check_or_stub_value(line, &RodCheck::v2_text, &RodStub::v2_text); break;
    case RodRecord::RV: on_check_or_stub_value(line, &RodCheck::verdict, &RodStub::verdict); break;
    case RodRecord::BD: on_sql_row(line); break;
    case RodRecord::FB: on_sql_end(); break;
    case RodRecord::EN: on_environment(line); break;
    case RodRecord::MN: on_stub(line); break;
    case RodRecord::MC: on_call(line); break;
    case RodRecord::MP: on_parameter(line); break;

    case RodRecord::KL: on_coverage_line(line); break;
    case RodRecord::CO: on_note(line, 'C'); break;
    case RodRecord::RQ: on_note(line, 'R'); break;
    case RodRecord::AS: on_abort(line, true); break;
    case RodRecord::AT: on_abort(line, false); break;

    // The unknown code is reported with the current line count, and reading continues with the
    // next line.
    case RodRecord::Unknown: {
      // The offending token is the record code as it stands.
      char token[3] = {line[0], second, '\0'};
      rod_raise(kRodInvalidToken, file_name, line_count, token);
      break;
    }
  }
}

// The name is set before the nested nodes close. The open service's span stops before this line,
// because the end line is excluded.
void RodParser::on_module(std::string_view line) {
  root->name = field_value(line, false);
  close_nested();
}

void RodParser::close_nested() {
  switch_service(nullptr, line_count);
  close_test(line_count);
  close_below_test();
}

// Unlike a module record, a begin record also drops the note cursor, so the next note starts a new
// run.
void RodParser::on_begin() {
  close_nested();
  note_cursor = nullptr;
}

// Expected layout: code, blanks, digits, blanks, then the name. "FX 3 a.c" gives index 3 and name
// "a.c". The size doubles until the index fits: a size of 8 and an index of 20 gives 16, then 32.
void RodParser::on_file_table(std::string_view line) {
  if (line.size() < 3) return;
  auto index = c_scan_int(line.size() > 4 ? line.substr(4) : std::string_view{});
  // Negative indexes name no slot.
  if (!index || index->value < 0) return;
  while (index->value >= root->file_table_size) root->file_table_size *= 2;
  // If any step finds nothing, the slot receives an empty name instead of being left unset.
  std::size_t name = line.find_first_not_of(' ', 2);
  if (name != std::string_view::npos) name = line.find_first_not_of("0123456789", name);
  if (name != std::string_view::npos) name = line.find_first_not_of(' ', name);
  std::string_view file = name == std::string_view::npos ? std::string_view{} : line.substr(name);
  root->file_table.set(index->value, root->arena.copy_text(file));
}

// open_file_entry is the tail of the list. Each new entry is linked after it, so the list keeps
// file order, and later NI and FA records go to the new entry.
void RodParser::on_file_record(std::string_view line) {
  auto* entry = static_cast<RodFileEntry*>(rod_new_node(*root, RodKind::FileEntry));
  entry->name = field_value(line, false);
  if (open_file_entry != nullptr)
    rod_list_link_after(root->files, open_file_entry, entry);
  else
    rod_list_set_head(root->files, entry);
  open_file_entry = entry;
}

void RodParser::on_position(std::string_view line) {
  if (line.size() < 3 || line[2] < '2' || line[2] > '7') return;
  RodPosition& position = positions[line[2] - '0'];
  std::string_view numbers = line.size() > 4 ? line.substr(4) : std::string_view{};
  auto index = c_scan_int(numbers);
  // A missing line number reads as -1, which is refused like a negative
  // one. Tested as `script_line && script_line->value >= 0`, the optimiser
  // compared the value before the flag (both lead to the same place), so
  // memcheck saw a jump on the unset value of an empty optional.
  std::int32_t script_line = -1;
  if (index)
    if (auto number = c_scan_int(numbers, index->end)) script_line = number->value;
  if (index && script_line >= 0 && rod_file_table_slot(*root, index->value) != nullptr)
    position = {index->value, script_line};
  else
    position = {};
}
