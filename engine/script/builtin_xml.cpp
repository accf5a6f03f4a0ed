// XMLNode and XML: a node keeps its type, name, value, attributes, children
// and parent in native slots behind accessors; XML parses text into nodes
// with the player's error codes and writes them back out.
#include <string>
#include <vector>

#include "engine/script/builtins.h"
#include "engine/script/text_loads.h"

namespace engine::script {
namespace {

// Positions in a node's slots. kNodeSlots is the count, 6, and the document slots start there, so
// a document is a node with a longer slot list, 12 in all. initNode fills its array by position
// and must follow this order.
enum Slot : std::size_t { kType, kName, kValue, kAttributes, kChildren, kParent, kNodeSlots };
// A document has these besides.
enum DocSlot : std::size_t { kStatus = kNodeSlots, kLoaded, kIgnoreWhite, kXmlDecl, kDocType, kContentType, kDocSlots };

// Results of a parse, stored as the document's status. Only the first error is reported, and nodes
// added before it stay in the tree.
enum Status { kOk = 0, kCdataOpen = -2, kDeclOpen = -3, kDocTypeOpen = -4, kCommentOpen = -5, kMalformed = -6,
              kValueOpen = -8, kNoEndTag = -9, kNoStartTag = -10 };

// Null for anything but a node with its full set of slots, so callers may index the node slots
// after this one check. Documents pass too, as they share the native class.
Object* asNode(const Value& v) {
  Object* o = v.object();
  return o && o->nativeClass == kXmlNodeClass && o->slots.size() >= kNodeSlots ? o : nullptr;
}

// Looked up on the global object at each call, so nodes made later follow whatever XMLNode is
// then. Null when there is no such object.
Object* nodeProto(Vm& vm) {
  const Property* c = vm.global()->props.find("XMLNode", true);
  return c && c->value.object() ? vm.get(c->value, "prototype").object() : nullptr;
}

// An array with its own constructor property, hidden from enumeration and protected from deletion.
Value literalArray(Vm& vm) {
  Object* a = vm.newArray();
  if (const Property* c = vm.protos().array->props.find("constructor", true))
    vm.define(a, "constructor", c->value, kDontEnum | kDontDelete);
  return Value(a);
}

// The array follows the order of Slot. The attributes object has no prototype, so a lookup finds
// only names the element really has. Slots are replaced as a whole, which cuts a document back to
// 6; xmlConstructor therefore extends them afterwards.
void initNode(Vm& vm, Object* o, double type, const Value& name, const Value& value) {
  const Value slots[] = {Value(type), name, value, Value(vm.newObject(nullptr)), literalArray(vm), Value::null()};
  makeNativeInstance(o, kXmlNodeClass, slots);
}

// Builds a node without calling the script-visible constructor; the node starts with no parent and
// no children.
Object* newNode(Vm& vm, double type, const Value& name, const Value& value) {
  Object* o = vm.newObject(nodeProto(vm));
  const Property* c = vm.global()->props.find("XMLNode", true);
  if (c) vm.define(o, "constructor", c->value, kDontEnum | kDontDelete);
  initNode(vm, o, type, name, value);
  return o;
}

// A copy of the child list, so callers can relink nodes while they walk it. Empty when the slot
// holds no object.
std::vector<Value> childrenOf(Vm& vm, Object* node) { return elementsOf(vm, node->slots[kChildren].object()); }

// Rewrites the list in place, so the array object a script may already hold stays the node's list.
// Parent slots are not touched; callers must keep them in step.
void setChildren(Vm& vm, Object* node, const std::vector<Value>& kids) {
  Object* list = node->slots[kChildren].object();
  if (!list) return;
  vm.setArrayLength(list, 0);
  for (std::size_t i = 0; i < kids.size(); ++i)
    vm.define(list, std::to_string(i), kids[i], kReadOnly);
}

// Unlinks both sides: the child leaves its parent's list and its parent slot becomes null. A node
// without a parent is left as it is.
void detach(Vm& vm, Object* child) {
  Object* parent = asNode(child->slots[kParent]);
  if (!parent) return;
  std::vector<Value> kids = childrenOf(vm, parent);
  std::erase_if(kids, [&](const Value& v) { return v.object() == child; });
  setChildren(vm, parent, kids);
  child->slots[kParent] = Value::null();
}

// Counts the node itself as its own ancestor, which also stops a node from being put into itself.
// The hop limit ends the walk even if the parent links formed a loop.
bool isAncestor(Object* maybe, Object* node) {
  for (int hops = 0; node && hops < 100000; ++hops, node = asNode(node->slots[kParent]))
    if (node == maybe) return true;
  return false;
}

// Moves a child under a parent, at the end when `before` is null. The list entry and the parent
// slot are two halves of one link and are set together.
void insert(Vm& vm, Object* parent, Object* child, Object* before) {
  if (isAncestor(child, parent)) return;  // no node may contain itself
  // Must come before the list is read: a child moved within the same parent would otherwise be
  // listed twice.
  detach(vm, child);
  Object* list = parent->slots[kChildren].object();
  if (!before && list) {
    // Appending, as the parser does for every node: no copy of the list.
    vm.define(list, std::to_string(vm.arrayLength(list)), Value(child), kReadOnly);
    // The index used above is the old length, so a list of 3 gets its new entry at "3".
    child->slots[kParent] = Value(parent);
    return;
  }
  // Placing a child in the middle copies the list and rewrites it, so its cost grows with the
  // number of children.
  std::vector<Value> kids = childrenOf(vm, parent);
  auto at = kids.end();
  if (before)
    for (auto it = kids.begin(); it != kids.end(); ++it)
      if (it->object() == before) at = it;
  if (before && at == kids.end()) return;
  kids.insert(at, Value(child));
  setChildren(vm, parent, kids);
  child->slots[kParent] = Value(parent);
}

// Parsing

struct Parser {
  Vm& vm;
  Object* doc;
  // A reference: the caller's string must outlive the parser.
  const std::string& s;
  bool ignoreWhite;
  // Index of the next unread byte; startTag and endTag begin from it and move it past what they
  // read.
  std::size_t i = 0;
  // Elements whose end tag has not come yet, innermost last. Empty means that new nodes go
  // straight under the document.
  std::vector<Object*> open;
  std::string xmlDecl, docType;

