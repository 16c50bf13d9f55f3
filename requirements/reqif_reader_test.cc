#include "requirements/reqif_reader.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <chrono>

namespace html {
namespace {

// Small documents written here, of the shape ReqIF tools export.
std::string definition(std::string_view kind, std::string_view identifier, std::string_view long_name) {
  return "<ATTRIBUTE-DEFINITION-" + std::string(kind) + " IDENTIFIER=\"" + std::string(identifier) +
         "\" LONG-NAME=\"" + std::string(long_name) + "\"/>\n";
}

std::string string_value(std::string_view definition, std::string_view value) {
  return "<ATTRIBUTE-VALUE-STRING THE-VALUE=\"" + std::string(value) +
         "\"><DEFINITION><ATTRIBUTE-DEFINITION-STRING-REF>" + std::string(definition) +
         "</ATTRIBUTE-DEFINITION-STRING-REF></DEFINITION></ATTRIBUTE-VALUE-STRING>\n";
}

std::string xhtml_value(std::string_view definition, std::string_view xhtml) {
  return "<ATTRIBUTE-VALUE-XHTML><DEFINITION><ATTRIBUTE-DEFINITION-XHTML-REF>" + std::string(definition) +
         "</ATTRIBUTE-DEFINITION-XHTML-REF></DEFINITION><THE-VALUE>" + std::string(xhtml) +
         "</THE-VALUE></ATTRIBUTE-VALUE-XHTML>\n";
}

std::string object(std::string_view identifier, std::string_view values) {
  std::string attribute = identifier.empty() ? "" : " IDENTIFIER=\"" + std::string(identifier) + "\"";
  return "<SPEC-OBJECT" + attribute + "><VALUES>\n" + std::string(values) + "</VALUES></SPEC-OBJECT>\n";
}

std::string document(std::string_view definitions, std::string_view objects, bool types_first = true) {
  std::string types = "<SPEC-TYPES><SPEC-OBJECT-TYPE IDENTIFIER=\"t\"><SPEC-ATTRIBUTES>\n" + std::string(definitions) +
                      "</SPEC-ATTRIBUTES></SPEC-OBJECT-TYPE></SPEC-TYPES>\n";
  std::string object_list = "<SPEC-OBJECTS>\n" + std::string(objects) + "</SPEC-OBJECTS>\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<REQ-IF xmlns=\"http://www.omg.org/spec/ReqIF/20110401/reqif.xsd\" "
         "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n<CORE-CONTENT><REQ-IF-CONTENT>\n" +
         (types_first ? types + object_list : object_list + types) + "</REQ-IF-CONTENT></CORE-CONTENT></REQ-IF>\n";
}

struct Object {
  std::string id, title, where;
  bool operator==(const Object&) const = default;
};

void PrintTo(const Object& object, std::ostream* out) {
  *out << "{" << object.id << " | " << object.title << " | " << object.where << "}";
}

std::vector<Object> objects_of(const ReqifDocument& document) {
  std::vector<Object> objects;
  for (const ReqifObject& object : document.objects) objects.push_back({object.id, object.title, object.where});
  return objects;
}

ReqifDocument parsed(const std::string& bytes, const std::string& long_name = "ReqIF.ForeignID") {
  ReqifError error;
  std::optional<ReqifDocument> document = parse_reqif(bytes, long_name, error);
  EXPECT_TRUE(document) << error.line << ": " << error.message;
  return document ? *document : ReqifDocument{};
}

const std::string definitions = definition("STRING", "d-id", "ReqIF.ForeignID") +
                                definition("XHTML", "d-name", "ReqIF.Name") +
                                definition("STRING", "d-chapter", "ReqIF.ChapterName") +
                                definition("STRING", "d-key", "Key");

TEST(ReqifReaderTest, DefinitionsResolveWhereverTheyStand) {
  std::string objects = object("o-1", string_value("d-id", "REQ_1") + xhtml_value("d-name", "Start")) +
                        object("o-2", xhtml_value("d-name", "Stop") + string_value("d-id", "REQ_2"));
  std::vector<Object> expected = {{"REQ_1", "Start", "o-1"}, {"REQ_2", "Stop", "o-2"}};
  EXPECT_EQ(objects_of(parsed(document(definitions, objects, true))), expected);
  EXPECT_EQ(objects_of(parsed(document(definitions, objects, false))), expected);
}

TEST(ReqifReaderTest, IdentifierAttributeAndItsFallback) {
  std::string objects = object("o-1", string_value("d-id", "REQ_1") + string_value("d-key", "K-1")) +
                        object("o-2", string_value("d-id", " \t ") + string_value("d-key", " K-2 ")) +
                        object("o-3", string_value("d-unknown", "NOT_THIS")) + object("", "");
  ReqifDocument by_default = parsed(document(definitions, objects));
  EXPECT_EQ(objects_of(by_default), (std::vector<Object>{{"REQ_1", "", "o-1"}, {"o-2", "", "o-2"}, {"o-3", "", "o-3"}}));
  EXPECT_TRUE(by_default.column_defined);
  ASSERT_EQ(by_default.unidentified.size(), 1u);
  EXPECT_EQ(by_default.unidentified[0], "line 22");

  ReqifDocument by_key = parsed(document(definitions, objects), "Key");
  EXPECT_EQ(objects_of(by_key), (std::vector<Object>{{"K-1", "", "o-1"}, {"K-2", "", "o-2"}, {"o-3", "", "o-3"}}));
  EXPECT_TRUE(by_key.column_defined);

  // LONG-NAMEs compare exactly; which names exist is told for the message.
  ReqifDocument by_other = parsed(document(definitions, objects), "key");
  EXPECT_FALSE(by_other.column_defined);
  EXPECT_EQ(by_other.long_names,
            (std::vector<std::string>{"ReqIF.ForeignID", "ReqIF.Name", "ReqIF.ChapterName", "Key"}));
}

TEST(ReqifReaderTest, TitlesPreferTheNameAndReadXhtmlAsText) {
  struct Case {
    const char* name;
    std::string values;
    std::string title;
  } cases[] = {
      {"name after chapter", string_value("d-chapter", "Chapter") + xhtml_value("d-name", "Name"), "Name"},
      {"name before chapter", xhtml_value("d-name", "Name") + string_value("d-chapter", "Chapter"), "Name"},
      {"chapter alone", string_value("d-chapter", "Chapter"), "Chapter"},
      {"blank name", xhtml_value("d-name", "<xhtml:p> </xhtml:p>") + string_value("d-chapter", "Chapter"), "Chapter"},
      {"blocks are apart, inline runs joined",
       xhtml_value("d-name", "<xhtml:div><xhtml:p>Start <xhtml:b>the</xhtml:b>\n  engine</xhtml:p>"
                             "<xhtml:p>now<xhtml:br/>or<xhtml:span>never</xhtml:span></xhtml:p></xhtml:div>"),
       "Start the engine now ornever"},
      {"character data and references", xhtml_value("d-name", "<xhtml:p><![CDATA[a < b]]> &amp; &#x00DF;</xhtml:p>"),
       "a < b & \xC3\x9F"},
      {"other values are not titles",
       "<ATTRIBUTE-VALUE-ENUMERATION><DEFINITION><ATTRIBUTE-DEFINITION-ENUMERATION-REF>d-name"
       "</ATTRIBUTE-DEFINITION-ENUMERATION-REF></DEFINITION><VALUES><ENUM-VALUE-REF>e-1</ENUM-VALUE-REF>"
       "</VALUES></ATTRIBUTE-VALUE-ENUMERATION>",
       ""},
  };
  for (const Case& c : cases) {
    ReqifDocument document_read = parsed(document(definitions, object("o", c.values)));
    ASSERT_EQ(document_read.objects.size(), 1u) << c.name;
    EXPECT_EQ(document_read.objects[0].title, c.title) << c.name;
  }
}

// Counts every attempt to load something from outside the document; the
// reader must make none, whatever the document declares.
int outside_loads = 0;
xmlParserInputPtr counting_loader(const char*, const char*, xmlParserCtxtPtr) {
  ++outside_loads;
  return nullptr;
}

// ASCII text as UTF-16LE with its byte-order mark: a form the look at the
// prolog does not read, so libxml2's reader has to meet the DOCTYPE itself.
std::string utf16(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

std::string deep_document(int depth) {
  std::string bytes = "<REQ-IF>";
  for (int i = 0; i < depth; ++i) bytes += "<a>";
  for (int i = 0; i < depth; ++i) bytes += "</a>";
  return bytes + "</REQ-IF>";
}

TEST(ReqifReaderTest, HostileDocumentsAreRefusedQuicklyAndLoadNothing) {
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE REQ-IF [\n"
      " <!ENTITY lol \"lol\">\n"
      " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
      " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
      " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
      " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
      " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
      " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
      " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
      " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
      " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
      "]>\n"
      "<REQ-IF><CORE-CONTENT><REQ-IF-CONTENT><SPEC-OBJECTS><SPEC-OBJECT IDENTIFIER=\"&lol9;\"/>"
      "</SPEC-OBJECTS></REQ-IF-CONTENT></CORE-CONTENT><THE-HEADER>&lol9;</THE-HEADER></REQ-IF>\n";
  const std::string doctype_refused = "DTD and entity declarations are not accepted";
  struct Case {
    const char* name;
    std::string bytes;
    int line;
    std::string message;  // the start of it
  } cases[] = {
      {"entity expansion", laughs, 2, doctype_refused},
      {"external entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE REQ-IF [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
       "<REQ-IF>&secret;</REQ-IF>\n",
       2, doctype_refused},
      {"external parameter entity",
       "<!DOCTYPE REQ-IF [<!ENTITY % outside SYSTEM \"file:///etc/passwd\"> %outside;]>\n<REQ-IF/>\n", 1,
       doctype_refused},
      {"external subset over the network",
       "<?xml version=\"1.0\"?>\n\n<!DOCTYPE REQ-IF SYSTEM \"http://127.0.0.1:9/reqif.dtd\">\n<REQ-IF/>\n", 3,
       doctype_refused},
      {"external entity in UTF-16",
       utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
             "<!DOCTYPE REQ-IF [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n<REQ-IF>&secret;</REQ-IF>\n"),
       0, doctype_refused},
      // Here libxml2's own limits may speak first; either way it is refused.
      {"entity expansion in UTF-16", utf16(laughs), 0, ""},
      {"undeclared entity", "<REQ-IF>\n<SPEC-OBJECTS>&secret;</SPEC-OBJECTS></REQ-IF>\n", 2,
       "not well-formed: Entity 'secret' not defined"},
      {"mismatched tags", "<REQ-IF>\n<SPEC-OBJECTS>\n</SPEC-OBJECT>\n</REQ-IF>\n", 3, "not well-formed: "},
      {"truncated", "<REQ-IF><SPEC-OBJECTS>", 1, "not well-formed: "},
      {"deep nesting", deep_document(100000), 1, "not well-formed: Excessive depth"},
      {"another root", "<?xml version=\"1.0\"?>\n<html><SPEC-OBJECTS/></html>\n", 2,
       "not a ReqIF document (its root element is html, not REQ-IF)"},
      {"no root", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", 0, "not well-formed: "},
      {"empty", "", 0, "empty file"},
  };
  xmlExternalEntityLoader previous = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(counting_loader);
  outside_loads = 0;
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    ReqifError error;
    std::optional<ReqifDocument> document = parse_reqif(c.bytes, "ReqIF.ForeignID", error);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(document) << c.name;
    if (c.line != 0) {
      EXPECT_EQ(error.line, c.line) << c.name;
    }
    EXPECT_TRUE(error.message.starts_with(c.message)) << c.name << ": " << error.message;
    EXPECT_LT(seconds, 2.0) << c.name;
  }
  xmlSetExternalEntityLoader(previous);
  EXPECT_EQ(outside_loads, 0);
}

}  // namespace
}  // namespace html
