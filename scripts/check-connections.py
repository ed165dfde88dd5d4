#!/usr/bin/env python3
"""Fails when a part of src/ is connected in the tests alone and never in the running game.

Five kinds of gap are found:
- an abstract class of src/ (one with a pure virtual) that no concrete class of src/ implements, or whose
  implementers src/ never creates (a class's own constructors and a lookup such as GetComponent<X> make nothing);
- a class that src/ asks for by a lookup (GetComponent<X> and its kin, GetAppFeature<X>), an interface or a plain
  class, of which src/ or a template never adds an implementer (the class itself or one derived from it) the way the
  lookup finds it: as a component, or as a feature for GetAppFeature;
- an ordinary virtual of src/ (one with a body) that no class which src/ creates overrides;
- a hook of src/ (a std::function member, left unset by a nullptr or {} default, or a Set... function that takes a
  callback or an interface; a callback typed through a name given to a std::function counts as one) that src/ never
  sets, whether or not a test sets it; assigning it nullptr or {}, or calling its setter with nothing but nullptr, {}
  or an empty function, clears it and sets nothing. A listener list (a std::vector, std::list or std::deque of such
  callbacks, also through a name given to one) is a hook too, filled by whatever puts a callback in it: a method of
  its class that fills it connects it only where src/ calls that method. A list of values that builds an object of
  the hook's class sets the members it reaches by position (the first N, in declaration order), a designated one
  ({.n = 1}) only those it names;
- an event of src/ (an Event<...> member or accessor, in a class or not, or a messenger's Kind::Name event) that src/
  never listens to while a test does, or, for a member or accessor, that nothing listens to.
A hook or an event counts as set or heard only through an object of its own class (or one related to it by
inheritance), told by the declared type of the object it is set on; where that type cannot be told, only when no
other class has a hook or event of the same name. A hook counts as set by src/ only in code that the game reaches: at
the top level of a file, or in a function that src/ uses outside its own body (a constructor, a destructor, an
override and main count as used); a function of src/ that only tests call sets it for the tests alone.

Rule: every gap the running game is meant to have is named in the allow-list (scripts/check-connections.allow) with
the reason it is not a gap; an entry that matches nothing fails too, so the list never outlives what it excuses.
Run as: scripts/check-connections.py [REPOSITORY] [--allow FILE]; REPOSITORY defaults to the one holding this script.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp")
TEMPLATE_SUFFIXES = (".json", ".prefab")


def read_tree(root, folder, suffixes=SOURCE_SUFFIXES, strip=True):
    """The files below root/folder by path relative to root; code has its comments and string contents blanked."""
    files = {}
    base = os.path.join(root, folder)
    for directory, _, names in os.walk(base):
        for name in sorted(names):
            if name.endswith(suffixes):
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as stream:
                    text = stream.read()
                files[os.path.relpath(path, root)] = strip_code(text) if strip else text
    return files


def strip_code(text):
    """The text with comments and string literals blanked, keeping the line breaks so that line numbers hold."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    def blank_unless_include(match):
        return match.group(0) if match.group(1) else blank(match)
    pattern = r'(^[ \t]*#[ \t]*include[^\n]*)|//[^\n]*|/\*.*?\*/|R"\((?:.|\n)*?\)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
    return re.sub(pattern, blank_unless_include, text, flags=re.S | re.M)


def line_of(text, offset):
    """The one-based line of an offset."""
    return text.count("\n", 0, offset) + 1


def matching_close(text, start):
    """The offset just past the brace or parenthesis that closes the one at start."""
    opening = text[start]
    closing = "}" if opening == "{" else ")"
    depth = 0
    for index in range(start, len(text)):
        if text[index] == opening:
            depth += 1
        elif text[index] == closing:
            depth -= 1
            if depth == 0:
                return index + 1
    return len(text)


CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::([^{;()]*))?\{")


def classes(files):
    """Each class of the files: name -> (path, line, bases, body, the number of its pure virtuals)."""
    found = {}
    for path, text in files.items():
        for match in CLASS_HEAD.finditer(text):
            name = match.group(1)
            bases = set()
            for base in re.sub(r"<[^<>]*>", "", match.group(2) or "").split(","):
                words = base.split()
                if words:
                    bases.add(words[-1].split("::")[-1])
            body = text[match.end() - 1:matching_close(text, match.end() - 1)]
            pure = len(re.findall(r"\)\s*(?:const\s*)?(?:noexcept\s*)?=\s*0\s*;", body))
            found.setdefault(name, (path, line_of(text, match.start()), bases, body, pure))
    return found


LOOKUP = r"(?:Get|Find|Has|Is)\w*|\w+_cast|get(?:_if)?|holds_alternative|As"  # templates that name a class, not make one
CREATION = re.compile(
    r"\b(?!(?:" + LOOKUP + r")\s*<)\w+\s*<(?:[^<>;()]*,)?\s*(?:const\s+)?(\w+)\s*>\s*\("  # make_unique<X>(, Slot<I, X>(
    r"|\bnew\s+(\w+)"
    r"|(?<![\w:&*<>.])(\w+)\s+\w+\s*[;{(=,)]"  # a variable or member of the type itself
    r"|(?<![\w:.>~])(\w+)\s*[{(]")  # a value of the type, or a call
TEMPLATE_TYPE = re.compile(r'"type"\s*:\s*"(\w+)"')
CLASS_KEY_BEFORE = re.compile(r"\b(?:class|struct)\s*$")


def bodies(text):
    """Each class of the text: name -> the (start, end) offsets of its bodies."""
    found = {}
    for match in CLASS_HEAD.finditer(text):
        found.setdefault(match.group(1), []).append((match.end() - 1, matching_close(text, match.end() - 1)))
    return found


def created(files, templates):
    """The names that the files or the templates create an object of; calls count too, as they name no class. A
    class's own body names itself in its constructors and copy operations, so there only make_unique<X>( and new X
    count."""
    names = set()
    for text in files.values():
        own = bodies(text)
        for match in CREATION.finditer(text):
            before = text[max(0, match.start() - 8):match.start()]
            if CLASS_KEY_BEFORE.search(before):
                continue
            name = next(group for group in match.groups() if group)
            inside = any(start < match.start() < end for start, end in own.get(name, ()))
            if not inside or match.group(1) or match.group(2):
                names.add(name)
    for text in templates.values():
        names.update(TEMPLATE_TYPE.findall(text))
    return names


def children_of(found):
    """Each class of found -> the classes that derive from it directly."""
    children = {}
    for child, (_, _, bases, _, _) in found.items():
        for base in bases:
            children.setdefault(base, set()).add(child)
    return children


def descendants(children, name):
    """Every class that derives from the class, directly or not."""
    seen, todo = set(), [name]
    while todo:
        for child in children.get(todo.pop(), ()):
            if child not in seen:
                seen.add(child)
                todo.append(child)
    return seen


def interface_gaps(found, made):
    """The interfaces of src/ without an implementer that src/ or its templates create: (name, where, what is
    missing)."""
    children = children_of(found)
    gaps = []
    for name, (path, line, _, _, pure) in sorted(found.items()):
        if pure == 0:
            continue
        concrete = sorted(child for child in descendants(children, name) if found[child][4] == 0)
        where = "%s:%d" % (path, line)
        if not concrete:
            gaps.append((name, where, "no class of src/ implements it"))
        elif not made.intersection(concrete):
            gaps.append((name, where, "neither src/ nor assets/ creates any of its implementers (%s)" % ", ".join(concrete)))
    return gaps


LOOKUP_CALL = re.compile(r"\b(GetComponents?(?:InChildren|InParent)?|FindObjectsOfType|FindObjectOfType|GetAppFeatures?)"
                         r"\s*<\s*(?:const\s+)?(\w+)\s*>")
COMPONENT_ADD = re.compile(r"\b(?:AddComponent|GetOrAddComponent|AddFeature|Create)\s*<\s*(\w+)\s*>")
FEATURE_ADD = re.compile(r"\bAddFeature\s*<\s*(\w+)\s*>")


def lookup_gaps(found, files, templates):
    """The classes of src/ (interfaces and plain classes alike) that src/ asks for by a lookup, and of which no
    implementer, the class itself or one derived from it, is added the way the lookup finds it (a component:
    AddComponent, Create or a template's type; a feature: AddFeature): (the lookup, where, what is missing)."""
    components, features = set(), set()
    for text in files.values():
        components.update(COMPONENT_ADD.findall(text))
        features.update(FEATURE_ADD.findall(text))
    for text in templates.values():
        components.update(TEMPLATE_TYPE.findall(text))
    asked = {}
    for path, text in sorted(files.items()):
        for match in LOOKUP_CALL.finditer(text):
            kind = "GetAppFeature" if match.group(1).startswith("GetAppFeature") else "GetComponent"
            asked.setdefault((kind, match.group(2)), "%s:%d" % (path, line_of(text, match.start())))
    children = children_of(found)
    gaps = []
    for (kind, name), where in sorted(asked.items()):
        if name not in found:
            continue
        family = descendants(children, name)
        implementers = sorted(child for child in family | {name} if found[child][4] == 0)
        added = features if kind == "GetAppFeature" else components
        if not added.intersection(implementers):
            how = "a feature" if kind == "GetAppFeature" else "a component"
            gaps.append(("%s<%s>" % (kind, name), where, "no implementer is added as %s (%s)"
                         % (how, ", ".join(implementers) or "none in src/")))
    return gaps


VIRTUAL = re.compile(r"\bvirtual\s+[^;{}()~]*?\b(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(\{|;)")


def virtual_gaps(found, made):
    """The ordinary virtuals of src/ (with a body, not pure) that no class which src/ creates overrides: (Class.name,
    where, what is missing)."""
    children = children_of(found)
    gaps = []
    for name, (path, line, _, body, _) in sorted(found.items()):
        for match in VIRTUAL.finditer(body):
            function = match.group(1)
            if function == "operator":
                continue
            overriding = re.compile(r"\b%s\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override|final)\b" % function)
            overriders = sorted(child for child in descendants(children, name) if overriding.search(found[child][3]))
            where = "%s:%d" % (path, line + body.count("\n", 0, match.start()))
            if not overriders:
                gaps.append(("%s.%s" % (name, function), where, "no class of src/ overrides it"))
            elif not any(made.intersection(descendants(children, child) | {child}) for child in overriders):
                gaps.append(("%s.%s" % (name, function), where,
                             "neither src/ nor assets/ creates any of its overriders (%s)" % ", ".join(overriders)))
    return gaps


FUNCTION_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:const\s+)?(?:std::function\b|(\w+)\s*;)"
                            r"|\btypedef\s+std::function<[^;]*>\s*(\w+)\s*;")


def function_aliases(files):
    """The names that the files give std::function types (using X = std::function<...>, typedef, and a name given to
    such a name in turn), so that a hook typed through one is seen as one."""
    aliases, renamed = set(), []
    for text in files.values():
        for match in FUNCTION_ALIAS.finditer(text):
            if match.group(2):
                renamed.append((match.group(1), match.group(2)))
            else:
                aliases.add(match.group(1) or match.group(3))
    grown = True
    while grown:
        grown = False
        for name, of in renamed:
            if of in aliases and name not in aliases:
                aliases.add(name)
                grown = True
    return aliases


def function_type(aliases):
    """A pattern for a std::function type, written out or through one of the aliases (qualified or not)."""
    named = "|".join(sorted(map(re.escape, aliases)))
    return r"(?:std::function<.*>" + (r"|(?:const\s+)?(?:\w+::)*(?:%s)\b" % named if named else "") + ")"


def member_declaration(aliases):
    """A std::function member, its type written out or through an alias: its name and its default."""
    return re.compile(r"^[ \t]+%s\s+(\w+)\s*(=[^;]*|\{[^;]*\})?;" % function_type(aliases), re.M)