  static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // Replaces the five named entities in a single pass, so "&amp;lt;" becomes "&lt;" and is not
  // decoded again. Other references, such as "&#65;", stay as written.
  static std::string decode(std::string_view t) {
    static const std::pair<const char*, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t k = 0; k < t.size(); ++k) {
      bool done = false;
      if (t[k] == '&')
        for (const auto& [name, c] : entities)
          if (t.substr(k, std::char_traits<char>::length(name)) == name) {
            out += c;
            // One less than the entity's length, since the loop adds the last step. In "a&lt;b", k
            // goes from 1 to 4 here and then to 5, the 'b'.
            k += std::char_traits<char>::length(name) - 1;
            done = true;
            break;
          }
      if (!done) out += t[k];
    }
    return out;
  }

  // The parent for the next node: the innermost open element, or the document at top level.
  Object* current() { return open.empty() ? doc : open.back(); }

  // An element with an id is filed under it as the parse goes (so a movie's
  // setter may run, and may change how the rest is read): on the document
  // itself before SWF 8, in its idMap from then on. ignoreWhite is read once,
  // before the parse.
  void fileById(Object* element, const Value& id) {
    Value where(doc);
    if (vm.version() >= 8) {
      where = vm.get(Value(doc), "idMap");
      // The map is made when the first id turns up, and without a prototype, so it holds only ids.
      if (where.isUndefined()) {
        where = Value(vm.newObject(nullptr));
        vm.set(Value(doc), "idMap", where);
      }
    }
    vm.set(where, vm.toString(id), Value(element));
  }

