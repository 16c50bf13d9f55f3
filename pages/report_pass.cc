/*
 * Reads a requirement report with libxml2's push SAX parser, fed in chunks from a descriptor that
 * open_report opened and checked. Pass turns each element start and end into ReportEvents calls.
 * It keeps a stack of Places so that an element counts only under its expected parent. It also
 * keeps the current holder (service, test or element) so that comments, requirements and listings
 * are given to whatever encloses them. Any refusal or parser error writes a line and a message
 * into ReadError and sets stopped_, after which every callback does nothing. read_until drives the
 * loop: read_report reads the whole report, and peek_report_name stops as soon as NameOnly says it
 * is done.
 */
#include "pages/report_pass.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <charconv>
#include <deque>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "pages/report_chunks.h"
#include "web/attribute_guard.h"
#include "web/libxml_error.h"
#include "web/messages.h"
#include "web/valid_text.h"

namespace html {
namespace {


// libxml2 strings are NUL-terminated unsigned bytes; this reads one as chars without copying.
std::string_view view(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// A count as a report gives it: decimal digits after any blanks, within 63
// bits; an absent attribute counts 0. Anything else is no count.
std::optional<std::int64_t> count(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // attribute() gives an empty string for an absent attribute, so a missing NB_TEST or
  // BRANCH_NUMBER counts 0.
  if (text.empty()) return 0;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text, so "12 " is no count while "  12" is 12. from_chars
  // refuses "+3" and values past 63 bits, and the front check refuses "-0", which would otherwise
  // parse as 0.
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || text.front() == '-') {
    return std::nullopt;
  }
  return value;
}

// Adds `value` to `total`; false when the sum would not fit.
bool add_to(std::int64_t& total, std::int64_t value) { return !__builtin_add_overflow(total, value, &total); }

// Where the pass stands: the element kinds that change what comes next.
enum class Place { kRun, kRunEntry, kService, kTest, kElement, kComment, kRequirements, kRequirement,
                   kCoverage, kOther };

// Receives the SAX callbacks through the context's _private pointer and keeps what an event needs
// until the element that completes it ends.
class Pass {
 public:
  Pass(ReportEvents& events, ReadError& error) : events_(events), error_(error) {}

  // Set by read_until before any chunk is fed; refuse and stop_on use it for the current line and
  // to halt the parser.
  xmlParserCtxtPtr context = nullptr;