def setter_declaration(aliases):
    """A Set... function that takes a callback (written out or through an alias) or an interface."""
    named = "|".join(sorted(map(re.escape, aliases)))
    taking = r"std::function|\bI[A-Z]\w*\s*[*&>]" + (r"|(?<![\w:])(?:\w+::)*(?:%s)\b(?!\s*::)" % named if named else "")
    return re.compile(r"^[ \t]*(?:static\s+|virtual\s+)?void\s+(Set(?!up)[A-Z]\w*)\s*\(([^)]*(?:%s)[^)]*)\)" % taking,
                      re.M)
EMPTY_DEFAULT = re.compile(r"^[={\s]*(?:nullptr|NULL|0|std::function<.*>\s*(?:\(\s*\)|\{\s*\})|)[\s}]*$")


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def of_src(path):
    """A path as an include gives it: from src/ for the files of src/."""
    return path[len("src/"):] if path.startswith("src/") else path


def includes(everything):
    """Each file -> the headers of src/ it reaches through its includes, itself among them, by path from src/."""
    direct = {of_src(path): set(INCLUDE.findall(text)) for path, text in everything.items()}
    reached = {}

    def reach(name):
        if name not in reached:
            reached[name] = {name}
            for header in direct.get(name, ()):
                reached[name] |= reach(header)
        return reached[name]
    return {path: reach(of_src(path)) for path in everything}


def sees(path, declared_in, reach):
    """Whether a file can name what a header of src/ declares: it reaches the header, or is its .cpp."""
    return of_src(declared_in) in reach.get(path, ()) or path == declared_in[:-2] + ".cpp"


TYPE = r"[\w:]+\s*(?:<(?:[^<>;{}]|<(?:[^<>;{}]|<[^<>;{}]*>)*>)*>)?"
MEMBER_DECLARATION = re.compile(r"^[ \t]+(?:(?:static|mutable|inline|constexpr|const)\s+)*(%s)\s*(?:const\s*)?[*&]*\s*(\w+)"
                                r"\s*(?=[;={\[])" % TYPE, re.M)
DEFINITION = re.compile(r"^(?![ \t#/])[^;{}()\n]*?\b(\w+)\s*::\s*~?\w+\s*\(", re.M)
NAMESPACE_HEAD = re.compile(r"\bnamespace\s+(\w+)\s*\{")
OBJECT = re.compile(r"(\w+)\s*(<[^<>;]*>)?\s*(\((?:[^()]|\([^()]*\))*\)|\[[^\]]*\])?\s*$")


class Types:
    """Which class an object of the code is: the classes of src/ and tests/ with their bases, the code that each class
    owns (its body and its member functions' bodies), and the classes a name's declaration names at a place."""

    def __init__(self, files, reach):
        self.files = files
        self.reach = reach
        self.parents = {name: info[2] for name, info in classes(files).items()}
        self.members = {}  # header from src/ -> member name -> the classes its declarations name
        for path, text in files.items():
            if path.endswith(".h"):
                index = self.members.setdefault(of_src(path), {})
                for match in MEMBER_DECLARATION.finditer(text):
                    index.setdefault(match.group(2), set()).update(self.named(match.group(1)))
        self.spans = {}
        self.declarations = {}

    def named(self, code):
        """The classes a piece of code names."""
        return {word for word in re.findall(r"\w+", code) if word in self.parents}

    def ancestors(self, name):
        """Every class the class derives from, directly or not."""
        seen, todo = set(), [name]
        while todo:
            for base in self.parents.get(todo.pop(), ()):
                if base not in seen:
                    seen.add(base)
                    todo.append(base)
        return seen

    def related(self, one, other):
        """Whether the classes are one, or one derives from the other."""
        return one == other or one in self.ancestors(other) or other in self.ancestors(one)

    def enclosing(self, path, offset):
        """The class whose code holds the offset (the innermost class body, or member function body with its
        initialiser list), or None."""
        if path not in self.spans:
            text, spans = self.files[path], []
            for match in CLASS_HEAD.finditer(text):
                spans.append((match.end() - 1, matching_close(text, match.end() - 1), match.group(1)))
            for match in DEFINITION.finditer(text):
                at = opened = matching_close(text, text.index("(", match.end() - 1))
                while True:  # past the initialiser list's braced members to the body
                    brace, stop = text.find("{", at), text.find(";", at)
                    if brace < 0 or 0 <= stop < brace:
                        break
                    if ":" in text[at:brace] and re.search(r"\w\s*$", text[at:brace]):
                        at = matching_close(text, brace)
                        continue
                    spans.append((opened, matching_close(text, brace), match.group(1)))  # its initialiser list too
                    break
            self.spans[path] = spans
        holding = [(start, name) for start, end, name in self.spans[path] if start < offset < end]
        return max(holding)[1] if holding else None

    def declared(self, path, offset, name, depth=0):
        """The classes that the declaration of a name seen from a place names: the last one before it in the file,
        else the members of that name in the file and the headers it reaches; None when none names a class."""
        if name not in self.declarations:
            self.declarations[name] = re.compile(r"(?<![\w.>:])(%s)\s*(?:const\s*)?[*&]*\s*\b%s\s*(?=[;=({\[,):])"
                                                 % (TYPE, re.escape(name)))
        text, last = self.files[path], None
        for match in self.declarations[name].finditer(text, 0, offset):
            found = self.named(match.group(1))
            if match.group(1) == "auto":
                rest = text[match.end():text.find(";", match.end())]
                found = self.named(rest)
                ranged = re.match(r"\s*:\s*(\w+)", rest)
                if not found and ranged and depth == 0:
                    found = self.declared(path, match.start(), ranged.group(1), 1) or set()
            last = found or last
        if last:
            return last
        found = set()
        for match in self.declarations[name].finditer(text, offset):
            found |= self.named(match.group(1))
        for header in self.reach.get(path, ()):
            found |= self.members.get(header, {}).get(name, set())
        return found or None

    def of_object(self, path, offset):
        """The classes the object expression that ends at the offset may be (this, a name, a lookup's result, an
        element), or None when that cannot be told."""
        text = self.files[path]
        match = OBJECT.search(text[max(0, offset - 300):offset])
        if not match:
            return None
        name, template, call = match.groups()
        if name == "this":
            owner = self.enclosing(path, offset)
            return {owner} if owner else None
        if call and call.startswith("("):
            if template:
                return self.named(template) or None  # GetComponent<X>(), Get<X>()
            return {name} if name in self.parents else None  # X(...) makes an X; any other call tells nothing
        return self.declared(path, offset, name)

    def of_braced_list(self, path, offset):
        """The classes of the braced list that holds the offset ({.hook = ...}): the class named before it, or the
        element of the container it is pushed into; None when that cannot be told."""
        text, depth, at = self.files[path], 0, offset
        while at > 0:
            at -= 1
            if text[at] == "}":
                depth += 1
            elif text[at] == "{":
                if depth == 0:
                    break
                depth -= 1
        before = text[max(0, at - 200):at]
        named = re.search(r"\b(\w+)\s*(?:\w+\s*)?(?:=\s*)?$", before)
        if named and named.group(1) in self.parents:
            return {named.group(1)}
        pushed = re.search(r"(?:\.|->)\s*(?:push_back|emplace_back|insert)\s*\(\s*$", before)
        if pushed:
            return self.of_object(path, at - len(before) + pushed.start())
        return None

    def of_place(self, path, offset):
        """The classes of what a use at the offset reaches through: the object before a '.' or '->', the class or
        namespace before a '::', or, for a bare name, the class whose code holds it; None when that cannot be told."""
        text = self.files[path]
        before = text[max(0, offset - 300):offset]
        through = re.search(r"(?:\.|->)\s*$", before)
        if through:
            at = offset - len(before) + through.start()
            if re.search(r"[{,]\s*$", text[max(0, at - 100):at]):
                return self.of_braced_list(path, at)
            return self.of_object(path, at)
        scoped = re.search(r"\b(\w+)\s*::\s*$", before)
        if scoped:
            return {scoped.group(1)}
        owner = self.enclosing(path, offset)
        return {owner} if owner else None


