#include "requirements/requirement_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QString>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "requirements/csv_records.h"
#include "requirements/reqif_reader.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {

// A list is a few thousand lines; anything near these sizes is a mistake or
// an attack (a small zip member can claim or inflate to gigabytes).
constexpr std::size_t max_file_size = std::size_t{256} << 20;
constexpr std::size_t max_member_size = std::size_t{256} << 20;
constexpr std::size_t max_archive_total = std::size_t{1} << 30;

const std::string default_csv_column = "id";
const std::string default_reqif_column = "ReqIF.ForeignID";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// A title keeps its inner line breaks but not those around it.
std::string trim_title(std::string_view text) {
  auto space = [](char c) { return is_blank(c) || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string lower_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool ends_with_ignoring_case(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && lower_ascii(text.substr(text.size() - suffix.size())) == suffix;
}

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

// The whole file, or a message that says why not.
bool read_whole_file(const std::string& file, std::string& bytes, std::string& message) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    message = cannot_be_read(std::strerror(errno));
    return false;
  }
  FileCloser closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    message = cannot_be_read(std::strerror(EISDIR));
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      message = cannot_be_read(std::strerror(errno));
      return false;
    }
    if (got == 0) return true;
    if (bytes.size() + static_cast<std::size_t>(got) > max_file_size) {
      //: %1 is a size in MiB.
      message = fill(translate("messages", "larger than %1 MiB: refused"), {std::to_string(max_file_size >> 20)});
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// Keeps the first of each key and says where the others were: the first
// few, then how many more. A list holds at most kMostRequirements.
class ListBuilder {
 public:
  explicit ListBuilder(RequirementList& list) : list_(list) {}

  // False, with `error` set, when the list grows beyond what it may hold.
  bool add(const std::string& file, std::string id, std::string title, std::string where, std::string& error) {
    // Lists may come from anyone: what reaches a page or a file is text.
    id = valid_text(id);
    title = valid_text(title);
    std::string key = normalize_requirement_name(id);
    auto [first, inserted] = first_of_key_.emplace(key, list_.requirements.size());
    if (!inserted) {
      //: %1 is the requirement, %2 where the first of its name is (a line, or a ReqIF identifier).
      warn(file + ":" + where + ": " +
           fill(translate("messages", "duplicate requirement %1 (first at %2), kept once"),
                {cut_text(id, 80), list_.requirements[first->second].where}));
      return true;
    }
    if (list_.requirements.size() == kMostRequirements) {
      //: %1 is how many requirements a list may hold.
      error = file + ": " +
              fill(translate("messages", "more than %1 requirements: refused"), {std::to_string(kMostRequirements)});
      return false;
    }
    list_.requirements.push_back({std::move(id), std::move(key), std::move(title), std::move(where)});
    return true;
  }

  // A warning about the list: the first few are kept, the others counted.
  void warn(std::string line) {
    if (++warnings_ <= kWarningsSaid) list_.warnings.push_back(std::move(line));
  }

  // The count of the warnings not said one by one.
  void finish(const std::string& file) {
    if (warnings_ <= kWarningsSaid) return;
    //: %1 is how many.
    list_.warnings.push_back(file + ": " + fill(translate("messages", "%1 more warnings of this kind"),
                                                {std::to_string(warnings_ - kWarningsSaid)}));
  }

 private:
  static constexpr std::size_t kWarningsSaid = 10;
  RequirementList& list_;
  std::unordered_map<std::string, std::size_t> first_of_key_;
  std::size_t warnings_ = 0;
};

std::optional<RequirementList> read_csv(const std::string& file, const std::string& bytes, const std::string& column,
                                        std::string& error) {
  auto blank_record = [](const CsvRecord& record) {
    for (const std::string& field : record.fields)
      if (!trim_blanks(field).empty()) return false;
    return true;
  };
  const std::string& id_name = column.empty() ? default_csv_column : column;
  std::optional<CsvRecord> header;
  std::optional<std::size_t> id_column, title_column;
  RequirementList list;
  ListBuilder builder(list);
  CsvError fault;
  // Records are read one at a time: the first that is not blank names the
  // columns, the others are requirements.
  const bool read = for_each_csv_record(
      bytes,
      [&](const CsvRecord& record) {
        if (!header) {
          if (blank_record(record)) return true;
          header = record;
          // Column names match as requirement names do: trimmed, case-insensitive.
          auto find_column = [&](const std::string& name) -> std::optional<std::size_t> {
            std::string wanted = normalize_requirement_name(name);
            for (std::size_t i = 0; i < header->fields.size(); ++i)
              if (normalize_requirement_name(header->fields[i]) == wanted) return i;
            return std::nullopt;
          };
          id_column = find_column(id_name);
          title_column = find_column("title");
          if (!title_column) title_column = find_column("text");
          return id_column.has_value();
        }
        // A row too short to reach the identifier has none, like a blank row.
        if (*id_column >= record.fields.size()) return true;
        std::string_view id = trim_blanks(record.fields[*id_column]);
        if (id.empty()) return true;
        std::string title;
        if (title_column && *title_column < record.fields.size()) title = trim_title(record.fields[*title_column]);
        //: Where a requirement is in a CSV list.
        return builder.add(file, std::string(id), std::move(title),
                           fill(translate("messages", "line %1"), {std::to_string(record.line)}), error);
      },
      fault);
  if (!read) {
    error = file + ":" + std::to_string(fault.line) + ": " + fault.message;
    return std::nullopt;
  }
  if (!header) {
    error = file + ": " + translate("messages", "empty file");
    return std::nullopt;
  }
  if (!id_column) {
    // The columns are quoted short: the file may be anything at all.
    std::string columns;
    for (const std::string& field : header->fields) {
      if (!columns.empty()) columns += ", ";
      columns += trim_blanks(field);
    }
    //: %1 is the column asked for, %2 the columns the list has.
    error = file + ":" + std::to_string(header->line) + ": " +
            fill(translate("messages", "no column named %1 (the columns are: %2)"),
                 {cut_text(valid_text(trim_blanks(id_name)), 80), cut_text(valid_text(columns), 80)});
    return std::nullopt;
  }
  if (!error.empty()) return std::nullopt;
  builder.finish(file);
  return list;
}

// One ReqIF document's objects join the list; `name` is how messages call
// the document (the file, or the archive with the member).
bool add_reqif(const std::string& name, std::string_view bytes, const std::string& long_name, ListBuilder& builder,
               std::vector<std::string>& long_names, bool& column_defined, std::string& error) {
  ReqifError fault;
  std::optional<ReqifDocument> document = parse_reqif(bytes, long_name, fault);
  if (!document) {
    error = name + (fault.line > 0 ? ":" + std::to_string(fault.line) : std::string()) + ": " + fault.message;
    return false;
  }
  for (std::string& where : document->unidentified) {
    builder.warn(name + ":" + where + ": " + translate("messages", "SPEC-OBJECT without IDENTIFIER, skipped"));
  }
  for (ReqifObject& object : document->objects) {
    if (!builder.add(name, std::move(object.id), std::move(object.title), std::move(object.where), error)) {
      return false;
    }
  }
  column_defined = column_defined || document->column_defined;
  for (std::string& defined : document->long_names) long_names.push_back(std::move(defined));
  return true;
}

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
  void operator()(zip_file_t* member) const { zip_fclose(member); }
};