  void text(std::string value, bool raw) {
    // Only ordinary text can be dropped as white space; raw text from a CDATA section is kept even
    // when blank. Empty text makes no node in either case.
    if (!raw && ignoreWhite && value.find_first_not_of(" \t\r\n") == std::string::npos) return;
    if (value.empty()) return;
    insert(vm, current(), newNode(vm, 3, Value::null(), Value(std::move(value))), nullptr);
  }

  // From just after '<': an element's start tag.
  int startTag() {
    std::size_t nameEnd = i;
    // A slash ends the name only as part of "/>", so "<a/b>" names an element "a/b".
    while (nameEnd < s.size() && !space(s[nameEnd]) && s[nameEnd] != '>' && s.compare(nameEnd, 2, "/>") != 0)
      ++nameEnd;
    if (nameEnd == i || nameEnd >= s.size()) return kMalformed;
    // The element stays unlinked until its whole tag has been read, so a malformed tag adds
    // nothing to the tree.
    Object* element = newNode(vm, 1, Value(s.substr(i, nameEnd - i)), Value::null());
    Object* attributes = element->slots[kAttributes].object();
    i = nameEnd;
    // Each pass reads one attribute. The loop is left only with i on '>' or on the slash of "/>",
    // which the code after it relies on.
    for (;;) {
      while (i < s.size() && space(s[i])) ++i;
      if (i >= s.size()) return kMalformed;
      if (s[i] == '>' || s.compare(i, 2, "/>") == 0) break;
      std::size_t eq = i;
      while (eq < s.size() && s[eq] != '=' && !space(s[eq]) && s[eq] != '>' && s[eq] != '/') ++eq;
      if (eq == i) return kMalformed;
      std::string name = s.substr(i, eq - i);
      i = eq;
      while (i < s.size() && space(s[i])) ++i;
      // An attribute needs a value: in "<a b>" the name b is followed by '>' instead of '=', which
      // makes the tag malformed.
      if (i >= s.size() || s[i] != '=') return kMalformed;
      ++i;
      while (i < s.size() && space(s[i])) ++i;
      if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return kMalformed;
      // The value runs to the next quote of the same kind, so it may hold the other kind, a '>' or
      // a line break.
      std::size_t close = s.find(s[i], i + 1);
      if (close == std::string::npos) return kValueOpen;
      // For x="ab" the opening quote is at i = 2 and close is 5, so 2 characters are taken from 3.
      // Decoding comes after the closing quote is found, so a "&quot;" inside the value does not
      // end it.
      vm.set(Value(attributes), name, Value(decode(std::string_view(s).substr(i + 1, close - i - 1))));
      i = close + 1;
    }
    // Linked before it is filed by id, so a setter that runs then already sees the element in its
    // place in the tree.
    insert(vm, current(), element, nullptr);
    if (vm.hasOwn(attributes, "id")) fileById(element, vm.get(Value(attributes), "id"));
    // A self-closing element is never opened, so what follows becomes its sibling. Any other
    // element is pushed and takes the following nodes as children.
    if (s[i] == '/') {
      i += 2;
    } else {
      ++i;
      open.push_back(element);
    }
    return kOk;
  }

  // From just after "</".
  int endTag() {
    std::size_t close = s.find('>', i);
    if (close == std::string::npos) return kMalformed;
    // The name ends at a space or a slash; the rest of the tag is skipped.
    std::size_t nameEnd = i;
    while (nameEnd < close && !space(s[nameEnd]) && s[nameEnd] != '/') ++nameEnd;
    std::string name = s.substr(i, nameEnd - i);
    i = close + 1;
    if (name.empty()) return kMalformed;
    // Only the innermost open element can be closed, and its name must match exactly, case
    // included.
    if (!open.empty() && open.back()->slots[kName].isString() && open.back()->slots[kName].string() == name) {
      open.pop_back();
      return kOk;
    }
    // With "<a><b>" open, "</a>" finds a further out, so b lacks its end tag: kNoEndTag. "</c>"
    // matches no open element: kNoStartTag.
    for (Object* o : open)
      if (o->slots[kName].isString() && o->slots[kName].string() == name) return kNoEndTag;
    return kNoStartTag;
  }