class Owned:
    """A hook or event of src/: its class (or its namespace outside a class), its name, where it is declared, and
    whether another class has one of the same name, which is when an object of unknown type cannot count."""

    def __init__(self, text, path, offset, name, accessor=False):
        self.name = name
        self.accessor = accessor  # an event reached through a call: name()
        self.owner = owner_of(text, offset)
        self.namespace = namespace_of(text, offset)
        self.declared_at = (path, line_of(text, offset))
        self.shared = False

    def reached(self, types, path, offset):
        """Whether a use at the offset of the file reaches this one: through an object, a scope or a class's own
        code related to the owner; outside a class, a use that names its namespace or none in a file that sees it."""
        if self.owner is None:
            scope = re.search(r"\b(\w+)\s*::\s*$", types.files[path][max(0, offset - 100):offset])
            return sees(path, self.declared_at[0], types.reach) and (not scope or scope.group(1) == self.namespace)
        found = types.of_place(path, offset)
        if found is None:
            return not self.shared and sees(path, self.declared_at[0], types.reach)
        return any(types.related(one, self.owner) for one in found)


def namespace_of(text, offset):
    """The innermost namespace of the text that holds the offset, or None."""
    inside = None
    for match in NAMESPACE_HEAD.finditer(text, 0, offset):
        if matching_close(text, match.end() - 1) > offset:
            inside = match.group(1)
    return inside


def mark_shared(owned):
    """Marks the hooks or events whose name another class's hook or event has too."""
    by_name = {}
    for item in owned:
        by_name.setdefault(item.name, set()).add(item.owner)
    for item in owned:
        item.shared = len(by_name[item.name]) > 1


def live(reach, path, offset, dead):
    """Whether code at the offset runs in the game: always without a reach (the tests' code); else when src/ uses the
    function that holds it, and when it does not, that function is noted in dead."""
    if reach is None:
        return True
    unreached = reach.unreached(path, offset)
    if unreached is not None:
        dead.append(unreached)
    return unreached is None


def assigns_member(types, files, hook, reach=None, dead=None):
    """Whether the files give the hook a value through an object of its class: assigned through it, designated in a
    braced list of it, initialised in its constructor's list, or assigned as a statement of its own code. Clearing it
    (= nullptr, = {}) gives it no value. With a reach, only code that the game reaches counts (see live)."""
    name = re.escape(hook.name)
    through = re.compile(r"(?:\.|->)\s*(%s)\s*=(?!=)" % name)  # x.hook = ..., x->hook = ..., {.hook = ...}
    listed = re.compile(r"[:,]\s*(%s)\s*[({]" % name)  # : hook(std::move(...))
    inside = re.compile(r"(?:^|[;{}])\s*(%s)\s*=(?!=)" % name, re.M)
    cleared = re.compile(r"\s*(?:nullptr|\{\s*\}|\(\s*\))\s*[;,})]")
    for path, text in files.items():
        if hook.name not in text:
            continue
        for pattern in (through, listed, inside):
            for match in pattern.finditer(text):
                if (path, line_of(text, match.end())) == hook.declared_at or cleared.match(text, match.end()):
                    continue
                if hook.reached(types, path, match.start(1)) and live(reach, path, match.start(), dead):
                    return True
    return False


CLEARING = re.compile(r"(?:nullptr|NULL|\{\}|(?:std::)?function<.*>(?:\{\}|\(\)))")


def arguments(text, start):
    """The arguments of the call whose opening parenthesis is at start, split at the commas outside any bracket."""
    inner = text[start + 1:matching_close(text, start) - 1]
    parts, begun = [], 0
    for index in commas(inner, 0, len(inner)):
        parts.append(inner[begun:index])
        begun = index + 1
    parts.append(inner[begun:])
    return [re.sub(r"\s+", "", part) for part in parts]


def commas(text, start, end):
    """The offsets of the commas of text[start:end] outside any bracket; a '<' right after a name opens a template's
    arguments, and '->' or a comparison closes nothing."""
    found, depth, angles = [], 0, 0
    for index in range(start, end):
        char = text[index]
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        elif char == "<" and index > 0 and re.match(r"\w", text[index - 1]):
            angles += 1
        elif char == ">" and angles > 0 and text[index - 1] != "-":
            angles -= 1
        elif char == "," and depth == 0 and angles == 0:
            found.append(index)
    return found


