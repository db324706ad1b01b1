#!/usr/bin/env python3
"""Doxygen input filter for the public headers: turns their plain comments into documentation.

The opening comment of a header (what it offers and a short usage example) becomes the file's
page, placed in the group of its subsystem (the folder under include/qorvi/; the root headers
are in group "qorvi"). A comment written directly above a declaration at namespace or class
scope documents that declaration, and a comment after a declaration or an enumeration value on
the same line documents it too; comments inside function bodies, and comments followed by a
blank line (they introduce a section), stay plain. In documentation text, the characters that
Doxygen reads as commands or markup are escaped; lines indented by four more spaces are code.

Usage (from Doxygen's INPUT_FILTER): header-filter.py FILE. Writes the result to stdout.
"""
import os
import re
import sys

SCOPE_KEYWORDS = re.compile(r"\b(namespace|class|struct|union|enum)\b|extern\s*\"C\"")
ACCESS = re.compile(r"^\s*(public|protected|private)\s*:")


def escape(text):
    """Escapes Doxygen commands and HTML outside `code spans`."""
    parts = text.split("`")
    for i in range(0, len(parts), 2):
        part = parts[i]
        part = part.replace("\\", "\\\\")
        for ch in "@<>&#$%":
            part = part.replace(ch, "\\" + ch)
        # "T<X>::Name" is text, not a request for a link to ::Name.
        parts[i] = part.replace("\\>::", "\\>\\::")
    if len(parts) % 2 == 0:  # an unmatched backtick: keep it literal
        return "\\`".join(["`".join(parts[:-1]), parts[-1]])
    return "`".join(parts)


def doc_lines(texts, indent, opener="///"):
    """Documentation lines for comment texts (the text after "//"). A run of lines indented by
    two spaces or more is preformatted: C++ code when indented by four (@code), other text such
    as a syntax table otherwise (@verbatim)."""
    out = []
    block = None  # (end command, indentation) of the open preformatted block
    for text in texts:
        body = text[1:] if text.startswith(" ") else text
        depth = len(body) - len(body.lstrip(" "))
        if body.strip() and depth >= 2 and block is None:
            block = ("@endcode", depth) if depth >= 4 else ("@endverbatim", depth)
            out.append(f"{indent}{opener} {'@code{.cpp}' if depth >= 4 else '@verbatim'}")
        elif body.strip() and depth < 2 and block is not None:
            # Close the block before the blank lines that end it.
            blanks = 0
            while out and out[-1].strip() == opener:
                out.pop()
                blanks += 1
            out.append(f"{indent}{opener} {block[0]}")
            out.extend([f"{indent}{opener}"] * blanks)
            block = None
        if block is not None:
            out.append(f"{indent}{opener} {body[block[1]:]}".rstrip())
        else:
            out.append(f"{indent}{opener} {escape(body)}".rstrip())
    if block is not None:
        out.append(f"{indent}{opener} {block[0]}")
    return out


def strip_literals(code):
    """The code of a line without string and character literals."""
    return re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', '""', code)


def code_part(line):
    """(code, comment text or None) of a line: the comment is a trailing // comment outside
    string and character literals."""
    quote = None
    i = 0
    while i < len(line):
        ch = line[i]
        if quote:
            if ch == "\\":
                i += 1
            elif ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
        elif line.startswith("//", i):
            return line[:i], line[i + 2 :]
        i += 1
    return line, None


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    parts = os.path.normpath(path).split(os.sep)
    where = parts.index("qorvi") if "qorvi" in parts else len(parts) - 2
    group = parts[where + 1] if len(parts) - where > 2 else "qorvi"

    out = []
    i = 0
    # The opening comment: the file's page.
    header = []
    while i < len(lines) and lines[i].startswith("//"):
        header.append(lines[i][2:])
        i += 1
    out.append(f"/// @file")
    out.append(f"/// @ingroup {group}")
    out.extend(doc_lines(header, ""))

    stack = []  # "scope" or "body" for each open brace
    pending = ""  # code since the last ; { or }
    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        in_body = "body" in stack
        if stripped.startswith("//") and not in_body:
            run = []
            j = i
            while j < len(lines) and lines[j].strip().startswith("//"):
                run.append(lines[j].strip()[2:])
                j += 1
            following = lines[j].strip() if j < len(lines) else ""
            indent = line[: len(line) - len(line.lstrip())]
            if following == "" or following.startswith(("}", "#")) or ACCESS.match(following):
                out.extend(lines[i:j])
            else:
                out.extend(doc_lines(run, indent))
            i = j
            continue
        # Specializations of standard templates (std::hash) are not part of the reference:
        # Doxygen cannot place them in a scope of the input.
        if stripped == "template <>" and i + 1 < len(lines) and re.match(
            r"^(struct|class) std::", lines[i + 1].strip()
        ):
            j = i + 1
            while j < len(lines) and lines[j].rstrip() != "};":
                j += 1
            out.append("/// @cond")
            out.extend(lines[i : j + 1])
            out.append("/// @endcond")
            i = j + 1
            continue
        code, comment = code_part(line)
        if comment is not None and not in_body and code.strip() and not code.strip().startswith("}"):
            if re.search(r"[;,]\s*$", code) or re.search(r"\w\s*$", code):
                line = code + "///< " + escape(comment.strip())
        # Braces of the code part decide what the next lines are in.
        for ch in strip_literals(code):
            if ch == "{":
                in_body = "body" in stack
                stack.append("body" if in_body or not looks_like_scope(pending) else "scope")
                pending = ""
            elif ch == "}":
                if stack:
                    stack.pop()
                pending = ""
            elif ch == ";":
                pending = ""
            else:
                pending += ch
        pending += " "
        out.append(line)
        i += 1
    sys.stdout.write("\n".join(out))


def looks_like_scope(pending):
    """Whether the code before a brace opens a namespace, class, struct, union or enum rather
    than a function body or an initializer."""
    text = pending.strip()
    if re.match(r"^(template\s*<.*>\s*)?(namespace|class|struct|union|enum)\b", text):
        return True
    if re.match(r"^extern\s*\"", text):
        return True
    # "class QORVI_API Name : public Base" and the like, after attributes or macros.
    m = SCOPE_KEYWORDS.search(text)
    return bool(m) and "(" not in text[: m.start()] and ")" not in text[m.start():].split(":")[0]


if __name__ == "__main__":
    main()
