#pragma once
// The small pieces every page is made of, the same on the report pages and
// the index: escaped text, labels in the reader's language, status badges,
// pass-rate bars drawn with classes (never a style attribute) and the ids
// that link into a report page.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace html {

// No page is larger than this, whatever the report: a browser opens it
// comfortably.
inline constexpr std::uint64_t kPageLimit = 4u << 20;

// Text and attribute values: &, <, > and " escaped; bytes that are not
// UTF-8 pass as they are (the report's parser has already refused them).
void append_escaped(std::string& out, std::string_view text);

// How many bytes of one text (a comment, a value, a name where it stands
// whole) a page shows: a page stays readable, and under kPageLimit.
inline constexpr std::size_t kShownTextBytes = 64u << 10;

// append_escaped of at most `most` bytes of `text`, cut at a character with
// "…" (kShownNameBytes for a name that a page repeats: links, titles).
void append_shown(std::string& out, std::string_view text, std::size_t most);

// "N more not shown here; the report holds them all.": what a page says in
// place of what it leaves out to stay readable.
void append_not_shown(std::string& out, std::uint64_t count);

// Percent-escaping of a page's file name for an href: anything but
// unreserved characters, so that '#', '%' or a blank never reads as part
// of an address.
std::string uri_escaped(std::string_view name);
// The same for a relative path: each part escaped, the slashes kept.
std::string uri_escaped_path(std::string_view path);

// <b class="ok|ko|other">STATUS</b>
void append_badge(std::string& out, std::string_view status);

// "2 passed, 1 failed, 3 tests" in the page's language.
void append_counts(std::string& out, std::int64_t passed, std::int64_t failed, std::int64_t total);

// A bar filled to part/whole in 5 % steps (rounded down, so that a single
// failure never shows a full bar) and the percentage with one decimal at
// most; "n/a" when whole is not positive.
void append_percent_bar(std::string& out, double part, double whole);

// 66.7, 50, 0.1: the percentage as the pages print it.
std::string percent_text(double part, double whole);

// A requirement's anchor, "r-NAME": letters, digits, '_', '-' and '.' as
// they are, every other byte as "~XX" (hexadecimal), so that the same text
// serves as the element's id and as the link's fragment, with nothing to
// escape in either and no two names alike. A name longer than
// kIdNameBytes keeps its start and a fingerprint of the whole.
inline constexpr std::size_t kIdNameBytes = 128;
void append_requirement_id(std::string& out, std::string_view name);

// <div class="scroll"><table class="grid CLASS"><thead>...<tbody>: one
// column per label key; a key written "#key" is a column of numbers.
void append_table_head(std::string& out, std::string_view table_class, std::initializer_list<std::string_view> keys);

// <p class="none">LABEL</p>: what a section says when it has nothing.
void append_none(std::string& out, std::string_view key);

// One of the key figures at the top of a page: <div class="CSS"><dt>...
void append_figure(std::string& out, std::string_view css, std::string_view key, std::string_view value);

// What every page allows: its own style sheet and images, nothing else.
inline constexpr std::string_view kContentPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'";

// The document's opening, up to and including <body>, with the policy.
void append_page_head(std::string& out, std::string_view title);

}  // namespace html