  void start(const xmlChar* localname, int count, const xmlChar** values) {
    if (stopped_) return;
    std::string_view name = view(localname);
    // Attributes are rebuilt for each element, and decoded_ slots are reused from the front, so
    // values handed to an event are only meant to last for that event.
    attributes_.clear();
    decoded_used_ = 0;
    for (int at = 0; at < count; ++at) {
      // libxml2 gives five pointers per attribute: local name, prefix, URI, value start and value
      // end. The value is not NUL-terminated, so its length is end minus start.
      const xmlChar** attribute = values + 5 * at;
      std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                             static_cast<std::size_t>(attribute[4] - attribute[3]));
      // Without entity substitution the parser hands an ampersand back as
      // "&#38;" (any other reference is decoded, or refused when undeclared).
      if (value.find('&') != std::string_view::npos) value = decode_ampersands(value);
      attributes_.emplace_back(view(attribute[0]), value);
    }
    // An unrecognised element gets kOther, and nothing under a kOther element matches a branch
    // below except at the root. Its whole subtree is therefore ignored.
    Place parent = places_.empty() ? Place::kOther : places_.back();
    Place place = Place::kOther;
    if (places_.empty()) {
      if (name != "RUN") {
        refuse(translate("messages", "not a requirement report (its root element is not RUN)"));
        return;
      }
      place = Place::kRun;
      events_.run(attributes_);
    } else if (name == "COMMENT" && holds_notes(parent)) {
      place = Place::kComment;
      text_.clear();
    } else if (name == "REQUIREMENTS" && holds_notes(parent)) {
      place = Place::kRequirements;
    } else if (name == "REQUIREMENT" && parent == Place::kRequirements) {
      place = Place::kRequirement;
      // The REQUIREMENT event waits for end(), so that its ATTRIBUTE children, gathered below, go
      // with it.
      requirement_name_ = attribute("NAME");
      requirement_status_ = attribute("STATUS");
      requirement_attributes_.clear();
    } else if (name == "ATTRIBUTE" && parent == Place::kRequirement) {
      requirement_attributes_.emplace_back(attribute("NAME"), attribute("VALUE"));
    } else if (name == "COVERAGE_RESULT" && holds_notes(parent)) {
      place = Place::kCoverage;
      module_ = attribute("MODULE");
      lines_.clear();
      codes_.clear();
    } else if (name == "COVERAGE_DETAILS" && parent == Place::kCoverage) {
      // Totals run over the whole report, so any later sum per module or per listing stays within
      // 64 bits. For example, COVERED_BRANCH="3" BRANCH_NUMBER="4" adds 3 and 4, while
      // COVERED_BRANCH="5" BRANCH_NUMBER="4" refuses the report.
      std::int64_t covered = 0, branches = 0;
      if (!counted("COVERED_BRANCH", covered) || !counted("BRANCH_NUMBER", branches)) return;
      if (covered > branches) {
        refuse(translate("messages", "COVERED_BRANCH is larger than BRANCH_NUMBER"));
        return;
      }
      if (!add_to(covered_total_, covered) || !add_to(branches_total_, branches)) {
        refuse(too_large());
        return;
      }
      // codes_ can reallocate as it grows, so each line gets its code only at the listing's end,
      // when codes_ no longer changes.
      codes_.emplace_back(attribute("CODE"));
      lines_.push_back(CoverageLine{{}, covered, branches});
    } else if (name == "SERVICE" && parent == Place::kRun) {
      place = Place::kService;
      service_name_ = attribute("NAME");
      service_type_ = attribute("TYPE");
      service_status_ = attribute("STATUS");
      std::int64_t passed = 0, failed = 0, tests = 0, parts = 0;
      if (!counted("NB_VALID", passed) || !counted("NB_INVALID", failed) || !counted("NB_TEST", tests)) return;
      // NB_VALID="1" NB_INVALID="1" NB_TEST="2" passes. With NB_TEST="1", parts is 2, which
      // exceeds tests, so the report is refused. The first add cannot fail, since parts starts at
      // 0.
      if (!add_to(parts, passed) || !add_to(parts, failed) || parts > tests) {
        refuse(translate("messages", "NB_VALID and NB_INVALID add up to more than NB_TEST"));
        return;
      }
      if (!add_to(tests_total_, tests)) {
        refuse(too_large());
        return;
      }
      // Services are numbered one past the previous one. test_ is reset next so that test numbers
      // restart at 1 in each service.
      service_ = Service{service_name_, service_type_, service_status_, passed, failed, tests, service_.number + 1};
      test_ = Test{};
      // Notes directly under the service, before or between tests, belong to the service.
      holder_ = Holder{Level::kService, service_name_, {}, {}, service_.number, 0};
      events_.service_start(service_);
    } else if (name == "TEST" && parent == Place::kService) {
      place = Place::kTest;
      test_name_ = attribute("NAME");
      test_status_ = attribute("STATUS");
      test_ = Test{test_name_, test_status_, test_.number + 1};
      holder_ = Holder{Level::kTest, service_name_, test_name_, {}, service_.number, test_.number};
      events_.test_start(service_, test_);
    } else if (name == "ELEMENT" && parent == Place::kTest) {
      place = Place::kElement;
      element_name_ = attribute("NAME");
      element_status_ = attribute("STATUS");
      holder_ = Holder{Level::kElement, service_name_, test_name_, element_name_, service_.number, test_.number};
      events_.element(holder_, element_status_);
    } else if (parent == Place::kRun) {
      place = Place::kRunEntry;
      events_.run_entry(name, attributes_);
    }
    // A Place is pushed for every element, kOther included, so end() pops in step with the parser.
    // Early returns above happen only after refusing, once end() has stopped listening.
    places_.push_back(place);
  }

