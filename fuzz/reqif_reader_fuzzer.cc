// Reads a ReqIF document as trepgen-html reads one: parse_reqif on the
// bytes, and read_requirement_list on them as the one member of a zipped
// ReqIF archive (list.reqifz). Checks:
//  - libxml2 never loads anything from outside the bytes (the entity
//    loader aborts);
//  - parse_reqif refuses with a message in UTF-8, or gives objects whose
//    ids are valid UTF-8, trimmed and not empty, and whose titles, places,
//    unidentified objects and definition names are valid UTF-8;
//  - the archive's list is what the document gives: refused exactly when
//    the document is refused or has no object with an identifier, else its
//    objects in order, ids and titles made plain text (web/valid_text.h),
//    each key once, keys those of their ids; messages and warnings in UTF-8.
//
// Input: the document's bytes.
#include <libxml/parser.h>
#include <zip.h>

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "fuzz_files.h"
#include "output_checks.h"
#include "requirements/reqif_reader.h"
#include "requirements/requirement_list.h"

namespace {

xmlParserInputPtr refuse_outside_load(const char* url, const char*, xmlParserCtxtPtr) {
  fuzz::fail("libxml2", std::string("asked to load ") + (url != nullptr ? url : "an entity") + " from outside");
}

bool trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && !space(text.front()) && !space(text.back());
}

// The bytes as the member requirements.reqif of a zip archive, stored: the
// inflating is libzip's, not what is under test.
void write_archive(const std::string& file, std::string_view bytes) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) fuzz::fail("zip_open", std::to_string(error));
  zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  const zip_int64_t index = source != nullptr ? zip_file_add(archive, "requirements.reqif", source, ZIP_FL_ENC_UTF_8)
                                              : -1;
  if (index < 0) {
    zip_source_free(source);
    fuzz::fail("zip_file_add", zip_strerror(archive));
  }
  if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0 ||
      zip_close(archive) != 0)
    fuzz::fail("zip_close", zip_strerror(archive));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_quietly();
  xmlSetExternalEntityLoader(refuse_outside_load);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string what = "parse_reqif";
  html::ReqifError error;
  const std::optional<html::ReqifDocument> document = html::parse_reqif(bytes, "ReqIF.ForeignID", error);
  if (document) {
    for (const html::ReqifObject& object : document->objects) {
      fuzz::check_utf8(what + " id", object.id);
      fuzz::check_utf8(what + " title", object.title);
      fuzz::check_utf8(what + " place", object.where);
      if (!trimmed(object.id)) fuzz::fail(what, "the id \"" + object.id + "\" is empty or not trimmed");
      if (!object.title.empty() && !trimmed(object.title)) fuzz::fail(what, "the title of " + object.id + " not trimmed");
    }
    for (const std::string& where : document->unidentified) fuzz::check_utf8(what + " unidentified", where);
    std::set<std::string> names;
    for (const std::string& name : document->long_names) {
      fuzz::check_utf8(what + " definition", name);
      if (!names.insert(name).second) fuzz::fail(what, "the definition " + name + " is named twice");
    }
  } else {
    if (error.message.empty()) fuzz::fail(what, "refused without a message");
    fuzz::check_utf8(what + " message", error.message);
  }

  fuzz::RunDir run;
  const std::string file = run.file("list.reqifz");
  write_archive(file, bytes);
  std::string message;
  const std::optional<html::RequirementList> list = html::read_requirement_list(file, "", message);
  const std::string from = "read_requirement_list";
  if (!list) {
    if (message.empty()) fuzz::fail(from, "refused without a message");
    fuzz::check_utf8(from + " message", message);
    if (document && !document->objects.empty()) fuzz::fail(from, "refused a document with objects: " + message);
    return 0;
  }
  if (!document) fuzz::fail(from, "read a document that parse_reqif refuses");
  // The document's objects, their texts made plain, the first of each key
  // kept.
  std::set<std::string> keys;
  std::size_t next = 0;
  for (const html::ReqifObject& object : document->objects) {
    const std::string id = fuzz::made_plain(object.id);
    const std::string title = fuzz::made_plain(object.title);
    const std::string key = html::normalize_requirement_name(id);
    if (!keys.insert(key).second) continue;
    if (next == list->requirements.size()) fuzz::fail(from, "the object " + object.id + " left out");
    const html::ListedRequirement& listed = list->requirements[next++];
    for (auto [field, in_list, in_document] : {std::tuple{"id", &listed.id, &id},
                                                {"key", &listed.key, &key},
                                                {"title", &listed.title, &title},
                                                {"place", &listed.where, &object.where}}) {
      if (*in_list != *in_document)
        fuzz::fail(from, "the object " + object.id + " listed with the " + field + " \"" + *in_list + "\" for \"" +
                             *in_document + "\"");
    }
    fuzz::check_utf8(from + " key", listed.key);
  }
  if (next != list->requirements.size()) fuzz::fail(from, "more requirements than the document has objects");
  for (const std::string& warning : list->warnings) fuzz::check_utf8(from + " warning", warning);
  return 0;
}