def clears(text, start):
    """Whether the call at start passes nothing but clearing values (nullptr, {}, an empty function): it disconnects
    the setter rather than connecting it."""
    return all(CLEARING.fullmatch(argument) for argument in arguments(text, start))


def calls_setter(types, files, setter, reach=None, dead=None):
    """Whether the files call the setter, through an object of its class, anywhere but where it is declared or
    defined, with a value that connects it (a call that only clears it connects nothing)."""
    pattern = re.compile(r"(?<![\w~])%s\s*\(" % re.escape(setter.name))
    definition = re.compile(r"^\s*(?:static\s+|virtual\s+)?void\s+(?:\w+::)*%s\s*\(" % re.escape(setter.name))
    for path, text in files.items():
        if setter.name not in text:
            continue
        lines = text.split("\n")
        for match in pattern.finditer(text):
            line = line_of(text, match.start())
            if (path, line) == setter.declared_at or definition.match(lines[line - 1]):
                continue
            if clears(text, match.end() - 1):
                continue
            if setter.reached(types, path, match.start()) and live(reach, path, match.start(), dead):
                return True
    return False


def owner_of(text, offset):
    """The innermost class of the text whose body holds the offset, or None."""
    owner = None
    for match in CLASS_HEAD.finditer(text, 0, offset):
        if matching_close(text, match.end() - 1) > offset:
            owner = match.group(1)
    return owner


KEYWORD_CALL = re.compile(r"if|while|for|switch|return|constexpr|consteval|sizeof|alignof|alignas|decltype|typeid|noexcept"
                          r"|requires|static_assert|catch|throw|co_return|co_yield|\w+_cast")


def class_heads(text):
    """The (start, end) offsets of the heads of the text's classes, from their keyword to their opening brace, base
    classes included."""
    return [(match.start(), match.end()) for match in CLASS_HEAD.finditer(text)]


NOT_FUNCTIONS = re.compile(KEYWORD_CALL.pattern + r"|else|do|new|delete|operator|return|co_await|case|default|defined")
FUNCTION_NAME = re.compile(r"(?<![\w~])(~?\w+)\s*\(")
AFTER_PARAMETERS = re.compile(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:(?:override|final)\s*)*"
                              r"(?:->\s*[\w:<>,\s*&]+?\s*)?(\{|:(?!:))")


class Function:
    """A named function defined in a file: its name, its class (by its qualifier or the class body it stands in, None
    outside a class), where its name stands, and the offsets of its body."""

    def __init__(self, path, name, owner, at, start, end, overrides):
        self.path, self.name, self.owner, self.at = path, name, owner, at
        self.start, self.end, self.overrides = start, end, overrides


def functions_of(path, text):
    """The named functions that the text defines (a call, a declaration or a lambda defines none)."""
    found = []
    for match in FUNCTION_NAME.finditer(text):
        name = match.group(1)
        if NOT_FUNCTIONS.fullmatch(name.lstrip("~")):
            continue
        close = matching_close(text, match.end() - 1)
        after = AFTER_PARAMETERS.match(text, close)
        if not after:
            continue
        brace = after.end() - 1
        if after.group(1) == ":":  # past the initialiser list's braced members to the body
            at = after.end()
            while True:
                brace, stop = text.find("{", at), text.find(";", at)
                if brace < 0 or 0 <= stop < brace:
                    brace = -1
                    break
                if re.search(r"\w\s*$", text[at:brace]):
                    at = matching_close(text, brace)
                    continue
                break
            if brace < 0:
                continue
        qualifier = re.search(r"\b(\w+)\s*(?:<[^<>;{}]*>)?\s*::\s*$", text[max(0, match.start() - 100):match.start()])
        owner = qualifier.group(1) if qualifier else owner_of(text, match.start())
        overrides = bool(re.search(r"\b(?:override|final)\b", text[close:brace]))
        found.append(Function(path, name, owner, match.start(1), brace, matching_close(text, brace), overrides))
    return found


CALLING_WORDS = {"return", "co_return", "co_await", "co_yield", "throw", "else", "case", "new", "delete", "not", "and",
                 "or", "do"}


def declares(text, offset):
    """Whether the name at the offset is declared or defined there (a type or a qualified name before it), not used."""
    before = text[max(0, offset - 200):offset]
    if re.search(r"(?:\.|->)\s*$", before):
        return False
    before = re.sub(r"(?:\b\w+\s*(?:<[^<>;{}]*>)?\s*::\s*)+$", "", before.rstrip())
    before = before.rstrip()
    word = re.search(r"\b(\w+)$", before)
    if word:
        return word.group(1) not in CALLING_WORDS
    return bool(re.search(r"(?:[\w>]\s*[&*]|[^-=]>)$", before))


class Reach:
    """Which code of src/ the running game reaches. A place inside a named function is reached when the function is
    used (called, or named as in &Class::Function) in src/ outside its own body, its declarations and definitions,
    through an object of its class (or, when that cannot be told, by a name no other class's function has);
    constructors, destructors, overrides and main are reached as they stand. One step: the user itself may be code
    that only tests reach."""

    def __init__(self, types, src):
        self.types = types
        self.src = src
        self.functions = {path: functions_of(path, text) for path, text in src.items()}
        self.bodies = classes(src)
        self.owners = {}
        for found in self.functions.values():
            for function in found:
                self.owners.setdefault(function.name, set()).add(function.owner)
        self.used = {}

    def function_at(self, path, offset):
        """The innermost named function whose body holds the offset, or None."""
        holding = [f for f in self.functions.get(path, ()) if f.start < offset < f.end]
        return max(holding, key=lambda f: f.start) if holding else None

    def unreached(self, path, offset):
        """The function whose body holds the offset when src/ never uses it, else None."""
        function = self.function_at(path, offset)
        if function is None or self.uses(function, self.src):
            return None
        return function

    def uses(self, function, files):
        """Whether the files use the function outside its own body and its declarations."""
        key = (function.name, function.owner, id(files))
        if key in self.used:
            return self.used[key]
        name = function.name
        result = name == "main" or name.lstrip("~") == function.owner or function.overrides
        if not result and function.owner in self.bodies:
            declared = re.search(r"\b%s\s*\([^;{}]*\)[^;{}]*\b(?:override|final)\b" % re.escape(name),
                                 self.bodies[function.owner][3])
            result = bool(declared)
        if not result:
            pattern = re.compile(r"(?<![\w~])%s\b" % re.escape(name))
            shared = len(self.owners.get(name, ())) > 1
            for path, text in files.items():
                if name not in text:
                    continue
                for match in pattern.finditer(text):
                    if path == function.path and function.start < match.start() < function.end:
                        continue  # a function that uses itself is no use of it
                    if declares(text, match.start()):
                        continue
                    if function.owner is None or not shared:
                        result = True
                        break
                    found = self.types.of_place(path, match.start())
                    if found and any(self.types.related(one, function.owner) for one in found):
                        result = True
                        break
                if result:
                    break
        self.used[key] = result
        return result