  void end() {
    if (stopped_ || places_.empty()) return;
    Place place = places_.back();
    places_.pop_back();
    switch (place) {
      case Place::kRun:
        // finished_ is how read_until tells a complete report from one cut short.
        events_.run_end();
        finished_ = true;
        break;
      case Place::kComment:
        events_.comment(holder_, text_);
        break;
      case Place::kRequirement: {
        Requirement requirement{requirement_name_, requirement_status_, {}};
        for (const auto& [name, value] : requirement_attributes_) requirement.attributes.emplace_back(name, value);
        events_.requirement(holder_, requirement);
        break;
      }
      case Place::kCoverage:
        // Codes are filled in only now (see the note at their collection), after the last
        // COVERAGE_DETAILS.
        for (std::size_t at = 0; at < lines_.size(); ++at) lines_[at].code = codes_[at];
        events_.listing(holder_, Listing{module_, &lines_});
        break;
      case Place::kService:
        events_.service_end(service_);
        // After a service ends, the holder is cleared. Holders restore one level up at each end,
        // so a comment after a test belongs to its service again.
        holder_ = Holder{};
        break;
      case Place::kTest:
        events_.test_end(service_, test_);
        holder_ = Holder{Level::kService, service_name_, {}, {}, service_.number, 0};
        break;
      case Place::kElement:
        events_.element_end(holder_, element_status_);
        holder_ = Holder{Level::kTest, service_name_, test_name_, {}, service_.number, test_.number};
        break;
      default:
        break;
    }
  }

  // The parser can split one text into several calls, hence the append. Text inside a COMMENT's
  // child elements is dropped, since that child's Place is kOther.
  void characters(const xmlChar* text, int length) {
    if (!stopped_ && !places_.empty() && places_.back() == Place::kComment) {
      text_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }
  }

  // A document type or an entity declaration: nothing of it is loaded.
  void refuse_declarations() {
    refuse(translate("messages", "DTD and entity declarations are not accepted"));
  }

  void parse_error(LibxmlError problem) {
    // Warnings are ignored. Only the first error is kept, with the parser's own line for it.
    if (stopped_ || problem == nullptr || problem->level < XML_ERR_ERROR) return;
    error_.line = problem->line;
    //: %1 is the XML parser's own message.
    // The parser's message may quote the report, and a quote cut inside a
    // character is no text: mended, and kept short.
    error_.message = fill(translate("messages", "not well-formed: %1"),
                          {problem->message != nullptr ? cut_text(valid_text(problem->message)) : ""});
    // libxml2 messages end in a newline, and the message is kept without it.
    while (!error_.message.empty() && (error_.message.back() == '\n' || error_.message.back() == ' ')) {
      error_.message.pop_back();
    }
    stopped_ = true;
  }

  bool stopped() const { return stopped_; }
  // True once the root element has ended.
  bool finished() const { return finished_; }

  // Stops the pass on what the parser left unsaid: its last error, else
  // `otherwise`.
  void stop_on(LibxmlError problem, const std::string& otherwise) {
    if (stopped_) return;
    // No problem may be given, so the line comes from the parser's current position.
    error_.line = context != nullptr ? xmlSAX2GetLineNumber(context) : 0;
    const std::string why =
        problem != nullptr && problem->message != nullptr ? cut_text(valid_text(problem->message)) : otherwise;
    error_.message = fill(translate("messages", "not well-formed: %1"), {why});
    while (!error_.message.empty() && (error_.message.back() == '\n' || error_.message.back() == ' ')) {
      error_.message.pop_back();
    }
    stopped_ = true;
  }

 private:
  // The attribute `name` as a count into `value`; false after refusing the
  // report when it is none.
  bool counted(const char* name, std::int64_t& value) {
    // Absent attributes read as "" and count 0. A bad value is quoted in the message cut to 64
    // bytes.
    const std::string text = attribute(name);
    const std::optional<std::int64_t> parsed = count(text);
    if (!parsed) {
      //: %1 is the attribute, %2 its value (cut).
      refuse(fill(translate("messages", "%1=\"%2\" is not a count"), {name, cut_text(valid_text(text), 64)}));
      return false;
    }
    value = *parsed;
    return true;
  }

  static std::string too_large() {
    return translate("messages", "the counts of this report add up to more than 64 bits hold");
  }

  static bool holds_notes(Place place) {
    return place == Place::kRun || place == Place::kService || place == Place::kTest || place == Place::kElement;
  }

  std::string_view decode_ampersands(std::string_view value) {
    // decoded_ grows only when every slot is taken. A deque keeps its strings in place as it
    // grows, so values decoded earlier for the same element stay valid (40 in the test).
    if (decoded_used_ == decoded_.size()) decoded_.emplace_back();
    std::string& out = decoded_[decoded_used_++];
    out.clear();
    for (std::size_t at = 0; at < value.size();) {
      // Only the exact "&#38;" becomes '&'; any other '&' is copied as it is.
      if (value.compare(at, 5, "&#38;") == 0) {
        out += '&';
        at += 5;
      } else {
        out += value[at++];
      }
    }
    return out;
  }