// Every member whose name ends in .reqif, in archive order, each read into
// memory within the size limits.
bool add_reqif_archive(const std::string& file, const std::string& bytes, const std::string& long_name,
                       ListBuilder& builder, std::vector<std::string>& long_names,
                       bool& column_defined, std::string& error) {
  zip_error_t zip_error;
  zip_error_init(&zip_error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zip_error);
  if (source == nullptr) {
    error = file + ": " + cannot_be_read(zip_error_strerror(&zip_error));
    zip_error_fini(&zip_error);
    return false;
  }
  std::unique_ptr<zip_t, ZipDiscard> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zip_error));
  if (!archive) {
    zip_source_free(source);
    error = file + ": " +
            (zip_error_code_zip(&zip_error) == ZIP_ER_NOZIP
                 ? translate("messages", "not a zip archive")
                 : fill(translate("messages", "not a readable zip archive: %1"),
                        {zip_error_strerror(&zip_error)}));
    zip_error_fini(&zip_error);
    return false;
  }
  zip_error_fini(&zip_error);

  std::size_t total = 0;
  bool member_seen = false;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &status) != 0 ||
        !(status.valid & ZIP_STAT_NAME) || !ends_with_ignoring_case(status.name, ".reqif"))
      continue;
    member_seen = true;
    std::string name = file + "(" + status.name + ")";
    if ((status.valid & ZIP_STAT_SIZE) && status.size > max_member_size) {
      error = name + ": " + translate("messages", "larger than 256 MiB once unpacked: refused");
      return false;
    }
    std::unique_ptr<zip_file_t, ZipFileClose> member(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!member) {
      error = name + ": " +
              fill(translate("messages", "cannot be unpacked: %1"), {zip_strerror(archive.get())});
      return false;
    }
    // The size in the directory may lie: the limit holds for what comes out.
    std::string content;
    char buffer[65536];
    for (;;) {
      zip_int64_t got = zip_fread(member.get(), buffer, sizeof buffer);
      if (got < 0) {
        error = name + ": " +
                fill(translate("messages", "cannot be unpacked: %1"),
                     {zip_file_strerror(member.get())});
        return false;
      }
      if (got == 0) break;
      if (content.size() + static_cast<std::size_t>(got) > max_member_size) {
        error = name + ": " + translate("messages", "larger than 256 MiB once unpacked: refused");
        return false;
      }
      if (total + static_cast<std::size_t>(got) > max_archive_total) {
        error = file + ": " +
                translate("messages",
                          "its .reqif members are larger than 1 GiB once unpacked: refused");
        return false;
      }
      content.append(buffer, static_cast<std::size_t>(got));
      total += static_cast<std::size_t>(got);
    }
    member.reset();
    if (!add_reqif(name, content, long_name, builder, long_names, column_defined, error)) return false;
  }
  if (!member_seen) {
    error = file + ": " + translate("messages", "no .reqif member in the archive");
    return false;
  }
  return true;
}