def data_members(body):
    """The data members of a class body ({...}) in declaration order; functions, types, static and using
    declarations are none."""
    statements, depth, begun = [], 0, 1
    for index in range(1, len(body) - 1):
        char = body[index]
        if char in "({":
            depth += 1
        elif char in ")}":
            depth -= 1
            if depth == 0 and char == "}":
                statements.append(body[begun:index + 1])
                begun = index + 1
        elif char == ";" and depth == 0:
            statements.append(body[begun:index])
            begun = index + 1
    names = []
    for statement in statements:
        statement = re.sub(r"^(?:\s*(?:public|protected|private)\s*:)+", "", statement).strip()
        if not statement or re.match(r"(?:using|typedef|friend|static|enum|template|struct|class|union|virtual|"
                                     r"explicit|static_assert|~)\b", statement) or "operator" in statement:
            continue
        plain = statement
        while re.search(r"<[^<>]*>", plain):
            plain = re.sub(r"<[^<>]*>", "", plain)
        head = re.split(r"[={]", plain, maxsplit=1)[0]
        if "(" in head:
            continue  # a function
        for declarator in re.sub(r"\{[^{}]*\}|=[^,]*", "", plain).split(","):
            word = re.findall(r"\w+", re.split(r"\[|:", re.sub(r"\w+\s*::", "", declarator))[0])
            if word:
                names.append(word[-1])
    return names


def positional(list_arguments):
    """How many members a build's list of values sets by position: none for a designated list ({.n = 1}, whose
    members assigns_member finds by name) or an empty one."""
    if list_arguments in ([], [""]) or list_arguments[0].startswith("."):
        return 0
    return len(list_arguments)


def by_value(list_arguments):
    """A parenthesised build (make_unique<X>(...), emplace_back(...)) that gives the members values: more than one,
    or a function; one plain name may be a copy of another object of the class."""
    return positional(list_arguments) if len(list_arguments) > 1 or list_arguments[0].startswith("[") else 0


def argument_starts(text, start):
    """Where each argument of the call or list whose bracket is at start begins (its first character)."""
    close, starts, begun = matching_close(text, start) - 1, [], start + 1
    for index in commas(text, start + 1, close):
        starts.append(begun)
        begun = index + 1
    starts.append(begun)
    return [at + len(text[at:close]) - len(text[at:close].lstrip()) for at in starts]


def returns_class(text, offset, owner):
    """Whether the function whose body holds the offset is declared to return the class."""
    if id(text) not in FUNCTIONS:
        FUNCTIONS[id(text)] = functions_of("", text)
    holding = [f for f in FUNCTIONS[id(text)] if f.start < offset < f.end]
    if not holding:
        return False
    function = max(holding, key=lambda f: f.start)
    statement = max(text.rfind(";", 0, function.at), text.rfind("}", 0, function.at), text.rfind("{", 0, function.at))
    return bool(re.search(r"(?<![\w:<])(?:\w+::)*%s\b(?!\s*::)" % re.escape(owner), text[statement + 1:function.at]))


BUILDS, FUNCTIONS = {}, {}


def builds_member(files, found, owner, member, reach=None, dead=None):
    """Whether the files build an object of the class from a list of values that reaches the member by position
    (the first N members in declaration order, after one value for each base): a braced list named with the class
    (Wiring{...}, Wiring wiring{...}, Wiring wiring = {...}), pushed into a container of the class
    (taps.push_back({...}), or taps.emplace_back(...) with values), made by make_unique<X>(...) or make_shared<X>(...)
    with values, returned as {...} from a function that returns the class, or the braced argument of a function whose
    parameter there is the class. A class's own head and another class's list of bases name it with a brace after it
    and build nothing, nor does a longer name that starts with it. A designated list sets only what it names, which
    assigns_member finds. With a reach, only code that the game reaches counts (see live)."""
    if owner is None or owner not in found:
        return False
    members = data_members(found[owner][3])
    if member not in members:
        return False
    needed = members.index(member) + 1 + len(found[owner][2])
    key = (id(files), owner, reach is None)
    if key not in BUILDS:
        BUILDS[key] = builds_of(files, owner)
    return any(count >= needed and live(reach, path, offset, dead) for path, offset, count in BUILDS[key])