  // Takes the text up to the next '<', then one piece of markup, until the input ends or an error
  // stops it. Each branch moves i past what it read, so the loop advances.
  int run() {
    while (i < s.size()) {
      std::size_t lt = s.find('<', i);
      if (lt == std::string::npos) lt = s.size();
      if (lt > i) text(decode(std::string_view(s).substr(i, lt - i)), false);
      i = lt;
      if (i >= s.size()) break;
      int status = kOk;
      // CDATA and comments must be tested before the plain "<!" below, which would match them as
      // well and take them for a document type.
      if (s.compare(i, 9, "<![CDATA[") == 0) {
        std::size_t end = s.find("]]>", i + 9);
        if (end == std::string::npos) return kCdataOpen;
        // Passed on undecoded, so entities inside a CDATA section stay as written. The 9 is the
        // length of the opening mark.
        text(s.substr(i + 9, end - i - 9), true);
        i = end + 3;
      } else if (s.compare(i, 4, "<!--") == 0) {
        std::size_t end = s.find("-->", i + 4);
        if (end == std::string::npos) return kCommentOpen;
        // Comments are skipped and leave no node, so writing the document out again loses them.
        i = end + 3;
      } else if (s.compare(i, 2, "<?") == 0) {
        std::size_t end = s.find("?>", i + 2);
        if (end == std::string::npos) return kDeclOpen;
        // Declarations are joined in the order they come, with their "<?" and "?>" marks.
        xmlDecl += s.substr(i, end + 2 - i);
        i = end + 2;
      } else if (s.compare(i, 2, "<!") == 0) {
        std::size_t end = s.find('>', i + 2);
        if (end == std::string::npos) return kDocTypeOpen;
        // Unlike declarations, a later document type replaces the earlier one.
        docType = s.substr(i, end + 1 - i);
        i = end + 1;
      } else if (s.compare(i, 2, "</") == 0) {
        i += 2;
        status = endTag();
      } else {
        ++i;
        status = startTag();
      }
      if (status != kOk) return status;
      // Filing an element by id can run script that fails the VM. The parse stops there with kOk,
      // as the markup itself gave no error.
      if (vm.failed()) return kOk;
    }
    // Elements still open when the text ends lack their end tags.
    return open.empty() ? kOk : kNoEndTag;
  }
};

// Writing

std::string escape(std::string_view t, bool attribute) {
  // Quotes are escaped only in attribute values, which write puts between double quotes; in text
  // they stay readable. decode turns each of these entities back.
  std::string out;
  for (char c : t) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\'': out += attribute ? "&apos;" : "'"; break;
      default: out += c;
    }
  }
  return out;
}

// A node without a string name, such as a fresh document, writes only its children. A named one
// without children is closed at once: a with x set to 1 gives <a x="1" />. Nodes nested deeper
// than 2000 levels are left out, which bounds the recursion.
void write(Vm& vm, Object* node, std::string& out, int depth) {
  if (depth > 2000 || vm.failed()) return;
  // Type 3 is text: only its value counts, and a name or children it was given are not written.
  if (vm.toNumber(node->slots[kType]) == 3) {
    out += escape(vm.toString(node->slots[kValue]), false);
    return;
  }
  bool named = node->slots[kName].isString();
  if (named) {
    out += "<" + node->slots[kName].string();
    if (Object* attributes = node->slots[kAttributes].object())
      for (const std::string& name : vm.enumerate(attributes))
        out += " " + name + "=\"" + escape(vm.toString(vm.get(Value(attributes), name)), true) + "\"";
  }
  std::vector<Value> kids = childrenOf(vm, node);
  if (named && kids.empty()) {
    out += " />";
    return;
  }
  if (named) out += ">";
  for (const Value& k : kids)
    if (Object* child = asNode(k)) write(vm, child, out, depth + 1);
  if (named) out += "</" + node->slots[kName].string() + ">";
}

