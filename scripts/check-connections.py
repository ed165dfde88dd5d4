#!/usr/bin/env python3
"""Fails when a part of src/ is connected in the tests alone and never in the running game.

Three kinds of gap are found:
- an abstract class of src/ (one with a pure virtual) that no concrete class of src/ implements, or whose
  implementers src/ never creates (a class's own constructors and a lookup such as GetComponent<X> make nothing);
- a hook of src/ (a std::function member, left unset by a nullptr or {} default, or a Set... function that takes a
  callback or an interface) that src/ never sets, whether or not a test sets it;
- an event of src/ (an Event<...> member, or a messenger's Kind::Name event) that src/ never listens to while a test
  does, or, for a member, that nothing listens to.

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


def matching_brace(text, start):
    """The offset just past the brace that closes the one at start."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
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
            body = text[match.end() - 1:matching_brace(text, match.end() - 1)]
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
        found.setdefault(match.group(1), []).append((match.end() - 1, matching_brace(text, match.end() - 1)))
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


def interface_gaps(files, templates):
    """The interfaces of src/ without an implementer that src/ or its templates create: (name, where, what is
    missing)."""
    found = classes(files)
    made = created(files, templates)
    children = {}
    for name, (_, _, bases, _, _) in found.items():
        for base in bases:
            children.setdefault(base, set()).add(name)

    def descendants(name, seen):
        for child in children.get(name, ()):
            if child not in seen:
                seen.add(child)
                descendants(child, seen)
        return seen

    gaps = []
    for name, (path, line, _, _, pure) in sorted(found.items()):
        if pure == 0:
            continue
        concrete = sorted(child for child in descendants(name, set()) if found[child][4] == 0)
        where = "%s:%d" % (path, line)
        if not concrete:
            gaps.append((name, where, "no class of src/ implements it"))
        elif not made.intersection(concrete):
            gaps.append((name, where, "neither src/ nor assets/ creates any of its implementers (%s)" % ", ".join(concrete)))
    return gaps


FUNCTION_MEMBER = re.compile(r"^[ \t]+std::function<.*>\s+(\w+)\s*(=[^;]*|\{[^;]*\})?;", re.M)
SETTER = re.compile(r"^[ \t]*(?:static\s+|virtual\s+)?void\s+(Set(?!up)[A-Z]\w*)\s*\(([^)]*(?:std::function|\bI[A-Z]\w*\s*[*&>])[^)]*)\)",
                    re.M)
EMPTY_DEFAULT = re.compile(r"^[={\s]*(?:nullptr|NULL|0|std::function<.*>\s*(?:\(\s*\)|\{\s*\})|)[\s}]*$")


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def includes(everything):
    """Each file -> the headers of src/ it reaches through its includes, itself among them, by path from src/."""
    def of(path):
        return path[len("src/"):] if path.startswith("src/") else path
    direct = {of(path): set(INCLUDE.findall(text)) for path, text in everything.items()}
    reached = {}

    def reach(name):
        if name not in reached:
            reached[name] = {name}
            for header in direct.get(name, ()):
                reached[name] |= reach(header)
        return reached[name]
    return {path: reach(of(path)) for path in everything}


def sees(path, text, owner, declared_in, reach):
    """Whether a file can name the class's members: it reaches the declaring header, or is its .cpp."""
    if owner is None:
        return True
    header = declared_in[len("src/"):]
    return header in reach.get(path, ()) or path == declared_in[:-2] + ".cpp"


def assigns_member(files, name, declared_at, owner=None, reach=None):
    """Whether the files give the member a value: assigned through an object, designated in an initialiser,
    initialised in a constructor's list, or assigned as a statement of the owner's own code; with an owner, only in
    files that see the owner's header. Clearing it (= nullptr, = {}) gives it no value."""
    through = re.compile(
        r"[.>]\s*%(n)s\s*=(?!=)"  # x.hook = ..., x->hook = ..., {.hook = ...}
        r"|[:,]\s*%(n)s\s*[({]" % {"n": re.escape(name)})  # : hook(std::move(...))
    inside = re.compile(r"(?:^|[;{}])\s*%s\s*=(?!=)" % re.escape(name), re.M)
    cleared = re.compile(r"\s*(?:nullptr|\{\s*\}|\(\s*\))\s*[;,})]")
    for path, text in files.items():
        if name not in text or (owner and not sees(path, text, owner, declared_at[0], reach)):
            continue
        own = owner is None or path == declared_at[0] or re.search(r"\b%s::" % re.escape(owner), text)
        for pattern in (through, inside) if own else (through,):
            for match in pattern.finditer(text):
                if (path, line_of(text, match.end())) != declared_at and not cleared.match(text, match.end()):
                    return True
    return False


def calls_setter(files, name, declared_at):
    """Whether the files call the setter anywhere but where it is declared or defined."""
    pattern = re.compile(r"(?<![\w~])%s\s*\(" % re.escape(name))
    definition = re.compile(r"^\s*(?:static\s+|virtual\s+)?void\s+(?:\w+::)*%s\s*\(" % re.escape(name))
    for path, text in files.items():
        if name not in text:
            continue
        lines = text.split("\n")
        for match in pattern.finditer(text):
            line = line_of(text, match.start())
            if (path, line) == declared_at or definition.match(lines[line - 1]):
                continue
            return True
    return False