def builds_of(files, owner):
    """The builds of the class from a list of values in the files (see builds_member): (path, offset, how many
    members its values set by position)."""
    name = re.escape(owner)
    named = re.compile(r"(?<![\w.])%s\b\s*(?:\w+\s*)?(?:=\s*)?(\{)" % name)
    made = re.compile(r"\bmake_(?:unique|shared)\s*<\s*(?:\w+::)*%s\s*>\s*(\()" % name)
    container = re.compile(r"<\s*(?:const\s+)?(?:\w+::)*%s\s*>\s*[&*]?\s*(\w+)\s*(?:\(\s*\))?\s*[;={(,)]" % name)
    taking = re.compile(r"\b(\w+)\s*\(([^;{}()]*,)?\s*(?:const\s+)?(?:\w+::)*%s\s*(?:&&?|\*)?\s*\w*\s*[,)=]" % name)
    containers, takers = set(), {}
    builds = []
    for path, text in files.items():
        if owner not in text:
            continue
        heads = class_heads(text)
        for match in named.finditer(text):
            if any(start <= match.start() < end for start, end in heads):
                continue
            if re.search(r"->\s*$", text[max(0, match.start() - 20):match.start()]):
                continue  # a function's trailing return type, then its body
            builds.append((path, match.start(), positional(arguments(text, match.start(1)))))
        for match in made.finditer(text):
            builds.append((path, match.start(), by_value(arguments(text, match.start(1)))))
        containers.update(container.findall(text))
        for taker, before in taking.findall(text):
            if not KEYWORD_CALL.fullmatch(taker) and taker != owner:
                takers.setdefault(taker, set()).add(len(arguments("(" + before + ")", 0)) - 1 if before else 0)
    for held in containers:
        pushed = re.compile(r"(?<![\w:])%s\s*(?:\(\s*\))?\s*(?:\.|->)\s*(push_back|emplace_back|insert)\s*(\()"
                            % re.escape(held))
        for path, text in files.items():
            if held not in text:
                continue
            for match in pushed.finditer(text):
                values = arguments(text, match.start(2))
                first = argument_starts(text, match.start(2))[0]
                if text[first] == "{":
                    builds.append((path, match.start(), positional(arguments(text, first))))
                elif match.group(1) == "emplace_back":
                    builds.append((path, match.start(), by_value(values)))
    for path, text in files.items():
        if owner not in text:
            continue
        for match in re.finditer(r"\breturn\s*(\{)", text):
            if returns_class(text, match.start(), owner):
                builds.append((path, match.start(), positional(arguments(text, match.start(1)))))
    for taker, places in takers.items():
        call = re.compile(r"(?<![\w~])%s\s*\(" % re.escape(taker))
        for path, text in files.items():
            if taker not in text:
                continue
            for match in call.finditer(text):
                starts = argument_starts(text, match.end() - 1)
                for place in places:
                    if place < len(starts) and text[starts[place]] == "{":
                        builds.append((path, match.start(), positional(arguments(text, starts[place]))))
    return builds


def headers(src):
    """The headers of src/ with their text, in order of path."""
    return ((path, text) for path, text in sorted(src.items()) if path.endswith(".h"))


LIST_FILL = r"\s*(?:(?:\.|->)\s*(?:push_back|emplace_back|push_front|emplace_front|insert|emplace|assign)\s*\(|=(?!=))"


def list_declaration(aliases):
    """A member that holds callables in a container (std::vector, std::list or std::deque of a std::function type,
    written out or through an alias, or through a name given to such a container): its name and its default."""
    element = function_type(aliases).replace("std::function<.*>", "std::function<[^;{}]*?>")
    container = r"(?:std::)?(?:vector|list|deque)\s*<\s*%s\s*>" % element
    return container


def list_hooks(src, aliases):
    """The listener lists of src/: members that hold callables in a container."""
    container = list_declaration(aliases)
    named = set()
    for text in src.values():
        named.update(re.findall(r"\busing\s+(\w+)\s*=\s*%s\s*;" % container, text))
    kinds = container + (r"|(?:\w+::)*(?:%s)\b" % "|".join(sorted(named)) if named else "")
    pattern = re.compile(r"^[ \t]+(?:mutable\s+)?(?:%s)\s+(\w+)\s*(?:=[^;]*|\{[^;]*\})?;" % kinds, re.M)
    found = []
    for path, text in headers(src):
        for match in pattern.finditer(text):
            found.append(Owned(text, path, match.start(1), match.group(1)))
    return found


def fills_list(types, files, hook, reach=None, dead=None):
    """Whether the files put a callable into the listener list through an object of its class: a fill (push_back,
    emplace_back, insert, assign or =) of its own code or through an object of it. With a reach, the fill counts only
    in code that the game reaches, so a list that a method fills is filled when the game calls that method."""
    pattern = re.compile(r"(?<![\w~])(%s)%s" % (re.escape(hook.name), LIST_FILL))
    cleared = re.compile(r"\s*\{\s*\}\s*;")
    for path, text in files.items():
        if hook.name not in text:
            continue
        for match in pattern.finditer(text):
            if (path, line_of(text, match.start(1))) == hook.declared_at or cleared.match(text, match.end()):
                continue
            if hook.reached(types, path, match.start(1)) and live(reach, path, match.start(), dead):
                return True
    return False


def missing_in(set_by_tests, dead, word="set"):
    """What a hook that the game never sets lacks: a test sets it, or code of src/ that the game never reaches, or
    nothing."""
    if set_by_tests:
        return "%s only under tests/" % word
    if dead:
        function = dead[0]
        where = qualified(function.owner, function.name).replace(".", "::")
        return "%s only in %s, which src/ never uses" % (word, where)
    return "%s nowhere" % word


def hook_gaps(types, src, tests, reach):
    """The hooks of src/ that the game never sets: (name, where, what is missing). A hook set only in a function of
    src/ that src/ never uses is set only by whoever calls that function, the tests at most."""
    members, setters = [], []
    aliases = function_aliases(src)
    member_pattern, setter_pattern = member_declaration(aliases), setter_declaration(aliases)
    for path, text in headers(src):
        for match in member_pattern.finditer(text):
            if not match.group(2) or EMPTY_DEFAULT.match(match.group(2)):
                members.append(Owned(text, path, match.start(1), match.group(1)))
            # else a default function connects it where it is declared; nullptr or {} leave it unset
        for match in setter_pattern.finditer(text):
            setters.append(Owned(text, path, match.start(1), match.group(1)))
    lists = list_hooks(src, aliases)
    mark_shared(members + lists)
    mark_shared(setters)
    found = classes(src)
    gaps = []
    for hook in members:
        dead = []
        if not assigns_member(types, src, hook, reach, dead) and \
                not builds_member(src, found, hook.owner, hook.name, reach, dead):
            by_tests = assigns_member(types, tests, hook) or builds_member(tests, found, hook.owner, hook.name)
            gaps.append((qualified(hook.owner, hook.name), "%s:%d" % hook.declared_at, missing_in(by_tests, dead)))
    for setter in setters:
        dead = []
        if not calls_setter(types, src, setter, reach, dead):
            gaps.append((qualified(setter.owner, setter.name), "%s:%d" % setter.declared_at,
                         missing_in(calls_setter(types, tests, setter), dead)))
    for hook in lists:
        dead = []
        if not fills_list(types, src, hook, reach, dead):
            by_tests = fills_list(types, tests, hook) or any(reach.uses(function, tests) for function in dead)
            gaps.append((qualified(hook.owner, hook.name), "%s:%d" % hook.declared_at,
                         missing_in(by_tests, dead, "filled")))
    return gaps


