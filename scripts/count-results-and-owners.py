#!/usr/bin/env python3
"""Counts, per folder, three habits of the code: result-code functions marked [[nodiscard]],
resources freed by hand outside their owners, and (void) casts without a reason beside them.

  scripts/count-results-and-owners.py [ROOT] [--detail KIND]

ROOT defaults to the checkout this script sits in. KIND (nodiscard, frees, voids) lists the
places behind one column, one per line, for the folders shown.

What is counted:
- result-code functions: declarations in headers (not tests) whose return type is `int` or
  `HRESULT`; marked when `[[nodiscard]]` stands on the line or the line above.
- hand-written frees: calls of CloseHandle, Release(), SysFreeString, DeleteObject, RegCloseKey,
  FreeLibrary, UnmapViewOfFile in sources that are not tests, outside the owner classes listed in
  OWNERS (whose destructors are where those calls belong) and outside the stand-ins.
- uncommented (void) casts: a `(void)` cast of an expression in sources that are not tests, with
  no `//` comment on its line or on the line above; a cast that directly follows a counted-as-
  commented one (a block of them under one comment) shares its comment.
"""
import os
import re
import sys

OWNERS = {
    "core/system/KernelHandle.h", "core/system/ServiceHandle.h", "core/system/GdiObjects.h",
    "core/system/GlobalBlock.h", "core/system/MappedView.h",
    "core/system/Library.h", "core/system/Library.cpp",
    "core/system/MemoryMapping.h", "core/system/MemoryMapping.cpp",
    "core/com/ComPtr.h", "core/com/Bstr.h",
    "core/registry/Registry.h", "core/registry/Registry.cpp",
    "sfx/common/SfxHandle.h", "sfx/common/SfxRegistry.cpp", "sfx/common/SfxSystem.cpp",
    "sfx/common/SfxStream.cpp",
    "features/securesurfing/globe/QormPtr.h",
}
SKIP_TOP = {"build", ".git", "bench", "resources", "docs", "scripts", "cmake", "tests"}

DECL = re.compile(r'^\s*(\[\[nodiscard\]\]\s*)?((static|virtual|inline|extern)\s+)*(int|HRESULT)\s+\w+\s*\(')
FREE = re.compile(r'\b(CloseHandle|SysFreeString|DeleteObject|RegCloseKey|FreeLibrary|UnmapViewOfFile)\s*\(|(->|\.)Release\s*\(\s*\)')
# an object's own Release (or one forwarding to its controlling unknown) frees nothing by hand
RELEASE_DEFINITION = re.compile(r'(\bULONG\)?|\bint|\bULONG|\bvoid)\s+(STDMETHODCALLTYPE\s+)?Release\s*\(\s*\)\s*(override|const)?\s*[{;]?')
VOID = re.compile(r'\(void\)\s*[\w:(*&!~]')


def void_casts(code):
    """How many `(void)` in the line cast an expression (f(void) is a parameter list)."""
    count = 0
    for m in VOID.finditer(code):
        before = code[:m.start()].rstrip()
        if before and (before[-1].isalnum() or before[-1] in "_)") and not before.endswith("return"):
            continue
        count += 1
    return count


def is_test(rel):
    name = os.path.basename(rel)
    return ("_test" in name or "_guitest" in name or "_screentest" in name or "_groundtest" in name or "/testing/" in rel or rel.startswith("tests/")
            or "/tests/" in rel or "Testing" in name)


def folder_of(rel):
    parts = rel.split("/")
    if parts[0] in ("features", "standins") and len(parts) > 2:
        if parts[1] == "securesurfing" and len(parts) > 3:
            return "/".join(parts[:3])
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else "."


def prev_continues(prev):
    """The line before did not end its statement (a wrapped argument list)."""
    code = strip_comment(prev).rstrip()
    return bool(code) and not code.endswith((";", "{", "}"))


def strip_comment(line):
    i = line.find("//")
    return line if i < 0 else line[:i]


def scan(root):
    rows = {}
    places = {"nodiscard": [], "frees": [], "voids": []}
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_TOP)
            continue
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.join(rel_dir, name).replace(os.sep, "/")
            if is_test(rel):
                continue
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            row = rows.setdefault(folder_of(rel), [0, 0, 0, 0])
            prev = ""
            block_covered = False   # the previous code line was a (void) cast with its reason
            for n, line in enumerate(lines, 1):
                code = strip_comment(line)
                if name.endswith(".h") and DECL.match(code):
                    row[1] += 1
                    if "[[nodiscard]]" in code or prev.strip().endswith("[[nodiscard]]"):
                        row[0] += 1
                    else:
                        places["nodiscard"].append(f"{rel}:{n}")
                if (FREE.search(code) and rel not in OWNERS and not rel.startswith("standins/")
                        and not RELEASE_DEFINITION.search(code)):
                    row[2] += 1
                    places["frees"].append(f"{rel}:{n}")
                if void_casts(code):
                    commented = "//" in line or prev.strip().startswith("//") or block_covered
                    if not commented:
                        row[3] += 1
                        places["voids"].append(f"{rel}:{n}")
                    block_covered = commented
                elif code.strip() and not prev_continues(prev):
                    block_covered = False
                prev = line
    return rows, places


def main():
    args = sys.argv[1:]
    detail = None
    if "--detail" in args:
        i = args.index("--detail")
        detail = args[i + 1]
        del args[i:i + 2]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    rows, places = scan(root)
    if detail:
        print("\n".join(places[detail]))
        return
    print(f"{'folder':40} {'nodiscard':>14} {'hand frees':>11} {'bare (void)':>12}")
    total = [0, 0, 0, 0]
    for folder in sorted(rows):
        r = rows[folder]
        if r == [0, 0, 0, 0]:
            continue
        total = [a + b for a, b in zip(total, r)]
        print(f"{folder:40} {r[0]:>6} of {r[1]:<5} {r[2]:>11} {r[3]:>12}")
    print(f"{'all':40} {total[0]:>6} of {total[1]:<5} {total[2]:>11} {total[3]:>12}")


if __name__ == "__main__":
    main()
