/*
 * Turns a tree into indented text, one line per node, for tests to compare. Printer::node writes a
 * node's head and its set fields, then for each non-empty child list writes a label line one space
 * deeper than the node. It recurses with the children two spaces deeper than the node, so a
 * report's services appear at depth 2 and their tests at depth 4. All output accumulates in the
 * text member, and rod_tree_text runs one printer over the root and returns that text.
 */
#include "model/rod_tree_printer.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "model/rod_node.h"

namespace {

class Printer {
 public:
  std::string text;

  // Needs a non-null node, because it reads kind directly; list and rod_tree_text pass only
  // present nodes. Fields and child lists come out in a fixed order per kind, so equal trees give
  // equal text.
  void node(RodNode* node, int depth) {
    switch (node->kind) {
      case RodKind::Note: {
        auto* n = static_cast<RodNote*>(node);
        line(depth, std::string("Note ") + n->mark, {{"text", n->text}});
        break;
      }
      case RodKind::Check: {
        auto* n = static_cast<RodCheck*>(node);
        std::string head = "Check";
        // Flags are appended after the head in this order, so a coverage table-end check prints
        // 'Check coverage table_end'.
        if (n->is_coverage) head += " coverage";
        if (n->is_sql_row) head += " sql_row";
        if (n->is_table_end) head += " table_end";
        line(depth, head + position(n->line(), n->file()),
             {{"name", n->name}, {"init", n->init_text}, {"va", n->va_text},
              {"v1", n->v1_text}, {"v2", n->v2_text}, {"verdict", n->verdict}});
        // note_list is a pointer that may be absent, and only a present one is printed.
        if (n->note_list != nullptr) list(depth, "notes", *n->note_list);
        break;
      }
      case RodKind::StubCall: {
        auto* n = static_cast<RodStubCall*>(node);
        line(depth, "StubCall", {{"name", n->name}});
        list(depth, "checks", n->checks);
        break;
      }
      case RodKind::Stub: {
        auto* n = static_cast<RodStub*>(node);
        line(depth, "Stub" + position(n->line(), n->file()),
             {{"name", n->name}, {"va", n->va_text}, {"v1", n->v1_text},
              {"v2", n->v2_text}, {"verdict", n->verdict}});
        list(depth, "calls", n->calls);
        break;
      }
      case RodKind::Environment: {
        auto* n = static_cast<RodEnvironment*>(node);
        line(depth, "Environment" + position(n->line(), n->file()), {{"name", n->name}});
        list(depth, "checks", n->checks);
        break;
      }
      case RodKind::Element: {
        auto* n = static_cast<RodElement*>(node);
        line(depth, "Element" + position(n->line(), n->file()), {{"name", n->name}});
        list(depth, "notes", n->notes);
        list(depth, "checks", n->checks);
        list(depth, "environments", n->environments);
        list(depth, "stubs", n->stubs);
        break;
      }
      case RodKind::Test: {
        auto* n = static_cast<RodTest*>(node);
        // Tests and services keep line and file as fields, while the element kinds above read them
        // through methods.
        line(depth, "Test" + position(n->line, n->file),
             {{"name", n->name}, {"ft", n->ft_text}, {"status", n->status},
              {"test_abort", n->test_abort_cause},
              {"service_abort", n->service_abort_cause}, {"dt", n->dt_text},
              {"vi", n->vi_text}, {"ei", n->ei_text}, {"ic", n->ic_text}});
        list(depth, "notes", n->notes);
        list(depth, "coverage", n->coverage_lines);
        list(depth, "elements", n->elements);
        break;
      }
      case RodKind::Service: {
        auto* n = static_cast<RodService*>(node);
        line(depth, "Service" + position(n->line, n->file),
             {{"name", n->name}, {"type", n->type}, {"status", n->status},
              {"te", n->te_text}, {"tv", n->tv_text}, {"tc", n->tc_text},
              {"ti", n->ti_text}, {"label", n->label}});
        list(depth, "notes", n->notes);
        list(depth, "coverage", n->coverage_lines);
        list(depth, "tf", n->tf_lines);
        list(depth, "tests", n->tests);
        break;
      }
      case RodKind::FileEntry: {
        auto* n = static_cast<RodFileEntry*>(node);
        line(depth, "FileEntry",
             {{"name", n->name}, {"path", n->path}, {"fa", n->fa_text}});
        break;
      }
      case RodKind::Report: {
        auto* n = static_cast<RodReport*>(node);
        line(depth, "Report",
             {{"name", n->name}, {"version", n->version}, {"tg", n->tg_text},
              {"source", n->source_file}, {"source_version", n->source_version},
              {"ptu", n->ptu_file}, {"ptu_version", n->ptu_version},
              {"tool_version", n->tool_version}, {"target", n->target},
              {"prepro", n->prepro_date}, {"run", n->run_date},
              {"postpro", n->postpro_date}, {"cp", n->cp_text}, {"op", n->op_text},
              {"fo", n->fo_text}, {"te", n->te_text}, {"tv", n->tv_text},
              {"tc", n->tc_text}, {"ti", n->ti_text}});
        list(depth, "notes", n->notes);
        list(depth, "coverage", n->coverage_lines);
        list(depth, "files", n->files);
        list(depth, "services", n->services);
        break;
      }
      case RodKind::None:
        line(depth, "None", {});
        break;
    }
  }

 private:
  static std::string position(std::int64_t line, const char* file) {
    if (line == 0 && file == nullptr) return {};
    return " @" + std::string(file != nullptr ? file : "?") + ":" + std::to_string(line);
  }

  // Indents by depth spaces and writes name=value for each field whose value is set, so null
  // fields vanish; the line ends with a newline.
  void line(int depth, const std::string& head,
            std::initializer_list<std::pair<const char*, const char*>> fields) {
    text.append(static_cast<std::size_t>(depth), ' ');
    text += head;
    for (const auto& [name, value] : fields)
      if (value != nullptr) {
        text += ' ';
        text += name;
        text += '=';
        text += value;
      }
    text += '\n';
  }

  // An empty list prints nothing, not even its label. Children are walked through the linked next
  // pointer.
  void list(int depth, const char* label, const RodList& nodes) {
    if (nodes.head == nullptr) return;
    text.append(static_cast<std::size_t>(depth + 1), ' ');
    text += label;
    text += ":\n";
    for (RodNode* n = nodes.head; n != nullptr; n = static_cast<RodLinked*>(n)->next)
      node(n, depth + 2);
  }
};

}  // namespace

// A null root yields an empty text.
std::string rod_tree_text(RodNode* root) {
  Printer printer;
  if (root != nullptr) printer.node(root, 0);
  return printer.text;
}