// Methods

Value nodeConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  // Without `new` or with fewer than two arguments the object gets no node slots, so asNode turns
  // it away later.
  if (!call.construct || !self || call.args.size() < 2) return Value();
  double type = vm.toNumber(call.arg(0));
  std::string text = vm.toString(call.arg(1));
  // The second argument is the name for type 1, an element, and the value for other types.
  if (type == 1) initNode(vm, self, 1, Value(text), Value::null());
  else initNode(vm, self, type, Value::null(), Value(text));
  return Value(self);
}

// The slot is a template argument, so each property gets its own plain function to pass as a
// NativeFunction. Objects that are not nodes read as undefined.
template <Slot slot>
Value slotGet(Vm&, CallInfo& call) {
  Object* n = asNode(call.thisValue);
  return n ? n->slots[slot] : Value();
}

Value nodeNameSet(Vm& vm, CallInfo& call) {
  if (Object* n = asNode(call.thisValue)) n->slots[kName] = Value(vm.toString(call.arg(0)));
  return Value();
}

Value nodeValueSet(Vm& vm, CallInfo& call) {
  if (Object* n = asNode(call.thisValue)) n->slots[kValue] = Value(vm.toString(call.arg(0)));
  return Value();
}

// The setter for properties that scripts may not change: the assigned value is dropped without an
// error.
Value readOnly(Vm&, CallInfo&) { return Value(); }

// Null for a node without children, undefined when called on something else.
Value child(Vm& vm, CallInfo& call, bool last) {
  Object* n = asNode(call.thisValue);
  if (!n) return Value();
  std::vector<Value> kids = childrenOf(vm, n);
  return kids.empty() ? Value::null() : (last ? kids.back() : kids.front());
}
Value firstChild(Vm& vm, CallInfo& call) { return child(vm, call, false); }
Value lastChild(Vm& vm, CallInfo& call) { return child(vm, call, true); }

// Finds the node's position in its parent's list by identity and takes the neighbour `step` places
// away.
Value sibling(Vm& vm, CallInfo& call, int step) {
  Object* n = asNode(call.thisValue);
  if (!n) return Value();
  Object* parent = asNode(n->slots[kParent]);
  if (!parent) return Value::null();
  std::vector<Value> kids = childrenOf(vm, parent);
  for (std::size_t k = 0; k < kids.size(); ++k)
    if (kids[k].object() == n) {
      // Signed, since the first child with step -1 gives -1. The last of 3 children with step 1
      // gives 3. Both are outside the list and yield null.
      std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k) + step;
      return at >= 0 && at < static_cast<std::ptrdiff_t>(kids.size()) ? kids[static_cast<std::size_t>(at)] : Value::null();
    }
  return Value::null();
}
Value nextSibling(Vm& vm, CallInfo& call) { return sibling(vm, call, 1); }
Value previousSibling(Vm& vm, CallInfo& call) { return sibling(vm, call, -1); }

// Splits at the first colon: "a:b" has prefix "a" and local name "b". Without a colon the prefix
// is "" and the local name is the whole name.
Value namePart(Vm&, CallInfo& call, bool local) {
  Object* n = asNode(call.thisValue);
  if (!n) return Value();
  if (!n->slots[kName].isString()) return Value::null();
  const std::string& name = n->slots[kName].string();
  std::size_t colon = name.find(':');
  if (colon == std::string::npos) return Value(local ? name : "");
  return Value(local ? name.substr(colon + 1) : name.substr(0, colon));
}
Value localName(Vm& vm, CallInfo& call) { return namePart(vm, call, true); }
Value prefix(Vm& vm, CallInfo& call) { return namePart(vm, call, false); }

