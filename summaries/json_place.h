#pragma once
// Where a value stands in a JSON document as nlohmann-json's SAX parser
// meets it: the containers from the top down, each with the member name or
// index it has in its parent, so that a reader takes the values it knows by
// their place and passes over the rest (summaries and manifests may hold
// anything anywhere).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "web/valid_text.h"

namespace html {

class JsonPlace {
 public:
  struct Container {
    bool array = false;
    std::string name;        // its member name in an object ("" in an array)
    std::size_t index = 0;   // its index in an array
    std::string member;      // in an object: the name of the value being read
    std::size_t items = 0;   // in an array: the values met so far
  };

  // Before the value of a member, in an object.
  void key(std::string name) {
    if (!containers_.empty()) containers_.back().member = std::move(name);
  }
  // A container opens or closes.
  void open(bool array) {
    Container container;
    container.array = array;
    if (!containers_.empty()) {
      Container& parent = containers_.back();
      if (parent.array) container.index = parent.items++;
      else container.name = parent.member;
    }
    containers_.push_back(std::move(container));
  }
  void close() {
    if (!containers_.empty()) containers_.pop_back();
  }
  // A value that is no container: its index in the array it is in, counted.
  std::size_t value_index() {
    return !containers_.empty() && containers_.back().array ? containers_.back().items++ : 0;
  }

  std::size_t depth() const { return containers_.size(); }
  const Container& container(std::size_t level) const { return containers_[level]; }
  // The member being read in the innermost object.
  const std::string& member() const { return containers_.back().member; }
  // True when the container at `level` is the member `name` of its parent.
  bool named(std::size_t level, std::string_view name) const {
    return level < containers_.size() && containers_[level].name == name;
  }

 private:
  std::vector<Container> containers_;
};

// What the readers of summaries do alike: values they do not look at are
// counted in their place and passed over, and the parser's complaint is
// kept, cut, for the message. A reader derives from it and adds the
// handlers of the values it takes.
class PlacedJsonReader {
 public:
  std::string message;  // the parser's, empty while the document is fine

  bool null() {
    place_.value_index();
    return true;
  }
  bool boolean(bool) {
    place_.value_index();
    return true;
  }
  bool binary(nlohmann::json::binary_t&) {
    place_.value_index();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
    message = cut_text(valid_text(problem.what()), 160);
    return false;
  }

 protected:
  JsonPlace place_;
};

}  // namespace html