  // Returns the first attribute of that name, or an empty string when there is none.
  std::string attribute(std::string_view name) const {
    for (const auto& [key, value] : attributes_) {
      if (key == name) return std::string(value);
    }
    return {};
  }

  void refuse(const std::string& message) {
    // The first refusal wins. xmlStopParser then stops the parser so that it calls nothing more.
    if (stopped_) return;
    error_.line = context != nullptr ? xmlSAX2GetLineNumber(context) : 0;
    error_.message = message;
    stopped_ = true;
    if (context != nullptr) xmlStopParser(context);
  }

  ReportEvents& events_;
  ReadError& error_;
  bool finished_ = false;
  // What every sum a maker forms stays within: tests over services, and
  // branches over listings and modules.
  std::int64_t tests_total_ = 0, covered_total_ = 0, branches_total_ = 0;
  bool stopped_ = false;
  std::vector<Place> places_;
  Attributes attributes_;
  std::deque<std::string> decoded_;  // attribute values with "&#38;" made '&'; stable when it grows
  std::size_t decoded_used_ = 0;
  Holder holder_;
  Service service_;
  Test test_;
  std::string service_name_, service_type_, service_status_, test_name_, test_status_, element_name_,
      element_status_;
  std::string text_;
  std::string requirement_name_, requirement_status_;
  std::vector<std::pair<std::string, std::string>> requirement_attributes_;
  std::string module_;
  std::vector<CoverageLine> lines_;
  std::vector<std::string> codes_;
};

// read_until stores the Pass in the context's _private before feeding any bytes.
Pass* of(void* context) { return static_cast<Pass*>(static_cast<xmlParserCtxtPtr>(context)->_private); }

xmlSAXHandler handler() {
  xmlSAXHandler sax;
  // Zeroing leaves every callback not set here null. XML_SAX2_MAGIC makes libxml2 use the
  // namespace-aware element callbacks.
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = [](void* context, const xmlChar* localname, const xmlChar*, const xmlChar*, int,
                          const xmlChar**, int count, int, const xmlChar** values) {
    of(context)->start(localname, count, values);
  };
  sax.endElementNs = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*) { of(context)->end(); };
  sax.characters = [](void* context, const xmlChar* text, int length) { of(context)->characters(text, length); };
  // Whitespace-only text is treated like any text, so a comment made of blanks is kept whole.
  sax.ignorableWhitespace = sax.characters;
  sax.internalSubset = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    of(context)->refuse_declarations();
  };
  // Internal and external subsets go to the same refusal, so any DOCTYPE stops the report at the
  // line where it starts.
  sax.externalSubset = sax.internalSubset;
  sax.entityDecl = [](void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    of(context)->refuse_declarations();
  };
  sax.serror = [](void* context, LibxmlError problem) {
    // The Pass is reached through the error's own context, and only while _private is set. Errors
    // raised during xmlFreeParserCtxt, after read_until cleared it, are ignored.
    xmlParserCtxtPtr parser = problem != nullptr ? static_cast<xmlParserCtxtPtr>(problem->ctxt) : nullptr;
    if (parser != nullptr && parser->_private != nullptr) static_cast<Pass*>(parser->_private)->parse_error(problem);
    (void)context;
  };
  return sax;
}

// A report that cannot even be opened is not a question of XML.
int open_report(const std::string& file, ReadError& error) {
  // O_NONBLOCK keeps opening a FIFO from waiting for a writer. It is cleared again once the file
  // is known to be regular.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error.message = cannot_be_read(std::strerror(errno));
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const char* why = S_ISDIR(status.st_mode) ? std::strerror(EISDIR)
                                              : translate("messages", "not a regular file").c_str();
    error.message = cannot_be_read(why);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

// Stops the pass once the run's head is read.
class NameOnly : public ReportEvents {
 public:
  // done is set at the first REPORT_INFO or at the first comment, requirement, listing, service or
  // run end, whichever comes first. A REPORT_INFO after any of those leaves the name empty.
  std::string name;
  bool done = false;
  void run(const Attributes&) override {}
  void run_entry(std::string_view element, const Attributes& attributes) override {
    // Entries other than REPORT_INFO, such as HOST, neither end the peek nor give a name.
    if (element != "REPORT_INFO" || done) return;
    done = true;
    for (const auto& [key, value] : attributes) {
      if (key == "REPORT_NAME") name = value;
    }
  }
  void comment(const Holder&, std::string_view) override { done = true; }
  void requirement(const Holder&, const Requirement&) override { done = true; }
  void listing(const Holder&, const Listing&) override { done = true; }
  void service_start(const Service&) override { done = true; }
  void service_end(const Service&) override {}
  void test_start(const Service&, const Test&) override {}
  void test_end(const Service&, const Test&) override {}
  void element(const Holder&, std::string_view) override {}
  void element_end(const Holder&, std::string_view) override {}
  void run_end() override { done = true; }
};

}  // namespace