// Searches the node and then its ancestors, so the nearest declaration wins: "x:item" looks for
// "xmlns:x", a name without a prefix for "xmlns". With none found the result is an empty string.
Value namespaceUri(Vm& vm, CallInfo& call) {
  Object* n = asNode(call.thisValue);
  if (!n) return Value();
  if (!n->slots[kName].isString()) return Value::null();
  Value p = prefix(vm, call);
  std::string attribute = p.string().empty() ? "xmlns" : "xmlns:" + p.string();
  for (Object* at = n; at; at = asNode(at->slots[kParent]))
    if (Object* attributes = at->slots[kAttributes].object(); attributes && vm.hasOwn(attributes, attribute))
      return vm.get(Value(attributes), attribute);
  return Value("");
}

Value appendChild(Vm& vm, CallInfo& call) {
  Object* n = asNode(call.thisValue);
  Object* c = asNode(call.arg(0));
  // A child that already has a parent is moved, as insert detaches it first.
  if (n && c && n != c) insert(vm, n, c, nullptr);
  return Value();
}

Value insertBefore(Vm& vm, CallInfo& call) {
  Object* n = asNode(call.thisValue);
  Object* c = asNode(call.arg(0));
  Object* before = asNode(call.arg(1));
  // `before` has to be a node here: insert takes a null one as a request to append.
  if (n && c && before && n != c) insert(vm, n, c, before);
  return Value();
}

Value removeNode(Vm& vm, CallInfo& call) {
  if (Object* n = asNode(call.thisValue)) detach(vm, n);
  return Value();
}

Value hasChildNodes(Vm& vm, CallInfo& call) {
  Object* n = asNode(call.thisValue);
  return Value(n && !childrenOf(vm, n).empty());
}

// The copy has no parent and is always a plain node, even when made from a document, so asDoc
// rejects it. Attributes are copied in a shallow clone too; children are copied only in a deep
// one, down to the depth limit.
Object* cloneOf(Vm& vm, Object* n, bool deep, int depth) {
  Object* copy = newNode(vm, vm.toNumber(n->slots[kType]), n->slots[kName], n->slots[kValue]);
  Object* from = n->slots[kAttributes].object();
  Object* to = copy->slots[kAttributes].object();
  if (from && to)
    for (const Property& p : from->props.all()) vm.set(Value(to), p.name, p.value);
  if (deep && depth < 2000)
    for (const Value& k : childrenOf(vm, n))
      if (Object* c = asNode(k)) insert(vm, copy, cloneOf(vm, c, true, depth + 1), nullptr);
  return copy;
}

Value cloneNode(Vm& vm, CallInfo& call) {
  Object* n = asNode(call.thisValue);
  return n ? Value(cloneOf(vm, n, vm.toBoolean(call.arg(0)), 0)) : Value();
}

Value nodeToString(Vm& vm, CallInfo& call) {
  Object* n = asNode(call.thisValue);
  if (!n) return Value("");
  std::string out;
  // The declarations live in document slots and not in the tree, so they are put in front here.
  // Slots that are not strings, as when the text had none, are skipped.
  if (n->slots.size() >= kDocSlots) {
    if (n->slots[kXmlDecl].isString()) out += n->slots[kXmlDecl].string();
    if (n->slots[kDocType].isString()) out += n->slots[kDocType].string();
  }
  write(vm, n, out, 0);
  return Value(vm.clampString(std::move(out)));
}

Value nothing(Vm&, CallInfo&) { return Value(); }
Value no(Vm&, CallInfo&) { return Value(false); }

// Tells documents from plain nodes by the number of slots, since the native class is the same.
Object* asDoc(const Value& v) {
  Object* n = asNode(v);
  return n && n->slots.size() >= kDocSlots ? n : nullptr;
}

