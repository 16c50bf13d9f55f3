#pragma once
// A summary file as the JSON parser reads it: streamed from a descriptor
// opened here (a regular file only), never more than `most_bytes` of it, and
// no text in it longer than kLongestText, since the parser holds a text
// whole before handing it over. Summaries may come from anyone: a sparse
// gigabyte or a single endless string ends the read with a message, not
// with the memory of the machine.

#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace html {

class SummaryInput : public std::streambuf {
 public:
  static constexpr std::size_t kLongestText = std::size_t{1} << 20;

  explicit SummaryInput(std::uint64_t most_bytes);
  ~SummaryInput() override;
  SummaryInput(const SummaryInput&) = delete;
  SummaryInput& operator=(const SummaryInput&) = delete;

  // False with `error` set when `file` cannot be read.
  bool open(const std::string& file, std::string& error);
  // Why the input ended before the file did; empty when it did not.
  const std::string& cut_short() const { return cut_short_; }
  // "not a summary of trepgen-html", with why: the input cut short, or
  // else `parser` (what the JSON parser said), when there is one.
  std::string not_a_summary(std::string_view parser = {}) const;

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  std::uint64_t most_bytes_;
  std::uint64_t read_ = 0;
  std::vector<char> buffer_;
  // Where the bytes read stand in JSON's lexical structure.
  bool in_text_ = false, escaped_ = false;
  std::size_t text_length_ = 0;
  std::string cut_short_;
};

}  // namespace html