static bool read_until(const std::string& file, ReportEvents& events, ReadError& error, const bool* enough);

// A null `enough` means read to the end and require a complete, well-formed report.
bool read_report(const std::string& file, ReportEvents& events, ReadError& error) {
  return read_until(file, events, error, nullptr);
}

std::string peek_report_name(const std::string& file) {
  NameOnly events;
  ReadError error;
  // The error is not passed on. A name already read stays even if the report fails later, and
  // read_until checks `done` only between chunks.
  read_until(file, events, error, &events.done);
  return events.name;
}

static bool read_until(const std::string& file, ReportEvents& events, ReadError& error, const bool* enough) {
  // The error is reset first, so a stale message cannot survive a successful read or hide the
  // fallback at the end.
  error = ReadError{};
  // What libxml2 would print by itself (encoding errors) is said by the
  // pass, once, with the report's name and line.
  quiet_libxml();
  int fd = open_report(file, error);
  if (fd < 0) return false;
  // Built once and shared by every read.
  static xmlSAXHandler sax = handler();
  Pass pass(events, error);
  // No bytes are given up front. The file name only labels libxml2's own messages, since the bytes
  // come from chunks.
  xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, file.c_str());
  if (context == nullptr) {
    ::close(fd);
    error.message = translate("messages", "cannot be read");
    return false;
  }
  // No NOENT, DTDLOAD, DTDATTR or HUGE: entities stay unloaded and the
  // parser's limits stay on.
  xmlCtxtUseOptions(context, XML_PARSE_NONET);
  // Both links must be in place before the first chunk, because callbacks and refuse() use them.
  context->_private = &pass;
  pass.context = context;
  bool io_error = false;
  {
    // Read ahead on a thread of its own for a whole report; a report's
    // head only is read as it is parsed.
    ReportChunks chunks(fd, enough == nullptr);
    // For a peek, `enough` is checked before each chunk, so parsing stops at the first chunk
    // boundary after NameOnly is done.
    while (!pass.stopped() && (enough == nullptr || !*enough)) {
      std::optional<ReportChunks::Chunk> chunk = chunks.next();
      if (!chunk) break;
      if (chunk->error != 0) {
        io_error = true;
        error.message = cannot_be_read(std::strerror(chunk->error));
        break;
      }
      // A chunk refused for an element of too many attributes carries that element's line. Lines
      // past INT_MAX are clamped to it.
      if (chunk->refused) {
        error.line = static_cast<int>(std::min<std::int64_t>(chunk->line, INT_MAX));
        error.message = too_many_attributes();
        io_error = true;
        break;
      }
      const std::size_t got = chunk->bytes.size();
      // The parser may stop without calling the error handler (a text its
      // encoding cannot convert): its result says so, and the report is
      // then not read, never taken for whole.
      if (xmlParseChunk(context, chunk->bytes.data(), static_cast<int>(got), got == 0 ? 1 : 0) != 0 &&
          !pass.stopped()) {
        pass.stop_on(xmlCtxtGetLastError(context),
                     translate("messages", "its text cannot be read in the encoding it declares"));
      }
      if (got == 0 || pass.stopped()) break;
    }
  }
  ::close(fd);
  // A report whose root element did not end is not whole either.
  if (!pass.stopped() && !io_error && enough == nullptr && !pass.finished()) {
    pass.stop_on(nullptr, translate("messages", "the report ends before its root element does"));
  }
  // wellFormed also covers parser errors reported only as warnings, which parse_error skips.
  bool ok = !pass.stopped() && !io_error && context->wellFormed != 0;
  // The message is never left empty on failure. This fallback also takes the parser's line.
  if (!ok && error.message.empty()) {
    error.line = xmlSAX2GetLineNumber(context);
    error.message = translate("messages", "cannot be read");
  }
  // Cleared before freeing so that the error callback finds no Pass during teardown.
  context->_private = nullptr;
  xmlFreeParserCtxt(context);
  return ok;
}

}  // namespace html