Value parseXml(Vm& vm, CallInfo& call) {
  Object* doc = asDoc(call.thisValue);
  if (!doc) return Value();
  // The old children are cut loose first: a script may still hold them, and they must not name a
  // parent that no longer lists them.
  std::vector<Value> kids = childrenOf(vm, doc);
  for (const Value& k : kids)
    if (Object* c = asNode(k)) c->slots[kParent] = Value::null();
  setChildren(vm, doc, {});
  std::string text = vm.toString(call.arg(0));
  // The fields are set by position and must follow the order in Parser. ignoreWhite is read as a
  // property, so a value set on the object by script counts.
  Parser p{vm, doc, text, vm.toBoolean(vm.get(call.thisValue, "ignoreWhite")), 0, {}, {}, {}};
  int status = p.run();
  // Written even after an error, so each parse replaces the status and declarations of the one
  // before.
  doc->slots[kStatus] = Value(status);
  doc->slots[kXmlDecl] = p.xmlDecl.empty() ? Value() : Value(p.xmlDecl);
  doc->slots[kDocType] = p.docType.empty() ? Value() : Value(p.docType);
  return Value();
}

Value createElement(Vm& vm, CallInfo& call) {
  return Value(newNode(vm, 1, Value(vm.toString(call.arg(0))), Value::null()));
}

Value createTextNode(Vm& vm, CallInfo& call) {
  return Value(newNode(vm, 3, Value::null(), Value(vm.toString(call.arg(0)))));
}

template <DocSlot slot>
Value docGet(Vm&, CallInfo& call) {
  Object* d = asDoc(call.thisValue);
  return d ? d->slots[slot] : Value();
}

// The slot picks the conversion: booleans for ignoreWhite and loaded, a number for status, strings
// for the others.
template <DocSlot slot>
Value docSet(Vm& vm, CallInfo& call) {
  if (Object* d = asDoc(call.thisValue)) {
    const Value& v = call.arg(0);
    d->slots[slot] = slot == kIgnoreWhite || slot == kLoaded ? Value(vm.toBoolean(v))
                     : slot == kStatus                      ? Value(vm.toNumber(v))
                                                            : Value(vm.toString(v));
  }
  return Value();
}

// Adds a getter and setter pair and leaves the property's flags alone; callers that want others
// set them afterwards.
void accessor(Vm& vm, Object* on, std::string_view name, NativeFunction get, NativeFunction set) {
  Property& p = on->props.add(std::string(name));
  p.getter = vm.newNative(get);
  p.setter = vm.newNative(set);
}

// The document properties appear on XML.prototype with the first XML made.
void installDocumentAccessors(Vm& vm, Object* proto) {
  // Finding "status" means an earlier construction has already added them.
  if (!proto || proto->props.find("status", true)) return;
  accessor(vm, proto, "contentType", docGet<kContentType>, docSet<kContentType>);
  accessor(vm, proto, "docTypeDecl", docGet<kDocType>, docSet<kDocType>);
  accessor(vm, proto, "ignoreWhite", docGet<kIgnoreWhite>, docSet<kIgnoreWhite>);
  accessor(vm, proto, "loaded", docGet<kLoaded>, docSet<kLoaded>);
  accessor(vm, proto, "status", docGet<kStatus>, docSet<kStatus>);
  accessor(vm, proto, "xmlDecl", docGet<kXmlDecl>, docSet<kXmlDecl>);
  // Each name here must have been added above, as the result of the lookup is used directly.
  for (const char* name : {"contentType", "docTypeDecl", "ignoreWhite", "loaded", "status", "xmlDecl"})
    proto->props.find(name, true)->flags = kDontEnum | kDontDelete;
}

Value xmlConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!call.construct || !self) return Value();
  initNode(vm, self, 1, Value::null(), Value::null());
  // Grows the 6 node slots to 12. loaded and the two declarations get no value below and so start
  // as undefined.
  self->slots.resize(kDocSlots);
  self->slots[kStatus] = Value(0);
  self->slots[kIgnoreWhite] = Value(false);
  self->slots[kContentType] = Value("application/x-www-form-urlencoded");
  if (call.callee) installDocumentAccessors(vm, vm.get(Value(call.callee), "prototype").object());
  if (!call.arg(0).isNullish()) {
    Value args[1] = {call.arg(0)};
    // Called by name, so a parseXML that a script has put in its place is used.
    vm.callMethod(Value(self), "parseXML", args);
  }
  return Value(self);
}

