#pragma once
// Small trees for the writer's tests, made directly with the constructors.

#include <initializer_list>
#include <string>
#include <utility>

#include "model/rod_node.h"
#include "model/rod_release.h"

class NoteList {
 public:
  NoteList() : tree_(rod_new_report()) {}
  // Notes as (mark, text); a null text makes a note without text.
  NoteList(std::initializer_list<std::pair<char, const char*>> notes) : NoteList() {
    for (const auto& [mark, text] : notes) add(mark, text);
  }
  void add(char mark, const char* text) {
    auto& root = *static_cast<RodReport*>(tree_.get());
    RodNote* note = rod_new_note(root);
    note->mark = mark;
    note->text = text != nullptr ? root.arena.copy_text(text) : nullptr;
    rod_list_append(list_, note);
  }
  RodNode* head() const { return list_.head; }

 private:
  RodTree tree_;
  RodList list_;
};