std::optional<RequirementList> read_reqif(const std::string& file, const std::string& bytes, bool zipped,
                                          const std::string& column, std::string& error) {
  const std::string& long_name = column.empty() ? default_reqif_column : column;
  RequirementList list;
  ListBuilder builder(list);
  std::vector<std::string> long_names;
  bool column_defined = false;
  bool read = zipped ? add_reqif_archive(file, bytes, long_name, builder, long_names, column_defined, error)
                     : add_reqif(file, bytes, long_name, builder, long_names, column_defined, error);
  if (!read) return std::nullopt;
  if (list.requirements.empty()) {
    error = file + ": " +
            (list.warnings.empty() ? translate("messages", "no SPEC-OBJECT")
                                   : translate("messages", "no SPEC-OBJECT with an identifier"));
    return std::nullopt;
  }
  // The default attribute is often absent and the IDENTIFIER serves; one
  // named on purpose that no definition has is a mistake to report.
  if (!column.empty() && !column_defined) {
    std::unordered_set<std::string> seen;
    std::string listed;
    for (const std::string& name : long_names) {
      if (!seen.insert(name).second) continue;
      if (!listed.empty()) listed += ", ";
      listed += name;
    }
    //: %1 is the attribute asked for, %2 the definitions the document has.
    error = file + ": " +
            fill(translate("messages",
                           "no attribute definition with LONG-NAME %1 (the definitions are: %2)"),
                 {cut_text(valid_text(column), 80),
                  listed.empty() ? translate("messages", "none") : cut_text(valid_text(listed), 80)});
    return std::nullopt;
  }
  builder.finish(file);
  return list;
}

}  // namespace

std::string normalize_requirement_name(std::string_view utf8) {
  std::string_view name = trim_blanks(utf8);
  QByteArray upper = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper().toUtf8();
  return std::string(upper.constData(), static_cast<std::size_t>(upper.size()));
}

std::optional<RequirementList> read_requirement_list(const std::string& file, const std::string& column,
                                                     std::string& error) {
  error.clear();
  std::string bytes;
  std::string message;
  if (!read_whole_file(file, bytes, message)) {
    error = file + ": " + message;
    return std::nullopt;
  }
  if (bytes.empty() || bytes == "\xEF\xBB\xBF") {
    error = file + ": " + translate("messages", "empty file");
    return std::nullopt;
  }
  if (ends_with_ignoring_case(file, ".reqif")) return read_reqif(file, bytes, false, column, error);
  if (ends_with_ignoring_case(file, ".reqifz")) return read_reqif(file, bytes, true, column, error);
  return read_csv(file, bytes, column, error);
}

}  // namespace html