def owner_of(text, offset):
    """The innermost class of the text whose body holds the offset, or None."""
    owner = None
    for match in CLASS_HEAD.finditer(text, 0, offset):
        if matching_brace(text, match.end() - 1) > offset:
            owner = match.group(1)
    return owner


def builds_whole(files, owner):
    """Whether the files build an object of the class from a braced list, which sets its members in order: named
    with the list (Listeners{...}), pushed into a container of the class, or as the braced argument of a function
    that takes the class."""
    if owner is None:
        return False
    named = re.compile(r"(?<!class )(?<!struct )\b%s\s*(?:\w+\s*)?\{\s*[^}\s]" % re.escape(owner))
    pushed = re.compile(r"<\s*%s\s*>[^;]*;(?:.|\n)*\.(?:push_back|emplace_back|insert)\s*\(\s*\{" % re.escape(owner))
    taking = re.compile(r"(\w+)\s*\([^;{}()]*\b%s\b[^;{}()]*\)" % re.escape(owner))
    takers = set()
    for text in files.values():
        if owner in text:
            if named.search(text) or pushed.search(text):
                return True
            takers.update(taking.findall(text))
    for taker in takers - {owner}:
        braced = re.compile(r"(?<![\w~])%s\s*\([^;]*?\{\s*\[" % re.escape(taker))
        if any(taker in text and braced.search(text) for text in files.values()):
            return True
    return False


def headers(src):
    """The headers of src/ with their text, in order of path."""
    return ((path, text) for path, text in sorted(src.items()) if path.endswith(".h"))


def hook_gaps(src, tests):
    """The hooks of src/ that src/ never sets: (name, where, what is missing)."""
    reach = includes({**src, **tests})
    gaps = []
    for path, text in headers(src):
        for match in FUNCTION_MEMBER.finditer(text):
            name, line = match.group(1), line_of(text, match.start(1))
            owner = owner_of(text, match.start(1))
            if match.group(2) and not EMPTY_DEFAULT.match(match.group(2)):
                continue  # a default function connects it where it is declared; nullptr or {} leave it unset
            declared_at = (path, line)
            if not assigns_member(src, name, declared_at, owner, reach) and not builds_whole(src, owner):
                set_by_tests = assigns_member(tests, name, declared_at, owner, reach) or builds_whole(tests, owner)
                gaps.append((qualified(owner, name), "%s:%d" % (path, line), missing(set_by_tests)))
        for match in SETTER.finditer(text):
            name, line = match.group(1), line_of(text, match.start(1))
            if not calls_setter(src, name, (path, line)):
                owner = owner_of(text, match.start(1))
                gaps.append((qualified(owner, name), "%s:%d" % (path, line), missing(calls_setter(tests, name, None))))
    return gaps


EVENT = re.compile(r"^[ \t]+(?:virtual\s+)?Event<[^;{]*>\s*&?\s*(\w+)\s*(\(\s*\)\s*(?:const\s*)?(?:=\s*0\s*)?)?;", re.M)
LISTENING = re.compile(r"\bAdd(?:AnyEvent)?Listener\s*\(")
MESSENGER_TYPE = re.compile(r"\b(\w+EventType)\s*::\s*(\w+)")


def subscribes(files, name, accessor, owner, declared_in, reach):
    """Whether the files subscribe to the event member (or the event an accessor returns), in files that see its
    owner."""
    pattern = re.compile(r"\b%s\s*%s\s*(?:\.|->)\s*Subscribe\s*\(" % (re.escape(name), r"\(\s*\)" if accessor else ""))
    return any(name in text and sees(path, text, owner, declared_in, reach) and pattern.search(text)
               for path, text in files.items())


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
            inside = re.compile(r"\b%s\b" % re.escape(name)).search(text, enum.end(), matching_brace(text, enum.end() - 1))
            return "%s:%d" % (path, line_of(text, inside.start() if inside else enum.start()))
    return None


def listener_gaps(src, tests):
    """The events of src/ that src/ never listens to while a test does, and the events src/ raises to no one:
    (name, where, what is missing)."""
    reach = includes({**src, **tests})
    gaps = []
    for path, text in headers(src):
        for match in EVENT.finditer(text):
            name, accessor = match.group(1), bool(match.group(2))
            owner = owner_of(text, match.start(1))
            if not subscribes(src, name, accessor, owner, path, reach):
                heard = subscribes(tests, name, accessor, owner, path, reach)
                gaps.append((qualified(owner, name), "%s:%d" % (path, line_of(text, match.start(1))),
                             "listened to only under tests/" if heard else "listened to nowhere"))
    for kind in sorted(messenger_listens(tests) - messenger_listens(src)):
        where = enumerator_at(src, *kind.split("::"))
        if where:  # a kind that src/ does not declare is a test's own
            gaps.append((kind, where, "listened to only under tests/"))
    return gaps


def qualified(owner, name):
    """The name as the allow-list gives it: Class.member, or the bare name outside a class."""
    return "%s.%s" % (owner, name) if owner else name


def missing(set_by_tests):
    """What a hook that src/ never sets lacks."""
    return "set only under tests/" if set_by_tests else "set nowhere"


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

    failures = []
    used = set()
    for kind, gaps in (("interface", interface_gaps(src, templates)), ("hook", hook_gaps(src, tests)),
                       ("event", listener_gaps(src, tests))):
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