// Undefined source means no data: loaded becomes false and onLoad gets false. Otherwise the text
// is parsed first and loaded set next, so onLoad sees the finished tree. It gets true even when
// the parse found errors; those show in status.
Value xmlOnData(Vm& vm, CallInfo& call) {
  const Value& src = call.arg(0);
  Value ok[1] = {Value(!src.isUndefined())};
  if (!src.isUndefined()) {
    Value args[1] = {src};
    vm.callMethod(call.thisValue, "parseXML", args);
    vm.set(call.thisValue, "loaded", Value(true));
  } else {
    vm.set(call.thisValue, "loaded", Value(false));
  }
  vm.callMethod(call.thisValue, "onLoad", ok);
  return Value();
}

struct Method {
  const char* name;
  NativeFunction fn;
};

}  // namespace

// Sets up XMLNode first, because XML.prototype inherits from its prototype and shares its methods
// and accessors.
void installXml(Vm& vm) {
  Object* g = vm.global();
  Object* node = defineScriptClass(vm, g, "XMLNode", nodeConstructor);
  Object* np = vm.get(Value(node), "prototype").object();
  const Method nodeMethods[] = {{"appendChild", appendChild}, {"cloneNode", cloneNode},
                                {"getNamespaceForPrefix", nothing}, {"getPrefixForNamespace", nothing},
                                {"hasChildNodes", hasChildNodes}, {"insertBefore", insertBefore},
                                {"removeNode", removeNode}, {"toString", nodeToString}};
  for (const Method& m : nodeMethods) vm.defineNative(np, m.name, m.fn, 0);
  accessor(vm, np, "attributes", slotGet<kAttributes>, readOnly);
  accessor(vm, np, "childNodes", slotGet<kChildren>, readOnly);
  accessor(vm, np, "firstChild", firstChild, readOnly);
  accessor(vm, np, "lastChild", lastChild, readOnly);
  accessor(vm, np, "localName", localName, readOnly);
  accessor(vm, np, "namespaceURI", namespaceUri, readOnly);
  accessor(vm, np, "nextSibling", nextSibling, readOnly);
  accessor(vm, np, "nodeName", slotGet<kName>, nodeNameSet);
  accessor(vm, np, "nodeType", slotGet<kType>, readOnly);
  accessor(vm, np, "nodeValue", slotGet<kValue>, nodeValueSet);
  accessor(vm, np, "parentNode", slotGet<kParent>, readOnly);
  accessor(vm, np, "prefix", prefix, readOnly);
  accessor(vm, np, "previousSibling", previousSibling, readOnly);

  // XML.prototype is an XMLNode made by the class, without a constructor of its own.
  Object* xp = vm.newObject(np);
  vm.define(xp, "__constructor__", Value(node), kDontEnum | kVersion6);
  // Made without a prototype, so that the object built above can be attached with its own flags.
  Object* xml = vm.newNative(xmlConstructor);
  vm.define(xml, "prototype", Value(xp), kDontEnum | kDontDelete);
  vm.define(g, "XML", Value(xml), kDontEnum);
  const Method natives[] = {{"createElement", createElement}, {"createTextNode", createTextNode},
                            {"load", loadIntoThis}, {"parseXML", parseXml}, {"send", no}, {"sendAndLoad", sendAndLoad}};
  for (const Method& m : natives) vm.defineNative(xp, m.name, m.fn, 0);
  // Unlike the natives above, each of these functions gets a prototype object of its own.
  const Method scripted[] = {{"addRequestHeader", addRequestHeader}, {"getBytesLoaded", bytesLoaded},
                             {"getBytesTotal", bytesTotal}, {"onData", xmlOnData}, {"onLoad", nothing}};
  for (const Method& m : scripted) defineMethodWithPrototype(vm, xp, m.name, m.fn, 0);
}

}  // namespace engine::script