EVENT = re.compile(r"^[ \t]*(?:virtual\s+|static\s+)?Event<[^;{]*>\s*&?\s*(\w+)\s*(\(\s*\)\s*(?:const\s*)?(?:=\s*0\s*)?)?;",
                   re.M)
EVENT_ACCESSOR = re.compile(r"^[ \t]+(?:virtual\s+)?Event<[^;{]*>\s*&\s*(\w+)\s*\(\s*\)\s*(?:const\s*)?(?:override\s*)?"
                            r"\{\s*return\s+(\w+)\s*;\s*\}", re.M)
LISTENING = re.compile(r"\bAdd(?:AnyEvent)?Listener\s*\(")
MESSENGER_TYPE = re.compile(r"\b(\w+EventType)\s*::\s*(\w+)")


def subscribes(types, files, event, accessors):
    """Whether the files subscribe to the event (a member, an accessor, or an accessor that returns the member),
    through an object of its class."""
    forms = [(event.name, event.accessor)] + [(name, True) for name in accessors]
    for name, accessor in forms:
        pattern = re.compile(r"\b(%s)\s*%s\s*(?:\.|->)\s*Subscribe\s*\(" % (re.escape(name), r"\(\s*\)" if accessor else ""))
        for path, text in files.items():
            if name in text and any(event.reached(types, path, match.start(1)) for match in pattern.finditer(text)):
                return True
    return False


def messenger_listens(files):
    """The messenger event types (Kind::Name) that the files listen to: named in an AddListener statement, or in the
    loop or list just above it that the statement goes over."""
    heard = set()
    for text in files.values():
        for match in LISTENING.finditer(text):
            start = text.rfind("\n", 0, max(0, text.rfind("\n", 0, text.rfind("\n", 0, match.start()))))
            end = text.find(";", match.end())
            heard.update("%s::%s" % pair for pair in MESSENGER_TYPE.findall(text[start + 1:end]))
    return heard


def enumerator_at(files, kind, name):
    """Where the enumerator of an enum of the files is declared, as path:line; None when no file declares the enum."""
    for path, text in sorted(files.items()):
        if kind not in text:
            continue
        enum = re.search(r"\benum\s+(?:class\s+)?%s\b[^{;]*\{" % re.escape(kind), text)
        if enum:
            inside = re.compile(r"\b%s\b" % re.escape(name)).search(text, enum.end(), matching_close(text, enum.end() - 1))
            return "%s:%d" % (path, line_of(text, inside.start() if inside else enum.start()))
    return None


def listener_gaps(types, src, tests):
    """The events of src/ that src/ never listens to while a test does, and the events src/ raises to no one:
    (name, where, what is missing)."""
    events, accessors = [], {}
    for path, text in headers(src):
        for match in EVENT.finditer(text):
            events.append(Owned(text, path, match.start(1), match.group(1), bool(match.group(2))))
        for match in EVENT_ACCESSOR.finditer(text):
            accessors.setdefault((owner_of(text, match.start(1)), match.group(2)), []).append(match.group(1))
    mark_shared(events)
    gaps = []
    for event in events:
        returning = accessors.get((event.owner, event.name), [])
        if not subscribes(types, src, event, returning):
            heard = subscribes(types, tests, event, returning)
            gaps.append((qualified(event.owner, event.name), "%s:%d" % event.declared_at,
                         "listened to only under tests/" if heard else "listened to nowhere"))
    for kind in sorted(messenger_listens(tests) - messenger_listens(src)):
        where = enumerator_at(src, *kind.split("::"))
        if where:  # a kind that src/ does not declare is a test's own
            gaps.append((kind, where, "listened to only under tests/"))
    return gaps


def qualified(owner, name):
    """The name as the allow-list gives it: Class.member, or the bare name outside a class."""
    return "%s.%s" % (owner, name) if owner else name


def read_allow_list(path):
    """The allow-list: name -> reason, from lines 'Name: reason' ('#' starts a comment line)."""
    allowed = {}
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, reason = line.partition(": ")
            if not reason.strip():
                sys.exit("%s:%d: an entry needs a reason after its name, a colon and a space" % (path, number))
            allowed[name.strip()] = reason.strip()
    return allowed


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root", nargs="?", default=os.path.dirname(here))
    parser.add_argument("--allow", default=os.path.join(here, "check-connections.allow"))
    arguments = parser.parse_args()

    src = read_tree(arguments.root, "src")
    tests = read_tree(arguments.root, "tests")
    templates = read_tree(arguments.root, "assets", TEMPLATE_SUFFIXES, strip=False)
    allowed = read_allow_list(arguments.allow) if os.path.exists(arguments.allow) else {}

    found = classes(src)
    made = created(src, templates)
    types = Types({**src, **tests}, includes({**src, **tests}))

    failures = []
    used = set()
    for kind, gaps in (("interface", interface_gaps(found, made)), ("lookup", lookup_gaps(found, src, templates)),
                       ("virtual", virtual_gaps(found, made)), ("hook", hook_gaps(types, src, tests, Reach(types, src))),
                       ("event", listener_gaps(types, src, tests))):
        for name, where, reason in gaps:
            if name in allowed:
                used.add(name)
            else:
                failures.append("%s: %s %s: %s" % (where, kind, name, reason))
    for name in sorted(set(allowed) - used):
        failures.append("%s: allowed, but no longer a gap: delete its entry" % name)

    for failure in failures:
        print(failure)
    if failures:
        print("check-connections: %d gap(s); connect them in src/ or name them with a reason in %s"
              % (len(failures), os.path.relpath(arguments.allow)))
        return 1
    print("check-connections: every interface and hook of src/ is connected in src/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
